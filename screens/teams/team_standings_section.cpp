/*
 * Shows the calculated standings of a team tournament above its list of point assignments. The
 * constructor builds the fixed parts once, and refresh() then copies the tournament into m_shown,
 * calculates to learn the row count or the error, and switches between table and note. The button
 * handlers and the report actions work from m_shown, so they act on the tournament last drawn.
 * Assignment rows are rebuilt on each refresh, while the table is created at the first successful
 * calculation and reused after that.
 */
#include "screens/teams/team_standings_section.h"

#include "core/errors.h"
#include "reports/team_report.h"
#include "rounds/team_round_operations.h"
#include "screens/reports/report_toolbar.h"
#include "screens/standings/team_standings_table.h"
#include "screens/teams/team_pages.h"
#include "shell/kit/icons.h"
#include "shell/kit/list_row.h"
#include "shell/kit/themed_look.h"
#include "shell/shell_host.h"
#include "shell/theme/workspace_theme.h"
#include "standings/team_standings_calculator.h"
#include "teams/team_workspace_rules.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace bv::teams {

TeamStandingsSection::TeamStandingsSection(TeamTournamentScreen& screen, QWidget* parent)
    : TeamSectionView(screen, parent)
{
    setObjectName(QStringLiteral("team-standings-section"));
    m_add = teamSectionActionButton(QStringLiteral("team-add-point-assignment"),
                                    QStringLiteral("Add point assignment"),
                                    QStringLiteral("edit_note"));
    connect(m_add, &QPushButton::clicked, this, [this] {
        // Written with this-> because the constructor's parameter screen hides the method of the
        // same name. The busy state is asked again at the click, in addition to the disabled
        // button.
        if (m_shown && !this->screen().state().busy) {
            openTeamPointAssignment(this->screen().shell(), *m_shown, std::nullopt);
        }
    });
    m_toolbar = buildTeamReportHeader(
        screen,
        QStringLiteral("Team standings"),
        [this] {
            // Works on a copy of its own, since refresh() replaces m_shown. runAction() refreshes
            // before it calls this, so the copy is current; with nothing shown yet, a finished
            // future ends the action quietly.
            const std::optional<core::Tournament> shown = m_shown;
            return shown ? reports::saveTeamStandingsPdf(this->screen().services().reports, *shown)
                         : QtFuture::makeReadyFuture();
        },
        [this] {
            const std::optional<core::Tournament> shown = m_shown;
            return shown ? reports::printTeamReport(this->screen().services().reports, *shown, std::nullopt)
                         : QtFuture::makeReadyFuture();
        },
        {m_add});
    m_toolbar->setObjectName(QStringLiteral("team-standings-toolbar"));
    m_toolbar->setContentsMargins(0, 0, 0, 8);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("team-standings-scroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_content = new QWidget;
    m_column = new QVBoxLayout(m_content);
    m_column->setContentsMargins(0, 0, 0, 48);
    m_column->setSpacing(0);
    m_note = teamSectionNote(QStringLiteral("Add teams to see the standings."), m_content);
    m_column->addWidget(m_note);
    m_assignments = new QWidget(m_content);
    m_assignments->setObjectName(QStringLiteral("team-point-assignments"));
    auto* assignments = new QVBoxLayout(m_assignments);
    assignments->setContentsMargins(0, 24, 0, 0);
    assignments->setSpacing(4);
    auto* heading = new QLabel(QStringLiteral("Point assignments"), m_assignments);
    kit::setThemedFont(heading, theme::TextRole::titleMedium);
    assignments->addWidget(heading);
    m_assignmentRows = new QVBoxLayout;
    m_assignmentRows->setSpacing(0);
    assignments->addLayout(m_assignmentRows);
    m_column->addWidget(m_assignments);
    m_column->addStretch(1);
    m_scroll->setWidget(m_content);
    m_content->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(m_scroll);
}

// The toolbar is not in this view's own layout: the screen places it above the error line, so it
// stays put while the section scrolls.
QWidget* TeamStandingsSection::header() const
{
    return m_toolbar;
}

// The tournament must have a teamEvent, which is dereferenced unchecked;
// TeamTournamentScreen::tournament() passes on no other kind.
void TeamStandingsSection::refresh(const core::Tournament& tournament)
{
    m_shown = tournament;
    const bool busy = screen().state().busy;
    const bool editable = canEditTeamTournament(tournament);
    const core::TeamSettings& settings = *tournament.teamEvent;
    int rows = 0;
    QString failure;
    // The result is used only for its size and for the error; the table gets the tournament
    // itself. If the calculator throws, rows stays 0 and the message takes the place of the note.
    try {
        standings::TeamStandingsCalculator calculator(tournament);
        rows = int(calculator.computeTeamStandings().size());
    } catch (const core::Error& error) {
        failure = error.message();
    }
    const QString lead = settings.primaryScore == u"GP" ? QStringLiteral("Game points rank teams first")
                                                        : QStringLiteral("Match points rank teams first");
    // With primaryScore GP and 4 rows this reads "Game points rank teams first · 4 teams"; any
    // other value gives the match points wording.
    m_toolbar->setSubtitle(QStringLiteral("%1 \u00b7 %2 teams").arg(lead).arg(rows));
    m_toolbar->setActionsEnabled(rows > 0 && failure.isEmpty());
    m_add->setVisible(editable);
    m_add->setEnabled(!busy);

    if (rows > 0 && failure.isEmpty()) {
        if (m_table == nullptr) {
            m_table = new screens::TeamStandingsTable(tournament, m_content);
            // Index 1 is right behind the note at 0 and before the assignments. The table is
            // hidden, not deleted, when rows are missing later, so the insertion happens once.
            m_column->insertWidget(1, m_table);
        } else {
            m_table->setTournament(tournament);
        }
        m_table->show();
        m_note->hide();
    } else {
        if (m_table) {
            m_table->hide();
        }
        m_note->setText(failure.isEmpty() ? QStringLiteral("Add teams to see the standings.") : failure);
        m_note->show();
    }

    // Deleting a layout item does not delete its widget, so both are deleted; otherwise old rows
    // would stay visible under the new ones.
    while (QLayoutItem* item = m_assignmentRows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_assignments->setVisible(!settings.adjustments.isEmpty());
    for (int i = 0; i < settings.adjustments.size(); ++i) {
        auto* line = new QWidget;
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(12, 0, 4, 0);
        auto* title = new QLabel(rounds::describeTeamPointAssignment(tournament, settings.adjustments[i]), line);
        title->setTextFormat(Qt::PlainText);
        title->setObjectName(QStringLiteral("team-point-assignment-title"));
        title->setWordWrap(true);
        row->addWidget(title, 1);
        if (editable) {
            auto* edit = new QToolButton(line);
            edit->setObjectName(QStringLiteral("team-edit-point-assignment-%1").arg(i));
            edit->setToolTip(QStringLiteral("Edit point assignment"));
            edit->setAccessibleName(edit->toolTip());
            kit::setThemedIcon(edit, QStringLiteral("edit"), &theme::WorkspaceColors::foreground, 20);
            edit->setIconSize(QSize(20, 20));
            edit->setAutoRaise(true);
            edit->setEnabled(!busy);
            // The index i refers to the adjustments in m_shown. It stays valid because a refresh
            // replaces m_shown and these rows together.
            connect(edit, &QToolButton::clicked, this, [this, i] {
                if (m_shown && !this->screen().state().busy) {
                    openTeamPointAssignment(this->screen().shell(), *m_shown, i);
                }
            });
            row->addWidget(edit);
        }
        kit::ListRowOptions look;
        // A line between rows but none after the last: with 3 assignments, rows 0 and 1 get one.
        look.divider = i + 1 < settings.adjustments.size();
        look.minHeight = 48;
        look.key = QStringLiteral("team-point-assignment-%1").arg(i);
        auto* listRow = new kit::KitListRow(line, look);
        listRow->setObjectName(look.key);
        m_assignmentRows->addWidget(listRow);
    }
}

} // namespace bv::teams
