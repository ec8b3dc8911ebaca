# Cross-compiles for 64-bit Windows with Debian's mingw-w64 toolchain.
# The posix flavour of gcc is the one with std::thread and std::mutex, which the framework uses.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_vantaro_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER   ${_vantaro_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_vantaro_mingw}-g++-posix)
set(CMAKE_RC_COMPILER  ${_vantaro_mingw}-windres)

# The static mingw builds of libjpeg and libpng made by scripts/setup-windows.sh sit beside the mingw sysroot.
get_filename_component(_vantaro_root "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)
set(CMAKE_FIND_ROOT_PATH /usr/${_vantaro_mingw} "${_vantaro_root}/third_party/mingw-w64")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Without a static runtime the module needs libgcc, libstdc++ and winpthread DLLs beside it, which no host
# provides, and Windows refuses to load it.
set(CMAKE_EXE_LINKER_FLAGS_INIT    "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Test executables run under wine.
find_program(VANTARO_WINE wine)
if(VANTARO_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${VANTARO_WINE}")
endif()
