/*
 * Shows the FIDE search and, for a chosen record, opens a player page on top of it. The child page
 * answers through its done callback, which closes it with the result. The future from pushPage
 * then delivers that result here, and this page closes with the same value, so one choice unwinds
 * both pages.
 */
#include "screens/fide/find_fide_player_page.h"

#include "players/fide/fide_directory_client.h"
#include "screens/fide/fide_player_page.h"
#include "screens/fide/fide_search_panel.h"
#include "shell/shell_host.h"

#include <QPointer>
#include <QVBoxLayout>

namespace bv::players::fide {

namespace {

kit::KitPage::Options pageOptions(bool forTournament)
{
    kit::KitPage::Options options;
    options.title = forTournament ? QStringLiteral("Add from FIDE") : QStringLiteral("Find FIDE player");
    if (forTournament) {
        options.subtitle = QStringLiteral("Adds the player to this tournament and My players.");
    }
    options.maxContentWidth = 920;
    options.key = QStringLiteral("findFidePlayerPage");
    options.body = new QWidget;
    return options;
}

} // namespace

// The base class is initialised before the members, so pageOptions sees whether tournamentId holds
// a value before it is moved into m_tournamentId.
FindFidePlayerPage::FindFidePlayerPage(shell::ShellHost& shell,
                                       QString initialQuery,
                                       std::optional<QString> tournamentId,
                                       QWidget* parent)
    : kit::KitPage(pageOptions(tournamentId.has_value()), parent)
    , m_shell(shell)
    , m_tournamentId(std::move(tournamentId))
{
    auto* column = new QVBoxLayout(body());
    column->setContentsMargins(0, 0, 0, 0);
    m_panel = new FideSearchPanel(
        fideDirectory(shell.controller()),
        [this](const FidePlayerRecord& record) { openRecord(record); },
        std::move(initialQuery));
    column->addWidget(m_panel);
}

void FindFidePlayerPage::openRecord(const FidePlayerRecord& record)
{
    // The done callback has to name a page that does not exist until the options are complete. The
    // shared holder is therefore captured empty and filled once the page is constructed. Its
    // QPointer turns null when the page is destroyed, which makes a late done call a no-op.
    auto playerPage = std::make_shared<QPointer<FidePlayerPage>>();
    FidePlayerPage::Options options;
    options.fideId = record.fideId;
    options.tournamentId = m_tournamentId;
    options.done = [this, playerPage](const FideLookupResult& result) {
        if (*playerPage) {
            m_shell.closePage(*playerPage, QVariant::fromValue(result));
        }
    };
    *playerPage = new FidePlayerPage(m_shell, std::move(options));
    const QPointer<FindFidePlayerPage> self(this);
    m_shell.pushPage(QStringLiteral("/fide/") + record.fideId, *playerPage)
        .then(this, [this, self](QFuture<QVariant> closed) {
            // The player page handed back its record: this page closes with it too. Closed by the
            // back button, it gives no result and the search stays.
            if (self && closed.resultCount() > 0 && closed.result().isValid()) {
                m_shell.closePage(this, closed.result());
            }
        });
}

} // namespace bv::players::fide
