# Hosts and checkers we did not write, from Debian, read the built Vantaro.lv2: lilv's lv2ls and lv2info find it
# by its URI and see a stereo effect; lv2_validate finds nothing of ours to object to.
find_program(VANTARO_LV2LS lv2ls REQUIRED)
find_program(VANTARO_LV2_VALIDATE lv2_validate REQUIRED)

add_test(NAME Lv2ToolsFindTheStereoPluginByItsUri
    COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/lv2/lv2-hosts-find-the-plugin.sh" "${VANTARO_LV2_BUNDLE}" "${VANTARO_LV2_URI}")

add_test(NAME Lv2ValidateFindsOnlyTheFrameworksKnownFindings
    COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/lv2/lv2-validate-bundle.sh" "${VANTARO_LV2_BUNDLE}" "${VANTARO_LV2_URI}"
            "${CMAKE_CURRENT_SOURCE_DIR}/lv2/framework-findings.txt")

# The factory bank for LV2 hosts (cmake/HostPresets.cmake): lv2info lists it for the plug-in, lv2_validate accepts it.
add_test(NAME Lv2ToolsListTheFactoryPresets
    COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/lv2/lv2-hosts-list-the-presets.sh" "${VANTARO_LV2_BUNDLE}"
            "${VANTARO_LV2_PRESETS_BUNDLE}" "${VANTARO_LV2_URI}" "${CMAKE_SOURCE_DIR}/resources/presets")
