/*
 * Shows one round of a team tournament as match cards and sends pairing, publishing, results and
 * forfeits to the screen as actions. refresh stores the tournament in m_shown, derives m_view from
 * it and the chosen round, and then has matchRows build the rows. Handlers read both members
 * later, so the two must come from the same refresh. Changes to a match carry the tournament the
 * user was looking at: the one noted in actedOn when a menu was opened, otherwise m_shown. Without
 * rounds the page falls back to a note and a start button.
 */
#include "screens/teams/team_rounds_section.h"

#include "pairing/pair_and_store.h"
#include "reports/team_report.h"
#include "reports/team_report_texts.h"
#include "rounds/round_lifecycle.h"
#include "rounds/team_round_operations.h"
#include "screens/reports/report_toolbar.h"
#include "screens/rounds/round_chooser.h"
#include "screens/teams/team_list_view.h"
#include "screens/teams/team_pages.h"
#include "shell/kit/flow_layout.h"
#include "shell/kit/page.h"
#include "shell/shell_host.h"
#include "standings/team_standings_calculator.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace bv::teams {
namespace {

using core::GameResult;
using Control = TeamListControl;

// Names a match by its round and home team, for example "3-12". Row keys, control keys and
// m_openOptions all build on this text, so its form must stay the same in all of them.
QString cardKey(qint64 round, qint64 home)
{
    return QStringLiteral("%1-%2").arg(round).arg(home);
}

} // namespace

TeamRoundsSection::TeamRoundsSection(TeamTournamentScreen& screen, QWidget* parent)
    : TeamSectionView(screen, parent)
{
    setObjectName(QStringLiteral("team-rounds"));
    // Both headers live in this one widget, which header() hands out once. refresh then shows the
    // plain one or the toolbar, depending on whether there are rounds.
    m_headers = new QWidget;
    auto* headers = new QVBoxLayout(m_headers);
    headers->setContentsMargins(0, 0, 0, 0);
    kit::PageHeader::Options plain;
    plain.title = QStringLiteral("Team pairings");
    m_plainHeader = new kit::PageHeader(plain, m_headers);
    m_plainHeader->setObjectName(QStringLiteral("team-rounds-header"));
    m_plainHeader->setContentsMargins(0, 0, 0, 16);
    headers->addWidget(m_plainHeader);

    m_toolbar = buildTeamReportHeader(
        screen,
        QStringLiteral("Team pairings"),
        [this] {
            // The export covers the round on display, not necessarily the latest. Before the first
            // refresh there is nothing to export, and a finished future lets the caller carry on
            // as after any other export.
            const std::optional<core::Tournament> shown = m_shown;
            return shown ? reports::saveTeamReportPdf(this->screen().services().reports, *shown, m_view.shownNumber)
                         : QtFuture::makeReadyFuture();
        },
        [this] {
            const std::optional<core::Tournament> shown = m_shown;
            return shown ? reports::printTeamReport(this->screen().services().reports, *shown, m_view.shownNumber)
                         : QtFuture::makeReadyFuture();
        });
    m_toolbar->setParent(m_headers);
    m_toolbar->setObjectName(QStringLiteral("team-rounds-toolbar"));
    m_toolbar->setContentsMargins(0, 0, 0, 8);
    headers->addWidget(m_toolbar);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_forms = new QStackedWidget(this);
    column->addWidget(m_forms, 1);

    m_empty = new QWidget(m_forms);
    auto* emptyColumn = new QVBoxLayout(m_empty);
    emptyColumn->setContentsMargins(0, 0, 0, 0);
    emptyColumn->addWidget(teamSectionNote(QStringLiteral("No rounds"), m_empty));
    m_start = teamSectionActionButton(QStringLiteral("team-start-first-round"),
                                      QStringLiteral("Start first round"),
                                      QStringLiteral("arrow_forward"),
                                      true);
    auto* startRow = new QHBoxLayout;
    startRow->addWidget(m_start);
    startRow->addStretch(1);
    emptyColumn->addLayout(startRow);
    emptyColumn->addStretch(1);
    // The first round and later rounds share runPairing, so both buttons follow the same rule
    // about editing.
    connect(m_start, &QPushButton::clicked, this, &TeamRoundsSection::runPairing);
    m_forms->addWidget(m_empty);

    m_roundsForm = new QWidget(m_forms);
    auto* roundsColumn = new QVBoxLayout(m_roundsForm);
    roundsColumn->setContentsMargins(0, 0, 0, 0);
    roundsColumn->setSpacing(10);
    // Created without options; refresh supplies the rounds and the callback.
    m_chooser = new screens::RoundChooser({}, m_roundsForm);
    m_chooser->setObjectName(QStringLiteral("team-round-chooser"));
    roundsColumn->addWidget(m_chooser);
    m_actions = new QWidget(m_roundsForm);
    m_actionsLayout = new kit::FlowLayout(m_actions, 10, 10);
    m_publish = teamSectionActionButton(
        QStringLiteral("team-publish-pairings"), QStringLiteral("Publish pairings"), QStringLiteral("publish"), true);
    m_discard = teamSectionActionButton(
        QStringLiteral("team-discard-draft"), QStringLiteral("Discard draft"), QStringLiteral("undo"));
    m_pairNext = teamSectionActionButton(QStringLiteral("team-pair-next-round"),
                                         QStringLiteral("Pair next round"),
                                         QStringLiteral("arrow_forward"),
                                         true);
    m_complete = teamSectionActionButton(QStringLiteral("team-complete-tournament"),
                                         QStringLiteral("Complete tournament"),
                                         QStringLiteral("done_all"),
                                         true);
    for (QPushButton* button : {m_publish, m_discard, m_pairNext, m_complete}) {
        m_actionsLayout->addWidget(button);
    }
    // Makes one click handler per round action. The returned lambda holds the action by value,
    // since the parameter is gone when the click comes.
    const auto roundAction = [this](rounds::RoundAction action) {
        return [this, action] {
            TeamTournamentScreen& s = this->screen();
            if (!m_shown) {
                return;
            }
            // Tournament and round number are copied at the click, so the action works on the
            // state that was on screen even if a refresh replaces m_shown and m_view in the
            // meantime.
            const core::Tournament shown = *m_shown;
            const qint64 round = m_view.shownNumber;
            s.runAction(
                [&s, shown, round, action] { return rounds::applyRoundAction(s.controller(), shown, round, action); });
        };
    };
    connect(m_publish, &QPushButton::clicked, this, roundAction(rounds::RoundAction::publish));
    connect(m_discard, &QPushButton::clicked, this, roundAction(rounds::RoundAction::discard));
    connect(m_complete, &QPushButton::clicked, this, roundAction(rounds::RoundAction::completeTournament));
    connect(m_pairNext, &QPushButton::clicked, this, &TeamRoundsSection::runPairing);
    roundsColumn->addWidget(m_actions);
    m_list = new TeamListView(m_roundsForm);
    m_list->setObjectName(QStringLiteral("team-match-list"));
    roundsColumn->addWidget(m_list, 1);
    // Only the match options panel reacts to a row click here; other keys are ignored.
    connect(m_list, &TeamListView::rowActivated, this, [this](const QString& key) {
        // "team-match-options-<round>-<home>" folds the match options in and out.
        static const QString prefix = QStringLiteral("team-match-options-");
        if (key.startsWith(prefix)) {
            // What remains after the prefix is the card key, for example "3-12", the same text
            // matchRows looks up in m_openOptions.
            const QString card = key.mid(prefix.size());
            // remove reports whether the card was open, so the insert runs only for one that was
            // closed.
            if (!m_openOptions.remove(card)) {
                m_openOptions.insert(card);
            }
            if (const core::Tournament* t = this->screen().tournament()) {
                refresh(*t);
            }
        }
    });
    m_forms->addWidget(m_roundsForm);
}

QWidget* TeamRoundsSection::header() const
{
    return m_headers;
}

// The order matters: m_shown and m_view are set first, because the header, the buttons and
// matchRows all read them. It may be called again at any time, also from the chooser and from a
// click on a row.
void TeamRoundsSection::refresh(const core::Tournament& tournament)
{
    m_shown = tournament;
    TeamWorkspaceState& state = screen().state();
    m_view = teamRoundsView(tournament, state.chosenRound);
    const bool busy = state.busy;
    // This early return also protects matchRows, which indexes into the rounds and needs at least
    // one. The list is emptied so that no cards of an earlier tournament stay behind on the hidden
    // form.
    if (m_view.count == 0) {
        m_plainHeader->show();
        m_toolbar->hide();
        m_start->setEnabled(m_view.canEdit && !busy);
        m_forms->setCurrentWidget(m_empty);
        m_list->setRows({});
        return;
    }
    m_plainHeader->hide();
    m_toolbar->show();
    m_toolbar->setSubtitle(m_view.subtitle);
    m_forms->setCurrentWidget(m_roundsForm);

    screens::RoundChooser::Options chooser;
    for (const core::TeamRound& round : tournament.teamEvent->rounds) {
        chooser.rounds.append(round.number);
    }
    // No chosen round means following the latest, and that is passed on as nullopt. Otherwise the
    // number comes from m_view rather than from the state, so the chooser marks the round that is
    // really shown.
    chooser.selected = state.chosenRound ? std::optional<qint64>(m_view.shownNumber) : std::nullopt;
    chooser.followLatest = true;
    // The choice is written to the shared state first, since refresh works out the view from
    // there. A nullopt puts the page back to following the latest round.
    chooser.onChanged = [this](std::optional<qint64> chosen) {
        this->screen().state().chosenRound = chosen;
        if (const core::Tournament* t = this->screen().tournament()) {
            refresh(*t);
        }
    };
    // The chooser is set up again only when its rounds or its selection changed, so a refresh that
    // merely alters busy or a result leaves it alone. m_chooserBuilt makes the first pass go
    // through even if both compare equal.
    if (!m_chooserBuilt || !(chooser.rounds == m_chooserRounds && chooser.selected == m_chooserSelected)) {
        m_chooserBuilt = true;
        // The copies for the next comparison must be taken before the options are moved away
        // below.
        m_chooserRounds = chooser.rounds;
        m_chooserSelected = chooser.selected;
        m_chooser->setOptions(std::move(chooser));
    }

    m_publish->setVisible(m_view.showPublish);
    m_discard->setVisible(m_view.showDiscard);
    m_pairNext->setVisible(m_view.showPairNext);
    m_complete->setVisible(m_view.showComplete);
    for (QPushButton* button : {m_publish, m_discard, m_pairNext, m_complete}) {
        button->setEnabled(!busy);
    }
    m_actions->setVisible(m_view.showPublish || m_view.showPairNext || m_view.showComplete);
    m_list->setRows(matchRows(tournament));
}

// Builds the cards of the round that m_view points to, so refresh must have set m_view from this
// same tournament. Each match gives a summary row, its boards, and then whichever action and
// option rows its card view asks for.
QList<TeamListRow> TeamRoundsSection::matchRows(const core::Tournament& tournament)
{
    QList<TeamListRow> rows;
    const TeamWorkspaceState& state = screen().state();
    const bool busy = state.busy;
    const core::TeamRound& round = tournament.teamEvent->rounds[m_view.shownIndex];
    // Built once and shared by all cards of the round instead of once per match.
    const standings::TeamStandingsCalculator calculator(tournament);
    const qint64 number = round.number;
    for (const core::TeamMatch& match : round.matches) {
        const TeamMatchCardView card = teamMatchCard(tournament, m_view, match, state.failureCount, calculator);
        const QString key = cardKey(number, match.home);
        const qsizetype first = rows.size();
        TeamListRow summary;
        summary.kind = TeamListRow::Kind::summary;
        summary.key = QStringLiteral("team-match-") + key;
        summary.spaceAbove = 10;
        summary.summary = card.summary;
        rows.append(summary);
        if (card.ratingNote) {
            TeamListRow note;
            note.key = QStringLiteral("team-rating-note-") + key;
            note.title = QStringLiteral("Rating correction recorded \u00b7 standings unchanged");
            rows.append(note);
        }
        for (const TeamBoardView& board : card.boards) {
            TeamListRow line;
            line.kind = TeamListRow::Kind::board;
            line.key = QStringLiteral("team-board-%1-%2").arg(key).arg(board.board);
            line.title = QStringLiteral("Board %1").arg(board.board);
            line.primary = board.white;
            line.secondary = board.black;
            line.trailing = reports::teamResultLabel(board.result);
            // Plain copies for the callbacks below, which run after the loop variables match and
            // board are gone.
            const qint64 home = match.home;
            const qint64 boardNumber = board.board;
            // A board offers either the correction chip or the result menu. With any other control
            // value the row has no control and just shows the result as its trailing text.
            if (board.control == BoardControl::correctionChip) {
                Control chip;
                chip.kind = Control::Kind::chip;
                chip.key = QStringLiteral("team-correct-board-%1-%2").arg(key).arg(board.board);
                chip.label = reports::teamResultLabel(board.result);
                chip.icon = QStringLiteral("edit");
                chip.tooltip = QStringLiteral("Correct result");
                chip.enabled = !busy;
                chip.onTriggered = [this, number, boardNumber, home](const QString&) {
                    // Busy may have changed since the chip was built, so it is tested again before
                    // the dialog opens.
                    if (m_shown && !this->screen().state().busy) {
                        openTeamBoardCorrection(this->screen().shell(), *m_shown, number, boardNumber, home);
                    }
                };
                line.controls.append(chip);
            } else if (board.control == BoardControl::resultMenu) {
                Control menu;
                menu.kind = Control::Kind::menu;
                menu.key = board.menuKey;
                menu.label = QStringLiteral("Board result");
                // Every result but pending can always be picked. Pending, which takes a result
                // back, is enabled only if the board view allows it.
                for (const GameResult result : teamBoardResultChoices()) {
                    menu.items.append({core::gameResultName(result),
                                       teamBoardResultChoiceLabel(result),
                                       result != GameResult::pending || board.notEnteredEnabled});
                }
                menu.value = core::gameResultName(board.result);
                menu.enabled = !busy;
                // Remembers the tournament as it was when the menu opened. If a refresh arrives
                // while the menu is still open, chooseResult uses this one and not the newer
                // m_shown.
                menu.onOpened = [this] {
                    this->screen().state().actedOn = m_shown;
                };
                // The menu works with text, so the value is the name written by gameResultName and
                // is turned back into a result here.
                menu.onTriggered = [this, number, home, boardNumber](const QString& value) {
                    chooseResult(number, home, boardNumber, core::gameResultFromName(value));
                };
                line.controls.append(menu);
            }
            rows.append(line);
        }
        TeamListRow actions;
        actions.kind = TeamListRow::Kind::actions;
        actions.key = QStringLiteral("team-actions-") + key;
        const qint64 home = match.home;
        if (card.showCorrectMatch) {
            Control correct;
            correct.key = QStringLiteral("team-correct-match-") + key;
            correct.label = QStringLiteral("Correct match");
            correct.icon = QStringLiteral("edit_note");
            correct.enabled = !busy;
            correct.onTriggered = [this, number, home](const QString&) {
                if (m_shown && !this->screen().state().busy) {
                    openTeamMatchCorrection(this->screen().shell(), *m_shown, number, home);
                }
            };
            actions.controls.append(correct);
        }
        if (card.showLineups) {
            // One button for each side. The key holds round and team, for example
            // "team-lineup-3-12", so the two buttons of a match stay distinct.
            for (const qint64 team : {match.home, match.away}) {
                Control lineup;
                lineup.key = QStringLiteral("team-lineup-%1-%2").arg(number).arg(team);
                lineup.label = QStringLiteral("Lineup \u00b7 ") + rounds::teamNameOrBye(tournament, team);
                lineup.icon = QStringLiteral("format_list_numbered");
                lineup.enabled = !busy;
                lineup.onTriggered = [this, number, team](const QString&) {
                    if (m_shown && !this->screen().state().busy) {
                        openTeamLineup(this->screen().shell(), *m_shown, number, team);
                    }
                };
                actions.controls.append(lineup);
            }
        }
        // With neither correction nor lineups on offer the row is dropped, so the card has no
        // blank line.
        if (!actions.controls.isEmpty()) {
            rows.append(actions);
        }
        if (card.showMatchOptions) {
            TeamListRow options;
            options.kind = TeamListRow::Kind::panelHeader;
            options.key = QStringLiteral("team-match-options-") + key;
            options.title = QStringLiteral("Match options");
            options.tappable = true;
            options.expandable = true;
            // The open state is kept per card key, so it survives a rebuild of the rows and does
            // not carry over to the same team in another round.
            options.expanded = m_openOptions.contains(key);
            rows.append(options);
            if (options.expanded) {
                TeamListRow status;
                status.kind = TeamListRow::Kind::actions;
                status.key = QStringLiteral("team-match-status-") + key;
                status.title = QStringLiteral("Match status");
                Control menu;
                menu.kind = Control::Kind::menu;
                menu.key = card.statusKey;
                menu.label = QStringLiteral("Match status");
                const QString homeName = rounds::teamNameOrBye(tournament, match.home);
                const QString awayName = rounds::teamNameOrBye(tournament, match.away);
                // The values are what chooseForfeit passes on as the side. The empty value stands
                // for a match decided on its boards.
                menu.items = {{QString(), QStringLiteral("Board results"), true},
                              {QStringLiteral("home"), homeName + QStringLiteral(" forfeits"), true},
                              {QStringLiteral("away"), awayName + QStringLiteral(" forfeits"), true},
                              {QStringLiteral("both"), QStringLiteral("Both teams forfeit"), true}};
                menu.value = QString();
                menu.enabled = !busy;
                menu.onOpened = [this] {
                    this->screen().state().actedOn = m_shown;
                };
                menu.onTriggered = [this, number, home](const QString& side) {
                    // Picking "Board results" yields the empty value and changes nothing, since
                    // there is no forfeit to record.
                    if (!side.isEmpty()) {
                        chooseForfeit(number, home, side);
                    }
                };
                status.controls.append(menu);
                rows.append(status);
            }
        }
        // The card's rows as one surface.
        if (rows.size() - first == 1) {
            rows[first].card = CardPart::single;
        } else {
            rows[first].card = CardPart::top;
            for (qsizetype i = first + 1; i + 1 < rows.size(); ++i) {
                rows[i].card = CardPart::middle;
            }
            rows.last().card = CardPart::bottom;
        }
    }
    return rows;
}

// Checks the editing right found by the last refresh, then leaves pairing and storing to the
// action, which works through the controller and takes no copy of the shown tournament.
void TeamRoundsSection::runPairing()
{
    TeamTournamentScreen& s = screen();
    if (!m_view.canEdit) {
        return;
    }
    s.runAction([&s] { return pairing::pairAndStoreRound(s.controller()); });
}

// Stores one board result, with the match identified by round and home team. It does nothing while
// another action is running or before a tournament has been shown.
void TeamRoundsSection::chooseResult(qint64 round, qint64 home, qint64 board, core::GameResult result)
{
    TeamTournamentScreen& s = screen();
    if (s.state().busy || !m_shown) {
        return;
    }
    // Prefers the tournament noted when the menu opened and falls back to the one on display. It
    // is a full copy, so the action keeps its own even after either source changes.
    const core::Tournament shown = s.state().actedOn.value_or(*m_shown);
    s.runAction([&s, shown, round, home, board, result] {
        return rounds::setTeamBoardResult(s.controller(), shown, round, home, board, result);
    });
}

// Works like chooseResult but for the whole match. The side is "home", "away" or "both"; the menu
// filters out the empty value before calling.
void TeamRoundsSection::chooseForfeit(qint64 round, qint64 home, const QString& side)
{
    TeamTournamentScreen& s = screen();
    if (s.state().busy || !m_shown) {
        return;
    }
    // As with board results, the action gets the tournament the user saw when opening the menu, if
    // one was noted.
    const core::Tournament shown = s.state().actedOn.value_or(*m_shown);
    s.runAction([&s, shown, round, home, side] {
        return rounds::updateTeamMatchForfeit(s.controller(), shown, round, home, side);
    });
}

} // namespace bv::teams
