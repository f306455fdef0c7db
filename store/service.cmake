# The client of the maker's web service, the account session and the synchronization run.
find_package(Qt6 REQUIRED COMPONENTS Network)

set(BREVANTO_SERVICE_LEGACY_URL "" CACHE STRING "Former base address of the default web service (empty: none)")

target_sources(bv_store PRIVATE
    account_client.cpp
    account_services.cpp
    account_session.cpp
    conflict_resolution.cpp
    entrant_actions.cpp
    group_operations.cpp
    linked_player_update.cpp
    repository_service_storage.cpp
    service_client.cpp
    service_storage.cpp
    sync_records.cpp
    sync_run.cpp
    workspace_controller.cpp
)
target_link_libraries(bv_store PUBLIC bv_core bv_platform Qt6::Network PRIVATE Qt6::Concurrent)
# The queued entrant and point-assignment changes run the standings library's point-assignment change.
target_link_libraries(bv_store PUBLIC bv_standings)
target_compile_definitions(bv_store PRIVATE
    BREVANTO_SERVICE_URL="${BREVANTO_SERVICE_URL}"
    BREVANTO_SERVICE_LEGACY_URL="${BREVANTO_SERVICE_LEGACY_URL}"
)
if(BV_TEST_HOOKS)
    target_compile_definitions(bv_store PRIVATE BV_TEST_HOOKS)
endif()

# The local stand-in of the web service and the in-memory stores that the tests and the
# synchronization benchmark run against.
bv_add_library(store_testing
    SOURCES
        testing/database_service_storage.cpp
        testing/fake_service.cpp
        testing/fake_service_admin.cpp
        testing/fake_service_bodies.cpp
        testing/fake_service_invoices.cpp
        testing/fake_service_public_page.cpp
        testing/fake_service_records.cpp
        testing/fake_service_state.cpp
        testing/memory_service_storage.cpp
    PUBLIC_LINKS
        bv_store
        Qt6::Network
)

if(TARGET bv_store_tests)
    target_sources(bv_store_tests PRIVATE
        account_services_test.cpp
        account_session_test.cpp
        conflict_resolution_test.cpp
        entrant_actions_test.cpp
        group_operations_test.cpp
        linked_player_update_test.cpp
        outbox_coalescing_test.cpp
        repository_service_storage_test.cpp
        service_client_test.cpp
        sync_run_test.cpp
        sync_storage_test.cpp
        workspace_controller_test.cpp
    )
    target_link_libraries(bv_store_tests PRIVATE bv_store_testing bv_core_testing Qt6::Test Qt6::Concurrent)
    if(BV_TEST_HOOKS)
        target_compile_definitions(bv_store_tests PRIVATE BV_TEST_HOOKS)
    endif()
endif()
