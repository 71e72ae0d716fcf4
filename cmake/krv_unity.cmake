# Writes one batch unit of a test program (see krv_test_unity in krv.cmake), run by the build as
#   cmake -DROOT=<source folder> -DOUTPUT=<batch file> -DFILES=<files relative to ROOT, "|" between> -P krv_unity.cmake
# The batch includes the headers of its files first, then each file in a namespace of its own: the headers are
# then already read when a file names them inside its namespace, and the helpers that test files define at
# file scope (a Fixture(), a Case, a Pi) stay apart as in units of their own. Quoted includes are looked up
# as the compiler would from the file's folder, so the batch names them from ROOT. The file is only written
# when its text changes.
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" FILES "${FILES}")

set(headers)
set(body)
foreach(file ${FILES})
    get_filename_component(folder ${ROOT}/${file} DIRECTORY)
    file(STRINGS ${ROOT}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line ${includes})
        if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
            set(name ${CMAKE_MATCH_1})
            if(EXISTS ${folder}/${name})
                get_filename_component(found ${folder}/${name} ABSOLUTE)
                file(RELATIVE_PATH name ${ROOT} ${found})
            endif()
            set(line "#include \"${name}\"")
        else()
            string(STRIP "${line}" line)
        endif()
        list(FIND headers "${line}" seen)
        if(seen EQUAL -1)
            list(APPEND headers "${line}")
        endif()
    endforeach()
    get_filename_component(stem ${file} NAME_WE)
    string(MAKE_C_IDENTIFIER "${stem}" stem)
    string(APPEND body "namespace krv_unit_${stem}\n{\n#include \"${file}\"\n}\n")
    # A macro the file defines ends with it, as it would at the end of a unit of its own.
    file(STRINGS ${ROOT}/${file} defines REGEX "^[ \t]*#[ \t]*define[ \t]+[A-Za-z_]")
    foreach(line ${defines})
        string(REGEX REPLACE "^[ \t]*#[ \t]*define[ \t]+([A-Za-z_][A-Za-z0-9_]*).*" "\\1" macro "${line}")
        string(APPEND body "#undef ${macro}\n")
    endforeach()
endforeach()

string(REPLACE ";" "\n" headers "${headers}")
set(text "// Made by cmake/krv_unity.cmake: the headers of the files below, then each file in a namespace of its own.\n")
string(APPEND text "${headers}\n\n${body}")
if(EXISTS ${OUTPUT})
    file(READ ${OUTPUT} old)
    if(old STREQUAL text)
        return()
    endif()
endif()
file(WRITE ${OUTPUT} "${text}")
