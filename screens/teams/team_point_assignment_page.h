#pragma once

// Creates, edits or removes one team point assignment: a bonus or penalty added once to teams'
// standings, or the match and game points that replace what a kind of result earns, for chosen
// teams and rounds. Saving and removing both ask for a reason.

#include "core/tournament.h"
#include "screens/teams/team_page_parts.h"
#include "shell/kit/fields.h"
#include "shell/kit/page.h"

#include <QFuture>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace bv::kit {
class ErrorNote;
}

namespace bv::teams {

class TeamPointAssignmentPage final : public kit::KitPage
{
    Q_OBJECT

public:
    // The assignment (none removes the edited one) and the reason.
    using Save = std::function<QFuture<void>(std::optional<core::TeamPointAdjustment>, const QString& reason)>;

    TeamPointAssignmentPage(const core::Tournament& tournament,
                            std::optional<core::TeamPointAdjustment> assignment,
                            Save onSave,
                            QWidget* parent = nullptr);

    const QString& type() const { return m_type; }
    const QList<qint64>& selectedTeams() const { return m_teams; }
    bool isSaving() const { return m_save.saving; }
    QString error() const { return m_save.error; }
    // Saves the assignment, or with remove its removal; both after the form's checks.
    void save(bool remove = false);

signals:
    void finished(bool saved);

private:
    void refresh();
    bool validateReason();

    Save m_onSave;
    PageSave m_save;
    QString m_type;
    double m_matchPoints = 0;
    double m_gamePoints = 0;
    qint64 m_round = 0;
    QList<qint64> m_teams;
    kit::FormValidator m_form;
    kit::ErrorNote* m_errorNote;
    QLabel* m_explanation;
    QLineEdit* m_mp;
    QLineEdit* m_gp;
    QComboBox* m_roundMenu;
    QListWidget* m_teamList;
    QPlainTextEdit* m_reason;
    kit::LabeledField* m_reasonField;
    QPushButton* m_saveButton;
    QPushButton* m_remove = nullptr;
};

} // namespace bv::teams
