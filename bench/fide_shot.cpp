// Not a benchmark: renders the FIDE directory screens against the local stand-in of the service,
// for looking at them in both themes and at any size.
// Usage: bench_fide_shot <application-support folder> <out.png> <width> <height> <view> [dark]
// The view: "search" (the FIDE search with results), "player" (the FIDE player page of a generated
// player), "dialog" (the offline list dialog over the search), "empty" (a typed query), "library"
// (the player library section), "federation" (the federation filter's offers for a typed "ger").
// BV_SHOT_SWITCH="<theme> <text scale>" (e.g. "dark 1.5") switches the theme mode and the text size
// once the view is on show, the way the settings do while the program runs, before the picture.
#include "app/root_view.h"
#include "bench/picture_file.h"
#include "platform/memory_secure_store.h"
#include "players/fide/testing/fake_fide_service.h"
#include "shell/theme/display_settings.h"
#include "shell/workspace_layout.h"
#include "shell/workspace_shell.h"
#include "store/testing/fake_service.h"
#include "store/workspace_controller.h"
#include "bench/shot_switch.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 6) {
        std::fprintf(stderr, "usage: %s <folder> <out.png> <width> <height> <view> [dark]\n", argv[0]);
        return 2;
    }
    QApplication application(argc, argv);
    bv::store::testing::FakeService service;
    bv::players::fide::testing::FakeFideService fide(service);
    fide.setGeneratedPlayers(5000);
    bv::app::StartupOptions options = bv::app::StartupOptions::defaults();
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const bool dark = argc > 6 && QString::fromLocal8Bit(argv[6]) == u"dark";
    options.applicationSupportFolder = [folder] {
        return folder;
    };
    options.serviceAddress = service.baseUrl();
    options.prefersDark = [dark] {
        return dark;
    };
    options.secureStore = [] {
        return std::make_unique<bv::platform::MemorySecureStore>();
    };
    options.assetsFolder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/data/assets"));
    QWidget* view = bv::app::createRootView(options);
    view->resize(QString::fromLocal8Bit(argv[3]).toInt(), QString::fromLocal8Bit(argv[4]).toInt());
    view->show();
    const QString what = QString::fromLocal8Bit(argv[5]);
    const QString out = QString::fromLocal8Bit(argv[2]);
    QTimer::singleShot(300, [view, what] {
        auto* shell = qobject_cast<bv::shell::WorkspaceShell*>(view);
        if (shell == nullptr) {
            return;
        }
        if (what == u"library") {
            shell->selectSection(bv::shell::section::PlayerLibrary);
            return;
        }
        if (what == u"player") {
            shell->pushRoute(QStringLiteral("/fide/100021"));
            return;
        }
        shell->pushRoute(QStringLiteral("/fide/select"));
        QTimer::singleShot(400, [view, what] {
            if (what == u"empty") {
                if (auto* field = view->findChild<QLineEdit*>(QStringLiteral("fideSearchField"))) {
                    field->setText(QStringLiteral("Zzyzx"));
                    emit field->textEdited(field->text());
                }
            } else if (what == u"federation") {
                if (auto* field = view->findChild<QLineEdit*>(QStringLiteral("fideFederationField"))) {
                    field->setFocus(Qt::TabFocusReason);
                    QTest::keyClicks(field, QStringLiteral("ger"));
                }
            } else if (what == u"dialog") {
                if (auto* button = view->findChild<QAbstractButton*>(QStringLiteral("offlineListButton"))) {
                    button->click();
                }
            }
        });
    });
    const auto picture = [view, out] {
        QImage image = view->grab().toImage();
        // A dialog is a window of its own: drawn over the window's picture where it stands.
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QDialog*>(top); dialog != nullptr && dialog->isVisible()) {
                QPainter painter(&image);
                const QPoint at = view->mapFromGlobal(dialog->mapToGlobal(QPoint(0, 0)));
                painter.fillRect(image.rect(), QColor(0, 0, 0, 90));
                painter.drawPixmap(at.x() < 0 ? (image.width() - dialog->width()) / 2 : at.x(),
                                   at.y() < 0 ? (image.height() - dialog->height()) / 2 : at.y(),
                                   dialog->grab());
            }
        }
        bv::bench::savePicture(image, out);
        QApplication::quit();
    };
    bv::bench::pictureSoon(view, picture);
    const int status = QApplication::exec();
    delete view;
    return status;
}
