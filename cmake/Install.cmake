# What an install puts where, in the folders Linux hosts search: cmake --install with a prefix (/usr for every
# user), the Debian package (cmake/DebianPackage.cmake) and the user install (scripts/install-user.sh, which moves
# the same files into ~/.vst3, ~/.lv2 and ~/.local) all take the files from here.
#
#   lib/vst3/Vantaro.vst3      the VST3 bundle (hosts look in /usr/lib/vst3, whatever the multiarch folder)
#   lib/lv2/Vantaro.lv2        the LV2 bundle
#   lib/lv2/VantaroPresets.lv2 the factory presets for LV2 hosts (cmake/HostPresets.cmake)
#   share/vst3/presets/Drusk/Vantaro
#                              the factory presets as .vstpreset files, in the shared factory-preset folder VST3
#                              hosts search (<datarootdir>/vst3/presets/<company>/<product>)
#   bin/vantaro                the standalone application, with its desktop entry, icon, manual page
#                              (share/man/man1/vantaro.1.gz) and AppStream metadata (share/metainfo)
#   share/doc/vantaro          the copyright and the changelog
#
# The binaries go through install(TARGETS) so that `cmake --install --strip` and the package strip them; the rest
# of each bundle is copied as the build wrote it.

set(VANTARO_PACKAGE_NAME vantaro)   # the Debian package, its doc folder, the icon and desktop entry
set(VANTARO_MAINTAINER "Drusk <packages@vantaro.example>")   # on the example domain, as VANTARO_WEBSITE is

# The install tree is world-readable whatever the builder's umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

get_target_property(_vantaro_product Vantaro JUCE_PRODUCT_NAME)

# Where a bundle's binary sits inside it: the framework's output folder for the target, after the bundle's name
# (the folder is written with generator expressions, the part inside the bundle is plain).
function(_vantaro_binary_folder_in_bundle target extension out_var)
    get_target_property(_output Vantaro_${target} LIBRARY_OUTPUT_DIRECTORY)
    if(NOT _output MATCHES "\\.${extension}(/.*)?$")
        message(FATAL_ERROR "Cannot find the ${extension} bundle in the output folder '${_output}'")
    endif()
    set(${out_var} "${_vantaro_product}.${extension}${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

# A shipped binary: linked with its global offset table read-only once loaded (relro and bindnow, as Debian
# links its own), and, when the install strips, without the compiler's notes either (as Debian's dh_strip does).
function(_vantaro_install_binary target kind destination)
    target_link_options(${target} PRIVATE -Wl,-z,relro -Wl,-z,now)
    install(TARGETS ${target} ${kind} DESTINATION "${destination}")
    install(CODE "if(CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}/$<TARGET_FILE_NAME:${target}>\"
            COMMAND_ERROR_IS_FATAL ANY)
    endif()")
endfunction()

_vantaro_binary_folder_in_bundle(VST3 vst3 _vantaro_vst3_binary_folder)
install(DIRECTORY "${VANTARO_VST3_BUNDLE}" DESTINATION lib/vst3 PATTERN "*.so" EXCLUDE)
_vantaro_install_binary(Vantaro_VST3 LIBRARY "lib/vst3/${_vantaro_vst3_binary_folder}")

if(TARGET Vantaro_LV2)
    _vantaro_binary_folder_in_bundle(LV2 lv2 _vantaro_lv2_binary_folder)
    install(DIRECTORY "${VANTARO_LV2_BUNDLE}" DESTINATION lib/lv2 PATTERN "*.so" EXCLUDE)
    _vantaro_install_binary(Vantaro_LV2 LIBRARY "lib/lv2/${_vantaro_lv2_binary_folder}")
endif()

if(TARGET vantaro_host_presets)
    include(GNUInstallDirs)
    get_target_property(_vantaro_company Vantaro JUCE_COMPANY_NAME)
    install(DIRECTORY "${VANTARO_VST3_PRESETS_DIR}/"
            DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/vst3/presets/${_vantaro_company}/${_vantaro_product}"
            FILES_MATCHING PATTERN "*.vstpreset")
    install(DIRECTORY "${VANTARO_LV2_PRESETS_BUNDLE}" DESTINATION lib/lv2)
endif()

# The changelog's newest entry names the version it describes: it must be the one this tree builds. Its date is
# the release's date, which the manual page and the AppStream metadata give.
set(_vantaro_changelog "${CMAKE_SOURCE_DIR}/packaging/debian/changelog")
file(STRINGS "${_vantaro_changelog}" _vantaro_changelog_head LIMIT_COUNT 1)
if(NOT _vantaro_changelog_head MATCHES "^${VANTARO_PACKAGE_NAME} \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "packaging/debian/changelog starts with '${_vantaro_changelog_head}': give version "
                        "${PROJECT_VERSION} its own entry at the top")
endif()
file(STRINGS "${_vantaro_changelog}" _vantaro_changelog_trailer REGEX "^ -- " LIMIT_COUNT 1)
set(_vantaro_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
if(NOT _vantaro_changelog_trailer MATCHES ", ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    message(FATAL_ERROR "packaging/debian/changelog: no date in the newest entry's last line")
endif()
list(FIND _vantaro_months "${CMAKE_MATCH_2}" _vantaro_month)
math(EXPR _vantaro_month "${_vantaro_month} + 1")
string(LENGTH "${CMAKE_MATCH_1}" _vantaro_day_digits)
set(_vantaro_day "${CMAKE_MATCH_1}")
if(_vantaro_day_digits EQUAL 1)
    set(_vantaro_day "0${_vantaro_day}")
endif()
if(_vantaro_month LESS 10)
    set(_vantaro_month "0${_vantaro_month}")
endif()
set(VANTARO_RELEASE_DATE "${CMAKE_MATCH_3}-${_vantaro_month}-${_vantaro_day}")   # YYYY-MM-DD
execute_process(COMMAND gzip -9nc INPUT_FILE "${_vantaro_changelog}"
                OUTPUT_FILE "${CMAKE_CURRENT_BINARY_DIR}/changelog.gz" COMMAND_ERROR_IS_FATAL ANY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_vantaro_changelog}")
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/changelog.gz" "${CMAKE_SOURCE_DIR}/packaging/debian/copyright"
        DESTINATION "share/doc/${VANTARO_PACKAGE_NAME}")

if(TARGET Vantaro_Standalone)
    _vantaro_install_binary(Vantaro_Standalone RUNTIME bin)
    get_target_property(VANTARO_COMMAND Vantaro_Standalone OUTPUT_NAME)   # the command: `vantaro`

    # The AppStream component: software centres list the application by it. Its ID is reverse-DNS on the maker's
    # domain (VANTARO_WEBSITE's host, reversed), followed by the package's name (lower case, as AppStream
    # prefers IDs).
    string(REGEX REPLACE "^[a-z]+://([^/]+).*$" "\\1" _vantaro_host "${VANTARO_WEBSITE}")
    string(REPLACE "." ";" _vantaro_host_parts "${_vantaro_host}")
    list(REVERSE _vantaro_host_parts)
    list(JOIN _vantaro_host_parts "." _vantaro_reverse_host)
    set(VANTARO_APPSTREAM_ID "${_vantaro_reverse_host}.${VANTARO_PACKAGE_NAME}")

    install(FILES "${CMAKE_SOURCE_DIR}/packaging/linux/${VANTARO_PACKAGE_NAME}.desktop" DESTINATION share/applications)
    install(FILES "${CMAKE_SOURCE_DIR}/packaging/linux/${VANTARO_PACKAGE_NAME}.svg"
            DESTINATION share/icons/hicolor/scalable/apps)

    # The manual page and the metadata carry the version and the release date, filled in here from project()
    # and the changelog.
    set(_vantaro_generated "${CMAKE_CURRENT_BINARY_DIR}/packaging")
    configure_file("${CMAKE_SOURCE_DIR}/packaging/linux/${VANTARO_COMMAND}.1.in"
                   "${_vantaro_generated}/${VANTARO_COMMAND}.1" @ONLY)
    configure_file("${CMAKE_SOURCE_DIR}/packaging/linux/vantaro.metainfo.xml.in"
                   "${_vantaro_generated}/${VANTARO_APPSTREAM_ID}.metainfo.xml" @ONLY)
    install(FILES "${_vantaro_generated}/${VANTARO_APPSTREAM_ID}.metainfo.xml" DESTINATION share/metainfo)

    # Manual pages and changelogs are shipped compressed, without a time stamp, so the same sources give the
    # same package.
    execute_process(COMMAND gzip -9nc INPUT_FILE "${_vantaro_generated}/${VANTARO_COMMAND}.1"
                    OUTPUT_FILE "${_vantaro_generated}/${VANTARO_COMMAND}.1.gz" COMMAND_ERROR_IS_FATAL ANY)
    install(FILES "${_vantaro_generated}/${VANTARO_COMMAND}.1.gz" DESTINATION share/man/man1)
endif()
