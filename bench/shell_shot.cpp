// Not a benchmark: renders the application's window at a given size into a PNG, for looking at
// layouts the runner's fixed first window size does not show (compact widths).
// Usage: bench_shell_shot <application-support folder> <out.png> <width> <height> [palette]
// With "palette" the global search is open, showing what the empty query offers.
#include "app/root_view.h"
#include "platform/memory_secure_store.h"
#include "shell/workspace_shell.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s <folder> <out.png> <width> <height> [palette]\n", argv[0]);
        return 2;
    }
    QApplication application(argc, argv);
    bv::app::StartupOptions options = bv::app::StartupOptions::defaults();
    const QString folder = QString::fromLocal8Bit(argv[1]);
    options.applicationSupportFolder = [folder] { return folder; };
    options.secureStore = [] { return std::make_unique<bv::platform::MemorySecureStore>(); };
    options.assetsFolder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/data/assets"));
    QWidget* view = bv::app::createRootView(options);
    view->resize(QString::fromLocal8Bit(argv[3]).toInt(), QString::fromLocal8Bit(argv[4]).toInt());
    view->show();
    const bool palette = argc > 5 && QString::fromLocal8Bit(argv[5]) == u"palette";
    const QString out = QString::fromLocal8Bit(argv[2]);
    QTimer::singleShot(300, [view, palette, out] {
        if (auto* shell = qobject_cast<bv::shell::WorkspaceShell*>(view); shell && palette) {
            shell->openSearch();
        }
        QTimer::singleShot(300, [view, out] {
            view->grab().save(out);
            QApplication::quit();
        });
    });
    const int status = QApplication::exec();
    delete view;
    return status;
}
