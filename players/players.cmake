# The players of a tournament and the player library: the rules and actions (bv_players, no
# widgets) and the screens over them with the rules that only they use (bv_players_screens).
find_package(Qt6 REQUIRED COMPONENTS Concurrent Widgets)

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

bv_add_library(players_screens
    SOURCES
        player_editor_state.cpp
        player_library_rules.cpp
        player_library_screen.cpp
        player_navigation.cpp
        player_page.cpp
        player_profile_view.cpp
        payment_status_badge.cpp
        player_widgets.cpp
        players_screens.cpp
        roster_list.cpp
        roster_section.cpp
        saved_player_page.cpp
        saved_player_picker_page.cpp
    PUBLIC_LINKS
        bv_players
        bv_platform_widgets
        bv_screens_common
        bv_screens_tournaments
        bv_shell
        bv_shell_kit
        bv_shell_search
        bv_shell_theme
        Qt6::Widgets
)

bv_add_tests(players GUI
    SOURCES
        player_edit_actions_test.cpp
        player_editor_state_test.cpp
        player_file_actions_test.cpp
        player_history_test.cpp
        player_library_rules_test.cpp
        players_screens_test.cpp
        roster_rules_test.cpp
        roster_statistics_test.cpp
        txt_rating_list_test.cpp
    LINKS
        bv_players_screens
        bv_platform
        bv_store_testing
        bv_core_testing
        Qt6::Test
)
if(TARGET bv_players_tests)
    target_compile_definitions(bv_players_tests PRIVATE "BV_ASSETS_DIR=\"${CMAKE_BINARY_DIR}/bin/data/assets\"")
endif()
