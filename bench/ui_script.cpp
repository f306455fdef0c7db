// Not a benchmark: drives the application's window the way a person would and saves what it shows,
// for looking at screens in states that take several steps to reach. Usage:
//   bench_ui_script <application-support folder> <width> <height> STEP...
// Steps, run in order once the window is shown:
//   click:<object name>        clicks the visible widget of that name (the first one found)
//   type:<object name>=<text>  replaces the text of that line edit, typed key by key (ASCII)
//   wait:<ms>                  lets the event loop run
//   shot:<file.png>            saves the window (an open dialog as <file>-dialog.png, an open popup
//                              such as a date field's calendar as <file>-popup.png)
//   resize:<w>x<h>             resizes the window
//   scroll:<object name>=<px>  scrolls that scroll area (a list, a page) to the offset, as the wheel would
//   hscroll:<object name>=<px> the same sideways; "end" scrolls to the right end
//   key:<key>[*<count>]        presses the key ("Tab", "Shift+Tab", "Space", "Ctrl+P") on the widget with
//                              the focus, count times, and prints the object name of the widget that has
//                              it afterwards
//   focus:<object name>        gives that widget the keyboard focus, as the Tab key would
//   focused:                   prints the object name of the focused widget and its ancestors
//   textscale:<factor>         changes the text size while the window runs (1, 1.5)
// A step that finds no widget stops the run with exit code 1. BV_SHOT_DARK=1 shows the dark theme.
#include "app/root_view.h"
#include "bench/picture_file.h"
#include "platform/memory_secure_store.h"
#include "shell/theme/display_settings.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QKeySequence>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

QWidget* visibleWidget(QWidget* root, const QString& name)
{
    const QList<QWidget*> found = root->findChildren<QWidget*>(name);
    for (QWidget* widget : found) {
        if (widget->isVisible()) {
            return widget;
        }
    }
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <folder> <width> <height> STEP...\n", argv[0]);
        return 2;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brevanto"));
    bv::app::StartupOptions options = bv::app::StartupOptions::defaults();
    const QString folder = QString::fromLocal8Bit(argv[1]);
    options.applicationSupportFolder = [folder] {
        return folder;
    };
    options.secureStore = [] {
        return std::make_unique<bv::platform::MemorySecureStore>();
    };
    options.assetsFolder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/data/assets"));
    if (qEnvironmentVariableIntValue("BV_SHOT_DARK") == 1) {
        options.prefersDark = [] {
            return true;
        };
    }
    QWidget* view = bv::app::createRootView(options);
    view->resize(QString::fromLocal8Bit(argv[2]).toInt(), QString::fromLocal8Bit(argv[3]).toInt());
    view->show();
    if (!QTest::qWaitForWindowExposed(view)) {
        std::fprintf(stderr, "the window was not shown\n");
        return 1;
    }
    QTest::qWait(300);
    for (int i = 4; i < argc; ++i) {
        const QString step = QString::fromLocal8Bit(argv[i]);
        const QString kind = step.section(u':', 0, 0);
        const QString value = step.section(u':', 1);
        if (kind == u"wait") {
            QTest::qWait(value.toInt());
        } else if (kind == u"shot") {
            QTest::qWait(50);
            bv::bench::savePicture(view->grab(), value);
            std::printf("wrote %s\n", qPrintable(value));
            // A dialog open over the window is a window of its own: saved beside it.
            if (QWidget* dialog = QApplication::activeModalWidget(); dialog && dialog != view) {
                const QString beside = QString(value).replace(QStringLiteral(".png"), QStringLiteral("-dialog.png"));
                bv::bench::savePicture(dialog->grab(), beside);
                std::printf("wrote %s\n", qPrintable(beside));
            }
            if (QWidget* popup = QApplication::activePopupWidget()) {
                const QString beside = QString(value).replace(QStringLiteral(".png"), QStringLiteral("-popup.png"));
                bv::bench::savePicture(popup->grab(), beside);
                std::printf("wrote %s\n", qPrintable(beside));
            }
        } else if (kind == u"resize") {
            view->resize(value.section(u'x', 0, 0).toInt(), value.section(u'x', 1, 1).toInt());
            QTest::qWait(200);
        } else if (kind == u"click") {
            QWidget* target = visibleWidget(view, value);
            if (target == nullptr) {
                std::fprintf(stderr, "no visible widget named %s\n", qPrintable(value));
                return 1;
            }
            QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
            QTest::qWait(150);
        } else if (kind == u"scroll") {
            auto* area = qobject_cast<QAbstractScrollArea*>(visibleWidget(view, value.section(u'=', 0, 0)));
            if (area == nullptr) {
                std::fprintf(stderr, "no visible scroll area named %s\n", qPrintable(value.section(u'=', 0, 0)));
                return 1;
            }
            area->verticalScrollBar()->setValue(value.section(u'=', 1).toInt());
            QTest::qWait(150);
        } else if (kind == u"hscroll") {
            auto* area = qobject_cast<QAbstractScrollArea*>(visibleWidget(view, value.section(u'=', 0, 0)));
            if (area == nullptr) {
                std::fprintf(stderr, "no visible scroll area named %s\n", qPrintable(value.section(u'=', 0, 0)));
                return 1;
            }
            QScrollBar* bar = area->horizontalScrollBar();
            const QString offset = value.section(u'=', 1);
            bar->setValue(offset == u"end" ? bar->maximum() : offset.toInt());
            QTest::qWait(150);
        } else if (kind == u"key") {
            const QKeyCombination key = QKeySequence::fromString(value.section(u'*', 0, 0))[0];
            const int count = value.contains(u'*') ? value.section(u'*', 1).toInt() : 1;
            for (int n = 0; n < count; ++n) {
                QWidget* focused = QApplication::focusWidget() ? QApplication::focusWidget() : view;
                QTest::keyClick(focused, key.key(), key.keyboardModifiers());
                QTest::qWait(120);
            }
            QWidget* now = QApplication::focusWidget();
            std::printf("focus %s\n", now ? qPrintable(now->objectName()) : "(none)");
        } else if (kind == u"focus") {
            QWidget* target = visibleWidget(view, value);
            if (target == nullptr) {
                std::fprintf(stderr, "no visible widget named %s\n", qPrintable(value));
                return 1;
            }
            target->setFocus(Qt::TabFocusReason);
            QTest::qWait(100);
        } else if (kind == u"focused") {
            QStringList path;
            for (QWidget* w = QApplication::focusWidget(); w != nullptr && w != view; w = w->parentWidget()) {
                path.append(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                      : w->objectName());
            }
            std::printf("focus: %s\n", qPrintable(path.join(QStringLiteral(" < "))));
        } else if (kind == u"textscale") {
            bv::theme::DisplaySettings::instance().setTextScale(value.toDouble());
            QTest::qWait(300);
        } else if (kind == u"type") {
            auto* edit = qobject_cast<QLineEdit*>(visibleWidget(view, value.section(u'=', 0, 0)));
            if (edit == nullptr) {
                std::fprintf(stderr, "no visible line edit named %s\n", qPrintable(value.section(u'=', 0, 0)));
                return 1;
            }
            edit->setFocus();
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Backspace);
            QTest::keyClicks(edit, value.section(u'=', 1));
            QTest::qWait(100);
        } else {
            std::fprintf(stderr, "unknown step %s\n", qPrintable(step));
            return 2;
        }
    }
    return 0;
}
