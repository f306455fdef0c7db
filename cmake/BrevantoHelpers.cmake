# Shared build rules: every library and test binary of the project goes through these.

set(BV_WARNING_FLAGS
    -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Woverloaded-virtual
    -Wsuggest-override -Wold-style-cast -Wzero-as-null-pointer-constant)
# Clang (the fuzzing builds) has no local-only shadow warning, and clang 14 reports the literal 0
# inside every defaulted operator<=> as a null pointer constant; GCC builds keep both checks.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    list(APPEND BV_WARNING_FLAGS -Wshadow=local)
elseif(CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 15)
    list(APPEND BV_WARNING_FLAGS -Wno-zero-as-null-pointer-constant)
endif()

function(bv_apply_warnings target)
    target_compile_options(${target} PRIVATE ${BV_WARNING_FLAGS})
    if(BV_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

function(bv_apply_qt_defines target)
    target_compile_definitions(${target} PRIVATE QT_NO_CAST_TO_ASCII QT_NO_CAST_FROM_BYTEARRAY
                                                 QT_NO_URL_CAST_FROM_STRING)
endfunction()

# bv_add_library(<folder> SOURCES ... [PUBLIC_LINKS ...] [PRIVATE_LINKS ...])
# Creates the static library bv_<folder>; its headers are included by root path ("core/json.h").
function(bv_add_library folder)
    cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LINKS;PRIVATE_LINKS" ${ARGN})
    set(target bv_${folder})
    add_library(${target} STATIC ${ARG_SOURCES})
    target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${target} PUBLIC ${ARG_PUBLIC_LINKS} PRIVATE ${ARG_PRIVATE_LINKS})
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
    bv_apply_warnings(${target})
    bv_apply_qt_defines(${target})
endfunction()

# bv_add_tests(<folder> SOURCES ... [LINKS ...] [GUI])
# One GoogleTest binary per folder, bv_<folder>_tests, registered with CTest test by test.
function(bv_add_tests folder)
    if(NOT BV_BUILD_TESTS)
        return()
    endif()
    cmake_parse_arguments(ARG "GUI" "" "SOURCES;LINKS" ${ARGN})
    set(target bv_${folder}_tests)
    add_executable(${target} ${ARG_SOURCES})
    if(ARG_GUI)
        set(main bv_testmain_gui)
    else()
        set(main bv_testmain)
    endif()
    target_link_libraries(${target} PRIVATE ${ARG_LINKS} ${main} GTest::gtest GTest::gmock)
    target_compile_definitions(${target} PRIVATE BV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
    bv_apply_warnings(${target})
    bv_apply_qt_defines(${target})
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)
endfunction()
