# What the Windows tree checks besides building the module: its binary (exports, imports) and a smoke test that
# loads it under wine as a host would, through the VST3 interfaces alone. The framework's own hosting is not
# used: under wine without a display it fails before the module is even loaded.
enable_testing()

# The host kit serves the Linux tools and host tests; nothing in this tree needs it.
if(TARGET vantaro_hostkit)
    set_target_properties(vantaro_hostkit PROPERTIES EXCLUDE_FROM_ALL ON)
endif()

add_executable(vantaro_windows_smoke_test "${CMAKE_SOURCE_DIR}/tests/windows/WindowsSmokeTest.cpp")
target_include_directories(vantaro_windows_smoke_test SYSTEM PRIVATE
    "${JUCE_MODULES_DIR}/juce_audio_processors/format_types/VST3_SDK")
target_compile_options(vantaro_windows_smoke_test PRIVATE -Wall -Wextra -Wconversion -Wshadow)
target_compile_definitions(vantaro_windows_smoke_test PRIVATE UNICODE _UNICODE)
target_link_libraries(vantaro_windows_smoke_test PRIVATE version shell32 ole32 uuid)
add_dependencies(vantaro_windows_smoke_test Vantaro_VST3)

find_program(VANTARO_WINEBOOT wineboot)
find_program(VANTARO_WINESERVER wineserver)
set(VANTARO_WINE_PREFIX "${CMAKE_BINARY_DIR}/wine-prefix")
set(VANTARO_WINE_ENVIRONMENT "WINEPREFIX=${VANTARO_WINE_PREFIX}" "WINEDEBUG=-all" "WINEDLLOVERRIDES=mscoree,mshtml=")

add_test(NAME vantaro_windows_wine_prefix
    COMMAND "${CMAKE_COMMAND}" -D "WINE_PREFIX=${VANTARO_WINE_PREFIX}" -D "WINEBOOT=${VANTARO_WINEBOOT}"
            -D "WINESERVER=${VANTARO_WINESERVER}" -P "${CMAKE_SOURCE_DIR}/cmake/windows/PrepareWinePrefix.cmake")
set_tests_properties(vantaro_windows_wine_prefix PROPERTIES FIXTURES_SETUP vantaro_wine TIMEOUT 300)

# The module is passed by its inner DLL path, which is what a Windows host loads.
add_test(NAME vantaro_windows_smoke_test COMMAND vantaro_windows_smoke_test "$<TARGET_FILE:Vantaro_VST3>")
set_tests_properties(vantaro_windows_smoke_test PROPERTIES
    FIXTURES_REQUIRED vantaro_wine
    ENVIRONMENT "${VANTARO_WINE_ENVIRONMENT}"
    ENVIRONMENT_MODIFICATION "DISPLAY=unset:;VANTARO_PRESET_DIR=unset:"
    TIMEOUT 300)

add_test(NAME vantaro_windows_module_binary
    COMMAND "${CMAKE_COMMAND}" -D "OBJDUMP=${CMAKE_OBJDUMP}" -D "MODULE=$<TARGET_FILE:Vantaro_VST3>"
            -P "${CMAKE_SOURCE_DIR}/cmake/windows/CheckModuleBinary.cmake")
