# The compiler cache, when ccache is present. Its options travel with the build, not with the machine: the
# source folder is the base, so that a clone in another folder (CI's fresh checkout) hits what this one
# stored, and the working folder is left out of the hash. The sloppiness lets the precompiled header be
# cached and reused: its defines and time macros are the same for every unit, and a header written a moment
# ago by this very build is still a valid input.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env
        CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}
        CCACHE_NOHASHDIR=1
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
        ${CCACHE_PROGRAM})
endif()

# The precompiled header: compiled once per build folder in krv_pch and reused by every library, test
# program and benchmark, which all compile with the same options.
add_library(krv_pch OBJECT ${CMAKE_CURRENT_LIST_DIR}/krv_pch.cpp)
target_link_libraries(krv_pch PRIVATE Qt6::Core Qt6::Gui)
set_target_properties(krv_pch PROPERTIES AUTOMOC OFF)
target_precompile_headers(krv_pch PRIVATE ${CMAKE_CURRENT_LIST_DIR}/krv_pch.h)

function(krv_use_pch target)
    target_precompile_headers(${target} REUSE_FROM krv_pch)
endfunction()

# krv_library(<name> DEPS <libs...>): one static library from every source file of the current folder.
# New units are picked up without editing a list, so parallel work on one library does not collide.
# A folder with no unit yet makes no library, and a library links only those below it that exist, so that a
# subsystem can be started in parallel with the one beneath it.
function(krv_library name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    if(NOT sources)
        return()
    endif()
    set(deps)
    foreach(dep ${ARG_DEPS})
        list(APPEND deps $<TARGET_NAME_IF_EXISTS:${dep}>)
    endforeach()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${deps})
    krv_use_pch(${name})
endfunction()

# krv_test_suite(<folder> DEPS <libs...>): one GoogleTest program from tests/<folder>/*.cpp, and its CTest
# tests, found by file name so that a new test file needs no CMake edit:
# - test_<name>.cpp is one CTest test "<folder>/test_<name>": the program's start-up is paid once, and each
#   case of the file then runs in a process of its own forked from it (see tests/support/test_main.cpp);
# - test_<name>_loops.cpp holds heavy cases (loops over many damaged files, long round trips): each of its
#   TEST/TEST_F cases is a CTest test of its own, started before the others so that they never hold up the
#   end of a run.
function(krv_test_suite folder)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
    set(target test_${folder})
    add_executable(${target} ${sources})
    target_link_libraries(${target} PRIVATE krv_testsupport ${ARG_DEPS})
    target_precompile_headers(${target} REUSE_FROM krv_test_pch)
    add_test(NAME ${folder}/every_case_in_a_test_file COMMAND ${target} --krv_check_files)
    add_test(NAME ${folder}/every_font_a_test_font COMMAND ${target} --krv_check_fonts)
    set_tests_properties(${folder}/every_case_in_a_test_file ${folder}/every_font_a_test_font PROPERTIES
        ENVIRONMENT "${KRV_TEST_ENVIRONMENT}")
    foreach(source ${sources})
        get_filename_component(file ${source} NAME)
        get_filename_component(stem ${source} NAME_WE)
        if(NOT stem MATCHES "^test_")
            continue()
        endif()
        if(stem MATCHES "_loops$")
            # The case names are read from the file, so an edit of it configures again.
            set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
            file(STRINGS ${source} heads REGEX "^TEST(_F)?\\(")
            if(NOT heads)
                message(FATAL_ERROR "${source}: no TEST or TEST_F case found")
            endif()
            foreach(head ${heads})
                string(REGEX REPLACE "^TEST(_F)?\\( *([A-Za-z0-9_]+) *, *([A-Za-z0-9_]+).*" "\\2.\\3" case
                       "${head}")
                add_test(NAME ${folder}/${stem}/${case} COMMAND ${target} --gtest_filter=${case})
                set_tests_properties(${folder}/${stem}/${case} PROPERTIES
                    ENVIRONMENT "${KRV_TEST_ENVIRONMENT}" COST 1000)
            endforeach()
        else()
            add_test(NAME ${folder}/${stem} COMMAND ${target} --krv_file=${file})
            set_tests_properties(${folder}/${stem} PROPERTIES ENVIRONMENT "${KRV_TEST_ENVIRONMENT}")
        endif()
    endforeach()
endfunction()
