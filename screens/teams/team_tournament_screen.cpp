/*
 * Hosts one section of a team tournament and runs its actions one at a time. The constructor
 * creates the section view and stacks its header, the error line and the view in one column.
 * Signals of the workspace ask a gate for a refresh, which hands the selected tournament to the
 * view. Actions pass through runAction(), which marks the screen busy, and end in finishAction(),
 * which stores an error and releases the screen; both refresh, so the view follows the state. The
 * free functions at the end build the buttons, notes and report headers the sections use.
 */
#include "screens/teams/team_tournament_screen.h"

#include "screens/reports/report_toolbar.h"
#include "screens/teams/team_overview_section.h"
#include "screens/teams/team_reports_section.h"
#include "screens/teams/team_rosters_section.h"
#include "screens/teams/team_rounds_section.h"
#include "screens/teams/team_standings_section.h"
#include "shell/kit/icons.h"
#include "shell/kit/kit_layout.h"
#include "shell/kit/notes.h"
#include "shell/kit/themed_look.h"
#include "shell/refresh_when_shown.h"
#include "shell/shell_host.h"
#include "shell/theme/workspace_theme.h"
#include "store/service_client.h"
#include "store/workspace_controller.h"
#include "teams/team_workspace_rules.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace bv::teams {
namespace {

constexpr qreal MaxContentWidth = 1120;

TeamSectionView* makeSection(TeamTournamentScreen& screen, int section)
{
    switch (teamSectionOf(section)) {
    case TeamSection::teams:
        return new TeamRostersSection(screen);
    case TeamSection::rounds:
        return new TeamRoundsSection(screen);
    case TeamSection::standings:
        return new TeamStandingsSection(screen);
    case TeamSection::reports:
        return new TeamReportsSection(screen);
    case TeamSection::overview:
        break;
    }
    // Reached by the overview case and by a value that matches no case, so a view is returned in
    // either event.
    return new TeamOverviewSection(screen);
}

} // namespace

TeamSectionView::TeamSectionView(TeamTournamentScreen& screen, QWidget* parent)
    : QWidget(parent)
    , m_screen(screen)
{
}

TeamTournamentScreen::TeamTournamentScreen(shell::ShellHost& shell,
                                           int section,
                                           TeamScreenServices services,
                                           QWidget* parent)
    : QWidget(parent)
    , m_shell(shell)
    , m_services(std::move(services))
{
    const QString id = shell.controller().selectedTournamentId().value_or(QString());
    setObjectName(QStringLiteral("%1-team-%2").arg(id).arg(section));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_column = new QWidget(this);
    outer->addWidget(m_column);
    auto* column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, 16, 0, 0);
    column->setSpacing(0);
    // The section gets a screen still under construction: shell, services and state are ready, but
    // m_view and m_error are not. A section's constructor must therefore not cause a refresh() of
    // the screen.
    m_view = makeSection(*this, section);
    if (QWidget* header = m_view->header()) {
        column->addWidget(header);
    }
    m_error = new kit::ErrorNote(QString(), m_column);
    m_error->setObjectName(QStringLiteral("team-error"));
    m_error->hide();
    column->addWidget(m_error);
    column->addWidget(m_view, 1);

    auto* gate = new shell::RefreshWhenShown(this, [this] { refresh(); });
    store::WorkspaceController& workspace = controller();
    // A change to another tournament is ignored. The gate is the context object, so the
    // connections end with it.
    connect(&workspace, &store::WorkspaceController::tournamentStored, gate, [this, gate](const QString& stored) {
        if (controller().selectedTournamentId() == stored) {
            gate->request();
        }
    });
    connect(&workspace, &store::WorkspaceController::selectionChanged, gate, &shell::RefreshWhenShown::request);
    // This is the workspace's own busy signal, not the screen's signal of the same name that
    // runAction() emits.
    connect(&workspace, &store::WorkspaceController::busyChanged, gate, &shell::RefreshWhenShown::request);
    placeContent();
    refresh();
}

TeamTournamentScreen::~TeamTournamentScreen() = default;

store::WorkspaceController& TeamTournamentScreen::controller() const
{
    return m_shell.controller();
}

// Null for a selected tournament without a teamEvent too, so callers may dereference teamEvent on
// what they get.
const core::Tournament* TeamTournamentScreen::tournament() const
{
    const core::Tournament* selected = controller().selectedTournament();
    return selected != nullptr && selected->teamEvent ? selected : nullptr;
}

// Runs one action at a time; a call during another is dropped and answered with a finished future.
// Errors do not reach the caller through the returned future: they are turned into the text of the
// error line.
QFuture<void> TeamTournamentScreen::runAction(const Action& action)
{
    if (m_state.busy) {
        return QtFuture::makeReadyFuture();
    }
    m_state.busy = true;
    m_state.errorText.reset();
    emit busyChanged(true);
    // Before the action starts, so the old error is gone, the controls show the busy state and the
    // section holds the current tournament.
    refresh();
    QFuture<void> running;
    try {
        running = action();
    } catch (...) {
        // The action threw before it returned a future, so no continuation will follow and the
        // busy state has to be ended here.
        finishAction(store::userErrorMessage(std::current_exception()));
        return QtFuture::makeReadyFuture();
    }
    QPointer<TeamTournamentScreen> self(this);
    // The context object brings the continuation to the screen's thread, where widgets may be
    // touched.
    return running.then(this, [self](QFuture<void> done) {
        std::optional<QString> error;
        try {
            // Does not block, as the future has finished; it is called to rethrow the exception
            // the future carries.
            done.waitForFinished();
        } catch (...) {
            error = store::userErrorMessage(std::current_exception());
        }
        if (self) {
            self->finishAction(std::move(error));
        }
    });
}

void TeamTournamentScreen::finishAction(std::optional<QString> error)
{
    if (error) {
        m_state.errorText = std::move(error);
        // Counted as well as stored, so a second failure with the same text can still be told from
        // the first.
        ++m_state.failureCount;
    }
    m_state.actedOn.reset();
    m_state.busy = false;
    // Sent after the state is settled, so a listener that reads state() finds the action over and
    // its error in place.
    emit busyChanged(false);
    refresh();
}

void TeamTournamentScreen::refresh()
{
    const core::Tournament* shown = tournament();
    // Done before the early return, so the error line is right even when no team tournament is
    // selected.
    m_error->setVisible(m_state.errorText.has_value());
    m_error->setText(m_state.errorText.value_or(QString()));
    if (shown == nullptr) {
        // The shell shows another screen next; nothing here is current any more.
        return;
    }
    m_view->refresh(*shown);
}

void TeamTournamentScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeContent();
}

void TeamTournamentScreen::placeContent()
{
    const int side = qRound(kit::contentSidePadding(width(), MaxContentWidth));
    // Header, error line and view all lie in m_column, so one side margin aligns them. The call
    // sets all four margins, hence the 16 of the constructor again.
    m_column->layout()->setContentsMargins(side, 16, side, 0);
}

// The button has no parent yet; the layout it is added to gives it one. The icon colour is named
// by a member of WorkspaceColors rather than passed as a fixed colour.
QPushButton* teamSectionActionButton(const QString& key, const QString& label, const QString& icon, bool primary)
{
    auto* button = new QPushButton(label);
    button->setObjectName(key);
    button->setProperty("buttonKind", primary ? QStringLiteral("primary") : QStringLiteral("outline"));
    button->setCursor(Qt::PointingHandCursor);
    kit::setThemedIcon(
        button, icon, primary ? &theme::WorkspaceColors::primaryForeground : &theme::WorkspaceColors::foreground, 17);
    button->setIconSize(QSize(17, 17));
    return button;
}

reports::ReportToolbar* buildTeamReportHeader(TeamTournamentScreen& screen,
                                              const QString& title,
                                              const TeamTournamentScreen::Action& save,
                                              const TeamTournamentScreen::Action& print,
                                              QList<QWidget*> extras)
{
    reports::ReportToolbar::Options options;
    options.title = title;
    options.teamTabs = true;
    options.extras = std::move(extras);
    // The action is copied, but the screen is held by reference, so the header must not be used
    // after the screen is gone.
    options.save = [&screen, save] {
        return screen.runAction(save);
    };
    options.print = [&screen, print] {
        return screen.runAction(print);
    };
    options.showMessage = [&screen](const QString& text) {
        screen.shell().showMessage(text);
    };
    auto* header = new reports::ReportToolbar(std::move(options));
    // busyChanged reports changes only, so the present state is handed over once before the
    // connection takes over.
    header->setWorkspaceBusy(screen.state().busy);
    QObject::connect(&screen, &TeamTournamentScreen::busyChanged, header, &reports::ReportToolbar::setWorkspaceBusy);
    return header;
}

QLabel* teamSectionNote(const QString& text, QWidget* parent)
{
    auto* note = new QLabel(text, parent);
    // Shows the text literally: the standings section also puts error messages here, and markup
    // characters in them must not be interpreted.
    note->setTextFormat(Qt::PlainText);
    note->setObjectName(QStringLiteral("team-section-note"));
    note->setWordWrap(true);
    note->setContentsMargins(0, 28, 0, 28);
    note->setForegroundRole(QPalette::PlaceholderText);
    kit::setThemedFont(note, theme::TextRole::bodyLarge);
    return note;
}

} // namespace bv::teams
