# The standalone application (Linux). The framework's audio settings offer ALSA always and JACK when its
# library is installed: the framework opens libjack at run time, so the application starts without it, but it
# needs JACK's headers to build.
find_path(VANTARO_JACK_INCLUDE_DIR jack/jack.h)
if(NOT VANTARO_JACK_INCLUDE_DIR)
    message(FATAL_ERROR "The standalone application needs JACK's headers: apt-get install libjack-jackd2-dev "
                        "(scripts/setup.sh does), or leave Standalone out of VANTARO_PLUGIN_FORMATS")
endif()
target_compile_definitions(Vantaro PUBLIC JUCE_JACK=1)

set(VANTARO_STANDALONE_APP "$<TARGET_FILE:Vantaro_Standalone>")

# Our application class replaces the framework's: the window says when no audio device could be opened.
target_sources(Vantaro_Standalone PRIVATE "${CMAKE_SOURCE_DIR}/formats/standalone/StandaloneApplication.cpp")
target_compile_definitions(Vantaro_Standalone PRIVATE JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP=1)

# The command is lower case, as Debian names commands: `vantaro`. The window, its class for the desktop
# (StartupWMClass in the desktop entry), the menu entry and the settings file keep the product's name.
set_target_properties(Vantaro_Standalone PROPERTIES OUTPUT_NAME vantaro)
