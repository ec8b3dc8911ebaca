# The plug-in. juce_add_plugin makes one target per format beside the shared code:
#   Vantaro             a static library holding the JUCE modules and all of our code; every format, the tests,
#                       the benchmarks and the tools link it, so JUCE compiles once per build tree.
#   Vantaro_VST3        the VST3 module (Vantaro.vst3): the framework's VST3 wrapper and our factory entry point.
#   Vantaro_LV2         the LV2 bundle (Vantaro.lv2, Linux): the framework's LV2 wrapper; its .ttl files are
#                       written after the link by the framework's helper, which loads the built plug-in.
#   Vantaro_Standalone  the application (Linux): the framework's standalone window and audio settings.

# The maker's web address, on the reserved example domain until the maker publishes a real one: the settings
# page shows it and the LV2 URI lives under it. Change it here and nowhere else.
set(VANTARO_WEBSITE "https://vantaro.example/")

include(cmake/PluginFormats.cmake)   # VANTARO_PLUGIN_FORMATS and the LV2 URI

juce_add_plugin(Vantaro
    PRODUCT_NAME "Vantaro"
    COMPANY_NAME "Drusk"
    PLUGIN_MANUFACTURER_CODE DRSK
    PLUGIN_CODE VNTR
    VERSION ${PROJECT_VERSION}   # the one version: project() in CMakeLists.txt
    FORMATS ${VANTARO_PLUGIN_FORMATS}
    LV2URI "${VANTARO_LV2_URI}"
    VST3_CATEGORIES Fx
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS TRUE
    COPY_PLUGIN_AFTER_BUILD FALSE)

# Everything but formats/, whose entry points (the VST3 factory, the standalone application) belong to their own
# format's target only.
file(GLOB_RECURSE VANTARO_SOURCES CONFIGURE_DEPENDS
    "${CMAKE_SOURCE_DIR}/params/*.cpp"
    "${CMAKE_SOURCE_DIR}/processor/*.cpp"
    "${CMAKE_SOURCE_DIR}/engine/*.cpp"
    "${CMAKE_SOURCE_DIR}/modulation/*.cpp"
    "${CMAKE_SOURCE_DIR}/presets/*.cpp"
    "${CMAKE_SOURCE_DIR}/editor/*.cpp"
    "${CMAKE_SOURCE_DIR}/platform/*.cpp")

target_sources(Vantaro PRIVATE ${VANTARO_SOURCES})
target_include_directories(Vantaro PUBLIC "${CMAKE_SOURCE_DIR}")

target_compile_definitions(Vantaro
    PUBLIC
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_USE_FLAC=0
        JUCE_USE_OGGVORBIS=0
        JUCE_USE_MP3AUDIOFORMAT=0
        JUCE_USE_LAME_AUDIO_FORMAT=0
        JUCE_USE_WINDOWS_MEDIA_FORMAT=0
        JUCE_MODAL_LOOPS_PERMITTED=0
        JUCE_STRICT_REFCOUNTEDPOINTER=1
        # The tools and the host-level tests load the built module through the framework's VST3 hosting,
        # exactly as a DAW does; they share this one library, so hosting is compiled in here.
        JUCE_PLUGINHOST_VST3=1
        # The maker's web address: the settings page shows it, and the LV2 URI lives under it.
        VANTARO_WEBSITE="${VANTARO_WEBSITE}"
        VANTARO_HAS_FACTORY_PRESETS=$<TARGET_EXISTS:VantaroFactoryPresets>
        $<$<BOOL:${VANTARO_LOG_ASSERTIONS}>:JUCE_LOG_ASSERTIONS=1>)

if(TARGET Vantaro_LV2)
    include(cmake/Lv2.cmake)
endif()
if(TARGET Vantaro_Standalone)
    include(cmake/Standalone.cmake)
endif()

if(WIN32)
    # mingw draws text through GDI.
    target_compile_definitions(Vantaro PUBLIC JUCE_USE_DIRECTWRITE=0)
    include(cmake/WindowsLibraries.cmake)   # static zlib, libjpeg and libpng for the framework
endif()

target_link_libraries(Vantaro
    PRIVATE
        juce::juce_audio_utils
        juce::juce_audio_formats
        $<$<TARGET_EXISTS:VantaroResources>:VantaroResources>
        $<$<TARGET_EXISTS:VantaroFactoryPresets>:VantaroFactoryPresets>
    PUBLIC
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)

if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    # The editor asks fontconfig which installed face can draw a character the embedded face lacks.
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(VANTARO_FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
    target_link_libraries(Vantaro PRIVATE PkgConfig::VANTARO_FONTCONFIG)
endif()

# Nothing we ship may depend on the build machine's CPU.
foreach(flag -march=native -mtune=native)
    string(REPLACE "${flag}" "" CMAKE_CXX_FLAGS "${CMAKE_CXX_FLAGS}")
endforeach()

# The framework and the VST3 SDK are read as system headers: GCC 12 reports false positives inside them
# (-Wdangling-pointer in ListenerList, -Wshadow in the SDK) that are not ours to fix. Our own code keeps the
# full warning set.
target_include_directories(Vantaro SYSTEM PUBLIC
    "${JUCE_MODULES_DIR}"
    "${JUCE_MODULES_DIR}/juce_audio_processors/format_types/VST3_SDK")

include(cmake/ModuleEntry.cmake)

# Our files start from the framework's headers precompiled; the framework's module files, compiled into the same
# library, read them their own way.
vantaro_precompile_framework(Vantaro)
file(GLOB _vantaro_juce_module_sources "${JUCE_MODULES_DIR}/*/*.cpp")
set_source_files_properties(${_vantaro_juce_module_sources} TARGET_DIRECTORY Vantaro
    PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
# The one file of ours that reads the framework's X11 window system: it needs the framework's X headers, which the
# precompiled headers leave out.
set_source_files_properties("${CMAKE_SOURCE_DIR}/platform/EditorWindowSystem.cpp" TARGET_DIRECTORY Vantaro
    PROPERTIES SKIP_PRECOMPILE_HEADERS ON)

# GCC 12 flags the framework's own ListenerList iteration (a guard object registered for the duration of a
# loop) as a dangling pointer: a known false positive in code we compile but do not own.
include(CheckCXXCompilerFlag)
check_cxx_compiler_flag(-Wno-dangling-pointer VANTARO_HAS_WNO_DANGLING_POINTER)
if(VANTARO_HAS_WNO_DANGLING_POINTER)
    set_source_files_properties(${_vantaro_juce_module_sources} TARGET_DIRECTORY Vantaro Vantaro_VST3
        PROPERTIES COMPILE_OPTIONS "-Wno-dangling-pointer")
endif()
