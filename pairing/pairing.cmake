# The individual pairing: the checks of the next round, the binding to the native engine (whose
# loadable library is the target bv_pairing_engine), round robin and pair-and-store.
find_package(Qt6 REQUIRED COMPONENTS Concurrent)

if(WIN32)
    set(bv_native_library_source native_library_windows.cpp)
    set(bv_native_library_links bv_win32)
else()
    set(bv_native_library_source native_library_posix.cpp)
    set(bv_native_library_links ${CMAKE_DL_LIBS})
    # The Windows file calls the Win32 layer and includes no Windows header: compiled here too (not
    # linked), so that a change that breaks it fails the Linux build.
    add_library(bv_pairing_windows_check OBJECT native_library_windows.cpp)
    target_link_libraries(bv_pairing_windows_check PRIVATE bv_core)
    bv_apply_warnings(bv_pairing_windows_check)
    bv_apply_qt_defines(bv_pairing_windows_check)
endif()

bv_add_library(pairing
    SOURCES
        engine_binding.cpp
        native_library.cpp
        next_round.cpp
        pair_and_store.cpp
        pairing_engines.cpp
        round_robin.cpp
        ${bv_native_library_source}
    PUBLIC_LINKS
        bv_core
        bv_store
    PRIVATE_LINKS
        bv_files_trf
        bv_pairing_team
        Qt6::Concurrent
        ${bv_native_library_links}
)

if(BV_BUILD_TESTS)
    # Small engines of our own for the reply forms the binding must handle, one library per form.
    set(bv_stub_engines crlf error_bare error_text malformed extra_numbers not_integer null_reply no_free echo)
    set(bv_stub_engine_targets)
    foreach(form IN LISTS bv_stub_engines)
        set(target bv_stub_engine_${form})
        add_library(${target} MODULE testing/stub_engine.cpp)
        target_compile_definitions(${target} PRIVATE BV_STUB_FORM_${form})
        set_target_properties(${target} PROPERTIES
            PREFIX ""
            OUTPUT_NAME "stub_${form}"
            LIBRARY_OUTPUT_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}/stub_engines")
        bv_apply_warnings(${target})
        list(APPEND bv_stub_engine_targets ${target})
    endforeach()
    # A slow engine: waits until the test opens its gate, then forwards to the real engine.
    add_library(bv_stub_engine_gated MODULE testing/stub_engine.cpp)
    target_compile_definitions(bv_stub_engine_gated PRIVATE BV_STUB_FORM_gated
                                                            BV_REAL_ENGINE="$<TARGET_FILE:bv_pairing_engine>")
    target_link_libraries(bv_stub_engine_gated PRIVATE ${CMAKE_DL_LIBS})
    set_target_properties(bv_stub_engine_gated PROPERTIES
        PREFIX ""
        OUTPUT_NAME "stub_gated"
        LIBRARY_OUTPUT_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}/stub_engines")
    bv_apply_warnings(bv_stub_engine_gated)
    list(APPEND bv_stub_engine_targets bv_stub_engine_gated)

    bv_add_tests(pairing
        SOURCES
            engine_binding_test.cpp
            imported_file_end_to_end_test.cpp
            next_round_test.cpp
            pair_and_store_test.cpp
            round_robin_test.cpp
        LINKS
            bv_pairing
            bv_pairing_team_testing
            bv_store_testing
            bv_core_testing
            bv_files_trf
            bv_files_import
            bv_engine_tools
            Qt6::Concurrent
            ${CMAKE_DL_LIBS}
    )
    add_dependencies(bv_pairing_tests ${bv_stub_engine_targets} bv_pairing_engine)
    # Other programs' report files live beside the checkout; the test that reads them skips without.
    set(bv_pairing_trf_samples "")
    foreach(shared "${PROJECT_SOURCE_DIR}/../shared" "${PROJECT_SOURCE_DIR}/../../shared")
        if(NOT bv_pairing_trf_samples AND EXISTS "${shared}/trf-samples")
            get_filename_component(bv_pairing_trf_samples "${shared}/trf-samples" ABSOLUTE)
        endif()
    endforeach()
    target_compile_definitions(bv_pairing_tests PRIVATE
        BV_STUB_ENGINE_DIR="${CMAKE_CURRENT_BINARY_DIR}/stub_engines"
        BV_REAL_ENGINE="$<TARGET_FILE:bv_pairing_engine>"
        BV_TRF_SAMPLES="${bv_pairing_trf_samples}")
endif()
