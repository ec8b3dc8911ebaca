-- Run by ardour-factory-presets.sh through ardour7-lua: a session with Vantaro on two tracks, as VST3 and as LV2;
-- each lists the plug-in's presets as Ardour's preset menu does and applies one of the factory presets; the
-- session is saved, so that the plug-ins' states can be read back from it. Prints one line per finding:
--   LISTED <format> <label>      a preset Ardour offers for the plug-in
--   APPLIED <format> <label> <true|false> <label Ardour now shows as the last preset>
local folder = os.getenv ("VANTARO_SESSION_FOLDER")
local name = os.getenv ("VANTARO_SESSION_NAME")
local preset = os.getenv ("VANTARO_PRESET_NAME")
local apply = os.getenv ("VANTARO_APPLY_FORMATS") or "VST3 LV2"   -- the formats whose plug-in gets the preset

-- Lines are flushed one by one: the caller bounds the run, and must see how far it got.
local function say (line)
    print (line)
    io.stdout:flush ()
end

local session = create_session (folder, name, 48000)
assert (session, "no session")

for _, format in ipairs ({ { "VST3", ARDOUR.PluginType.VST3 }, { "LV2", ARDOUR.PluginType.LV2 } }) do
    local tracks = session:new_audio_track (2, 2, nil, 1, format[1], ARDOUR.PresentationInfo.max_order,
                                            ARDOUR.TrackMode.Normal, true)
    local track = tracks:front ()

    -- A noise source in front, so that an export has something to play through the plug-in.
    local noise = ARDOUR.LuaAPI.new_luaproc (session, "ACE Noise")
    assert (not noise:isnil (), "no noise generator")
    track:add_processor_by_index (noise, 0, nil, true)

    say ("LOADING " .. format[1])
    local processor = ARDOUR.LuaAPI.new_plugin (session, "Vantaro", format[2], "")
    assert (not processor:isnil (), "Ardour cannot load Vantaro as " .. format[1])
    track:add_processor_by_index (processor, 1, nil, true)

    local plugin = processor:to_insert ():plugin (0)
    for record in plugin:get_info ():get_presets (false):iter () do
        say ("LISTED " .. format[1] .. " " .. record.label)
    end

    if apply:find (format[1], 1, true) then
        say ("APPLYING " .. format[1] .. " " .. preset)
        local record = plugin:preset_by_label (preset)
        local applied = record ~= nil and plugin:load_preset (record)
        say ("APPLIED " .. format[1] .. " " .. preset .. " " .. tostring (applied) .. " " .. plugin:last_preset ().label)
    end
end

session:save_state ("", false, false, false, false, false)
close_session ()
