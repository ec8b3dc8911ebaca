# Use ccache when it is installed: rebuilding a clean tree after a branch switch is then mostly cache hits.
# Our files are compiled against a precompiled copy of the framework's headers (cmake/PrecompiledHeaders.cmake):
# ccache caches those compilations only with this sloppiness (it cannot see __TIME__ or the macros behind a
# precompiled header, and the header is newer than the build's start).
find_program(VANTARO_CCACHE ccache)
if(VANTARO_CCACHE)
    set(_vantaro_ccache_launcher
        "${CMAKE_COMMAND};-E;env;CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime;${VANTARO_CCACHE}")
    # Trees configured before the precompiled headers carry the plain ccache launcher: bring them up to date,
    # but keep any launcher chosen by hand.
    foreach(lang C CXX)
        if(NOT CMAKE_${lang}_COMPILER_LAUNCHER OR CMAKE_${lang}_COMPILER_LAUNCHER STREQUAL VANTARO_CCACHE)
            set(CMAKE_${lang}_COMPILER_LAUNCHER "${_vantaro_ccache_launcher}" CACHE STRING "" FORCE)
        endif()
    endforeach()
endif()
