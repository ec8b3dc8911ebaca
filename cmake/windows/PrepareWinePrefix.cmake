# CTest fixture (cmake -P): makes sure the smoke test's own wine prefix exists, and clears what earlier runs left
# in its roaming application-data folder, so the test sees the plug-in create its folders itself.
#   -D WINE_PREFIX=<folder>  -D WINEBOOT=<wineboot>  -D WINESERVER=<wineserver>
cmake_minimum_required(VERSION 3.22)

foreach(variable WINE_PREFIX WINEBOOT WINESERVER)
    if(NOT ${variable})
        message(FATAL_ERROR "PrepareWinePrefix: ${variable} is not set")
    endif()
endforeach()

set(ENV{WINEPREFIX} "${WINE_PREFIX}")
set(ENV{WINEDEBUG} "-all")
set(ENV{WINEDLLOVERRIDES} "mscoree,mshtml=")   # no Mono or Gecko download prompts
unset(ENV{DISPLAY})

if(NOT EXISTS "${WINE_PREFIX}/system.reg")
    message(STATUS "Creating the wine prefix ${WINE_PREFIX}")
    execute_process(COMMAND "${WINEBOOT}" -i RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "wineboot -i failed (${result})")
    endif()
endif()

execute_process(COMMAND "${WINESERVER}" -w)

file(GLOB vendor_folders "${WINE_PREFIX}/drive_c/users/*/AppData/Roaming/Drusk")
if(vendor_folders)
    file(REMOVE_RECURSE ${vendor_folders})
endif()
