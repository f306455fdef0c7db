#pragma once

// The one page that shows and edits a player: a tournament entrant opens on its profile with "Edit
// player" and the FIDE link action, a new entrant and a "My players" record open on the editor
// form. Saving registers or updates the entrant through the controller's queue (the entrant found
// again by identity at that moment), or stores the "My players" record; the page closes with true.
// The frame and the profile are built once and filled again when the workspace changes, the editor
// once when editing starts and filled again when a FIDE record is taken over: the keyboard focus
// and the scroll position stay where they were.

#include "core/directory_player.h"
#include "screens/players/player_editor_state.h"
#include "screens/players/player_navigation.h"
#include "screens/players/player_profile_view.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace bv::kit {
class DateField;
class ErrorNote;
class FormValidator;
class InfoNote;
class KitPage;
class LabeledField;
} // namespace bv::kit

namespace bv::screens {
class FederationFlag;
class FederationPicker;
} // namespace bv::screens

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
    void changeEvent(QEvent* event) override;

private:
    // Labelled or icon-only actions, as the width and the text size allow.
    void fitActions();
    void onControllerChanged();
    void buildFrame();
    QWidget* buildEditor();
    QWidget* buildActions();
    // Fills the frame and the part on show from the state; builds the profile or the editor the
    // first time it shows.
    void fill();
    void fillProfile();
    void fillEditor();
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
    screens::FederationFlag* m_flag = nullptr;
    QVBoxLayout* m_bodyColumn = nullptr;
    QProgressBar* m_progress = nullptr;
    kit::ErrorNote* m_error = nullptr;
    PlayerProfileView* m_profile = nullptr;
    QWidget* m_editor = nullptr;
    // The form generation the editor's fields were last filled from.
    int m_filledGeneration = -1;
    std::unique_ptr<kit::FormValidator> m_validator;
    QList<QPair<PlayerEditorState::Field, QWidget*>> m_textFields;
    QList<QPair<kit::InfoNote*, std::function<std::optional<QString>()>>> m_notes;
    screens::FederationPicker* m_federation = nullptr;
    QComboBox* m_title = nullptr;
    kit::DateField* m_birthDate = nullptr;
    QWidget* m_fideLinks = nullptr;
    QPushButton* m_openFideButton = nullptr;
    QCheckBox* m_activeSwitch = nullptr;
    QComboBox* m_byeField = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_editButton = nullptr;
    QPushButton* m_linkButton = nullptr;
    QPushButton* m_findFideButton = nullptr;
    QPushButton* m_chooseButton = nullptr;
    bool m_compact = false;
};

// The tournament-mode page of a route path ("/tournaments/<id>/players/<n>" or ".../new"): none
// when the tournament is gone, the number is not registered, or a new entrant is not admitted.
QWidget* createTournamentPlayerPage(shell::ShellHost& shell, const SharedOptions& options, const QString& path);

} // namespace bv::players
