# The module's exported factory is ours: it wraps the framework's factory and adds the compatibility class,
# which the framework version we build on does not register. The framework's entry point is renamed inside
# its own translation unit (no framework file is changed) and only our GetPluginFactory is exported.
target_sources(Vantaro_VST3 PRIVATE "${CMAKE_SOURCE_DIR}/formats/vst3/VantaroPluginFactory.cpp")

set_source_files_properties(
    "${JUCE_MODULES_DIR}/juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp"
    TARGET_DIRECTORY Vantaro_VST3
    PROPERTIES COMPILE_DEFINITIONS "GetPluginFactory=juceFrameworkPluginFactory")

if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    # Export exactly the VST3 module entry points; everything else stays inside the module.
    set(_vantaro_exports "${CMAKE_CURRENT_BINARY_DIR}/vantaro-exports.map")
    file(WRITE "${_vantaro_exports}" "{ global: GetPluginFactory; ModuleEntry; ModuleExit; local: *; };\n")
    target_link_options(Vantaro_VST3 PRIVATE "-Wl,--version-script=${_vantaro_exports}")
endif()

if(WIN32)
    include(cmake/WindowsModuleEntry.cmake)   # exports and version resource of the Windows module
endif()
