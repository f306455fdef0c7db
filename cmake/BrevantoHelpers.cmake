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
    set_property(GLOBAL APPEND PROPERTY BV_LIBRARIES ${target})
endfunction()

# bv_add_whole_test(<target> <timeout>)
# Registers the GoogleTest binary once more as one CTest test that runs it whole, labelled "whole":
# a test that leaves the application changed (a theme, a setting, a singleton) passes alone, test by
# test, and fails only a neighbour in the same process.
function(bv_add_whole_test target timeout)
    add_test(NAME ${target}.whole COMMAND ${target} --gtest_brief=1)
    set_tests_properties(${target}.whole PROPERTIES LABELS whole TIMEOUT ${timeout})
endfunction()

# bv_add_tests(<folder> SOURCES ... [LINKS ...] [GUI])
# One GoogleTest binary per folder, bv_<folder>_tests, registered with CTest test by test, and whole
# (bv_add_whole_test).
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
    bv_add_whole_test(${target} 1800)
endfunction()

# bv_copy_icons(<target> <list file>)
# Copies the Material Symbols (outlined, weight 400) that the list file names, one per line ("#"
# starts a comment), from the npm package into the assets, <name>.svg and, where the set has it,
# <name>-fill.svg; the target depends on the copies.
function(bv_copy_icons target list_file)
    set(symbols "${PROJECT_SOURCE_DIR}/third_party/npm/node_modules/@material-symbols/svg-400/outlined")
    set(outputs)
    if(EXISTS "${symbols}")
        file(STRINGS "${list_file}" lines)
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${list_file}")
        foreach(line IN LISTS lines)
            string(STRIP "${line}" name)
            if(name STREQUAL "" OR name MATCHES "^#")
                continue()
            endif()
            foreach(variant "${name}" "${name}-fill")
                if(EXISTS "${symbols}/${variant}.svg")
                    set(output "${CMAKE_BINARY_DIR}/bin/data/assets/icons/${variant}.svg")
                    add_custom_command(OUTPUT "${output}"
                        COMMAND ${CMAKE_COMMAND} -E copy "${symbols}/${variant}.svg" "${output}"
                        DEPENDS "${symbols}/${variant}.svg"
                        VERBATIM)
                    list(APPEND outputs "${output}")
                endif()
            endforeach()
        endforeach()
    endif()
    add_custom_target(${target}_icons ALL DEPENDS ${outputs})
    add_dependencies(${target} ${target}_icons)
endfunction()

# The libraries that may link Qt Widgets: the screens, the shell (frame, kit, theme, search, account
# pages and their test host), the application, the runner, and the seams of platform/ whose real
# form needs widgets. Every other library is logic and must not reach Qt Widgets, directly or through
# another library, so that a widget include fails to compile there.
set(BV_WIDGET_LIBRARIES "^bv_(screens_[a-z_]+|shell|shell_[a-z_]+|app|runner|platform_widgets)$")

# Appends to the variable named by out_var every target that target links, directly or through the
# libraries it links (PRIVATE links of static libraries included: they are linked all the same).
function(bv_link_closure target out_var)
    set(seen ${${out_var}})
    set(pending ${target})
    while(pending)
        list(POP_FRONT pending current)
        set(links)
        if(TARGET ${current})
            get_target_property(type ${current} TYPE)
            if(NOT type STREQUAL "INTERFACE_LIBRARY")
                get_target_property(direct ${current} LINK_LIBRARIES)
                if(direct)
                    list(APPEND links ${direct})
                endif()
            endif()
            get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
            if(interface)
                list(APPEND links ${interface})
            endif()
        endif()
        foreach(link IN LISTS links)
            string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
            if(link MATCHES "^\\$<" OR NOT TARGET ${link})
                continue()
            endif()
            get_target_property(aliased ${link} ALIASED_TARGET)
            if(aliased)
                set(link ${aliased})
            endif()
            if(NOT link IN_LIST seen)
                list(APPEND seen ${link})
                list(APPEND pending ${link})
            endif()
        endforeach()
    endwhile()
    set(${out_var} ${seen} PARENT_SCOPE)
endfunction()

# Fails the configuration when a logic library reaches Qt Widgets, or when libraries of the project
# link each other in a circle: dependencies point down only.
function(bv_check_layering)
    get_property(libraries GLOBAL PROPERTY BV_LIBRARIES)
    foreach(library IN LISTS libraries)
        set(closure)
        bv_link_closure(${library} closure)
        if(NOT library MATCHES "${BV_WIDGET_LIBRARIES}")
            foreach(widgets Qt6::Widgets Qt6::PrintSupport)
                if(widgets IN_LIST closure)
                    set(through)
                    foreach(link IN LISTS closure)
                        if(link MATCHES "${BV_WIDGET_LIBRARIES}")
                            list(APPEND through ${link})
                        endif()
                    endforeach()
                    if(through)
                        list(JOIN through ", " through)
                        set(through " through ${through}")
                    endif()
                    message(FATAL_ERROR "${library} is a logic library but links ${widgets}${through}; "
                                        "widgets belong in screens/ or shell/.")
                endif()
            endforeach()
        endif()
        if(library IN_LIST closure)
            message(FATAL_ERROR "${library} links itself through the libraries it links; dependencies point down only.")
        endif()
    endforeach()
endfunction()
