/*
 * Builds the overview's widgets once and refills them from whichever tournament refresh is handed,
 * so refresh can run repeatedly on the same objects. The badges are the exception: they are
 * deleted and rebuilt when a stored signature no longer matches or the theme changes. User actions
 * travel the other way, through the owning screen: reopening runs as a screen action, and an
 * activated match row writes the chosen round into the shared state before the shell switches
 * section.
 */
#include "screens/teams/team_overview_section.h"

#include "rounds/team_round_operations.h"
#include "screens/teams/team_list_view.h"
#include "screens/tournaments/tournament_status.h"
#include "shell/kit/page.h"
#include "shell/kit/themed_look.h"
#include "shell/shell_host.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"
#include "shell/workspace_layout.h"
#include "standings/team_standings_calculator.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace bv::teams {

TeamOverviewSection::TeamOverviewSection(TeamTournamentScreen& screen, QWidget* parent)
    : TeamSectionView(screen, parent)
{
    setObjectName(QStringLiteral("team-overview"));
    kit::PageHeader::Options header;
    // Built with its texts, so that the title is measured at its length.
    const core::Tournament* shown = screen.tournament();
    // With no tournament selected yet, a single space stands in for both texts until refresh sets
    // them.
    header.title = shown ? shown->displayName() : QStringLiteral(" ");
    header.subtitle = shown ? teamOverviewSubtitle(*shown) : QStringLiteral(" ");
    m_header = new kit::PageHeader(header);
    m_header->setObjectName(QStringLiteral("team-overview-header"));
    m_header->subtitleLabel()->setObjectName(QStringLiteral("team-overview-subtitle"));
    m_header->setContentsMargins(0, 0, 0, 16);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_badges = new QWidget(this);
    // The layout is installed on m_badges by its parent argument; refresh reaches it again through
    // m_badges->layout().
    new QVBoxLayout(m_badges);
    m_badges->layout()->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_badges);
    m_reopen = teamSectionActionButton(
        QStringLiteral("team-reopen-tournament"), QStringLiteral("Reopen tournament"), QStringLiteral("edit"));
    auto* reopenRow = new QHBoxLayout;
    reopenRow->setContentsMargins(0, 10, 0, 0);
    reopenRow->addWidget(m_reopen);
    reopenRow->addStretch(1);
    column->addLayout(reopenRow);
    connect(m_reopen, &QPushButton::clicked, this, [this] {
        TeamTournamentScreen& s = this->screen();
        s.runAction([&s] { return rounds::reopenTeamTournament(s.controller()); });
    });
    column->addSpacing(16);
    m_note = teamSectionNote(QStringLiteral("Add players, then create teams and order their rosters."), this);
    column->addWidget(m_note);
    m_heading = new QLabel(this);
    m_heading->setTextFormat(Qt::PlainText);
    m_heading->setObjectName(QStringLiteral("team-overview-round"));
    kit::setThemedFont(m_heading, theme::TextRole::titleMedium);
    column->addWidget(m_heading);
    m_list = new TeamListView(this);
    m_list->setObjectName(QStringLiteral("team-overview-matches"));
    column->addWidget(m_list, 1);
    connect(m_list, &TeamListView::rowActivated, this, [this](const QString&) {
        const core::Tournament* t = this->screen().tournament();
        if (t == nullptr || t->teamEvent->rounds.isEmpty()) {
            return;
        }
        // Round numbers start at 1, so the count is also the number of the last round: with 3
        // rounds, round 3 is chosen. It is set before the section switch so that the choice is in
        // place when the pairings come up.
        this->screen().state().chosenRound = t->teamEvent->rounds.size();
        this->screen().shell().selectSection(shell::section::Rounds);
    });
    // The badges take their colours from the theme they are made in: made again in each new one.
    theme::followTheme(this, [this] {
        const core::Tournament* current = this->screen().tournament();
        // An empty signature means refresh has not built badges yet, so there is nothing to
        // recolour. Otherwise clearing it makes the comparison in refresh fail, which forces the
        // rebuild although the tournament is the same.
        if (current != nullptr && !m_badgeSignature.isEmpty()) {
            m_badgeSignature.clear();
            refresh(*current);
        }
    });
}

QWidget* TeamOverviewSection::header() const
{
    return m_header;
}

void TeamOverviewSection::refresh(const core::Tournament& tournament)
{
    m_header->setTitle(tournament.displayName());
    m_header->subtitleLabel()->setText(teamOverviewSubtitle(tournament));
    // Holds the facts that decide whether the badges are rebuilt. A finished tournament that is no
    // demo, with 5 rounds, gives "1/0/5"; a sixth round gives "1/0/6" and new badges. A badge that
    // comes to depend on another fact needs that fact here too, or it goes stale.
    const QString signature = QStringLiteral("%1/%2/%3")
                                  .arg(int(tournament.finished))
                                  .arg(int(tournament.demo))
                                  .arg(tournament.teamEvent->rounds.size());
    if (signature != m_badgeSignature) {
        m_badgeSignature = signature;
        QLayout* layout = m_badges->layout();
        // takeAt hands over the layout item but leaves its widget alive under m_badges, so both
        // are deleted, the widget first because it is reached through the item.
        while (QLayoutItem* item = layout->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        layout->addWidget(new screens::TournamentBadges(tournament, m_badges));
    }
    m_reopen->setVisible(tournament.finished && !tournament.demo);
    m_reopen->setEnabled(!screen().state().busy);
    const core::TeamSettings& settings = *tournament.teamEvent;
    m_note->setVisible(settings.teams.isEmpty());
    QList<TeamListRow> rows;
    if (!settings.rounds.isEmpty()) {
        const core::TeamRound& last = settings.rounds.last();
        m_heading->setText(teamRoundHeading(last));
        // One calculator serves the summaries of the whole round, and it is built only when there
        // is a round to show.
        const standings::TeamStandingsCalculator calculator(tournament);
        for (const core::TeamMatch& match : last.matches) {
            TeamListRow row;
            row.kind = TeamListRow::Kind::summary;
            // The round number and home team make the key: round 3 with home team 5 gives
            // "team-overview-match-3-5".
            row.key = QStringLiteral("team-overview-match-%1-%2").arg(last.number).arg(match.home);
            row.card = CardPart::single;
            row.spaceAbove = 8;
            row.tappable = true;
            row.summary = teamMatchSummary(tournament, match, calculator);
            rows.append(row);
        }
    }
    m_heading->setVisible(!settings.rounds.isEmpty());
    // The list stays in place when empty: it takes the free height below the blocks above it.
    m_list->setRows(std::move(rows));
}

} // namespace bv::teams
