/*
 * Connects the FIDE pages to the shell: it registers page factories by path, opens the pages from
 * code and builds the database tab. Paths and direct calls end in the same page classes, and the
 * find page hands its choice back through a future. The search panel's saved marks come from the
 * library's players, collected once when the tab is built and again after each change the
 * controller reports.
 */
#include "screens/fide/fide_screens.h"

#include "players/fide/fide_directory_client.h"
#include "players/fide/fide_search_controller.h"
#include "screens/fide/fide_player_page.h"
#include "screens/fide/fide_search_panel.h"
#include "screens/fide/fide_views.h"
#include "screens/fide/find_fide_player_page.h"
#include "shell/shell_host.h"
#include "shell/shell_screens.h"
#include "shell/workspace_routes.h"
#include "store/workspace_controller.h"

#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

namespace bv::players::fide {

namespace {

// Shared by the registered path and openFidePlayerPage(), so both give the page the same options.
// The callback keeps a reference to the shell, which must therefore outlive the page.
FidePlayerPage* createFidePlayerPage(shell::ShellHost& shell, const QString& fideId)
{
    FidePlayerPage::Options options;
    options.fideId = fideId;
    options.openSavedPlayer = [&shell](const core::DirectoryPlayer& record) {
        shell.pushRoute(shell::route::savedPlayer(record.id()));
    };
    return new FidePlayerPage(shell, std::move(options));
}

QSet<QString> savedFideIds(const store::WorkspaceController& controller)
{
    QSet<QString> ids;
    for (const core::DirectoryPlayer& record : controller.libraryPlayers()) {
        // Players without a FIDE id are skipped, so an empty id never enters the set and can't
        // mark a record as saved.
        if (!record.player().fideId.isEmpty()) {
            ids.insert(record.player().fideId);
        }
    }
    return ids;
}

} // namespace

void installFideScreens(shell::ShellScreens& screens)
{
    screens.setPage(QStringLiteral("/fide/<id>"), [](shell::ShellHost& shell, const QString& path) -> QWidget* {
        // Takes everything after the second slash: "/fide/700001" splits into an empty part,
        // "fide" and "700001".
        return createFidePlayerPage(shell, path.section(u'/', 2));
    });
    screens.setPage(QStringLiteral("/fide/select"), [](shell::ShellHost& shell, const QString&) -> QWidget* {
        return new FindFidePlayerPage(shell, QString(), std::nullopt);
    });
    screens.setPage(QStringLiteral("/tournaments/<id>/fide/add"),
                    [](shell::ShellHost& shell, const QString& path) -> QWidget* {
                        // Compiled once and kept. The id is a single path segment, so
                        // "/tournaments/12/fide/add" captures "12"; a path of another shape gives
                        // no page.
                        static const QRegularExpression form(QStringLiteral("^/tournaments/([^/]+)/fide/add$"));
                        const QRegularExpressionMatch match = form.match(path);
                        if (!match.hasMatch()) {
                            return nullptr;
                        }
                        return new FindFidePlayerPage(shell, QString(), match.captured(1));
                    });
    // Fills the section only when it is still empty, so a screen registered earlier stays in
    // place. The order of installation matters here.
    if (screens.section(shell::SectionScreen::playerLibrary) == nullptr) {
        screens.setSection(shell::SectionScreen::playerLibrary,
                           [](shell::ShellHost& shell, const shell::SectionContent&) -> QWidget* {
                               return createFideDatabaseTab(shell);
                           });
    }
}

QFuture<QVariant> openFidePlayerPage(shell::ShellHost& shell, const QString& fideId)
{
    return shell.pushPage(shell::route::fideProfile(fideId), createFidePlayerPage(shell, fideId));
}

QFuture<std::optional<FideLookupResult>>
openFindFidePlayerPage(shell::ShellHost& shell, const QString& initialQuery, std::optional<QString> tournamentId)
{
    // The path must be built before the next statement moves tournamentId into the page.
    const QString path =
        tournamentId ? QStringLiteral("/tournaments/%1/fide/add").arg(*tournamentId) : QStringLiteral("/fide/select");
    auto* page = new FindFidePlayerPage(shell, initialQuery, std::move(tournamentId));
    return shell.pushPage(path, page).then([](QFuture<QVariant> closed) -> std::optional<FideLookupResult> {
        // A page closed by the user finishes without a result.
        if (closed.resultCount() > 0 && closed.result().canConvert<FideLookupResult>()) {
            return closed.result().value<FideLookupResult>();
        }
        return std::nullopt;
    });
}

QWidget* createFideSearchPanel(shell::ShellHost& shell, const QSet<QString>& savedFideIds)
{
    return new FideSearchPanel(
        fideDirectory(shell.controller()),
        [&shell](const FidePlayerRecord& record) { openFidePlayerPage(shell, record.fideId); },
        QString(),
        savedFideIds);
}

void setFideSearchPanelSavedIds(QWidget* panel, const QSet<QString>& savedFideIds)
{
    // A null pointer or a widget of another class fails the cast, and the call does nothing.
    if (auto* search = qobject_cast<FideSearchPanel*>(panel)) {
        search->controller().setSavedFideIds(savedFideIds);
    }
}

QWidget* createFideDatabaseTab(shell::ShellHost& shell, QWidget* parent)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(QStringLiteral("fideDatabaseTab"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(28, 20, 28, 20);
    column->addWidget(new ThemedText(QStringLiteral("FIDE database"),
                                     theme::TextRole::titleLarge,
                                     TextTone::normal,
                                     QStringLiteral("fideDatabaseTitle")));
    // Gives the panel its first set of saved ids; the connection below only reacts to later
    // changes.
    QWidget* panel = createFideSearchPanel(shell, savedFideIds(shell.controller()));
    column->addWidget(panel);
    // Saved players change while the tab is shown (a player added from its FIDE page).
    QObject::connect(&shell.controller(), &store::WorkspaceController::changed, panel, [panel, &shell] {
        // The whole set is collected again, so removed players lose their mark too. The panel is
        // the connection's context object, so the connection ends with it and the lambda never
        // runs on a deleted panel.
        setFideSearchPanelSavedIds(panel, savedFideIds(shell.controller()));
    });
    // The page already has its layout and contents at this point, and the scroll area takes
    // ownership of it.
    scroll->setWidget(page);
    return scroll;
}

} // namespace bv::players::fide
