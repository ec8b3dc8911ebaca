# The factory bank where hosts look for presets, written after every build of the modules by vantaro-presets
# (tools/vantaro-presets), which loads each preset as the presets page does and saves it through the built module:
#   factory-presets/VST3/<name>.vstpreset   one VST3 preset file per factory preset (installed into
#                                           <datarootdir>/vst3/presets/<company>/<product>, cmake/Install.cmake)
#   <LV2 folder>/VantaroPresets.lv2         the LV2 presets, a bundle beside Vantaro.lv2 (installed beside it)
# Native Linux trees with the LV2 bundle only: the tool runs the module it was built with. A cross tree takes the
# VST3 files from a native one (VANTARO_HOST_PRESETS_DIR, cmake/WindowsInstaller.cmake).

add_executable(vantaro-presets
    "${CMAKE_SOURCE_DIR}/tools/vantaro-presets/Main.cpp"
    "${CMAKE_SOURCE_DIR}/tools/vantaro-presets/Vst3PresetWriter.cpp"
    "${CMAKE_SOURCE_DIR}/tools/vantaro-presets/Lv2PresetBundle.cpp"
    "${CMAKE_SOURCE_DIR}/tools/vantaro-bank/FactoryBankDesign.cpp")
target_link_libraries(vantaro-presets PRIVATE vantaro_hostkit)
set_target_properties(vantaro-presets PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tools")

set(VANTARO_VST3_PRESETS_DIR "${CMAKE_BINARY_DIR}/factory-presets/VST3")
set(VANTARO_LV2_PRESETS_BUNDLE
    "$<TARGET_GENEX_EVAL:Vantaro_LV2,$<TARGET_PROPERTY:Vantaro_LV2,JUCE_PLUGIN_ARTEFACT_FILE>>/../VantaroPresets.lv2")

file(GLOB _vantaro_factory_preset_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/resources/presets/*.vantaro")
set(_vantaro_host_presets_stamp "${CMAKE_BINARY_DIR}/factory-presets/written.stamp")

add_custom_command(OUTPUT "${_vantaro_host_presets_stamp}"
    COMMAND vantaro-presets "${VANTARO_VST3_BUNDLE}" "${VANTARO_VST3_PRESETS_DIR}" "${VANTARO_LV2_PRESETS_BUNDLE}"
            "${VANTARO_LV2_URI}"
    COMMAND "${CMAKE_COMMAND}" -E touch "${_vantaro_host_presets_stamp}"
    # The module writes the state, so every new module writes the files again; so does a changed bank.
    DEPENDS vantaro-presets Vantaro_VST3 "$<TARGET_FILE:Vantaro_VST3>" ${_vantaro_factory_preset_sources}
    COMMENT "Writing the factory presets for hosts (.vstpreset files and the LV2 preset bundle) through the built module"
    VERBATIM)
add_custom_target(vantaro_host_presets ALL DEPENDS "${_vantaro_host_presets_stamp}")
