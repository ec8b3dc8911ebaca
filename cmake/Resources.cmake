# Embedded resources. Fetched files (the typeface) land in build-support/ at set-up time with a checked hash;
# our own artwork lives in resources/.
file(GLOB VANTARO_RESOURCE_FILES CONFIGURE_DEPENDS
    "${CMAKE_SOURCE_DIR}/resources/*.svg"
    "${CMAKE_SOURCE_DIR}/third_party/fonts/*.ttf")

if(VANTARO_RESOURCE_FILES)
    juce_add_binary_data(VantaroResources
        HEADER_NAME VantaroResources.h
        NAMESPACE VantaroResources
        SOURCES ${VANTARO_RESOURCE_FILES})
    # The framework regenerates the embedded data only when its list of files changes, not when a file does:
    # an edited resource re-runs the configure step, which rewrites that list.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VANTARO_RESOURCE_FILES})
    set_target_properties(VantaroResources PROPERTIES
        POSITION_INDEPENDENT_CODE ON
        CXX_VISIBILITY_PRESET hidden)
endif()

# The factory presets: preset files the bank generator (tools/vantaro-bank) wrote through the plug-in's own code,
# embedded byte for byte and written into a user's preset folder on first use (presets/FactoryBank).
file(GLOB VANTARO_FACTORY_PRESET_FILES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/resources/presets/*.vantaro")

if(VANTARO_FACTORY_PRESET_FILES)
    juce_add_binary_data(VantaroFactoryPresets
        HEADER_NAME FactoryPresetData.h
        NAMESPACE FactoryPresetData
        SOURCES ${VANTARO_FACTORY_PRESET_FILES})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VANTARO_FACTORY_PRESET_FILES})
    set_target_properties(VantaroFactoryPresets PROPERTIES
        POSITION_INDEPENDENT_CODE ON
        CXX_VISIBILITY_PRESET hidden)
endif()
