# What the Windows tree checks besides building the module: its binary (exports, imports), its snapshots, a smoke
# test that loads it under wine as a host would, through the VST3 interfaces alone, and an editor test that opens
# its editor in a real window. The framework's own hosting is not used: under wine without a display it fails
# before the module is even loaded.
enable_testing()

# The host kit serves the Linux tools and host tests; nothing in this tree needs it.
if(TARGET vantaro_hostkit)
    set_target_properties(vantaro_hostkit PROPERTIES EXCLUDE_FROM_ALL ON)
endif()

# Test programs that load the module through the plain VST3 interfaces, as a Windows host does.
function(vantaro_add_windows_test_program name sources)
    list(TRANSFORM sources PREPEND "${CMAKE_SOURCE_DIR}/")
    add_executable(${name} ${sources})
    target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}")
    target_include_directories(${name} SYSTEM PRIVATE "${JUCE_MODULES_DIR}/juce_audio_processors/format_types/VST3_SDK")
    target_compile_options(${name} PRIVATE -Wall -Wextra -Wconversion -Wshadow)
    target_compile_definitions(${name} PRIVATE UNICODE _UNICODE)
    target_link_libraries(${name} PRIVATE ${ARGN})
    add_dependencies(${name} Vantaro_VST3)
endfunction()

vantaro_add_windows_test_program(vantaro_windows_smoke_test tests/windows/WindowsSmokeTest.cpp
    version shell32 ole32 uuid)
# The editor test makes a look-alike of the embedded face by renaming another font.
vantaro_add_windows_test_program(vantaro_windows_editor_test "tests/windows/WindowsEditorTest.cpp;tests/support/FaceRenaming.cpp"
    user32 gdi32 shell32 ole32 windowscodecs uuid)

find_program(VANTARO_WINEBOOT wineboot)
find_program(VANTARO_WINESERVER wineserver)
set(VANTARO_WINE_PREFIX "${CMAKE_BINARY_DIR}/wine-prefix")
set(VANTARO_WINE_ENVIRONMENT "WINEPREFIX=${VANTARO_WINE_PREFIX}" "WINEDEBUG=-all" "WINEDLLOVERRIDES=mscoree,mshtml=")

add_test(NAME vantaro_windows_wine_prefix
    COMMAND "${CMAKE_COMMAND}" -D "WINE_PREFIX=${VANTARO_WINE_PREFIX}" -D "WINEBOOT=${VANTARO_WINEBOOT}"
            -D "WINESERVER=${VANTARO_WINESERVER}" -P "${CMAKE_SOURCE_DIR}/cmake/windows/PrepareWinePrefix.cmake")
set_tests_properties(vantaro_windows_wine_prefix PROPERTIES FIXTURES_SETUP vantaro_wine TIMEOUT 300)

# Deleting a preset: our own code in-process (the library the module is built from), against a stand-in for the
# shell's file operation and against the system's own. Wine's shell would recycle into the desktop's trash
# (XDG_DATA_HOME): a folder of the test's own, in case it ever does.
vantaro_add_windows_test_program(vantaro_windows_recycle_test tests/windows/WindowsRecycleBinTest.cpp
    Vantaro ole32 shell32 uuid)
add_test(NAME vantaro_windows_recycle_test COMMAND vantaro_windows_recycle_test)
set_tests_properties(vantaro_windows_recycle_test PROPERTIES
    FIXTURES_REQUIRED vantaro_wine
    ENVIRONMENT "${VANTARO_WINE_ENVIRONMENT};XDG_DATA_HOME=${CMAKE_BINARY_DIR}/recycle-test-data"
    ENVIRONMENT_MODIFICATION "DISPLAY=unset:;VANTARO_PRESET_DIR=unset:"
    TIMEOUT 300)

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

# The snapshots a native vantaro-snapshot painted into the bundle.
list(JOIN VANTARO_SNAPSHOT_FILES "," _vantaro_snapshot_file_list)
add_test(NAME vantaro_windows_bundle_snapshots
    COMMAND "${CMAKE_COMMAND}" -D "FOLDER=${VANTARO_VST3_BUNDLE}/Contents/Resources/Snapshots"
            -D "FILES=${_vantaro_snapshot_file_list}" -D "SIZES=360x488,720x976"
            -P "${CMAKE_SOURCE_DIR}/cmake/windows/CheckBundleSnapshots.cmake")

# The editor in a real window needs a display: a private X server per run (xvfb-run), and a wine prefix of its own,
# so that neither the display nor the prefix's wine server is shared with the smoke test, which runs without one.
find_program(VANTARO_XVFB_RUN xvfb-run)
set(VANTARO_EDITOR_WINE_PREFIX "${CMAKE_BINARY_DIR}/wine-prefix-editor")

add_test(NAME vantaro_windows_editor_wine_prefix
    COMMAND "${CMAKE_COMMAND}" -D "WINE_PREFIX=${VANTARO_EDITOR_WINE_PREFIX}" -D "WINEBOOT=${VANTARO_WINEBOOT}"
            -D "WINESERVER=${VANTARO_WINESERVER}" -P "${CMAKE_SOURCE_DIR}/cmake/windows/PrepareWinePrefix.cmake")
set_tests_properties(vantaro_windows_editor_wine_prefix PROPERTIES FIXTURES_SETUP vantaro_wine_editor TIMEOUT 300)

# The capture is left beside the test program for a person to look at.
list(GET VANTARO_SNAPSHOT_FILES 0 _vantaro_reference_snapshot)
add_test(NAME vantaro_windows_editor_test
    COMMAND "${CMAKE_SOURCE_DIR}/tests/windows/run-with-display.sh" "${VANTARO_XVFB_RUN}" "${VANTARO_WINESERVER}"
            "${VANTARO_WINE}" "$<TARGET_FILE:vantaro_windows_editor_test>" "$<TARGET_FILE:Vantaro_VST3>"
            "${VANTARO_VST3_BUNDLE}/Contents/Resources/Snapshots/${_vantaro_reference_snapshot}"
            "$<TARGET_FILE_DIR:vantaro_windows_editor_test>/vantaro_windows_editor_capture.bmp")
set_tests_properties(vantaro_windows_editor_test PROPERTIES
    FIXTURES_REQUIRED vantaro_wine_editor
    ENVIRONMENT "WINEPREFIX=${VANTARO_EDITOR_WINE_PREFIX};WINEDEBUG=-all;WINEDLLOVERRIDES=mscoree,mshtml="
    ENVIRONMENT_MODIFICATION "DISPLAY=unset:;VANTARO_PRESET_DIR=unset:"
    TIMEOUT 300)
