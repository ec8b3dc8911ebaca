# Sanitizer trees (scripts/build.sh asan|tsan) compile everything, the framework included, with one sanitizer
# set, so that a report can come from any code the module runs (in the address tree, any code its tests run:
# see below). They are built with clang and RelWithDebInfo at -O1 with line tables only: fast enough to run the
# tests, and every report carries file and line.
set(VANTARO_SANITIZE "" CACHE STRING "Sanitizers for the whole tree: empty, 'address' (ASan + UBSan) or 'thread'")
set_property(CACHE VANTARO_SANITIZE PROPERTY STRINGS "" address thread)

if(VANTARO_SANITIZE STREQUAL "")
    return()
endif()

if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "Sanitizer trees are built with clang (libFuzzer comes with it): configure with "
                        "CMAKE_C_COMPILER=clang and CMAKE_CXX_COMPILER=clang++")
endif()

if(VANTARO_SANITIZE STREQUAL "address")
    set(VANTARO_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all)
elseif(VANTARO_SANITIZE STREQUAL "thread")
    set(VANTARO_SANITIZER_FLAGS -fsanitize=thread)
else()
    message(FATAL_ERROR "VANTARO_SANITIZE must be empty, 'address' or 'thread', not '${VANTARO_SANITIZE}'")
endif()

add_compile_options(${VANTARO_SANITIZER_FLAGS} -fno-omit-frame-pointer)
add_link_options(${VANTARO_SANITIZER_FLAGS})

# The address tree also builds the fuzzers (tests/fuzz). libFuzzer steers by the coverage of the code it
# reaches, the framework's parsers included, so every file carries its counters; only the fuzzers themselves
# link libFuzzer's driver, and in the test binaries the counters go unread.
if(VANTARO_SANITIZE STREQUAL "address")
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# The address tree runs no editor test (they stay in the test tree, see tests/CMakeLists.txt), so the framework's
# window, drawing and audio-device modules do little there beyond starting up, yet under UBSan they are most of
# the tree's build (juce_gui_basics alone takes two and a half minutes). They are compiled plainly: the
# allocator ASan installs still watches every allocation they make, leaks included, and everything the tests
# exercise (our code, the framework's core, data, events, audio and plug-in modules, its parsers) keeps both
# sanitizers and the fuzzers' coverage. The thread tree keeps them instrumented: it paints the editor while a
# host restores, and a race inside them is what it is there to see.
function(_vantaro_trim_address_tree_instrumentation)
    if(NOT VANTARO_SANITIZE STREQUAL "address" OR NOT TARGET Vantaro)
        return()
    endif()

    foreach(module juce_gui_basics juce_graphics juce_gui_extra juce_audio_utils juce_audio_devices)
        file(GLOB sources "${JUCE_MODULES_DIR}/${module}/*.cpp")
        set_property(SOURCE ${sources} TARGET_DIRECTORY Vantaro APPEND PROPERTY COMPILE_OPTIONS -fno-sanitize=all)
    endforeach()

    # libFuzzer's comparison tracing records both sides of every integer comparison, so that mutations can aim
    # at the values input bytes are compared with: worth it in the parsers, waste in the audio path, whose loops
    # compare sample counters hundreds of thousands of times per input (tracing took 40 % of the state-chunk
    # fuzzer's time, a quarter of that in the audio path).
    # The audio path keeps its edge counters, which tell the fuzzer which modes an input reached.
    file(GLOB audio_path "${CMAKE_SOURCE_DIR}/engine/*.cpp" "${CMAKE_SOURCE_DIR}/modulation/*.cpp")
    set_property(SOURCE ${audio_path} TARGET_DIRECTORY Vantaro APPEND PROPERTY COMPILE_OPTIONS -fno-sanitize-coverage=trace-cmp)
endfunction()
cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL _vantaro_trim_address_tree_instrumentation)

# What the tests of a sanitizer tree run with: ThreadSanitizer stops at its first report, shows both stacks of
# a lock-order inversion, and skips only the framework's own findings listed (each with its reason) in
# tests/sanitizers/tsan.supp.
if(VANTARO_SANITIZE STREQUAL "thread")
    set(VANTARO_SANITIZER_TEST_ENVIRONMENT
        "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=${CMAKE_SOURCE_DIR}/tests/sanitizers/tsan.supp")
endif()

# The framework links plug-in modules with --no-undefined on Linux, but a sanitized module takes the sanitizer
# runtime from the process that loads it (a test, a host built with the same sanitizer): its calls into the
# runtime are resolved only then. Deferred to the end of the configuration, when the module targets exist.
function(_vantaro_take_sanitizer_runtime_from_host)
    foreach(module Vantaro_VST3 Vantaro_LV2)
        if(TARGET ${module})
            target_link_options(${module} PRIVATE -Wl,-z,undefs)
        endif()
    endforeach()
endfunction()
cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL _vantaro_take_sanitizer_runtime_from_host)
