-- Run by ardour-factory-presets.sh through ardour7-lua: opens a saved session, as a user reopens a project, lets
-- the engine run a moment and saves it again, so that what the plug-ins hold after the reopening can be read back.
local session = load_session (os.getenv ("VANTARO_SESSION_FOLDER"), os.getenv ("VANTARO_SESSION_NAME"))
assert (session, "the session does not open")
sleep (1)
session:save_state ("", false, false, false, false, false)
close_session ()
print ("REOPENED")
