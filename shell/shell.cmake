# The workspace shell: layout rules, routes, the synchronization status, the shell's timing rules
# and the shell window with its navigation, page stack, palette and account pages.
bv_add_library(shell
    SOURCES
        empty_page.cpp
        page_stack.cpp
        shell_actions.cpp
        shell_refresh.cpp
        shell_screens.cpp
        sidebar_nav_item.cpp
        snackbar.cpp
        sync_status.cpp
        sync_status_button.cpp
        workspace_layout.cpp
        workspace_routes.cpp
        workspace_shell.cpp
    PUBLIC_LINKS
        bv_core
        bv_store
        bv_shell_search
        bv_shell_account
        Qt6::Widgets
)

bv_add_tests(shell
    SOURCES
        shell_actions_test.cpp
        shell_refresh_test.cpp
        sync_status_test.cpp
        workspace_layout_test.cpp
        workspace_routes_test.cpp
    LINKS
        bv_shell
)
