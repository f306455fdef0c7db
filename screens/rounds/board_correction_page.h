#pragma once

// The audited correction of a published result (FIDE C.04.2, 4.3): which board changed from which
// result to which, why, when the error was reported and how the correction is treated. The page
// works on a copy of the tournament taken when it opened and hands the correction to its opener,
// which stores it only while the stored tournament still equals that copy.

#include "core/board_ref.h"
#include "core/game_result.h"
#include "core/json.h"
#include "core/result_correction.h"
#include "core/tournament.h"
#include "rounds/correction_entry.h"
#include "shell/kit/page.h"

#include <QDateTime>
#include <QFuture>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace bv::kit {
class ErrorNote;
class ExpandableSection;
class LabeledField;
} // namespace bv::kit

namespace bv::shell {
class ShellHost;
}

namespace bv::screens {

class ChoiceChip;

// The step that asks when the error was reported and why: the timing question (when it applies),
// the reason, the reported time and what saving will change. Every change reports the whole
// answer to its owner, and the step reports once after its first frame.
class CorrectionTimingStep final : public QWidget
{
    Q_OBJECT

public:
    using Changed = std::function<void(const rounds::CorrectionReport&)>;

    CorrectionTimingStep(const core::Tournament& tournament,
                         qint64 round,
                         bool ratingOnlyRecorded,
                         const QDateTime& now,
                         Changed onChanged,
                         QWidget* parent = nullptr);

    const rounds::CorrectionReportInput& input() const { return *m_input; }
    bool questionShown() const { return m_question != nullptr; }
    void setEditable(bool editable);

private:
    void onReport(const rounds::CorrectionReport& report);
    void refresh();

    core::Tournament m_tournament;
    qint64 m_round;
    Changed m_onChanged;
    std::unique_ptr<rounds::CorrectionReportInput> m_input;
    QWidget* m_question = nullptr;
    QList<QPushButton*> m_options;
    QList<core::CorrectionTiming> m_optionTimings;
    QLineEdit* m_reason = nullptr;
    kit::ExpandableSection* m_reportedBlock = nullptr;
    QLineEdit* m_reportedAt = nullptr;
    QLabel* m_reportedError = nullptr;
    QLabel* m_impact = nullptr;
    QLabel* m_confirmation = nullptr;
};

class BoardCorrectionPage final : public kit::KitPage
{
    Q_OBJECT

public:
    using Save = std::function<QFuture<void>(const core::Json& before,
                                             const core::Json& after,
                                             core::CorrectionTiming timing,
                                             const QString& reason,
                                             const QDateTime& reportedAt)>;

    struct Options
    {
        // The copy taken when the page opened.
        core::Tournament tournament{QString()};
        qint64 round = 0;
        // The game's board, or the board within the team match.
        qint64 board = 0;
        // The home team of the match; none for an individual game.
        std::optional<qint64> homeTeam;
        Save onSave;
        // The local time the reported-time field starts with (test seam).
        QDateTime now = QDateTime::currentDateTime();
    };

    explicit BoardCorrectionPage(Options options, QWidget* parent = nullptr);
    ~BoardCorrectionPage() override;

    core::GameResult before() const { return m_before; }
    core::GameResult chosen() const { return m_chosen; }
    const rounds::CorrectionReport& report() const { return m_report; }
    bool isSaving() const { return m_saving; }
    QString error() const { return m_error; }
    QPushButton* saveButton() const { return m_save; }
    CorrectionTimingStep* timingStep() const { return m_step; }

signals:
    // The page is done: true when a correction was stored.
    void finished(bool stored);

private:
    void choose(core::GameResult result);
    void save();
    void refresh();
    QWidget* buildBody();

    Options m_options;
    core::Json m_published;
    bool m_ratingOnlyRecorded = false;
    core::GameResult m_before = core::GameResult::pending;
    core::GameResult m_chosen = core::GameResult::pending;
    rounds::CorrectionReport m_report;
    bool m_saving = false;
    QString m_error;

    kit::ErrorNote* m_errorNote = nullptr;
    QLabel* m_comparison = nullptr;
    QList<ChoiceChip*> m_chips;
    QList<core::GameResult> m_chipResults;
    CorrectionTimingStep* m_step = nullptr;
    QPushButton* m_save = nullptr;
};

// "/rounds/<round>/boards/<board>/correction".
QString boardCorrectionPath(core::BoardRef board);

// The correction page of a board of an individual round on a copy of the tournament, storing
// through recordResultCorrection and closing itself on the shell's page stack (true once stored).
BoardCorrectionPage*
createBoardCorrectionPage(shell::ShellHost& shell, const core::Tournament& tournament, core::BoardRef board);

// Opens the correction page of a board of an individual round on a copy of the tournament; the
// page stores through recordResultCorrection and completes with true once a correction is stored.
QFuture<QVariant>
pushBoardCorrectionPage(shell::ShellHost& shell, const core::Tournament& tournament, core::BoardRef board);

} // namespace bv::screens
