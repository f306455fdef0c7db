#pragma once

// The audited correction of a match of a published team round: who played on each board, whether
// the board counts for rating, the board results and the match status. The page edits a copy of the
// match as published; saving hands the corrected match, the timing, the reason and the reported
// time to its save action. The former facts stay in the correction history.

#include "core/result_correction.h"
#include "core/tournament.h"
#include "screens/teams/team_page_parts.h"
#include "shell/kit/page.h"

#include <QDateTime>
#include <QFuture>

#include <functional>
#include <optional>

class QComboBox;
class QPushButton;

namespace bv::kit {
class ErrorNote;
class LabeledField;
} // namespace bv::kit

namespace bv::teams {

class TeamMatchCorrectionPage final : public kit::KitPage
{
    Q_OBJECT

public:
    using Save = std::function<QFuture<void>(const core::TeamMatch& corrected,
                                             core::CorrectionTiming timing,
                                             const QString& reason,
                                             const QDateTime& reportedAt)>;

    // A copy of the tournament, the match as published, its round; now is the local time the
    // reported-time field starts with (a test seam).
    TeamMatchCorrectionPage(core::Tournament tournament,
                            const core::TeamMatch& match,
                            qint64 round,
                            Save onSave,
                            QDateTime now = QDateTime::currentDateTime(),
                            QWidget* parent = nullptr);

    const core::TeamMatch& editedMatch() const { return m_match; }
    bool isSaving() const { return m_save.saving; }
    QString error() const { return m_save.error; }
    QPushButton* saveButton() const { return m_saveButton; }
    void save();

signals:
    void finished(bool saved);

private:
    void refresh();
    bool validateBoards();

    core::Tournament m_tournament;
    core::TeamMatch m_match;
    qint64 m_round;
    Save m_onSave;
    PageSave m_save;
    QString m_reason;
    std::optional<QDateTime> m_reportedAt;
    std::optional<core::CorrectionTiming> m_timing;
    kit::ErrorNote* m_errorNote;
    QList<kit::LabeledField*> m_resultFields;
    QPushButton* m_saveButton;
};

} // namespace bv::teams
