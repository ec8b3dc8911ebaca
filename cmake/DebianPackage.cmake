# The Debian package vantaro_<version>_amd64.deb, made by CPack from the install rules (cmake/Install.cmake):
#   cmake --build build/release && (cd build/release && cpack)      (scripts/package-deb.sh does both)
# Its dependencies are computed from the binaries by dpkg-shlibdeps; packaging/debian/check-package.sh checks it
# with lintian and installs it.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME "${VANTARO_PACKAGE_NAME}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR Drusk)
set(CPACK_PACKAGE_CONTACT "${VANTARO_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_OUTPUT_FILE_PREFIX "${CMAKE_BINARY_DIR}/packages")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)   # <name>_<version>_<architecture>.deb
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VANTARO_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VANTARO_WEBSITE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "granular memory audio effect plug-in (VST3, LV2, standalone)")
# CPack writes the summary as the first line of the description, and this below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Vantaro writes its input, mixed with processed feedback, into a five-second
circular memory, and a cloud of up to 512 short windowed grains reads slices
back from it, with chosen density, length, scatter, pitch and reverse
probability. The feedback path is coloured by a damping filter and a drive
stage; four LFOs modulate twelve of the effect's parameters.
.
This package holds the VST3 plug-in (in /usr/lib/vst3), the LV2 plug-in (in
/usr/lib/lv2) and a standalone application for ALSA and JACK.")

include(CPack)
