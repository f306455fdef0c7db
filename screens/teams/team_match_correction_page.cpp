/*
 * Lets the user correct a played team match and passes the result to the save callback. The page
 * edits its own copy of the match: each menu or checkbox writes its choice straight into that copy
 * by board index. The timing step reports reason, time of report and timing separately, and
 * refresh() enables the save button once these are complete. Board results are checked only by
 * validateBoards(), which save() calls last before it hands over a snapshot.
 */
#include "screens/teams/team_match_correction_page.h"

#include "core/result_corrections.h"
#include "screens/rounds/board_correction_page.h"
#include "screens/rounds/correction_history_list.h"
#include "shell/kit/fields.h"
#include "shell/kit/notes.h"
#include "teams/team_workspace_rules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <algorithm>

namespace bv::teams {
namespace {

using core::GameResult;

// Runs before the page's base class is constructed, so the body and the button are made without a
// parent here, and the constructor has to look the button up by its key afterwards.
kit::KitPage::Options pageOptions()
{
    kit::KitPage::Options options;
    options.title = QStringLiteral("Correct match");
    options.maxContentWidth = 920;
    options.bottomAction = false;
    options.key = QStringLiteral("team-match-correction");
    options.body = new QWidget;
    options.primaryAction =
        pagePrimaryButton(QStringLiteral("team-correction-save"), QStringLiteral("Save correction"));
    options.saveShortcut = true;
    return options;
}

// Each item carries the player's number as its data, with 0 for an empty board. A roster number
// without a matching tournament player is shown as a number, such as "#12".
QComboBox* playerMenu(const QString& key, const core::Tournament& tournament, const core::Team& team, qint64 current)
{
    auto* menu = new QComboBox;
    menu->setObjectName(key);
    menu->addItem(QStringLiteral("Empty board"), qint64(0));
    for (const qint64 number : team.roster) {
        QString name = QStringLiteral("#%1").arg(number);
        for (const core::TournamentPlayer& player : tournament.players) {
            if (player.number == number) {
                name = player.name;
            }
        }
        menu->addItem(name, number);
    }
    // The player on the board may have left the roster. Without an item of its own the number
    // would not be found and the menu would show no choice, so 7 is added as "#7".
    if (menu->findData(current) < 0) {
        menu->addItem(QStringLiteral("#%1").arg(current), current);
    }
    menu->setCurrentIndex(menu->findData(current));
    return menu;
}

} // namespace

// The match is copied through its JSON form, so edits stay in the page until they are saved. The
// tournament must have its team settings, since they are dereferenced without a check.
TeamMatchCorrectionPage::TeamMatchCorrectionPage(core::Tournament tournament,
                                                 const core::TeamMatch& match,
                                                 qint64 round,
                                                 Save onSave,
                                                 QDateTime now,
                                                 QWidget* parent)
    : kit::KitPage(pageOptions(), parent)
    , m_tournament(std::move(tournament))
    , m_match(core::TeamMatch::fromJson(match.toJson()))
    , m_round(round)
    , m_onSave(std::move(onSave))
{
    m_saveButton = findChild<QPushButton*>(QStringLiteral("team-correction-save"));
    connect(m_saveButton, &QPushButton::clicked, this, &TeamMatchCorrectionPage::save);
    const core::TeamSettings& settings = *m_tournament.teamEvent;
    const core::Team& home = core::findTeamByNumber(settings, m_match.home);
    const core::Team& away = core::findTeamByNumber(settings, m_match.away);
    auto* column = new QVBoxLayout(body());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    // The error note and the save button must both exist before refresh() first runs, as it uses
    // them unconditionally.
    m_errorNote = new kit::ErrorNote(QString(), body());
    m_errorNote->setObjectName(QStringLiteral("team-correction-error"));
    m_errorNote->hide();
    column->addWidget(m_errorNote);
    column->addWidget(
        pageText(QStringLiteral(
                     "Correct the lineups, match status or board results. The previous facts are kept in the history."),
                 body()));

    auto* status = new QComboBox;
    status->setObjectName(QStringLiteral("team-correction-status"));
    status->addItem(QStringLiteral("Board results"), QString());
    status->addItem(QStringLiteral("Home team forfeits"), QStringLiteral("home"));
    status->addItem(QStringLiteral("Away team forfeits"), QStringLiteral("away"));
    status->addItem(QStringLiteral("Both teams forfeit"), QStringLiteral("both"));
    // findData gives -1 for a side that is not listed, and max turns that into the first item,
    // "Board results".
    status->setCurrentIndex(std::max(0, status->findData(m_match.forfeited.value_or(QString()))));
    // activated fires for the user's choices only, so the preselection above writes nothing back.
    // A forfeit leaves the board results in place, and the check runs at once: choosing one clears
    // the missing-result errors, and going back to board results marks the pending boards again.
    connect(status, &QComboBox::activated, this, [this, status](int index) {
        const QString side = status->itemData(index).toString();
        m_match.forfeited = side.isEmpty() ? std::nullopt : std::optional<QString>(side);
        validateBoards();
    });
    column->addWidget(new kit::LabeledField(QStringLiteral("Match status"), status));

    // The handlers keep the index i and not a reference to the board, so the boards must keep
    // their number and order while the page is open.
    for (qsizetype i = 0; i < m_match.boards.size(); ++i) {
        const core::MatchBoard& board = m_match.boards[i];
        const qint64 number = board.board;
        QComboBox* homeMenu =
            playerMenu(QStringLiteral("team-correction-home-%1").arg(number), m_tournament, home, board.homePlayer);
        QComboBox* awayMenu =
            playerMenu(QStringLiteral("team-correction-away-%1").arg(number), m_tournament, away, board.awayPlayer);
        connect(homeMenu, &QComboBox::activated, this, [this, i, homeMenu](int index) {
            m_match.boards[i].homePlayer = homeMenu->itemData(index).toLongLong();
        });
        connect(awayMenu, &QComboBox::activated, this, [this, i, awayMenu](int index) {
            m_match.boards[i].awayPlayer = awayMenu->itemData(index).toLongLong();
        });
        auto* rated = new QCheckBox(QStringLiteral("Included in rating report"));
        rated->setObjectName(QStringLiteral("team-correction-rated-%1").arg(number));
        rated->setChecked(board.rated);
        // Connected after setChecked, so that the initial state does not count as a change.
        connect(rated, &QCheckBox::toggled, this, [this, i](bool on) { m_match.boards[i].rated = on; });
        auto* result = new QComboBox;
        result->setObjectName(QStringLiteral("team-correction-result-%1").arg(number));
        for (const GameResult choice : teamBoardResultChoices()) {
            result->addItem(teamBoardResultChoiceLabel(choice), core::gameResultName(choice));
            if (choice == GameResult::pending) {
                // The pending item can be shown for a board without a result but not chosen, so a
                // correction cannot take a result back to pending. The item just added is the last
                // one, at count() - 1.
                if (auto* items = qobject_cast<QStandardItemModel*>(result->model())) {
                    items->item(result->count() - 1)->setEnabled(false);
                }
            }
        }
        result->setCurrentIndex(std::max(0, result->findData(core::gameResultName(board.result))));
        auto* resultField = new kit::LabeledField(QStringLiteral("Board result"), result);
        // Fields are appended in board order, and validateBoards() relies on field i belonging to
        // board i.
        m_resultFields.append(resultField);
        connect(result, &QComboBox::activated, this, [this, i, result, resultField](int index) {
            m_match.boards[i].result = core::gameResultFromName(result->itemData(index).toString());
            // Choosing a result rechecks the boards only when this field already shows an error,
            // so nothing is marked before the first check.
            if (!resultField->error().isEmpty()) {
                validateBoards();
            }
        });
        const QString homeSide = board.homeWhite ? QStringLiteral("White") : QStringLiteral("Black");
        const QString awaySide = board.homeWhite ? QStringLiteral("Black") : QStringLiteral("White");
        auto* grid =
            new kit::FieldGrid({new kit::LabeledField(home.name + QStringLiteral(" \u00b7 ") + homeSide, homeMenu),
                                rated,
                                new kit::LabeledField(away.name + QStringLiteral(" \u00b7 ") + awaySide, awayMenu),
                                resultField});
        column->addWidget(new kit::FormSection(QStringLiteral("Board %1").arg(number), grid));
    }
    column->addWidget(new screens::CorrectionHistoryList(m_tournament, m_round, m_match.home, body()));
    // True when the history already holds a rating-only correction for this round and home team;
    // an empty history gives false.
    const bool ratingOnly = std::any_of(m_tournament.resultCorrections.cbegin(),
                                        m_tournament.resultCorrections.cend(),
                                        core::isRatingOnlyCorrectionOf(m_round, m_match.home));
    // Every report replaces all three values together, and refresh() then decides anew whether
    // saving is possible.
    auto* step = new screens::CorrectionTimingStep(
        m_tournament, m_round, ratingOnly, now, [this](const rounds::CorrectionReport& report) {
            m_reason = report.reason;
            m_reportedAt = report.reportedAt;
            m_timing = report.timing;
            refresh();
        });
    step->setObjectName(QStringLiteral("team-correction-timing"));
    column->addWidget(step);
    column->addStretch(1);
    refresh();
}

// Goes through all boards instead of stopping at the first gap, so each missing result is marked
// and each old error cleared. With board 1 decided and board 2 pending, only field 2 gets the
// error and the result is false; with a forfeit set, both are cleared and it is true.
bool TeamMatchCorrectionPage::validateBoards()
{
    bool valid = true;
    for (qsizetype i = 0; i < m_match.boards.size() && i < m_resultFields.size(); ++i) {
        const bool missing = m_match.boards[i].result == GameResult::pending && !m_match.forfeited;
        m_resultFields[i]->setError(missing ? QStringLiteral("Enter every board result.") : QString());
        valid = valid && !missing;
    }
    return valid;
}

void TeamMatchCorrectionPage::refresh()
{
    m_errorNote->setText(m_save.error);
    m_errorNote->setVisible(!m_save.error.isEmpty());
    m_saveButton->setText(m_save.saving ? QString::fromUtf8("Saving…") : QStringLiteral("Save correction"));
    // Missing board results do not disable the button, because the click is what makes save() mark
    // them.
    m_saveButton->setEnabled(!m_save.saving && m_timing && m_reportedAt && !m_reason.trimmed().isEmpty());
}

// Repeats the button's conditions, so a call that does not come from the enabled button is held to
// them too. validateBoards() stands last, so fields are marked only when everything else is ready.
void TeamMatchCorrectionPage::save()
{
    if (m_save.saving || !m_timing || !m_reportedAt || m_reason.trimmed().isEmpty() || !validateBoards()) {
        return;
    }
    // The callback captures these copies by value, so edits made on the page afterwards do not
    // change what is saved.
    const core::TeamMatch corrected = m_match;
    const core::CorrectionTiming timing = *m_timing;
    const QString reason = m_reason.trimmed();
    const QDateTime reportedAt = *m_reportedAt;
    // m_save is the state refresh() reads for the error text, the "Saving…" label and the button,
    // which is why refresh() is passed along with it.
    runPageSave(
        this,
        m_save,
        [this, corrected, timing, reason, reportedAt] { return m_onSave(corrected, timing, reason, reportedAt); },
        [this] { refresh(); },
        [this] { emit finished(true); });
}

} // namespace bv::teams
