# Shared by every file export and import: safe file names.
bv_add_library(files
    SOURCES
        file_names.cpp
    PUBLIC_LINKS
        bv_core
    PRIVATE_LINKS
        bv_files_trf
)

bv_add_tests(files
    SOURCES
        file_names_test.cpp
    LINKS
        bv_files
)
