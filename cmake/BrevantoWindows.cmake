# Build rules for the Windows programs: the runner's resources.

# The build number of the Windows version resource: file and product version
# <project version>.<build number>, and the texts "<project version>+<build number>".
set(BV_BUILD_NUMBER 23 CACHE STRING "Build number in the version resource of the Windows program")

# bv_add_program_resources(<target> ICON <.ico file>)
# Gives a Windows program the runner's resources: icon group 101, the version resource and the
# application manifest (asInvoker, per-monitor DPI awareness v2, Windows 10).
function(bv_add_program_resources target)
    cmake_parse_arguments(ARG "" "ICON" "" ${ARGN})
    if(NOT ARG_ICON)
        message(FATAL_ERROR "bv_add_program_resources(${target}) needs the ICON file")
    endif()
    set(BV_PROGRAM_ICON "${ARG_ICON}")
    set(BV_PROGRAM_MANIFEST "${PROJECT_SOURCE_DIR}/runner/resources/brevanto.manifest")
    set(script "${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.rc")
    configure_file("${PROJECT_SOURCE_DIR}/runner/resources/brevanto.rc.in" "${script}" @ONLY)
    target_sources(${target} PRIVATE "${script}")
    set_source_files_properties("${script}" PROPERTIES OBJECT_DEPENDS "${BV_PROGRAM_ICON};${BV_PROGRAM_MANIFEST}")
endfunction()
