# The pictures hosts show in their plug-in browsers: Contents/Resources/Snapshots/<class ID>_snapshot.png (the FX
# page at 100 %) and <class ID>_snapshot_2.0x.png (200 %), painted by vantaro-snapshot after every link of the
# module, so they always show the editor that is in it.
#
# A native tree builds vantaro-snapshot itself. A cross-built module cannot run a tool built for its own target,
# so the cross tree is given a native vantaro-snapshot through VANTARO_SNAPSHOT_TOOL (scripts/build-windows.sh
# builds it in build/release first).

# Hosts find a snapshot by the audio module class ID, spelt as the SDK spells a class ID: 32 uppercase hex digits.
# The framework builds that class ID from two fixed words and the manufacturer and plug-in codes.
get_target_property(_vantaro_manufacturer_code Vantaro JUCE_PLUGIN_MANUFACTURER_CODE)
get_target_property(_vantaro_plugin_code Vantaro JUCE_PLUGIN_CODE)
foreach(code IN ITEMS _vantaro_manufacturer_code _vantaro_plugin_code)
    string(LENGTH "${${code}}" _vantaro_code_length)
    if(NOT _vantaro_code_length EQUAL 4)
        message(FATAL_ERROR "The plug-in codes must be four characters, not '${${code}}'")
    endif()
endforeach()
string(HEX "${_vantaro_manufacturer_code}${_vantaro_plugin_code}" _vantaro_code_hex)
string(TOUPPER "ABCDEF019182FAEB${_vantaro_code_hex}" VANTARO_VST3_CLASS_ID)

set(VANTARO_SNAPSHOT_FILES "${VANTARO_VST3_CLASS_ID}_snapshot.png" "${VANTARO_VST3_CLASS_ID}_snapshot_2.0x.png")
set(VANTARO_SNAPSHOT_SCALES 100 200)

if(CMAKE_CROSSCOMPILING)
    set(VANTARO_SNAPSHOT_TOOL "" CACHE FILEPATH "A native vantaro-snapshot that paints the bundle's snapshots")
    if(NOT EXISTS "${VANTARO_SNAPSHOT_TOOL}")
        message(FATAL_ERROR "The cross-built bundle needs a native vantaro-snapshot: build it with "
                            "'scripts/build.sh release --target vantaro-snapshot' and pass its path as "
                            "VANTARO_SNAPSHOT_TOOL (scripts/build-windows.sh does both)")
    endif()
    set(_vantaro_snapshot_command "${VANTARO_SNAPSHOT_TOOL}")
else()
    # The bundle needs the tool whether or not the other tools are built; it lands beside them.
    add_executable(vantaro-snapshot "${CMAKE_SOURCE_DIR}/tools/vantaro-snapshot/Main.cpp")
    target_link_libraries(vantaro-snapshot PRIVATE vantaro_hostkit)   # the headless-display helper for --preset-menu
    set_target_properties(vantaro-snapshot PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tools")
    add_dependencies(Vantaro_VST3 vantaro-snapshot)
    set(_vantaro_snapshot_command "$<TARGET_FILE:vantaro-snapshot>")
endif()

# A rebuilt tool (another layout, another option) relinks the module, which paints the pictures again.
if(CMAKE_CROSSCOMPILING)
    set_property(TARGET Vantaro_VST3 APPEND PROPERTY LINK_DEPENDS "${VANTARO_SNAPSHOT_TOOL}")
else()
    set_property(TARGET Vantaro_VST3 APPEND PROPERTY LINK_DEPENDS "$<TARGET_FILE:vantaro-snapshot>")
endif()

set(_vantaro_snapshot_folder "${VANTARO_VST3_BUNDLE}/Contents/Resources/Snapshots")
set(_vantaro_snapshot_steps)
foreach(file scale IN ZIP_LISTS VANTARO_SNAPSHOT_FILES VANTARO_SNAPSHOT_SCALES)
    list(APPEND _vantaro_snapshot_steps
        COMMAND "${_vantaro_snapshot_command}" "${_vantaro_snapshot_folder}/${file}" --page fx --scale ${scale})
endforeach()

add_custom_command(TARGET Vantaro_VST3 POST_BUILD
    # Old pictures (another class ID, another scale) would be shown beside the new ones: start from an empty folder.
    COMMAND "${CMAKE_COMMAND}" -E rm -rf "${_vantaro_snapshot_folder}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${_vantaro_snapshot_folder}"
    ${_vantaro_snapshot_steps}
    COMMENT "Painting the bundle's snapshots"
    VERBATIM)
