#pragma once

#include "core/tournament.h"
#include "players/fide/fide_directory_client.h"
#include "players/fide/testing/fake_fide_service.h"
#include "screens/fide/fide_screens.h"
#include "shell/testing/shell_window_fixture.h"
#include "store/testing/fake_service.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace bv::players::fide::testing {

// Test seam: the workspace shell with the FIDE screens over a real controller and database, whose
// service is the local stand-in answering the fide/ endpoints; the browser is a recorder.
class FideShellFixture : public shell::testing::ShellWindowFixture
{
protected:
    FideShellFixture()
        : fide(service)
    {
        fide.setGeneratedPlayers(500);
    }

    // Dialogs first, then the shell and the controller, all before the local service goes.
    ~FideShellFixture() override
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top != shell.get() && top->isWindow() && top->isVisible()) {
                top->close();
            }
        }
        closeWindow();
    }

    void start(QList<core::Tournament> tournaments = {}, QSize size = QSize(1280, 800))
    {
        ASSERT_NO_FATAL_FAILURE(openWindow(std::move(tournaments), size));
    }

    QString serviceUrl() const override { return service.baseUrl(); }

    void afterLoad(store::WorkspaceController& workspace, const QList<core::Tournament>&) override
    {
        fideDirectory(workspace).setTimeLimit(std::chrono::milliseconds(3000));
    }

    void installWindowScreens(shell::ShellScreens& screens) override { installFideScreens(screens); }

    bool openInBrowser(const QUrl& url) override
    {
        opened.append(url);
        return browserWorks;
    }

    // A visible top-level window (a dialog) of that name, or null.
    template <typename T = QWidget>
    static T* window(const QString& name)
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->objectName() == name && top->isVisible()) {
                return qobject_cast<T*>(top);
            }
        }
        return nullptr;
    }

    store::testing::FakeService service;
    FakeFideService fide;
    QList<QUrl> opened;
    bool browserWorks = true;
};

} // namespace bv::players::fide::testing
