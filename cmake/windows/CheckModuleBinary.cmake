# CTest check (cmake -P) of the built Windows module as a host's loader sees it: it exports exactly the VST3 entry
# points and imports nothing but Windows system DLLs (a mingw runtime DLL, zlib or libpng would be missing on a
# user's machine and the module would fail to load).
#   -D OBJDUMP=<mingw objdump>  -D MODULE=<path of the inner Vantaro.vst3 DLL>
cmake_minimum_required(VERSION 3.22)

execute_process(COMMAND "${OBJDUMP}" -p "${MODULE}" OUTPUT_VARIABLE headers RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "objdump -p ${MODULE} failed")
endif()

string(REGEX MATCHALL "DLL Name: [^\n]+" import_lines "${headers}")
set(system_dlls
    advapi32 comctl32 comdlg32 crypt32 d2d1 d3d11 dwmapi dwrite dxgi gdi32 gdiplus imm32 kernel32 msvcrt ole32
    oleaut32 opengl32 rpcrt4 setupapi shell32 shlwapi user32 uxtheme version winhttp wininet winmm ws2_32
    wsock32)
set(failures)
foreach(line IN LISTS import_lines)
    string(REGEX REPLACE "^DLL Name: " "" dll "${line}")
    string(TOLOWER "${dll}" name)
    string(REGEX REPLACE "\\.dll$" "" name "${name}")
    if(NOT name IN_LIST system_dlls AND NOT name MATCHES "^api-ms-win-")
        list(APPEND failures "imports ${dll}, which is not a Windows system DLL")
    endif()
endforeach()
if(NOT import_lines)
    list(APPEND failures "no import table found")
endif()

string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table[^\n]*\n(([ \t]+\\[[^\n]*\n)*)" export_block "${headers}")
# Square brackets would confuse CMake's list splitting: drop the ordinals first, then take the names.
string(REGEX REPLACE "\\[ *[0-9]+\\]" "" export_block "${CMAKE_MATCH_1}")
string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_@]*" export_names "${export_block}")
list(SORT export_names)
list(JOIN export_names ", " export_text)
if(NOT export_text STREQUAL "ExitDll, GetPluginFactory, InitDll")
    list(APPEND failures "exports ${export_text} instead of exactly ExitDll, GetPluginFactory and InitDll")
endif()

if(failures)
    list(JOIN failures "\n  " message)
    message(FATAL_ERROR "${MODULE}:\n  ${message}")
endif()
message(STATUS "exports: ${export_text}")
foreach(line IN LISTS import_lines)
    message(STATUS "${line}")
endforeach()
