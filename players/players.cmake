# The players of a tournament and the player library: the rules and actions (bv_players, no
# widgets) and the screens over them (bv_players_screens).
find_package(Qt6 REQUIRED COMPONENTS Concurrent)

bv_add_library(players
    SOURCES
        player_file_actions.cpp
        player_history.cpp
        player_statistics.cpp
        roster_statistics.cpp
        txt_rating_list.cpp
    PUBLIC_LINKS
        bv_core
        bv_store
        bv_standings
        bv_files
        bv_players_fide
    PRIVATE_LINKS
        bv_platform
        Qt6::Concurrent
)

bv_add_tests(players GUI
    SOURCES
        player_file_actions_test.cpp
        player_history_test.cpp
        roster_statistics_test.cpp
        txt_rating_list_test.cpp
    LINKS
        bv_players
        bv_platform
        bv_store_testing
        bv_core_testing
        Qt6::Test
)
