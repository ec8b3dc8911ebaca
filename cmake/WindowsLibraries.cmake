# Debian's JUCE always takes zlib, libjpeg and libpng from the system. For Windows they are static mingw builds:
# zlib from Debian's libz-mingw-w64-dev, libjpeg and libpng from scripts/setup-windows.sh (found through the
# toolchain file). Only static archives are accepted: the module must not need any DLL beside it.
if(NOT EXISTS "${CMAKE_SOURCE_DIR}/third_party/mingw-w64/.sources")
    message(FATAL_ERROR "The static mingw libjpeg and libpng are missing: run scripts/setup-windows.sh first")
endif()

set(_vantaro_library_suffixes ${CMAKE_FIND_LIBRARY_SUFFIXES})
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)

find_package(ZLIB REQUIRED)
find_package(JPEG REQUIRED)
find_package(PNG REQUIRED)   # PNG::PNG links ZLIB::ZLIB after itself

set(CMAKE_FIND_LIBRARY_SUFFIXES ${_vantaro_library_suffixes})

target_link_libraries(Vantaro PRIVATE PNG::PNG JPEG::JPEG)
