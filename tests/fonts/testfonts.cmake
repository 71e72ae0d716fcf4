# The fonts of the tests (tests/support/fontset.h): a folder of the build with links to the DejaVu faces that
# scripts/deps.sh installs (fonts-dejavu-core and fonts-dejavu-extra), a fontconfig file that reads only that
# folder (tests/fonts/fonts.conf.in) and its cache in the build. Included by the top CMakeLists.txt when the
# tests are built; sets KRV_TEST_FONTCONFIG, KRV_TEST_FONT_DIR and KRV_TEST_ENVIRONMENT (the environment of
# every CTest test).
set(krv_test_font_source /usr/share/fonts/truetype/dejavu)
set(krv_test_faces
    DejaVuSans DejaVuSans-Bold DejaVuSansMono DejaVuSansMono-Bold DejaVuSerif DejaVuSerif-Bold
    DejaVuSans-Oblique DejaVuSans-BoldOblique DejaVuSansMono-Oblique DejaVuSansMono-BoldOblique
    DejaVuSerif-Italic DejaVuSerif-BoldItalic)
set(KRV_TEST_FONT_DIR ${PROJECT_BINARY_DIR}/tests/fonts/faces)
set(krv_test_font_cache ${PROJECT_BINARY_DIR}/tests/fonts/cache)
file(MAKE_DIRECTORY ${KRV_TEST_FONT_DIR} ${krv_test_font_cache})

# Links are only made or removed when they change: a new folder time makes every fontconfig cache stale.
file(GLOB krv_stale_faces ${KRV_TEST_FONT_DIR}/*)
foreach(face ${krv_test_faces})
    set(target ${krv_test_font_source}/${face}.ttf)
    set(link ${KRV_TEST_FONT_DIR}/${face}.ttf)
    if(NOT EXISTS ${target})
        message(FATAL_ERROR "The tests' font ${target} is missing: run scripts/deps.sh")
    endif()
    list(REMOVE_ITEM krv_stale_faces ${link})
    if(IS_SYMLINK ${link})
        file(READ_SYMLINK ${link} current)
        if(current STREQUAL target)
            continue()
        endif()
    endif()
    file(CREATE_LINK ${target} ${link} SYMBOLIC)
endforeach()
if(krv_stale_faces)
    file(REMOVE ${krv_stale_faces})
endif()

set(KRV_TEST_FONTCONFIG ${PROJECT_BINARY_DIR}/tests/fonts/fonts.conf)
set(KRV_TEST_FONT_CACHE ${krv_test_font_cache})
configure_file(${CMAKE_CURRENT_LIST_DIR}/fonts.conf.in ${KRV_TEST_FONTCONFIG} @ONLY)

# The cache is made once in the build, not by the first test programs all at once.
find_program(KRV_FC_CACHE fc-cache REQUIRED)
add_custom_command(OUTPUT ${krv_test_font_cache}/made
    COMMAND ${CMAKE_COMMAND} -E env FONTCONFIG_FILE=${KRV_TEST_FONTCONFIG} ${KRV_FC_CACHE} -f
    COMMAND ${CMAKE_COMMAND} -E touch ${krv_test_font_cache}/made
    DEPENDS ${KRV_TEST_FONTCONFIG} ${CMAKE_CURRENT_LIST_FILE}
    COMMENT "Font cache of the tests")
add_custom_target(krv_test_fonts ALL DEPENDS ${krv_test_font_cache}/made)

set(KRV_TEST_ENVIRONMENT "QT_QPA_PLATFORM=offscreen;FONTCONFIG_FILE=${KRV_TEST_FONTCONFIG}")
