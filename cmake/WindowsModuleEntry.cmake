# The Windows module exports exactly the VST3 entry points GetPluginFactory (ours), InitDll and ExitDll (the
# framework's), and carries a version resource so that Windows and hosts show who made it.

# The framework marks its own entry points dllexport, its renamed factory among them. The PE linker exports every
# such symbol and no linker option takes one back, so its translation unit is compiled with dllexport meaning
# only "used", and the .def file names the exports instead.
set_property(SOURCE "${JUCE_MODULES_DIR}/juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp"
    TARGET_DIRECTORY Vantaro_VST3
    APPEND PROPERTY COMPILE_DEFINITIONS "dllexport=__used__")

set(_vantaro_def "${CMAKE_CURRENT_BINARY_DIR}/vantaro-exports.def")
file(WRITE "${_vantaro_def}" "EXPORTS\n    GetPluginFactory\n    InitDll\n    ExitDll\n")
target_sources(Vantaro_VST3 PRIVATE "${_vantaro_def}")

# The identity comes from the plug-in's own settings, so names and version are spelled once.
get_target_property(VANTARO_RC_COMPANY Vantaro JUCE_COMPANY_NAME)
get_target_property(VANTARO_RC_PRODUCT Vantaro JUCE_PRODUCT_NAME)
get_target_property(VANTARO_RC_VERSION Vantaro JUCE_VERSION)

if(NOT VANTARO_RC_VERSION MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
    message(FATAL_ERROR "The version resource needs a version of the form major.minor.patch, not '${VANTARO_RC_VERSION}'")
endif()
set(VANTARO_RC_NUMERIC_VERSION "${CMAKE_MATCH_1},${CMAKE_MATCH_2},${CMAKE_MATCH_3},0")

configure_file("${CMAKE_SOURCE_DIR}/cmake/windows/VersionInfo.rc.in" "${CMAKE_CURRENT_BINARY_DIR}/VersionInfo.rc" @ONLY)
target_sources(Vantaro_VST3 PRIVATE "${CMAKE_CURRENT_BINARY_DIR}/VersionInfo.rc")

# Shipped without its symbol table and the runtime libraries' debug sections: nothing on Windows reads them
# (mingw writes no PDB), and they double the module's size.
target_link_options(Vantaro_VST3 PRIVATE -s)
