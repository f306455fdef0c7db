#pragma once

#include "core/directory_player.h"
#include "players/fide/fide_records.h"
#include "shell/kit/page.h"

#include <functional>
#include <memory>
#include <optional>

class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace bv::shell {
class ShellHost;
}

namespace bv::players::fide {

class FidePlayerPageController;
class FideProfileLinkButton;
class ThemedText;

// The page of one FIDE record, looked up by FIDE ID: the record's ratings and details with the
// list status, and what the organizer can do with it (the primary action: add to the tournament,
// use it in the editor, add to or update in My players; link a saved player without FIDE ID; open
// the saved player; open the official profile). Every input is one call of its
// FidePlayerPageController; the page repaints on its changes and on the workspace's.
class FidePlayerPage final : public kit::KitPage
{
    Q_OBJECT

public:
    struct Options
    {
        QString fideId;
        std::optional<QString> tournamentId;
        // Receives the record on "Use FIDE player" (and after "Add to tournament"); the caller
        // closes the page.
        std::function<void(const FideLookupResult&)> done;
        // Opens the linked saved player's page ("Open saved player").
        std::function<void(const core::DirectoryPlayer&)> openSavedPlayer;
    };

    FidePlayerPage(shell::ShellHost& shell, Options options, QWidget* parent = nullptr);
    ~FidePlayerPage() override;

    FidePlayerPageController& controller() const { return *m_controller; }
    void refresh();

private:
    void buildResult();
    void refreshLinkSection();
    void openProfile();

    shell::ShellHost& m_shell;
    Options m_options;
    std::unique_ptr<FidePlayerPageController> m_controller;
    QPushButton* m_primary;
    QWidget* m_leading;
    QProgressBar* m_loading;
    QWidget* m_errorRow;
    ThemedText* m_error;
    QPushButton* m_retry;
    ThemedText* m_notice;
    FideProfileLinkButton* m_idProfileLink;
    QWidget* m_result = nullptr;
    QWidget* m_linkSection = nullptr;
    QVBoxLayout* m_column;
};

} // namespace bv::players::fide
