# CTest check (cmake -P) of the snapshots in the cross-built bundle, which a native tool painted during the build:
# the folder holds exactly the named files, each a PNG of the given size.
#   -D FOLDER=<bundle>/Contents/Resources/Snapshots  -D FILES=<name>,<name>  -D SIZES=<w>x<h>,<w>x<h>
cmake_minimum_required(VERSION 3.22)

get_filename_component(FOLDER "${FOLDER}" ABSOLUTE)   # file(GLOB RELATIVE) needs a full path
string(REPLACE "," ";" files "${FILES}")
string(REPLACE "," ";" sizes "${SIZES}")
set(failures)

foreach(file size IN ZIP_LISTS files sizes)
    set(path "${FOLDER}/${file}")
    if(NOT EXISTS "${path}")
        list(APPEND failures "${file} is missing")
        continue()
    endif()

    # A PNG opens with its eight-byte signature and then the IHDR chunk: length, "IHDR", width, height (big-endian).
    file(READ "${path}" head LIMIT 24 HEX)
    string(SUBSTRING "${head}" 0 24 signature_and_length)
    string(SUBSTRING "${head}" 24 8 chunk)
    if(NOT signature_and_length STREQUAL "89504e470d0a1a0a0000000d" OR NOT chunk STREQUAL "49484452")
        list(APPEND failures "${file} is not a PNG")
        continue()
    endif()

    string(SUBSTRING "${head}" 32 8 width_hex)
    string(SUBSTRING "${head}" 40 8 height_hex)
    math(EXPR width "0x${width_hex}")
    math(EXPR height "0x${height_hex}")
    if(NOT "${width}x${height}" STREQUAL size)
        list(APPEND failures "${file} is ${width}x${height}, expected ${size}")
    else()
        message(STATUS "${file}: PNG, ${width}x${height}")
    endif()
endforeach()

file(GLOB present RELATIVE "${FOLDER}" "${FOLDER}/*")
foreach(name IN LISTS present)
    if(NOT name IN_LIST files)
        list(APPEND failures "${name} should not be there: hosts would show it too")
    endif()
endforeach()

if(failures)
    list(JOIN failures "\n  " message)
    message(FATAL_ERROR "${FOLDER}:\n  ${message}")
endif()
