# The files of the folder itself: CSV player lists, JSON backups, the cross-table CSV and export saving.
bv_add_library(files
    SOURCES
        backups.cpp
        cross_table_csv.cpp
        csv_reader.cpp
        export_saving.cpp
        player_csv.cpp
    PUBLIC_LINKS
        bv_core
        bv_platform
    PRIVATE_LINKS
        bv_files_trf
        bv_standings
)

bv_add_tests(files
    SOURCES
        backups_test.cpp
        cross_table_csv_test.cpp
        csv_reader_test.cpp
        export_saving_test.cpp
        player_csv_test.cpp
    LINKS
        bv_files
        bv_core_testing
        Qt6::Test
)
