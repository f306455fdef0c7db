# The workspace shell: layout rules, routes, the synchronization status, the shell's timing rules
# and the shell window with its navigation, page stack, palette and account pages.
bv_add_library(shell
    SOURCES
        activity_watch.cpp
        appearance_code.cpp
        appearance_code_dialog.cpp
        appearance_page.cpp
        appearance_page_state.cpp
        appearance_preview.cpp
        compact_tab_strip.cpp
        eliding_label.cpp
        empty_page.cpp
        fide_mode_badge.cpp
        group_tab_strip.cpp
        group_tabs_layout.cpp
        navigation_icon.cpp
        navigation_parts.cpp
        page_stack.cpp
        refresh_when_shown.cpp
        search_palette_host.cpp
        settings_screen.cpp
        settings_sync_card.cpp
        shell_actions.cpp
        shell_icons.cpp
        shell_refresh.cpp
        shell_screens.cpp
        sidebar_nav_item.cpp
        snackbar.cpp
        sync_status.cpp
        sync_status_button.cpp
        tournament_switcher_item.cpp
        user_manual.cpp
        user_manual_page.cpp
        workspace_bottom_bar.cpp
        workspace_header.cpp
        workspace_layout.cpp
        workspace_routes.cpp
        workspace_shell.cpp
        workspace_shell_account.cpp
        workspace_shell_pages.cpp
        workspace_shell_palette.cpp
        workspace_shell_sections.cpp
        workspace_sidebar.cpp
    PUBLIC_LINKS
        bv_core
        bv_store
        bv_shell_search
        bv_shell_account
        bv_shell_theme
        bv_shell_kit
        Qt6::Widgets
    PRIVATE_LINKS
        Qt6::Concurrent
)

# The icons the shell uses beyond the theme's list.
bv_copy_icons(bv_shell "${CMAKE_CURRENT_SOURCE_DIR}/icons.txt")

# A small host for the tests of one screen, without the workspace shell.
add_library(bv_shell_testing STATIC testing/test_shell_host.cpp)
target_link_libraries(bv_shell_testing PUBLIC bv_shell)
set_target_properties(bv_shell_testing PROPERTIES AUTOMOC ON)
bv_apply_warnings(bv_shell_testing)
bv_apply_qt_defines(bv_shell_testing)

bv_add_tests(shell GUI
    SOURCES
        appearance_code_test.cpp
        appearance_page_test.cpp
        fide_mode_badge_test.cpp
        group_tabs_layout_test.cpp
        refresh_when_shown_test.cpp
        settings_screen_test.cpp
        settings_sync_card_test.cpp
        shell_actions_test.cpp
        shell_refresh_test.cpp
        snackbar_test.cpp
        sync_status_test.cpp
        testing/test_shell_host_test.cpp
        tournament_switcher_item_test.cpp
        user_manual_test.cpp
        workspace_layout_test.cpp
        workspace_routes_test.cpp
        workspace_shell_account_test.cpp
        workspace_shell_pages_test.cpp
        workspace_shell_palette_test.cpp
        workspace_shell_test.cpp
    LINKS
        bv_shell
        bv_shell_testing
        bv_store_testing
        bv_core_testing
        Qt6::Test
)
if(TARGET bv_shell_tests)
    target_compile_definitions(bv_shell_tests PRIVATE "BV_ASSETS_DIR=\"${CMAKE_BINARY_DIR}/bin/data/assets\"")
endif()
