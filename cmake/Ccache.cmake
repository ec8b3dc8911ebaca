# Use ccache when it is installed: rebuilding a clean tree after a branch switch is then mostly cache hits.
find_program(VANTARO_CCACHE ccache)
if(VANTARO_CCACHE)
    set(CMAKE_C_COMPILER_LAUNCHER "${VANTARO_CCACHE}" CACHE STRING "")
    set(CMAKE_CXX_COMPILER_LAUNCHER "${VANTARO_CCACHE}" CACHE STRING "")
endif()
