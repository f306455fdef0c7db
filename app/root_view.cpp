#include "app/root_view.h"

#include "app/storage_error_page.h"
#include "app/workspace_summary_view.h"
#include "core/errors.h"
#include "core/series.h"
#include "core/tournament.h"
#include "store/document_db.h"
#include "store/workspace_repository.h"

#include <QDir>
#include <QStandardPaths>

#include <exception>
#include <memory>

namespace bv::app {
namespace {

// The workspace database stays open for the whole run: the root view owns it.
class WorkspaceRoot final : public QObject
{
public:
    std::unique_ptr<store::DocumentDb> database;
};

std::unique_ptr<store::DocumentDb> openWorkspaceDatabase()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (folder.isEmpty()) {
        throw core::LoadError(QStringLiteral("The application-support folder is unknown."));
    }
    if (!QDir().mkpath(folder)) {
        throw core::LoadError(QStringLiteral("Cannot create the folder %1.").arg(QDir::toNativeSeparators(folder)));
    }
    return store::DocumentDb::open(QDir(folder).filePath(QStringLiteral("brevanto.db")));
}

QWidget* openWorkspace()
{
    auto root = std::make_unique<WorkspaceRoot>();
    root->database = openWorkspaceDatabase();
    const store::WorkspaceRepository repository(*root->database);
    const auto tournaments = repository.listTournaments();
    const auto players = repository.listDirectoryPlayers();
    const auto series = repository.listSeries();

    auto* view = new WorkspaceSummaryView();
    view->setCounts(static_cast<int>(tournaments.size()), static_cast<int>(players.size()),
                    static_cast<int>(series.size()));
    root.release()->setParent(view);
    return view;
}

} // namespace

QWidget* createRootView(Host& host)
{
    Q_UNUSED(host);
    try {
        return openWorkspace();
    } catch (const core::Error& error) {
        return new StorageErrorPage(error.message());
    } catch (const std::exception& error) {
        return new StorageErrorPage(QString::fromUtf8(error.what()));
    }
}

} // namespace bv::app
