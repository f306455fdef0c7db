/*
 * Turns a team tournament into one flat list of rows grouped into cards: a card per team that
 * matches the search, then a panel of players without a team. What the organizer types or folds is
 * stored first, partly in the state shared through the screen and partly in members, and
 * refreshNow then rebuilds the rows from it. refresh calls rosterRows before it sets the empty
 * note and the expand button, because both depend on the team list rosterRows leaves behind. Row
 * clicks come back as key strings, so the prefixes built in rosterRows must match those tested in
 * the constructor.
 */
#include "screens/teams/team_rosters_section.h"

#include "rounds/team_round_operations.h"
#include "screens/teams/team_list_view.h"
#include "screens/teams/team_pages.h"
#include "shell/kit/icons.h"
#include "shell/kit/page.h"
#include "shell/kit/themed_look.h"
#include "shell/shell_host.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"
#include "teams/team_workspace_rules.h"

#include <QAction>
#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace bv::teams {
namespace {

using Control = TeamListControl;

// Reads the rating of the tournament's own category. A value below 1 counts as no rating, so 0
// gives a dash and 1850 gives "1850".
QString ratingText(const core::Tournament& tournament, const core::TournamentPlayer& player)
{
    const qint64 rating = player.ratingFor(tournament.ratingCategory);
    return rating < 1 ? QStringLiteral("\u2014") : QString::number(rating);
}

// Linear search by player number, which is not an index into the list. The pointer refers into
// tournament.players, so it must not outlive that tournament; an unknown number gives nullptr and
// the caller has to cope with it.
const core::TournamentPlayer* playerOf(const core::Tournament& tournament, qint64 number)
{
    for (const core::TournamentPlayer& player : tournament.players) {
        if (player.number == number) {
            return &player;
        }
    }
    return nullptr;
}

} // namespace

TeamRostersSection::TeamRostersSection(TeamTournamentScreen& screen, QWidget* parent)
    : TeamSectionView(screen, parent)
{
    setObjectName(QStringLiteral("team-rosters"));
    m_toggleAll = new QToolButton;
    m_toggleAll->setObjectName(QStringLiteral("team-toggle-rosters"));
    m_toggleAll->setAutoRaise(true);
    m_toggleAll->setCursor(Qt::PointingHandCursor);
    // m_listedTeams holds the teams of the last rosterRows run, so the button acts on exactly the
    // teams in the list. The expanded set belongs to the shared state, and the rebuild must come
    // after the change to show it.
    connect(m_toggleAll, &QToolButton::clicked, this, [this] {
        toggleAllRosters(this->screen().state().expandedTeamNumbers, m_listedTeams);
        refreshNow();
    });
    kit::PageHeader::Options header;
    header.title = QStringLiteral("Teams and rosters");
    // A placeholder until the first refresh, which writes the real counts into the same label.
    header.subtitle = QStringLiteral("0 teams \u00b7 0 players \u00b7 0 boards per match");
    header.trailing = m_toggleAll;
    m_header = new kit::PageHeader(header);
    m_header->setObjectName(QStringLiteral("team-rosters-header"));
    m_header->subtitleLabel()->setObjectName(QStringLiteral("team-rosters-subtitle"));
    m_header->setContentsMargins(0, 0, 0, 12);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_toolbar = new QWidget(this);
    m_toolbarLayout = new QBoxLayout(QBoxLayout::LeftToRight, m_toolbar);
    m_toolbarLayout->setContentsMargins(0, 0, 0, 8);
    m_toolbarLayout->setSpacing(8);
    m_search = new QLineEdit(m_toolbar);
    m_search->setObjectName(QStringLiteral("team-roster-search"));
    m_search->setPlaceholderText(QStringLiteral("Search teams or players"));
    m_search->setAccessibleName(QStringLiteral("Search teams or players"));
    kit::setThemedIcon(m_search->addAction(QIcon(), QLineEdit::LeadingPosition),
                       QStringLiteral("search"),
                       &theme::WorkspaceColors::mutedForeground,
                       18);
    m_clear = m_search->addAction(QIcon(), QLineEdit::TrailingPosition);
    kit::setThemedIcon(m_clear, QStringLiteral("close"), &theme::WorkspaceColors::foreground, 18);
    m_clear->setObjectName(QStringLiteral("team-roster-search-clear"));
    m_clear->setToolTip(QStringLiteral("Clear search"));
    m_clear->setText(QStringLiteral("Clear search"));
    m_clear->setVisible(false);
    connect(m_clear, &QAction::triggered, this, [this] { m_search->clear(); });
    // The text goes into the shared state before the rebuild, because refresh and rosterRows take
    // the query from there and not from the field.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        this->screen().state().rosterSearchText = text;
        m_clear->setVisible(!text.isEmpty());
        refreshNow();
    });
    m_toolbarLayout->addWidget(m_search, 1);
    m_buttons = new QWidget(m_toolbar);
    auto* buttons = new QHBoxLayout(m_buttons);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(8);
    m_addTeam = teamSectionActionButton(
        QStringLiteral("team-add-team"), QStringLiteral("Add team"), QStringLiteral("group_add"), true);
    m_addPlayer = teamSectionActionButton(
        QStringLiteral("team-add-player"), QStringLiteral("Add player"), QStringLiteral("person_add"));
    m_addPlayer->setProperty("buttonKind", QStringLiteral("ghost"));
    buttons->addWidget(m_addTeam);
    buttons->addWidget(m_addPlayer);
    buttons->addStretch(1);
    m_toolbarLayout->addWidget(m_buttons);
    // The tournament is looked up at the moment of the click and may be absent. Busy is tested
    // again here because the button's enabled state is only as recent as the last refresh. A
    // nullopt team number opens the editor without an existing team; the edit button on a card
    // passes a number.
    connect(m_addTeam, &QPushButton::clicked, this, [this] {
        if (const core::Tournament* tournament = this->screen().tournament();
            tournament && !this->screen().state().busy) {
            openTeamEditor(this->screen().shell(), *tournament, std::nullopt);
        }
    });
    connect(
        m_addPlayer, &QPushButton::clicked, this, [this] { this->screen().shell().openSelectedTournamentPlayer(); });
    column->addWidget(m_toolbar);
    m_note = teamSectionNote(QString(), this);
    column->addWidget(m_note);
    m_list = new TeamListView(this);
    m_list->setObjectName(QStringLiteral("team-roster-list"));
    column->addWidget(m_list, 1);
    // Rows report only their key, so the prefix decides what a click does and the tail carries the
    // number. "team-player-7-42" and "team-player-unassigned-42" both end in 42 after the last
    // dash, so one branch opens the player for either form.
    connect(m_list, &TeamListView::rowActivated, this, [this](const QString& key) {
        const core::Tournament* tournament = this->screen().tournament();
        if (tournament == nullptr) {
            return;
        }
        TeamWorkspaceState& state = this->screen().state();
        static const QString rosterPrefix = QStringLiteral("team-roster-");
        static const QString playerPrefix = QStringLiteral("team-player-");
        static const QString participationPrefix = QStringLiteral("participation-");
        static const QString unassignedPrefix = QStringLiteral("unassigned-");
        if (key.startsWith(playerPrefix)) {
            this->screen().shell().openSelectedTournamentPlayer(
                key.mid(playerPrefix.size()).section(u'-', -1).toLongLong());
        } else if (key.startsWith(rosterPrefix)) {
            const qint64 number = key.mid(rosterPrefix.size()).toLongLong();
            // remove returns false when the number was not in the set, so a single call both tests
            // and collapses, and the insert happens only for a roster that was closed.
            if (!state.expandedTeamNumbers.remove(number)) {
                state.expandedTeamNumbers.insert(number);
            }
            refreshNow();
        } else if (key.startsWith(participationPrefix)) {
            // The whole key is stored rather than the team number, since rosterRows looks the
            // panel up by the same key.
            if (!m_openParticipation.remove(key)) {
                m_openParticipation.insert(key);
            }
            refreshNow();
        } else if (key.startsWith(unassignedPrefix)) {
            m_unassignedOpen = !m_unassignedOpen;
            refreshNow();
        }
    });
    // The toolbar's breakpoint moves with the text size.
    theme::followTheme(this, [this] {
        placeToolbar();
        paintToggleIcon();
    });
}

QWidget* TeamRostersSection::header() const
{
    return m_header;
}

void TeamRostersSection::resizeEvent(QResizeEvent* event)
{
    TeamSectionView::resizeEvent(event);
    placeToolbar();
}

// Puts the search field and the buttons side by side or on top of each other. It runs on each
// resize and from the theme callback, because both width and text size enter the decision.
void TeamRostersSection::placeToolbar()
{
    // The width is measured in units of the text size: 900 pixels at scale 1.5 count as 600, which
    // is below 640, so the toolbar stacks. The lower bound of 0.01 keeps a scale of zero from
    // causing a division by zero.
    const bool wide = width() / std::max<qreal>(theme::textScale(), 0.01) >= 640;
    m_toolbarLayout->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

void TeamRostersSection::paintToggleIcon()
{
    // The icon shows what the next click will do, not the present state: with every roster open it
    // offers folding.
    m_toggleAll->setIcon(kit::kitIcon(m_everyExpanded ? QStringLiteral("unfold_less") : QStringLiteral("unfold_more"),
                                      theme::themeOf().colors.foreground,
                                      20));
}

// Rebuilds from the screen's current tournament and does nothing if there is none, so handlers can
// call it without a check of their own.
void TeamRostersSection::refreshNow()
{
    if (const core::Tournament* tournament = screen().tournament()) {
        refresh(*tournament);
    }
}

// Brings the header, toolbar, note and list in line with the tournament and the shared state. The
// tournament must have teamEvent set, as it is dereferenced without a test here and in rosterRows.
void TeamRostersSection::refresh(const core::Tournament& tournament)
{
    const TeamWorkspaceState& state = screen().state();
    const core::TeamSettings& settings = *tournament.teamEvent;
    const QString query = rosterQuery(state.rosterSearchText);
    m_header->subtitleLabel()->setText(QStringLiteral("%1 teams \u00b7 %2 players \u00b7 %3 boards per match")
                                           .arg(settings.teams.size())
                                           .arg(tournament.players.size())
                                           .arg(settings.boardCount));
    // Only a differing text is written back, so ordinary typing does not reset the cursor. Signals
    // are blocked during the write, otherwise textChanged would call refreshNow from inside this
    // refresh.
    if (m_search->text() != state.rosterSearchText) {
        const QSignalBlocker block(m_search);
        m_search->setText(state.rosterSearchText);
    }
    // Adding needs both an editable tournament and one that still admits teams. The edit buttons
    // on the cards depend on the first condition alone, so they can remain when these two are
    // hidden.
    const bool canAdd = canEditTeamTournament(tournament) && rounds::canAdmitTeams(tournament);
    m_buttons->setVisible(canAdd);
    m_addTeam->setEnabled(!state.busy);

    // This has to run before the lines below: it refills m_listedTeams, which the empty note and
    // the expand button read.
    QList<TeamListRow> rows = rosterRows(tournament);
    const bool anyUnassigned =
        std::any_of(tournament.players.cbegin(), tournament.players.cend(), [&](const core::TournamentPlayer& p) {
            return isListedUnassignedPlayer(tournament, p, query);
        });
    // The note appears only if neither a team nor an unassigned player is listed. A search that
    // finds just one unassigned player therefore keeps it hidden.
    const bool empty = m_listedTeams.isEmpty() && !anyUnassigned;
    m_note->setVisible(empty);
    m_note->setText(query.isEmpty() ? QStringLiteral("Add players, then create teams and order their rosters.")
                                    : QStringLiteral("No teams or players match your search."));
    m_everyExpanded = allRostersExpanded(state.expandedTeamNumbers, m_listedTeams);
    // During a search every listed roster is open regardless of the stored set, so a button that
    // changes the set would have no visible effect and is hidden.
    m_toggleAll->setVisible(!m_listedTeams.isEmpty() && query.isEmpty());
    m_toggleAll->setToolTip(m_everyExpanded ? QStringLiteral("Collapse rosters") : QStringLiteral("Expand rosters"));
    m_toggleAll->setAccessibleName(m_toggleAll->toolTip());
    paintToggleIcon();
    m_list->setRows(std::move(rows));
}

// Builds the rows in display order, but is not a pure function: it also refills m_listedTeams and
// may reset the unassigned panel's open state. Callers should run it once per refresh.
QList<TeamListRow> TeamRostersSection::rosterRows(const core::Tournament& tournament)
{
    TeamWorkspaceState& state = screen().state();
    const core::TeamSettings& settings = *tournament.teamEvent;
    const QString query = rosterQuery(state.rosterSearchText);
    const bool searching = !query.isEmpty();
    const bool editable = canEditTeamTournament(tournament);
    const bool busy = state.busy;
    const qint64 rounds = settings.rounds.size();
    QList<TeamListRow> rows;
    m_listedTeams.clear();
    // Marks the rows from first to the end as one card. With first at 4 and seven rows in the
    // list, row 4 becomes the top, 5 the middle and 6 the bottom; a lone row becomes single. At
    // least one row must have been appended since first was taken.
    const auto closeCard = [&rows](qsizetype first) {
        if (rows.size() - first == 1) {
            rows[first].card = CardPart::single;
            return;
        }
        rows[first].card = CardPart::top;
        for (qsizetype i = first + 1; i + 1 < rows.size(); ++i) {
            rows[i].card = CardPart::middle;
        }
        rows.last().card = CardPart::bottom;
    };
    for (const core::Team& team : settings.teams) {
        if (!teamMatchesSearch(tournament, team, query)) {
            continue;
        }
        m_listedTeams.append(team.number);
        // A search opens the matching teams without touching expandedTeamNumbers, so the
        // organizer's own folding returns once the search is cleared.
        const bool expanded = searching || state.expandedTeamNumbers.contains(team.number);
        const qsizetype first = rows.size();
        TeamListRow head;
        head.kind = TeamListRow::Kind::teamHeader;
        head.key = QStringLiteral("team-roster-%1").arg(team.number);
        head.spaceAbove = 10;
        head.leading = QString::number(team.number);
        head.title = team.name;
        head.subtitle = rosterSummary(team.roster.size(), settings.boardCount);
        head.chips = rosterChips(tournament, team);
        // With a search active the card cannot be folded, because the line above would force it
        // open again.
        head.tappable = !searching;
        head.expandable = !searching;
        head.expanded = expanded;
        if (editable) {
            Control edit;
            edit.kind = Control::Kind::iconButton;
            edit.key = QStringLiteral("team-edit-%1").arg(team.number);
            edit.icon = QStringLiteral("edit");
            edit.tooltip = QStringLiteral("Edit team");
            // The number is copied because the callback runs long after this loop. It then asks
            // the screen for the tournament of that moment instead of keeping a reference to this
            // one.
            const qint64 number = team.number;
            edit.onTriggered = [this, number](const QString&) {
                if (const core::Tournament* t = this->screen().tournament()) {
                    openTeamEditor(this->screen().shell(), *t, number);
                }
            };
            head.controls.append(edit);
        }
        rows.append(head);
        if (expanded) {
            if (team.roster.isEmpty()) {
                TeamListRow none;
                none.key = QStringLiteral("team-roster-%1-empty").arg(team.number);
                none.title = QStringLiteral("No players assigned");
                rows.append(none);
            }
            for (qsizetype i = 0; i < team.roster.size(); ++i) {
                // A roster stores player numbers, so a number without a matching player is
                // possible. Such an entry still gets its row, titled for example "#42" with a dash
                // as rating.
                const core::TournamentPlayer* player = playerOf(tournament, team.roster[i]);
                TeamListRow entry;
                entry.kind = TeamListRow::Kind::rosterEntry;
                entry.key = QStringLiteral("team-player-%1-%2").arg(team.number).arg(team.roster[i]);
                entry.leading = QString::number(i + 1);
                entry.title = player ? player->name : QStringLiteral("#%1").arg(team.roster[i]);
                // Roster order is board order: with 4 boards per match the entries at index 0 to 3
                // have a board, and the one at index 4 is the first reserve.
                entry.subtitle = i + 1 > settings.boardCount ? QStringLiteral("Reserve") : QString();
                entry.trailing = player ? ratingText(tournament, *player) : QStringLiteral("\u2014");
                entry.tappable = true;
                rows.append(entry);
            }
            if (showsParticipation(tournament)) {
                TeamListRow panel;
                panel.kind = TeamListRow::Kind::panelHeader;
                // The tournament id is part of the key, so a panel opened for team 3 in one
                // tournament does not appear open for team 3 in another.
                panel.key = QStringLiteral("participation-%1-%2").arg(tournament.id).arg(team.number);
                panel.title = QStringLiteral("Participation");
                panel.tappable = true;
                panel.expandable = true;
                panel.expanded = m_openParticipation.contains(panel.key);
                rows.append(panel);
                if (panel.expanded) {
                    const qint64 number = team.number;
                    TeamListRow active;
                    active.kind = TeamListRow::Kind::actions;
                    active.key = QStringLiteral("team-active-row-%1").arg(number);
                    Control toggle;
                    toggle.kind = Control::Kind::toggle;
                    // failureCount is part of the key, so when that count changes the toggle gets
                    // a different key even though team and value stayed the same.
                    toggle.key = QStringLiteral("team-active-%1-%2").arg(number).arg(state.failureCount);
                    toggle.label = QStringLiteral("Participates in upcoming rounds");
                    toggle.value = team.active ? QStringLiteral("true") : QStringLiteral("false");
                    toggle.enabled = !busy;
                    toggle.onTriggered = [this, number](const QString& value) {
                        TeamTournamentScreen& s = this->screen();
                        const bool on = value == u"true";
                        // The team number and the wanted value are copied into the action, so it
                        // does not depend on the row, which a refresh may replace. Only the screen
                        // is held by reference.
                        s.runAction([&s, number, on] { return rounds::setTeamActive(s.controller(), number, on); });
                    };
                    active.controls.append(toggle);
                    rows.append(active);
                    if (showsByeChoice(tournament)) {
                        TeamListRow bye;
                        bye.kind = TeamListRow::Kind::actions;
                        bye.key = QStringLiteral("team-bye-row-%1").arg(number);
                        // The choice concerns the round after those already stored: with 3 rounds
                        // the title reads "Round 4 participation". The menu key carries the count
                        // 3, so it changes as soon as another round exists.
                        bye.title = QStringLiteral("Round %1 participation").arg(rounds + 1);
                        Control menu;
                        menu.kind = Control::Kind::menu;
                        menu.key = QStringLiteral("team-bye-%1-%2").arg(number).arg(rounds);
                        menu.label = bye.title;
                        menu.value = nextRoundBye(tournament, team);
                        // The choices are worked out from the value now in force, so menu.value
                        // must be set first.
                        for (const ParticipationChoice& choice : participationChoices(menu.value)) {
                            menu.items.append({choice.value, choice.label, choice.enabled});
                        }
                        menu.enabled = !busy;
                        menu.onTriggered = [this, number](const QString& value) {
                            TeamTournamentScreen& s = this->screen();
                            s.runAction([&s, number, value] {
                                return rounds::updateTeamParticipation(s.controller(), number, value);
                            });
                        };
                        bye.controls.append(menu);
                        rows.append(bye);
                    }
                }
            }
        }
        closeCard(first);
    }
    // These pointers refer into tournament.players and are used only within this call.
    QList<const core::TournamentPlayer*> unassigned;
    for (const core::TournamentPlayer& player : tournament.players) {
        if (isListedUnassignedPlayer(tournament, player, query)) {
            unassigned.append(&player);
        }
    }
    if (!unassigned.isEmpty()) {
        // The two-argument form of arg fills both places in one pass, so a query that itself
        // contains "%1" is kept as typed.
        const QString key = QStringLiteral("unassigned-%1-%2").arg(tournament.id, query);
        // A new tournament or query brings a new key, and with it a fresh default: open during a
        // search or while there are no teams, closed otherwise. With the key unchanged, the
        // organizer's last click on the panel stands.
        if (key != m_unassignedKey) {
            m_unassignedKey = key;
            m_unassignedOpen = settings.teams.isEmpty() || searching;
        }
        const qsizetype first = rows.size();
        TeamListRow panel;
        panel.kind = TeamListRow::Kind::panelHeader;
        panel.key = key;
        panel.spaceAbove = 16;
        panel.title = QStringLiteral("Unassigned players (%1)").arg(unassigned.size());
        panel.tappable = true;
        panel.expandable = true;
        panel.expanded = m_unassignedOpen;
        rows.append(panel);
        if (m_unassignedOpen) {
            for (const core::TournamentPlayer* player : unassigned) {
                TeamListRow row;
                row.kind = TeamListRow::Kind::player;
                // The word "unassigned" stands where a team number would be. The number must stay
                // last, since the click handler reads what follows the final dash.
                row.key = QStringLiteral("team-player-unassigned-%1").arg(player->number);
                row.title = player->name;
                row.trailing = ratingText(tournament, *player);
                row.tappable = true;
                rows.append(row);
            }
        }
        closeCard(first);
    }
    return rows;
}

} // namespace bv::teams
