#pragma once

// The one page that shows and edits a player: a tournament entrant opens on its profile with "Edit
// player" and the FIDE link action, a new entrant and a "My players" record open on the editor
// form. Saving registers or updates the entrant through the controller's queue (the entrant found
// again by identity at that moment), or stores the "My players" record; the page closes with true.

#include "core/directory_player.h"
#include "players/player_editor_state.h"
#include "players/player_navigation.h"
#include "players/player_profile_view.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace bv::kit {
class FormValidator;
class KitPage;
class LabeledField;
} // namespace bv::kit

namespace bv::players {

class PlayerPage final : public QWidget
{
    Q_OBJECT

public:
    // Tournament mode: the entrant of that tournament, none for a new entrant.
    PlayerPage(shell::ShellHost& shell,
               SharedOptions options,
               const core::Tournament& tournament,
               std::optional<core::TournamentPlayer> player,
               QWidget* parent = nullptr);
    // Library mode: the record's player, none for a new record.
    PlayerPage(shell::ShellHost& shell,
               SharedOptions options,
               std::optional<core::DirectoryPlayer> record,
               QWidget* parent = nullptr);
    ~PlayerPage() override;

    const PlayerEditorState& state() const { return m_state; }
    kit::KitPage* frame() const { return m_frame; }

    // Checks the form and saves; nothing while saving or linking.
    void save();
    // Picks a FIDE record for the page through the FIDE search.
    void linkFide();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void onControllerChanged();
    void rebuild();
    QWidget* buildProfile();
    QWidget* buildEditor();
    QWidget* buildActions();
    void refreshActions();
    void writeForm();
    void chooseFromMyPlayers();
    void close(bool saved);

    shell::ShellHost& m_shell;
    SharedOptions m_options;
    PlayerEditorState m_state;
    // The tournament and entrant the page was opened with, for finding them again.
    core::Tournament m_capturedTournament;
    std::optional<core::TournamentPlayer> m_capturedPlayer;
    std::optional<core::DirectoryPlayer> m_record;
    ProfileViewState m_profileState;
    std::unique_ptr<PlayerHistory> m_history;
    QVBoxLayout* m_outer;
    kit::KitPage* m_frame = nullptr;
    std::unique_ptr<kit::FormValidator> m_validator;
    QList<QPair<PlayerEditorState::Field, QLineEdit*>> m_textFields;
    QLineEdit* m_federation = nullptr;
    QComboBox* m_title = nullptr;
    QLineEdit* m_birthDate = nullptr;
    QPointer<QPushButton> m_saveButton;
    QPointer<QPushButton> m_editButton;
    QPointer<QPushButton> m_linkButton;
    QPointer<QPushButton> m_findFideButton;
    QPointer<QPushButton> m_chooseButton;
    QPointer<QProgressBar> m_progress;
    bool m_compact = false;
};

// The tournament-mode page of a route path ("/tournaments/<id>/players/<n>" or ".../new"): none
// when the tournament is gone, the number is not registered, or a new entrant is not admitted.
QWidget* createTournamentPlayerPage(shell::ShellHost& shell, const SharedOptions& options, const QString& path);

} // namespace bv::players
