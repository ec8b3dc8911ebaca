# Which front doors are built from the one processor. A native Linux tree builds all three; a Windows tree
# (cross-built with mingw) builds the VST3 module only, which is what its checks under wine cover; so does a
# sanitizer tree (scripts/build.sh asks for it too), whose tests and fuzzers load the VST3 module only.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT CMAKE_CROSSCOMPILING AND VANTARO_SANITIZE STREQUAL "")
    set(_vantaro_default_formats "VST3;LV2;Standalone")
else()
    set(_vantaro_default_formats "VST3")
endif()
set(VANTARO_PLUGIN_FORMATS "${_vantaro_default_formats}" CACHE STRING
    "Formats to build, a list of VST3, LV2 and Standalone (LV2 and Standalone on Linux only)")

if(NOT "VST3" IN_LIST VANTARO_PLUGIN_FORMATS)
    # The tools, the snapshots and the host-level tests all load the VST3 module.
    message(FATAL_ERROR "VANTARO_PLUGIN_FORMATS must contain VST3, not only '${VANTARO_PLUGIN_FORMATS}'")
endif()
foreach(format IN LISTS VANTARO_PLUGIN_FORMATS)
    if(NOT format MATCHES "^(VST3|LV2|Standalone)$")
        message(FATAL_ERROR "VANTARO_PLUGIN_FORMATS: unknown format '${format}' (VST3, LV2 or Standalone)")
    endif()
    if(NOT format STREQUAL "VST3" AND NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
        message(FATAL_ERROR "VANTARO_PLUGIN_FORMATS: ${format} is built on Linux only")
    endif()
endforeach()

# The LV2 plug-in's identity: hosts save it in their sessions, so it never changes once published.
set(VANTARO_LV2_URI "${VANTARO_WEBSITE}plugins/vantaro")
