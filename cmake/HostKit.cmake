# Shared by the tools and the host-level tests: loading the built module through the framework's VST3
# hosting and reading its factory directly, as a DAW's scanner does.
file(GLOB VANTARO_HOSTKIT_SOURCES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tools/hostkit/*.cpp")
add_library(vantaro_hostkit STATIC ${VANTARO_HOSTKIT_SOURCES})
target_link_libraries(vantaro_hostkit PUBLIC Vantaro)

# Real windows on a bare X server (xvfb) need a few window-manager atoms created first: see HeadlessDisplay.h.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    find_package(X11 REQUIRED)
    target_link_libraries(vantaro_hostkit PUBLIC X11::X11)
endif()

# Where the built module lands, for the tools' default and the tests.
set(VANTARO_VST3_BUNDLE
    "$<TARGET_GENEX_EVAL:Vantaro_VST3,$<TARGET_PROPERTY:Vantaro_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>")
