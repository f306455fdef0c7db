# The players of a tournament and the player library: the rules and actions (bv_players, no
# widgets); their screens are in screens/players.
find_package(Qt6 REQUIRED COMPONENTS Concurrent)

bv_add_library(players
    SOURCES
        entrant_payment.cpp
        player_edit_actions.cpp
        player_file_actions.cpp
        player_history.cpp
        player_statistics.cpp
        roster_rules.cpp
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

bv_add_tests(players
    SOURCES
        player_edit_actions_test.cpp
        player_file_actions_test.cpp
        player_history_test.cpp
        roster_rules_test.cpp
        roster_statistics_test.cpp
        txt_rating_list_test.cpp
    LINKS
        bv_players
        bv_platform
        bv_store_testing
        bv_core_testing
        Qt6::Test
)
