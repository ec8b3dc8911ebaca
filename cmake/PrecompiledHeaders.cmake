# Almost every file of ours reads the framework's headers (juce_audio_processors and everything it pulls in),
# and parsing them is most of what compiling one of those files costs. Each target below parses them once,
# into a precompiled header, and its files start from that. The framework's own module files (juce_core.cpp
# and the rest) set their own macros before reading the same headers, so they never use it.
option(VANTARO_PRECOMPILE_FRAMEWORK "Compile our files against a precompiled copy of the framework's headers" ON)

set(_vantaro_framework_headers "<juce_audio_processors/juce_audio_processors.h>")

# vantaro_precompile_framework(<target> [GTEST] [REUSE_FROM <target>])
#   GTEST       the header also holds GoogleTest's
#   REUSE_FROM  use that target's precompiled header instead of making one: the two must compile with the same
#               flags (they may differ in -D macros the framework and GoogleTest never read)
function(vantaro_precompile_framework target)
    if(NOT VANTARO_PRECOMPILE_FRAMEWORK)
        return()
    endif()
    cmake_parse_arguments(PARSE_ARGV 1 arg "GTEST" "REUSE_FROM" "")

    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        # Without a timestamp in it, a precompiled header made from the same input is the same file, so the
        # compiler cache can both store it and hit on the files that use it. (Set on the users of a shared one
        # too, so that both compile with the same flags.)
        target_compile_options(${target} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
    endif()

    if(arg_REUSE_FROM)
        target_precompile_headers(${target} REUSE_FROM ${arg_REUSE_FROM})
        return()
    endif()

    set(headers ${_vantaro_framework_headers})
    if(arg_GTEST)
        list(APPEND headers "<gtest/gtest.h>")
    endif()
    target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
