// Test seam: downloads the offline FIDE list of the service at argv[1] into the folder argv[2], as the
// program would, so that a test can kill the process in the middle of it.
#include "players/fide/fide_fetch.h"
#include "players/fide/offline_fide_list_controller.h"
#include "players/fide/offline_fide_storage.h"
#include "store/service_client.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 3) {
        std::fputs("usage: bv_fide_download_child <service address> <data folder>\n", stderr);
        return 2;
    }
    const QString baseUrl = arguments.at(1);
    bv::store::HttpClient http;
    bv::players::fide::OfflineFideStorage storage(arguments.at(2));
    bv::players::fide::OfflineFideListController controller(
        storage, [&](const QString& path, const bv::players::fide::FideQuery& query) {
            return bv::players::fide::fetchFideJson(http, baseUrl, path, query);
        });
    QFutureWatcher<void> watcher;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &app, [&] {
        app.exit(controller.errorText() ? 1 : 0);
    });
    watcher.setFuture(controller.downloadOfflineFideList());
    return app.exec();
}
