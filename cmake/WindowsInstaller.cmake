# The Windows installer, packages/Vantaro-<version>-win64-setup.exe in the cross tree, made with Debian's makensis
# from packaging/windows/Vantaro.nsi after every build of the module, and its check under wine: a silent install
# into a wine prefix of its own, the bundle in the common VST3 folder, the smoke test loading it from there, the
# entry in the system's list of programs, and a silent uninstall that leaves the prefix as it was.

find_program(VANTARO_MAKENSIS makensis)
if(NOT VANTARO_MAKENSIS)
    message(FATAL_ERROR "The Windows installer needs makensis: apt-get install nsis (scripts/setup-windows.sh does)")
endif()

get_target_property(_vantaro_product Vantaro JUCE_PRODUCT_NAME)
get_target_property(_vantaro_company Vantaro JUCE_COMPANY_NAME)
get_target_property(_vantaro_version Vantaro JUCE_VERSION)   # the project's version (cmake/Plugin.cmake)
if(NOT _vantaro_version MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+$")
    message(FATAL_ERROR "The installer needs a version of the form major.minor.patch, not '${_vantaro_version}'")
endif()

# The factory presets' .vstpreset files: written by a native tree's vantaro-presets through its own module (a
# cross-built module cannot run during the build); their state is the plug-in's, the same on every system.
set(VANTARO_HOST_PRESETS_DIR "" CACHE PATH "A native tree's factory-presets/VST3 folder of .vstpreset files")
file(GLOB _vantaro_host_preset_files "${VANTARO_HOST_PRESETS_DIR}/*.vstpreset")
if(NOT _vantaro_host_preset_files)
    message(FATAL_ERROR "The installer needs the factory presets as .vstpreset files: build them with "
                        "'scripts/build.sh release --target vantaro_host_presets' and pass "
                        "build/release/factory-presets/VST3 as VANTARO_HOST_PRESETS_DIR (scripts/build-windows.sh does both)")
endif()

set(VANTARO_INSTALLER "${CMAKE_BINARY_DIR}/packages/${_vantaro_product}-${_vantaro_version}-win64-setup.exe")
set(_vantaro_installer_script "${CMAKE_SOURCE_DIR}/packaging/windows/Vantaro.nsi")

add_custom_command(OUTPUT "${VANTARO_INSTALLER}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/packages"
    COMMAND "${VANTARO_MAKENSIS}" -V2 -WX
            "-DPRODUCT=${_vantaro_product}" "-DCOMPANY=${_vantaro_company}" "-DVERSION=${_vantaro_version}"
            "-DWEBSITE=${VANTARO_WEBSITE}" "-DBUNDLE=${VANTARO_VST3_BUNDLE}"
            "-DPRESETS=${VANTARO_HOST_PRESETS_DIR}" "-DLICENSE=${CMAKE_SOURCE_DIR}/LICENSE"
            "-DOUTFILE=${VANTARO_INSTALLER}" "${_vantaro_installer_script}"
    # The bundle is finished after the module's link (moduleinfo.json, snapshots): the installer follows it.
    DEPENDS Vantaro_VST3 "$<TARGET_FILE:Vantaro_VST3>" "${_vantaro_installer_script}" "${VANTARO_MODULE_INFO}"
            "${CMAKE_SOURCE_DIR}/LICENSE" ${_vantaro_host_preset_files}
    COMMENT "Making the Windows installer ${_vantaro_product}-${_vantaro_version}-win64-setup.exe"
    VERBATIM)
add_custom_target(vantaro_installer ALL DEPENDS "${VANTARO_INSTALLER}")

add_test(NAME vantaro_windows_installer_round_trip
    COMMAND "${CMAKE_SOURCE_DIR}/tests/windows/installer-round-trip.sh" "${VANTARO_INSTALLER}"
            "$<TARGET_FILE:vantaro_windows_smoke_test>" "${_vantaro_product}" "${_vantaro_company}" "${_vantaro_version}"
            "${CMAKE_BINARY_DIR}/wine-prefix-installer")
set_tests_properties(vantaro_windows_installer_round_trip PROPERTIES
    ENVIRONMENT "WINEDEBUG=-all;WINEDLLOVERRIDES=mscoree,mshtml="
    ENVIRONMENT_MODIFICATION "DISPLAY=unset:;VANTARO_PRESET_DIR=unset:"
    TIMEOUT 600)
