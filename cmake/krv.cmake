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

# krv_moc_without_pch(<target>): the target's moc unit leaves out the precompiled header. In the test programs
# and benchmarks it is nearly always empty, and loading the header would be its whole cost.
function(krv_moc_without_pch target)
    get_target_property(folder ${target} BINARY_DIR)
    set_source_files_properties(${folder}/${target}_autogen/mocs_compilation.cpp PROPERTIES
        SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# krv_test_unity(<target> <batch size> <test files...>): compiles the test files in batches, each batch one unit
# made by cmake/krv_unity.cmake (the files' headers, then each file in a namespace of its own, the macros it
# defines undefined after it). In the test build most of a unit's cost is fixed: the precompiled header of some
# 270 MB is loaded, and the inline Qt and GoogleTest code that every unit uses is emitted again with the
# sanitizers' checks, so a batch of several files costs little more than one. The batches name their files from
# the source folder, so a clone in another folder makes the same batches and hits the compiler cache.
function(krv_test_unity target size)
    set(units ${ARGN})
    list(LENGTH units count)
    if(count LESS 2)
        return()
    endif()
    # As few batches as the size allows, filled evenly.
    math(EXPR batches "(${count} + ${size} - 1) / ${size}")
    get_property(first TARGET ${target} PROPERTY KRV_UNITY_BATCHES)
    if(NOT first)
        set(first 0)
    endif()
    set(index 0)
    set(members)
    set(inputs)
    set(batch 0)
    foreach(source ${units})
        file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
        list(APPEND members ${relative})
        list(APPEND inputs ${source})
        math(EXPR index "${index} + 1")
        math(EXPR next "${index} * ${batches} / ${count}")
        if(index EQUAL count OR NOT next EQUAL batch)
            math(EXPR number "${first} + ${batch}")
            set(output ${CMAKE_CURRENT_BINARY_DIR}/${target}_unity/${target}_${number}.cpp)
            string(REPLACE ";" "|" files "${members}")
            add_custom_command(OUTPUT ${output}
                COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DOUTPUT=${output} -DFILES=${files}
                        -P ${PROJECT_SOURCE_DIR}/cmake/krv_unity.cmake
                DEPENDS ${inputs} ${PROJECT_SOURCE_DIR}/cmake/krv_unity.cmake
                COMMENT "Batch ${number} of ${target}"
                VERBATIM)
            target_sources(${target} PRIVATE ${output})
            # A test file's classes may hold members of its own namespace's types: no fault in a batch.
            set_source_files_properties(${output} PROPERTIES COMPILE_OPTIONS -Wno-subobject-linkage)
            set(members)
            set(inputs)
            math(EXPR batch "${batch} + 1")
        endif()
    endforeach()
    math(EXPR first "${first} + ${batches}")
    set_property(TARGET ${target} PROPERTY KRV_UNITY_BATCHES ${first})
    set_source_files_properties(${units} PROPERTIES HEADER_FILE_ONLY ON)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()

# krv_library(<name> DEPS <libs...>): one static library from every source file of the current folder.
# New units are picked up without editing a list, so parallel work on one library does not collide.
# A folder with no unit yet makes no library, and a library links only those below it that exist, so that a
# subsystem can be started in parallel with the one beneath it.
# Unless KRV_UNITY is off, the files are compiled KRV_UNITY_BATCH to a unit (krv_library_batches).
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
    set_property(TARGET ${name} PROPERTY KRV_PRODUCT ON)
    krv_use_pch(${name})
    if(KRV_UNITY)
        krv_library_batches(${name} ${sources})
    endif()
endfunction()

# krv_library_batches(<target> <sources...>): the library's .cpp files, in the order of their names, are compiled
# KRV_UNITY_BATCH to a unit: the precompiled header is loaded and the inline code of Qt emitted once per batch
# instead of once per file. A batch file (<target>_unity/<target>_<n>.cpp in the build folder) includes its files
# by their names from the source folder, so a clone in another folder makes the same text and hits the compiler
# cache. The names in a file's anonymous namespace must therefore differ from those of the other files of its
# library; a file that cannot share a unit gets the source property SKIP_UNITY_BUILD_INCLUDE.
function(krv_library_batches target)
    set(units)
    foreach(source ${ARGN})
        get_source_file_property(alone ${source} SKIP_UNITY_BUILD_INCLUDE)
        if(source MATCHES "\\.cpp$" AND NOT alone)
            list(APPEND units ${source})
        endif()
    endforeach()
    list(LENGTH units count)
    if(count LESS 2)
        return()
    endif()
    set(number 0)
    set(text)
    set(index 0)
    foreach(source ${units})
        file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
        string(APPEND text "#include \"${relative}\"\n")
        math(EXPR index "${index} + 1")
        math(EXPR fill "${index} % ${KRV_UNITY_BATCH}")
        if(fill EQUAL 0 OR index EQUAL count)
            set(output ${CMAKE_CURRENT_BINARY_DIR}/${target}_unity/${target}_${number}.cpp)
            set(text "// Made by krv_library_batches (cmake/krv.cmake): a batch of ${target}.\n${text}")
            set(old)
            if(EXISTS ${output})
                file(READ ${output} old)
            endif()
            if(NOT old STREQUAL text)
                file(WRITE ${output} "${text}")
            endif()
            target_sources(${target} PRIVATE ${output})
            math(EXPR number "${number} + 1")
            set(text)
        endif()
    endforeach()
    set_source_files_properties(${units} PROPERTIES HEADER_FILE_ONLY ON)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
    # A class of a file with a member of a type of the file's anonymous namespace is no fault in a batch.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
endfunction()

# krv_test_code(<target>): the target's own units are test code (test files and their fixtures). In the test
# build they keep the address sanitizer but go without the undefined-behaviour sanitizer, whose checks made up
# some 40 % of their compile time: that sanitizer guards the program's code, and the program's libraries stay
# built with it. A function of the program written in one of its headers is compiled into the test unit too,
# without those checks; so that the program runs its libraries' checked copy of it, the target links the
# objects of every library of the program it uses ahead of its own (krv_link_product_first), and the linker
# keeps the first copy it meets. The check base/harness_AHeaderFunctionKeepsItsChecks (tests/CMakeLists.txt)
# fails when it does not.
function(krv_test_code target)
    if(KRV_SANITIZE)
        krv_test_code_options(${target})
        # A deferred call reads its arguments when it runs: the name goes in as written now.
        cmake_language(EVAL CODE
            "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL krv_link_product_first [[${target}]])")
    endif()
endfunction()

# The compile options of test code alone, for the object that owns its precompiled header: the inline code of
# the headers a precompiled header holds is instrumented as it is read.
function(krv_test_code_options target)
    if(KRV_SANITIZE)
        target_compile_options(${target} PRIVATE -fno-sanitize=undefined)
    endif()
endfunction()

# Called when the whole project is read, so that every library the target links is known: the archives of
# the program's libraries (KRV_PRODUCT) the target reaches are linked whole, ahead of the target's objects.
function(krv_link_product_first target)
    get_target_property(queue ${target} LINK_LIBRARIES)
    set(product)
    set(seen)
    while(queue)
        list(POP_FRONT queue item)
        # Libraries are named plainly, through $<TARGET_NAME_IF_EXISTS:...> (krv_library) or, as the private
        # ones of a static library, through $<LINK_ONLY:...>.
        string(REGEX REPLACE "^\\$<(TARGET_NAME_IF_EXISTS|LINK_ONLY):(.+)>$" "\\2" lib "${item}")
        if(NOT TARGET ${lib} OR lib IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${lib})
        get_target_property(kind ${lib} TYPE)
        get_target_property(isProduct ${lib} KRV_PRODUCT)
        if(isProduct)
            list(APPEND product $<TARGET_FILE:${lib}>)
        endif()
        if(NOT kind STREQUAL "INTERFACE_LIBRARY")
            get_target_property(next ${lib} LINK_LIBRARIES)
            if(next)
                list(APPEND queue ${next})
            endif()
        endif()
        get_target_property(next ${lib} INTERFACE_LINK_LIBRARIES)
        if(next)
            list(APPEND queue ${next})
        endif()
    endwhile()
    if(product)
        target_link_options(${target} BEFORE PRIVATE LINKER:--whole-archive ${product} LINKER:--no-whole-archive)
    endif()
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
    if(KRV_SANITIZE)
        target_link_options(${target} PRIVATE -Wl,-T,${PROJECT_SOURCE_DIR}/tests/support/sanitizer_records.ld)
        set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
            ${PROJECT_SOURCE_DIR}/tests/support/sanitizer_records.ld)
    endif()
    target_precompile_headers(${target} REUSE_FROM krv_test_pch)
    krv_moc_without_pch(${target})
    krv_test_code(${target})
    # The test files are compiled in batches (krv_test_unity) unless KRV_UNITY is off. A file whose source property
    # SKIP_UNITY_BUILD_INCLUDE is set (tests/CMakeLists.txt) stays a unit of its own; the files of the list
    # krv_unity_apart_<folder> are batched only among themselves (they include a header that conflicts with one
    # the others include). Other files (fixtures) stay units of their own.
    set(tests)
    set(apart)
    foreach(source ${sources})
        get_filename_component(file ${source} NAME)
        get_source_file_property(alone ${source} SKIP_UNITY_BUILD_INCLUDE)
        if(NOT KRV_UNITY OR alone OR NOT file MATCHES "^test_")
            continue()
        elseif(file IN_LIST krv_unity_apart_${folder})
            list(APPEND apart ${source})
        else()
            list(APPEND tests ${source})
        endif()
    endforeach()
    krv_test_unity(${target} ${KRV_TEST_UNITY_BATCH} ${tests})
    krv_test_unity(${target} ${KRV_TEST_UNITY_BATCH} ${apart})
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
