/*
 * Builds the page around the public page panel and switches between the panel and a notice once
 * the tournament is no longer listed. The workspace is asked for the tournament by id at each
 * refresh, so no pointer to it is kept between changes. A refresh runs at construction, on every
 * showing, and on workspace changes while the page is visible.
 */
#include "screens/publishing/public_page_screen.h"

#include "core/tournament.h"
#include "shell/account/form_widgets.h"
#include "store/workspace_controller.h"

#include <QLabel>
#include <QVBoxLayout>

namespace bv::publishing {

namespace {

// Runs before the base class exists, so it works from the arguments and not from members. An
// unlisted id simply leaves the subtitle empty.
kit::KitPage::Options pageOptions(const store::WorkspaceController& workspace, const QString& id)
{
    kit::KitPage::Options options;
    options.title = QStringLiteral("Live on the website");
    if (const core::Tournament* tournament = workspace.listedTournament(id)) {
        options.subtitle = tournament->displayName();
    }
    options.body = new QWidget;
    options.maxContentWidth = 920;
    options.key = QStringLiteral("publicPageScreen");
    return options;
}

} // namespace

PublicPageScreen::PublicPageScreen(store::WorkspaceController& workspace,
                                   const QString& tournamentId,
                                   PublicPageActions actions,
                                   QWidget* parent)
    : kit::KitPage(pageOptions(workspace, tournamentId), parent)
    , m_workspace(workspace)
    , m_tournamentId(tournamentId)
{
    auto* column = new QVBoxLayout(body());
    column->setContentsMargins(0, 0, 0, 0);
    m_panel = new PublicPagePanel(workspace, tournamentId, std::move(actions), body());
    column->addWidget(m_panel);
    m_gone = shell::account::bodyText(QStringLiteral("This tournament is no longer available."), body());
    m_gone->setObjectName(QStringLiteral("public-page-gone"));
    column->addWidget(m_gone);
    // Changes are skipped while the page is hidden, because showEvent refreshes it anyway.
    connect(&m_workspace, &store::WorkspaceController::changed, this, [this] {
        if (isVisible()) {
            refresh();
        }
    });
    refresh();
}

void PublicPageScreen::showEvent(QShowEvent* event)
{
    kit::KitPage::showEvent(event);
    refresh();
}

void PublicPageScreen::refresh()
{
    const core::Tournament* tournament = m_workspace.listedTournament(m_tournamentId);
    // Panel and notice get opposite conditions, so exactly one of them is set visible.
    m_panel->setVisible(tournament != nullptr);
    m_gone->setVisible(tournament == nullptr);
    if (QLabel* subtitle = header()->subtitleLabel()) {
        // Set again each time, so a renamed tournament shows its new name.
        subtitle->setText(tournament ? tournament->displayName() : QString());
        subtitle->setVisible(tournament != nullptr);
    }
}

} // namespace bv::publishing
