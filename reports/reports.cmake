# The report frame, the standings, pairings and cross-table PDFs and their save and print actions.
find_package(Qt6 REQUIRED COMPONENTS Concurrent Svg)

bv_add_library(reports
    SOURCES
        cross_table_report.cpp
        pairings_report.cpp
        report_actions.cpp
        report_assets.cpp
        report_document.cpp
        report_format.cpp
        report_sections.cpp
        standings_report.cpp
        team_csv.cpp
        team_exports.cpp
        team_report.cpp
        team_report_texts.cpp
    PUBLIC_LINKS
        bv_core
        bv_reports_layout
        bv_platform
        bv_platform_print
    PRIVATE_LINKS
        bv_standings
        bv_store
        bv_rounds
        bv_files
        Qt6::Concurrent
        Qt6::Svg
)

bv_add_tests(reports GUI
    SOURCES
        report_format_test.cpp
        reports_pdf_test.cpp
        report_actions_test.cpp
        team_reports_test.cpp
    LINKS
        bv_reports
        bv_reports_testing
        bv_core_testing
        bv_pairing_team_testing
        bv_platform_widgets
        bv_standings
        Qt6::PrintSupport
        Qt6::Test
)
if(TARGET bv_reports_tests)
    target_compile_definitions(bv_reports_tests PRIVATE "BV_ASSETS_DIR=\"${CMAKE_BINARY_DIR}/bin/data/assets\"")
    add_dependencies(bv_reports_tests bv_assets)
endif()
