# Contents/Resources/moduleinfo.json: what the module's factory reports, written beside it so that hosts can list
# the plug-in without loading the module. Every value comes from where the factory takes it: the plug-in's settings
# (the framework turns them into the JucePlugin_ constants), the framework's and our own class ID words, and the
# SDK's version string. The host-level tests compare the file with the factory of the built module.

get_target_property(_vantaro_name Vantaro JUCE_PLUGIN_NAME)
get_target_property(_vantaro_vendor Vantaro JUCE_COMPANY_NAME)
get_target_property(_vantaro_url Vantaro JUCE_COMPANY_WEBSITE)
get_target_property(_vantaro_email Vantaro JUCE_COMPANY_EMAIL)
get_target_property(_vantaro_version Vantaro JUCE_VERSION)
get_target_property(_vantaro_categories Vantaro JUCE_VST3_CATEGORIES)
get_target_property(_vantaro_manufacturer_code Vantaro JUCE_PLUGIN_MANUFACTURER_CODE)
get_target_property(_vantaro_plugin_code Vantaro JUCE_PLUGIN_CODE)
foreach(_vantaro_value IN ITEMS _vantaro_url _vantaro_email)
    if(NOT ${_vantaro_value})   # unset properties read as <name>-NOTFOUND; the factory reports them empty
        set(${_vantaro_value} "")
    endif()
endforeach()

# Reads one constant out of a source file, where it is written down once: what the regex's groups matched, joined.
function(_vantaro_read_constant file regex out_var)
    file(READ "${file}" _text)
    if(NOT _text MATCHES "${regex}")
        message(FATAL_ERROR "moduleinfo.json: cannot find ${out_var} in ${file}: the file changed shape")
    endif()
    set(${out_var} "${CMAKE_MATCH_1}${CMAKE_MATCH_2}" PARENT_SCOPE)
endfunction()

_vantaro_read_constant("${JUCE_MODULES_DIR}/juce_audio_processors/format_types/VST3_SDK/pluginterfaces/vst/vsttypes.h"
    "#define kVstVersionString[ \t]+\"([^\"]+)\"" _vantaro_sdk_version)
_vantaro_read_constant("${JUCE_MODULES_DIR}/juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp"
    "DECLARE_CLASS_IID \\(JuceVST3Component, 0x([0-9A-Fa-f]+), 0x([0-9A-Fa-f]+)," _vantaro_component_words)
_vantaro_read_constant("${JUCE_MODULES_DIR}/juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp"
    "DECLARE_CLASS_IID \\(JuceVST3EditController, 0x([0-9A-Fa-f]+), 0x([0-9A-Fa-f]+)," _vantaro_controller_words)
_vantaro_read_constant("${CMAKE_SOURCE_DIR}/formats/vst3/VantaroPluginFactory.cpp"
    "compatibilityClassId = INLINE_UID \\(0x([0-9A-Fa-f]+), 0x([0-9A-Fa-f]+)," _vantaro_compatibility_words)

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/formats/vst3/VantaroPluginFactory.cpp")

# The first two words of each class ID are read above; the last two are the four-character codes, first character
# in the most significant byte. The SDK writes a class ID as its 32 hex digits.
string(HEX "${_vantaro_manufacturer_code}${_vantaro_plugin_code}" _vantaro_code_hex)

# The framework's wrapper joins the categories with '|' and puts Fx first (the only one we declare).
list(REMOVE_ITEM _vantaro_categories Fx)
list(PREPEND _vantaro_categories Fx)

# A JSON string: the values are our own settings, but a quote or backslash in one must not break the file.
function(_vantaro_json_quote value out_var)
    string(REPLACE "\\" "\\\\" value "${value}")
    string(REPLACE "\"" "\\\"" value "${value}")
    set(${out_var} "\"${value}\"" PARENT_SCOPE)
endfunction()

foreach(_vantaro_value IN ITEMS name vendor url email version sdk_version)
    _vantaro_json_quote("${_vantaro_${_vantaro_value}}" _vantaro_json_${_vantaro_value})
endforeach()

# One entry of "Classes". The framework creates every class many times (kManyInstances) and sets no class flags.
function(_vantaro_module_class out_var words category)
    set(_sub_categories)
    foreach(_item IN LISTS ARGN)
        _vantaro_json_quote("${_item}" _quoted)
        list(APPEND _sub_categories "${_quoted}")
    endforeach()
    list(JOIN _sub_categories ", " _sub_categories)
    string(TOUPPER "${words}${_vantaro_code_hex}" _cid)
    set(${out_var} "        {
            \"CID\": \"${_cid}\",
            \"Category\": \"${category}\",
            \"Name\": ${_vantaro_json_name},
            \"Vendor\": ${_vantaro_json_vendor},
            \"Version\": ${_vantaro_json_version},
            \"SDKVersion\": ${_vantaro_json_sdk_version},
            \"Sub Categories\": [${_sub_categories}],
            \"Class Flags\": 0,
            \"Cardinality\": 2147483647
        }" PARENT_SCOPE)
endfunction()

# In the factory's order: the processor component, the edit controller, then our compatibility class, which has
# no sub-categories.
_vantaro_module_class(_vantaro_component_class "${_vantaro_component_words}" "Audio Module Class" ${_vantaro_categories})
_vantaro_module_class(_vantaro_controller_class "${_vantaro_controller_words}" "Component Controller Class"
    ${_vantaro_categories})
_vantaro_module_class(_vantaro_compatibility_class "${_vantaro_compatibility_words}" "Plugin Compatibility Class")

# The framework's factory declares Unicode only (kDefaultFactoryFlags). "Compatibility" lists which older class
# IDs each class replaces: Vantaro replaces none, as its compatibility class also answers.
set(VANTARO_MODULE_INFO "${CMAKE_CURRENT_BINARY_DIR}/moduleinfo.json")
file(WRITE "${VANTARO_MODULE_INFO}.in" "{
    \"Name\": ${_vantaro_json_name},
    \"Version\": ${_vantaro_json_version},
    \"Factory Info\": {
        \"Vendor\": ${_vantaro_json_vendor},
        \"URL\": ${_vantaro_json_url},
        \"E-Mail\": ${_vantaro_json_email},
        \"Flags\": {
            \"Unicode\": true,
            \"Classes Discardable\": false,
            \"Component Non Discardable\": false
        }
    },
    \"Compatibility\": [],
    \"Classes\": [
${_vantaro_component_class},
${_vantaro_controller_class},
${_vantaro_compatibility_class}
    ]
}
")
# Rewritten only when its content changes, so an unchanged file does not touch the bundle.
configure_file("${VANTARO_MODULE_INFO}.in" "${VANTARO_MODULE_INFO}" COPYONLY)

# The file is copied after each link of the module; a changed file relinks it, so the bundle never keeps an old one.
set_property(TARGET Vantaro_VST3 APPEND PROPERTY LINK_DEPENDS "${VANTARO_MODULE_INFO}")
add_custom_command(TARGET Vantaro_VST3 POST_BUILD
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${VANTARO_VST3_BUNDLE}/Contents/Resources"
    COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${VANTARO_MODULE_INFO}"
            "${VANTARO_VST3_BUNDLE}/Contents/Resources/moduleinfo.json"
    COMMENT "Writing the bundle's moduleinfo.json"
    VERBATIM)
