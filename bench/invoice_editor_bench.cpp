// The invoice editor of the running application with a draft of 100 lines (the most an invoice
// takes), the items section open: one keystroke in a line's description, handled, laid out and
// painted, must stay within a frame of 60 per second (16 ms). Each keystroke alternately types a
// letter and takes it away again, so the line keeps its length. Prints the median and the slowest
// of the timed keystrokes beside the goal; exits non-zero when the editor cannot be opened.
#include "app/root_view.h"
#include "core/testing/tournament_fixtures.h"
#include "finance/invoices/testing/invoice_fixtures.h"
#include "platform/memory_secure_store.h"
#include "screens/invoices/invoice_editor.h"
#include "screens/invoices/invoice_pages.h"
#include "shell/workspace_shell.h"
#include "store/document_db.h"
#include "store/testing/event_loop_waits.h"
#include "store/testing/fake_service.h"
#include "store/workspace_controller.h"
#include "store/workspace_repository.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using namespace bv::finance::invoices;

constexpr int lineCount = 100;
constexpr int keystrokes = 201;
constexpr double goalMs = 16.0;

// Runs the event loop for a while, so that what the page started (its load, its layout) is done.
void spin(int ms)
{
    QTest::qWait(ms);
}

// The keystroke's frame: its event handled, the posted layout and paint requests run.
void settleFrame()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    bv::store::testing::FakeService service;
    QTemporaryDir folder;

    bv::core::Tournament tournament = bv::core::fixtures::makeTournament(6, 0);
    tournament.name = QStringLiteral("Spring Open");
    {
        auto db = bv::store::DocumentDb::open(QDir(folder.path()).filePath(QStringLiteral("brevanto.db")));
        bv::store::WorkspaceRepository repository(*db);
        QList<bv::core::Tournament> batch{tournament};
        repository.saveTournaments(batch);
    }
    bv::app::StartupOptions options = bv::app::StartupOptions::defaults();
    options.applicationSupportFolder = [path = folder.path()] {
        return path;
    };
    options.secureStore = [] {
        return std::make_unique<bv::platform::MemorySecureStore>();
    };
    options.assetsFolder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/data/assets"));
    options.serviceAddress = service.baseUrl();
    options.prefersDark = [] {
        return false;
    };
    QWidget* view = bv::app::createRootView(options);
    auto* shell = qobject_cast<bv::shell::WorkspaceShell*>(view);
    if (!shell) {
        std::fprintf(stderr, "the workspace did not open\n");
        return 1;
    }
    bv::store::WorkspaceController& controller = shell->controller();
    controller.selectTournament(tournament.id);
    view->resize(1280, 900);
    view->show();
    spin(200);
    const bv::core::Tournament* listed = controller.selectedTournament();
    if (!listed) {
        std::fprintf(stderr, "no tournament\n");
        return 1;
    }

    bv::finance::InvoiceDraft draft = testing::draft(1, listed->id);
    draft.playerId = listed->players[0].directoryId;
    draft.lines.clear();
    for (int i = 1; i <= lineCount; ++i) {
        draft.lines.append(testing::line(QStringLiteral("Entry fee · group %1").arg(i), 1270 + i, 1 + i % 3, 27));
    }
    InvoiceScreenOptions invoiceOptions;
    invoiceOptions.reports.assetsFolder = options.assetsFolder;
    openInvoiceEditor(*shell, invoiceOptions, listed->id, draft.playerId, draft);
    InvoiceEditor* editor = nullptr;
    bv::store::testing::spinUntil([&] {
        for (auto* page : view->findChildren<InvoiceEditor*>(QStringLiteral("invoiceEditor"))) {
            if (page->isVisible() && page->isLoaded()) {
                editor = page;
            }
        }
        return editor != nullptr;
    });
    if (!editor || editor->fields().rows.size() != lineCount) {
        std::fprintf(stderr, "the editor did not open with %d lines\n", lineCount);
        return 1;
    }
    if (auto* header = editor->findChild<QAbstractButton*>(QStringLiteral("itemsSection-header"))) {
        header->click();
    }
    spin(200);
    // A line in the middle of the list, brought into view as a user scrolling to it would.
    QWidget* middle = editor->findChild<QWidget*>(QStringLiteral("line-%1").arg(lineCount / 2));
    auto* description = middle ? middle->findChild<QLineEdit*>(QStringLiteral("lineDescription")) : nullptr;
    if (!description || !description->isVisible()) {
        std::fprintf(stderr, "the line's description is not shown\n");
        return 1;
    }
    for (QWidget* w = description->parentWidget(); w; w = w->parentWidget()) {
        if (auto* scroll = qobject_cast<QScrollArea*>(w)) {
            scroll->ensureWidgetVisible(description);
            break;
        }
    }
    description->setFocus(Qt::OtherFocusReason);
    description->end(false);
    spin(200);

    const QString before = editor->fields().rows[lineCount / 2 - 1].description;
    std::vector<double> times;
    times.reserve(keystrokes);
    for (int i = 0; i < keystrokes; ++i) {
        QElapsedTimer clock;
        clock.start();
        if (i % 2 == 0) {
            QTest::keyClick(description, Qt::Key_X);
        } else {
            QTest::keyClick(description, Qt::Key_Backspace);
        }
        settleFrame();
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    if (editor->fields().rows[lineCount / 2 - 1].description != before + QLatin1Char('x')) {
        std::fprintf(stderr, "the keystrokes did not reach the line\n");
        return 1;
    }
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    std::printf("%-40s %10s %10s %10s %8s\n", "case", "median", "slowest", "goal", "");
    std::printf("%-40s %7.2f ms %7.2f ms %7s ms %8s\n",
                "keystroke in a line of 100",
                median,
                times.back(),
                "< 16",
                median < goalMs ? "met" : "MISSED");
    delete view;
    return 0;
}
