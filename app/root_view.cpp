#include "app/root_view.h"

#include "app/app_interface.h"
#include "app/licence_notices.h"
#include "app/licences_page.h"
#include "app/storage_error_page.h"
#include "app/workspace_summary_view.h"
#include "core/errors.h"
#include "core/tournament.h"
#include "finance/entry_fees.h"
#include "pairing/pairing_engines.h"
#include "platform/clipboard.h"
#include "platform/dialog_printing.h"
#include "platform/keychain_secure_store.h"
#include "platform/widget_file_dialogs.h"
#include "players/fide/linked_fide_check_triggers.h"
#include "players/fide/linked_fide_refresh.h"
#include "publishing/public_page_links.h"
#include "publishing/publication_controller.h"
#include "reports/report_actions.h"
#include "screens/admin/admin_screens.h"
#include "screens/calendar/calendar_screens.h"
#include "screens/fide/fide_screens.h"
#include "screens/files/tournament_import_screens.h"
#include "screens/finance/finance_screens.h"
#include "screens/groups/group_screens.h"
#include "screens/invoices/invoice_screens.h"
#include "screens/players/players_screens.h"
#include "screens/publishing/publishing_screens.h"
#include "screens/reports/reports_section.h"
#include "screens/rounds/rounds_screens.h"
#include "screens/series/series_screens.h"
#include "screens/standings/standings_screens.h"
#include "screens/teams/team_screens.h"
#include "screens/tournaments/tournament_setup_screens.h"
#include "shell/kit/icons.h"
#include "shell/shell_host.h"
#include "shell/shell_icons.h"
#include "shell/shell_screens.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/font_assets.h"
#include "shell/theme/theme_controller.h"
#include "shell/user_manual_page.h"
#include "shell/workspace_shell.h"
#include "store/document_db.h"
#include "store/service_client.h"
#include "store/workspace_controller.h"
#include "store/workspace_repository.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QStandardPaths>

#include <cstdio>
#include <exception>
#include <memory>
#include <optional>

namespace bv::app {
namespace {

// Everything the workspace needs for the whole run. The root view owns it, so it lives until the
// window goes away at the end of the process; nothing closes the database before.
class Workspace final : public QObject
{
public:
    std::unique_ptr<store::DocumentDb> database;
    std::unique_ptr<store::WorkspaceRepository> repository;
    std::unique_ptr<platform::SecureStore> secureStore;
    std::unique_ptr<store::WorkspaceController> controller;
    std::unique_ptr<theme::ThemeController> themes;

    ~Workspace() override
    {
        themes.reset();
        // The controller holds the session, which refers to the repository and the secure store.
        controller.reset();
    }
};

// Waits for the future on the running thread, keeping the event loop turning; rethrows its failure.
void await(QFuture<void> future)
{
    if (!future.isFinished()) {
        QEventLoop loop;
        QFutureWatcher<void> watcher;
        QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
        watcher.setFuture(future);
        loop.exec();
    }
    future.waitForFinished();
    if (future.isCanceled()) {
        throw core::Error(QStringLiteral("The operation was cancelled."));
    }
}

// BREVANTO_STARTUP_TRACE=1 reports the time of each start-up step on stderr; silent otherwise.
class StepTrace
{
public:
    StepTrace()
        : m_enabled(qEnvironmentVariableIntValue("BREVANTO_STARTUP_TRACE") == 1)
    {
        m_clock.start();
    }
    void step(const char* name)
    {
        if (m_enabled) {
            std::fprintf(stderr, "brevanto: %s after %lld ms\n", name, static_cast<long long>(m_clock.restart()));
        }
    }

private:
    bool m_enabled;
    QElapsedTimer m_clock;
};

// The players library's triggers of the daily check of FIDE-linked players, as the shell drives them.
class LinkedFideChecks final : public shell::LinkedPlayerChecks
{
public:
    explicit LinkedFideChecks(store::WorkspaceController& controller)
        : m_triggers(controller)
    {
    }
    void onFirstFrame() override { m_triggers.onFirstFrame(); }
    void setForeground(bool foreground) override { m_triggers.setForeground(foreground); }

private:
    players::fide::LinkedFideCheckTriggers m_triggers;
};

// The report actions of the screens: the desktop's save and print dialogs over the window in use
// (unless the start-up options bring their own), and the public page links that the publication
// controller keeps, which the reports print as the live-results block.
reports::ReportServices reportServices(const StartupOptions& options)
{
    reports::ReportServices services;
    services.assetsFolder = options.assetsFolder;
    services.dialogs = options.reportDialogs ? options.reportDialogs : std::make_shared<platform::WidgetFileDialogs>();
    services.printing = options.reportPrinting ? options.reportPrinting : std::make_shared<platform::DialogPrinting>();
    services.publicPageLink = [](const QString& tournamentId) {
        return publishing::publicPageLinkFor(tournamentId);
    };
    services.now = [] {
        return QDateTime::currentDateTime();
    };
    return services;
}

// The pairings report of a round of the tournament shown, by its number.
screens::RoundsSection::PairingsReport
pairingsReport(std::function<QFuture<void>(const core::Tournament&, const core::Round&)> action)
{
    return [action = std::move(action)](const core::Tournament& tournament, qint64 number) {
        for (const core::Round& round : tournament.rounds) {
            if (round.number == number) {
                return action(tournament, round);
            }
        }
        return QtFuture::makeExceptionalFuture(core::StateError(QStringLiteral("This round no longer exists.")));
    };
}

// The screens the shell shows; each screen library adds its own here as it arrives.
shell::ShellScreens workspaceScreens(const StartupOptions& options)
{
    const reports::ReportServices services = reportServices(options);
    shell::ShellScreens screens;
    // The tournaments list tells under its header of a storage notice and of tournaments the last
    // load left as stored.
    screens::installTournamentSetupScreens(screens, [](shell::ShellHost& shell) -> QWidget* {
        auto* summary = new WorkspaceSummaryView(shell.controller());
        summary->setCompact(true);
        return summary;
    });
    screens::RoundsSection::Reports pairings;
    pairings.save = pairingsReport([services](const core::Tournament& tournament, const core::Round& round) {
        return reports::savePairingsPdf(services, tournament, round);
    });
    pairings.print = pairingsReport([services](const core::Tournament& tournament, const core::Round& round) {
        return reports::printPairings(services, tournament, round);
    });
    screens::installRoundsScreens(screens, pairings);
    screens::installGroupScreens(screens);
    screens::StandingsScreensOptions standings;
    standings.saveStandingsPdf = [services](const core::Tournament& tournament) {
        return reports::saveStandingsPdf(services, tournament);
    };
    standings.printStandings = [services](const core::Tournament& tournament) {
        return reports::printStandings(services, tournament);
    };
    standings.saveCrossTablePdf = [services](const core::Tournament& tournament) {
        return reports::saveCrossTablePdf(services, tournament);
    };
    standings.printCrossTable = [services](const core::Tournament& tournament) {
        return reports::printCrossTable(services, tournament);
    };
    screens::installStandingsScreens(screens, standings);
    screens::installTournamentImportScreens(screens);
    screens::ReportsSectionOptions reportsSection;
    reportsSection.reports = services;
    reportsSection.publicPagePanel = publishing::createSelectedPublicPagePanel;
    publishing::installPublishingScreens(screens);
    screens::installExportTiles(screens, screens::desktopFileDialogs(), reportsSection);
    players::fide::installFideScreens(screens);
    // The player screens after the FIDE screens: their library section replaces the FIDE-only one,
    // and the FIDE search, player page and linking plug into them.
    players::PlayersScreensOptions playerScreens;
    playerScreens.fide.searchPanel = [](shell::ShellHost& shell, const QSet<QString>&) -> QWidget* {
        return players::fide::createFideDatabaseTab(shell);
    };
    playerScreens.fide.pickFidePlayer = [](shell::ShellHost& shell, const QString& query) {
        return players::fide::openFindFidePlayerPage(shell, query);
    };
    playerScreens.payments = [](const store::WorkspaceController& controller, const core::Tournament& tournament) {
        return finance::EntryFeeStandings(tournament, controller.series(), controller.tournaments()).paymentStatuses();
    };
    // The invoice screens plug in here: both the Players rows and the finance pages open a new
    // invoice for an entrant through this one hook.
    finance::invoices::InvoiceScreenOptions invoices;
    invoices.reports = services;
    screens::FinanceScreensOptions financeScreens;
    financeScreens.newInvoice =
        [invoices](shell::ShellHost& shell, const QString& tournamentId, const QString& playerId) {
            return finance::invoices::openInvoiceEditor(shell, invoices, tournamentId, playerId).then([] {
                return QVariant();
            });
        };
    financeScreens.invoices = [invoices](shell::ShellHost& shell, const QString& tournamentId) {
        return finance::invoices::openInvoicesList(shell, invoices, tournamentId).then([] { return QVariant(); });
    };
    playerScreens.newInvoice = [open = financeScreens.newInvoice](shell::ShellHost& shell,
                                                                  const core::TournamentPlayer& entrant) {
        const core::Tournament* tournament = shell.controller().selectedTournament();
        open(shell, tournament ? tournament->id : QString(), entrant.directoryId);
    };
    players::installPlayersScreens(screens, std::move(playerScreens));
    screens::installFinanceScreens(screens, std::move(financeScreens));
    // The calendar section and the Schedule page that the Finance section's menu opens ("/schedule").
    screens::installCalendarScreens(screens);
    admin::installAdminScreens(screens);
    finance::invoices::installInvoiceScreens(screens, invoices);
    series::installSeriesScreens(screens);
    teams::TeamScreenServices teamServices;
    teamServices.reports = services;
    teams::installTeamScreens(screens, std::move(teamServices));
    screens.setPage(QStringLiteral("/licenses"), [](shell::ShellHost& shell, const QString&) -> QWidget* {
        auto* page = new LicencesPage;
        QObject::connect(
            page, &LicencesPage::closeRequested, shell.widget(), [&shell, page] { shell.closePage(page); });
        return page;
    });
    screens.linkedPlayerChecks =
        [](store::WorkspaceController& controller) -> std::unique_ptr<shell::LinkedPlayerChecks> {
        return std::make_unique<LinkedFideChecks>(controller);
    };
    return screens;
}

shell::ShellPlatform shellPlatform(const StartupOptions& options)
{
    shell::ShellPlatform platform;
    platform.openUrl = options.openUrl;
    platform.prefersDark = options.prefersDark;
    platform.reduceMotion = [] {
        return theme::reduceMotion();
    };
    const QString assets = options.assetsFolder;
    platform.icon = [assets](const QString& name) {
        if (name == u"brand") {
            return QIcon(assets + QStringLiteral("/brand/brevanto.svg"));
        }
        return shell::shellIcon(assets, name);
    };
    platform.flag = [assets](const QString& federation) {
        return shell::federationFlagIcon(assets, federation);
    };
    platform.websiteAddress = options.websiteAddress;
    platform.copyText = [](const QString& text) {
        return platform::SystemClipboard().setText(text);
    };
    platform.readAsset = [assets](const QString& key) {
        return shell::readAssetFile(assets, key);
    };
    return platform;
}

QWidget* openWorkspace(const StartupOptions& options)
{
    StepTrace trace;
    auto workspace = std::make_unique<Workspace>();
    // The address check is pure; done first, a failing build setting never creates the file.
    store::normalizeServiceBaseUrl(options.serviceAddress);
    workspace->database = openWorkspaceDatabase(options.applicationSupportFolder());
    trace.step("database opened");
    workspace->repository = std::make_unique<store::WorkspaceRepository>(*workspace->database);
    workspace->secureStore = options.secureStore();
    workspace->controller = std::make_unique<store::WorkspaceController>(
        *workspace->repository, *workspace->secureStore, options.serviceAddress);
    pairing::installPairingEngines(*workspace->controller);
    publishing::installPublicationController(*workspace->controller);
    workspace->controller->setLinkedFideCheckStarter(players::fide::checkLinkedFidePlayers);
    await(workspace->controller->loadState());
    trace.step("workspace loaded");
    theme::registerFontAssets(options.assetsFolder);
    kit::setAssetsFolder(options.assetsFolder);
    workspace->themes = std::make_unique<theme::ThemeController>(*workspace->controller, options.prefersDark);
    options.watchPreference(workspace->themes.get(),
                            [themes = workspace->themes.get()] { themes->desktopPreferenceChanged(); });
    trace.step("theme installed");

    auto* view = new shell::WorkspaceShell(*workspace->controller, workspaceScreens(options), shellPlatform(options));
    workspace->themes->setWindow(view);
    workspace.release()->setParent(view);
    trace.step("root view built");
    return view;
}

} // namespace

StartupOptions StartupOptions::defaults()
{
    StartupOptions options;
    options.applicationSupportFolder = [] {
        return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    };
    options.serviceAddress = store::serviceUrl();
    options.secureStore = [] {
        return std::make_unique<platform::KeychainSecureStore>();
    };
    options.assetsFolder = applicationAssetsFolder();
    return options;
}

std::unique_ptr<store::DocumentDb> openWorkspaceDatabase(const QString& applicationSupportFolder)
{
    if (applicationSupportFolder.isEmpty()) {
        throw core::LoadError(QStringLiteral("The application-support folder is unknown."));
    }
    if (!QDir().mkpath(applicationSupportFolder)) {
        throw core::LoadError(
            QStringLiteral("Cannot create the folder %1.").arg(QDir::toNativeSeparators(applicationSupportFolder)));
    }
    return store::DocumentDb::open(QDir(applicationSupportFolder).filePath(QStringLiteral("brevanto.db")));
}

QWidget* createRootView(Host& host)
{
    // An address given for this run is checked before anything opens: whoever set it reads on the
    // terminal why it was refused, and no workspace is ever shown against a service it was not
    // meant for.
    if (const std::optional<QString> address = store::serviceUrlFromEnvironment()) {
        try {
            store::normalizeServiceBaseUrl(*address);
        } catch (const core::Error& error) {
            std::fprintf(stderr, "brevanto: BREVANTO_SERVICE_URL: %s\n", qPrintable(error.message()));
            return nullptr;
        }
    }
    StartupOptions options = StartupOptions::defaults();
    options.prefersDark = [&host] {
        return host.prefersDarkAppearance();
    };
    options.openUrl = [&host](const QUrl& url) {
        return host.openUrl(url);
    };
    options.watchPreference = [&host](QObject* context, std::function<void()> changed) {
        host.addAppearanceListener(context, [changed = std::move(changed)](bool) { changed(); });
    };
    return createRootView(options);
}

QWidget* createRootView(const StartupOptions& options)
{
    // Nothing is read here: the licences page asks the registry when it is shown.
    registerLicenceNotices(options.assetsFolder);
    try {
        return openWorkspace(options);
    } catch (const core::Error& error) {
        return new StorageErrorPage(error.message());
    } catch (const std::exception& error) {
        return new StorageErrorPage(QString::fromUtf8(error.what()));
    }
}

} // namespace bv::app
