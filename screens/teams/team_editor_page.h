#pragma once

// The page on which a team is created or changed: its name, pairing number, abbreviation and
// strength, and its registered roster in board order. It edits a working copy of the team; only
// "Save team" hands the copy to its save action, which checks every rule and stores it. Before the
// first team round the roster is ordered freely; afterwards players can only be appended as reserves,
// and not at all while a draft round is open.

#include "core/tournament.h"
#include "screens/teams/team_page_parts.h"
#include "shell/kit/fields.h"
#include "shell/kit/page.h"

#include <QFuture>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace bv::kit {
class ErrorNote;
}

namespace bv::teams {

class TeamListView;

class TeamEditorPage final : public kit::KitPage
{
    Q_OBJECT

public:
    using Save = std::function<QFuture<void>(const core::Team& team)>;

    // The tournament as it was when the page opened; no team makes a new one.
    TeamEditorPage(core::Tournament tournament, std::optional<core::Team> team, Save onSave, QWidget* parent = nullptr);
    ~TeamEditorPage() override;

    const core::Team& workingCopy() const { return m_team; }
    bool isSaving() const { return m_save.saving; }
    QString error() const { return m_save.error; }
    TeamListView* availableList() const { return m_available; }

    void save();

signals:
    // Closed after a successful save.
    void finished(bool saved);

private:
    void refreshRoster();
    void refresh();

    core::Tournament m_tournament;
    core::Team m_team;
    Save m_onSave;
    PageSave m_save;
    QString m_query;
    kit::FormValidator m_form;
    kit::ErrorNote* m_errorNote;
    QLineEdit* m_name;
    QLineEdit* m_number;
    QLineEdit* m_nickname;
    QLineEdit* m_strength;
    QLabel* m_emptyRoster;
    QWidget* m_rosterRows;
    QVBoxLayout* m_rosterLayout;
    QWidget* m_availableBlock = nullptr;
    QLineEdit* m_search = nullptr;
    QLabel* m_noneAvailable = nullptr;
    TeamListView* m_available = nullptr;
    QPushButton* m_saveButton;
};

} // namespace bv::teams
