# Embedded resources. Fetched files (the typeface) land in third_party/ at set-up time with a checked hash;
# our own artwork and the factory presets live in resources/.

# vantaro_embed_files(<target> <header> <namespace> <files...>)
#   A binary-data library of the files, linkable into the plug-in's shared code. Made only when there are files.
function(vantaro_embed_files target header namespace)
    if(NOT ARGN)
        return()
    endif()

    juce_add_binary_data(${target} HEADER_NAME ${header} NAMESPACE ${namespace} SOURCES ${ARGN})
    # The framework regenerates the embedded data only when its list of files changes, not when a file does:
    # an edited file re-runs the configure step, which rewrites that list.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ARGN})
    set_target_properties(${target} PROPERTIES
        POSITION_INDEPENDENT_CODE ON
        CXX_VISIBILITY_PRESET hidden)
endfunction()

file(GLOB VANTARO_RESOURCE_FILES CONFIGURE_DEPENDS
    "${CMAKE_SOURCE_DIR}/resources/*.svg"
    "${CMAKE_SOURCE_DIR}/third_party/fonts/*.ttf")
vantaro_embed_files(VantaroResources VantaroResources.h VantaroResources ${VANTARO_RESOURCE_FILES})

# The factory presets: preset files the bank generator (tools/vantaro-bank) wrote through the plug-in's own code,
# embedded byte for byte and written into a user's preset folder on first use (presets/FactoryBank).
file(GLOB VANTARO_FACTORY_PRESET_FILES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/resources/presets/*.vantaro")
vantaro_embed_files(VantaroFactoryPresets FactoryPresetData.h FactoryPresetData ${VANTARO_FACTORY_PRESET_FILES})
