# The standalone application on a private X server with no sound card: it starts, shows its window with our
# editor and the notice that no audio device is open, and quits cleanly when the window is asked to close.
add_executable(vantaro_standalone_check standalone/StandaloneWindowCheck.cpp)
target_link_libraries(vantaro_standalone_check PRIVATE vantaro_hostkit)
add_dependencies(vantaro_standalone_check Vantaro_Standalone)

add_test(NAME StandaloneStartsWithoutAudioAndClosesCleanly
    COMMAND "${VANTARO_XVFB_RUN}" -a -s "-screen 0 1920x1200x24"
            "$<TARGET_FILE:vantaro_standalone_check>" "${VANTARO_STANDALONE_APP}"
            "${CMAKE_CURRENT_BINARY_DIR}/tmp/standalone-home")
# The application is a separate copy of the framework that reports its assertions and leaks on its output,
# which the check passes on.
set_tests_properties(StandaloneStartsWithoutAudioAndClosesCleanly PROPERTIES
    FAIL_REGULAR_EXPRESSION "JUCE Assertion failure;Leaked objects detected"
    TIMEOUT 120)
