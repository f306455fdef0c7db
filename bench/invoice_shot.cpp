// Not a benchmark: renders the invoice pages of the running application against the local test
// service into PNG files, for looking at them by hand: the invoices list, the editor with three lines
// at two tax rates, the review dialog, an issued invoice, its cancellation invoice and the billing
// profile, wide and compact.
// Usage: bench_invoice_shot <out folder> [dark] [scale]   (scale: the text scale, such as 1.5)
// BV_SHOT_SWITCH="<theme> <text scale>" (e.g. "dark 1.5") switches the theme mode and the text size
// while each page is on show, the way the settings do while the program runs, before its picture,
// and back after it, so that every page is built in the theme of the arguments.
#include "app/root_view.h"
#include "bench/picture_file.h"
#include "bench/shot_switch.h"
#include "core/testing/tournament_fixtures.h"
#include "finance/invoices/invoice_service.h"
#include "finance/invoices/testing/invoice_fixtures.h"
#include "platform/memory_secure_store.h"
#include "screens/invoices/invoice_editor.h"
#include "screens/invoices/invoice_pages.h"
#include "screens/invoices/invoice_review_dialog.h"
#include "screens/invoices/issued_invoice_screen.h"
#include "shell/theme/display_settings.h"
#include "shell/workspace_shell.h"
#include "store/account_client.h"
#include "store/account_session.h"
#include "store/document_db.h"
#include "store/testing/fake_service.h"
#include "store/workspace_controller.h"
#include "store/workspace_repository.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

using namespace bv::finance::invoices;

// Runs a nested event loop, so timers, painting and replies go on during the wait. A plain sleep
// would hold them all up.
void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Polls every 20 ms and gives up after about ms milliseconds. A condition that already holds
// returns at once without running any events. The condition is called again for the result, so it
// must bear repeated calls; the callers here use it to store the widget they wait for.
bool spinUntil(const std::function<bool()>& done, int ms = 8000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) {
        spin(20);
    }
    return done();
}

// The theme mode and text size of the arguments, and those BV_SHOT_SWITCH names.
struct Looks
{
    // Not owned, and null until main fills it in. setLook uses it unchecked, so no picture may be
    // taken before then.
    bv::store::WorkspaceController* controller = nullptr;
    bool dark = false;
    double scale = 1.0;
};

// The one shared copy: main writes it once, and picture reads it to go back to the look of the
// arguments.
Looks& looks()
{
    static Looks current;
    return current;
}

// The theme goes through the workspace's controller, the text size through the application-wide
// display settings, so open dialogs are rescaled as well as the main window.
void setLook(bool dark, double scale)
{
    looks().controller->setThemeMode(dark ? bv::store::ThemeMode::dark : bv::store::ThemeMode::light);
    bv::theme::DisplaySettings::instance().setOverrides(scale, std::nullopt);
}

// A picture of widget, switched to the BV_SHOT_SWITCH look while on show when one is given.
void picture(QWidget* widget, const QString& folder, const QString& name)
{
    const std::optional<bv::bench::ShotSwitch> change = bv::bench::shotSwitch();
    if (change) {
        // The switch comes after the widget is built and shown, so the picture tells whether a
        // live page follows the change. The wait lets the new style and layout settle before the
        // grab.
        setLook(change->dark, change->textScale);
        spin(400);
    }
    bv::bench::savePicture(widget->grab(), QDir(folder).filePath(name + QStringLiteral(".png")));
    std::printf("wrote %s.png\n", name.toLocal8Bit().constData());
    if (change) {
        setLook(looks().dark, looks().scale);
        spin(200);
    }
}

// Resizes the window and pictures it. The new size stays in force afterwards, so the caller sets
// it back where the next step needs another.
void shoot(QWidget* view, const QString& folder, const QString& name, QSize size)
{
    if (view->layout()) {
        // A layout normally imposes its own minimum size on the window. Without lifting that
        // first, the cleared minimum could be put back and the compact widths, such as 420, would
        // come out wider.
        view->layout()->setSizeConstraint(QLayout::SetNoConstraint);
    }
    view->setMinimumSize(0, 0);
    view->resize(size);
    spin(400);
    picture(view, folder, name);
}

// Several open pages can hold widgets of the same object name, so the first one on show is taken
// and hidden ones are passed over. Returns null when none is visible.
template <typename T>
T* visible(QWidget* root, const QString& name)
{
    for (T* widget : root->findChildren<T*>(name)) {
        if (widget->isVisible()) {
            return widget;
        }
    }
    return nullptr;
}

// QLineEdit sends textEdited only for a user's typing, not for setText, so it is emitted by hand
// for code that listens to edits. A field that is absent or hidden is skipped silently.
void typeInto(QWidget* root, const QString& name, const QString& text)
{
    if (auto* edit = visible<QLineEdit>(root, name)) {
        edit->setText(text);
        emit edit->textEdited(text);
    }
}

// Goes through click(), so a disabled button does nothing, as with a real press.
void press(QWidget* root, const QString& name)
{
    if (auto* button = visible<QAbstractButton>(root, name)) {
        button->click();
    }
}

// A dialog is a window of its own, so it is looked for by type among the application's top-level
// widgets. Null means that none is on show yet.
template <typename Dialog>
Dialog* shownDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<Dialog*>(widget); dialog && dialog->isVisible()) {
            return dialog;
        }
    }
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <out folder> [dark] [scale]\n", argv[0]);
        return 2;
    }
    QApplication application(argc, argv);
    const QString out = QString::fromLocal8Bit(argv[1]);
    // The arguments go by position: a scale is read only from the third place, so a light run at
    // 1.5 still needs a word such as "light" before it.
    const bool dark = argc > 2 && QByteArray(argv[2]) == "dark";
    const double scale = argc > 3 ? QString::fromLocal8Bit(argv[3]).toDouble() : 1.0;
    QDir().mkpath(out);
    bv::store::testing::FakeService service;
    const QString email = QStringLiteral("ada@example.com");
    service.addAccount(email, QStringLiteral("correct horse battery"));
    service.setBilling(email, testing::seller().toJson());
    QTemporaryDir folder;

    bv::core::Tournament tournament = bv::core::fixtures::makeTournament(6, 0);
    tournament.name = QStringLiteral("Spring Open");
    tournament.players[0].name = QString::fromUtf8("Erdős Pál");
    tournament.players[0].club = QStringLiteral("Vasas SC");
    bv::core::EventOperations operations;
    operations.fees.emplace().fixed = 2500;
    tournament.operations = operations;
    {
        // The block closes the database at its end, before the application is started on the same
        // folder and finds the tournament there.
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
    options.prefersDark = [dark] {
        return dark;
    };
    // The text size before the window: every screen is built at it.
    if (scale != 1.0) {
        bv::theme::DisplaySettings::instance().setOverrides(scale, std::nullopt);
    }
    QWidget* view = bv::app::createRootView(options);
    auto* shell = qobject_cast<bv::shell::WorkspaceShell*>(view);
    if (!shell) {
        std::fprintf(stderr, "the workspace did not open\n");
        return 1;
    }
    bv::store::WorkspaceController& controller = shell->controller();
    // Must come before the first picture, which returns to these values after a switch.
    looks() = Looks{&controller, dark, scale};
    controller.selectTournament(tournament.id);
    view->resize(1280, 900);
    view->show();
    spin(300);
    // Signing in is asynchronous, and a sync may follow it. Both are waited for, so that the
    // invoices are issued from a signed-in session and the pages are not pictured in the middle of
    // a sync.
    auto signIn = controller.accountClient().signInWithPassword(email, QStringLiteral("correct horse battery"));
    spinUntil([&] { return signIn.isFinished(); });
    spinUntil([&] { return !controller.session().syncRunning(); });
    // Keeps runs with different looks apart in one folder: dark at 1.5 gives
    // editor-wide-dark-1.5x.png, light at 1 gives editor-wide-light.png.
    const QString suffix =
        QString::fromLatin1(dark ? "-dark" : "-light") + (scale != 1.0 ? QStringLiteral("-%1x").arg(scale) : QString());
    const bv::core::Tournament* listed = controller.selectedTournament();
    if (!listed) {
        std::fprintf(stderr, "no tournament\n");
        return 1;
    }

    InvoiceScreenOptions invoiceOptions;
    invoiceOptions.reports.assetsFolder = options.assetsFolder;
    // An earlier invoice and its cancellation, for the list.
    const InvoiceService invoices(controller.session());
    // Made out to the second player, while the editor below is opened for the first, so the list
    // shows two buyers.
    bv::finance::InvoiceDraft earlier = testing::draft(77, listed->id);
    earlier.playerId = listed->players[1].directoryId;
    earlier.buyer.name = listed->players[1].name;
    auto issuedEarlier = invoices.issueInvoice(earlier);
    spinUntil([&] { return issuedEarlier.isFinished(); });

    // The editor with three lines at two tax rates.
    openInvoiceEditor(*shell, invoiceOptions, listed->id, listed->players[0].directoryId);
    InvoiceEditor* editor = nullptr;
    // The condition also stores the page it finds. Being visible is not enough: fields are filled
    // in only once the page reports itself loaded.
    spinUntil(
        [&] { return (editor = visible<InvoiceEditor>(view, QStringLiteral("invoiceEditor"))) && editor->isLoaded(); });
    if (!editor) {
        std::fprintf(stderr, "the editor did not open\n");
        return 1;
    }
    typeInto(editor, QStringLiteral("buyerName"), QString::fromUtf8("Erdős Pál"));
    // The items section has to be opened before its fields are filled, because typeInto reaches
    // only visible ones.
    press(editor, QStringLiteral("itemsSection-header"));
    editor->addInvoiceLine();
    editor->addInvoiceLine();
    spin(100);
    // Lines are found by key, counted from 1. The key 1 line is the one the editor opened with,
    // and the two added above are 2 and 3.
    const auto line = [&](int key) {
        return editor->findChild<QWidget*>(QStringLiteral("line-%1").arg(key));
    };
    // Only the rate is typed here; the line keeps the description and amount it opened with. The
    // rates 27, 5 and 27 give the two tax rates.
    typeInto(line(1), QStringLiteral("lineVat"), QStringLiteral("27"));
    typeInto(line(2), QStringLiteral("lineDescription"), QStringLiteral("Rating fee"));
    typeInto(line(2), QStringLiteral("lineAmount"), QStringLiteral("10.00"));
    typeInto(line(2), QStringLiteral("lineVat"), QStringLiteral("5"));
    typeInto(line(3), QStringLiteral("lineDescription"), QStringLiteral("Lunch voucher"));
    typeInto(line(3), QStringLiteral("lineAmount"), QStringLiteral("6.35"));
    typeInto(line(3), QStringLiteral("lineQuantity"), QStringLiteral("2"));
    typeInto(line(3), QStringLiteral("lineVat"), QStringLiteral("27"));
    QPlainTextEdit* address = visible<QPlainTextEdit>(editor, QStringLiteral("buyerAddress"));
    if (address) {
        // setPlainText sends the edit's change signal itself, so nothing is emitted by hand as in
        // typeInto.
        address->setPlainText(QStringLiteral("Kossuth tér 3."));
    }
    // A grab holds only what fits in the window, so the heights are generous; the narrow layout
    // gets still more.
    shoot(view, out, QStringLiteral("editor-wide") + suffix, QSize(1280, 1900));
    shoot(view, out, QStringLiteral("editor-compact") + suffix, QSize(640, 2600));
    view->resize(1280, 900);
    spin(300);

    // The review dialog.
    editor->reviewAndIssueInvoice();
    InvoiceReviewDialog* review = nullptr;
    spinUntil([&] { return (review = shownDialog<InvoiceReviewDialog>()) != nullptr; });
    if (review) {
        spin(300);
        // Pictured without shoot, so the dialog keeps its own size.
        picture(review, out, QStringLiteral("review-dialog") + suffix);
        // Issues the invoice and is the last use of the dialog, which may be gone afterwards.
        press(review, QStringLiteral("reviewIssue"));
    }

    // The issued invoice, then its cancellation.
    IssuedInvoiceScreen* issued = nullptr;
    // If the review dialog never appeared, nothing was issued: this wait runs out, the block is
    // skipped and the list and billing pages are still pictured.
    spinUntil(
        [&] { return (issued = visible<IssuedInvoiceScreen>(view, QStringLiteral("issuedInvoicePage"))) != nullptr; });
    if (issued) {
        shoot(view, out, QStringLiteral("issued-wide") + suffix, QSize(1280, 800));
        shoot(view, out, QStringLiteral("issued-compact") + suffix, QSize(420, 800));
        view->resize(1280, 800);
        spin(200);
        typeInto(issued, QStringLiteral("cancellationReason"), QStringLiteral("Wrong buyer name"));
        issued->submitInvoiceCancellation();
        IssuedInvoiceScreen* cancellation = nullptr;
        spinUntil([&] {
            // Both pages have the same object name, so the cancellation is told from the original
            // by its pointer. Until it covers the original, the search keeps returning the
            // original and the wait goes on.
            cancellation = visible<IssuedInvoiceScreen>(view, QStringLiteral("issuedInvoicePage"));
            return cancellation && cancellation != issued;
        });
        shoot(view, out, QStringLiteral("cancellation-wide") + suffix, QSize(1280, 800));
        // Closing the cancellation uncovers the original invoice, now pictured in its cancelled
        // state. Only then is that page closed too.
        shell->closePage(cancellation);
        spin(300);
        shoot(view, out, QStringLiteral("cancelled-wide") + suffix, QSize(1280, 800));
        shell->closePage(issued);
        spin(300);
    }

    // The list, with what was issued.
    openInvoicesList(*shell, invoiceOptions, listed->id);
    // No loaded state is polled for the list or the billing profile, so a fixed wait gives their
    // contents time to arrive.
    spin(600);
    shoot(view, out, QStringLiteral("invoices-wide") + suffix, QSize(1280, 800));
    shoot(view, out, QStringLiteral("invoices-compact") + suffix, QSize(420, 800));

    openBillingProfile(*shell);
    spin(600);
    shoot(view, out, QStringLiteral("billing-wide") + suffix, QSize(1280, 900));
    shoot(view, out, QStringLiteral("billing-compact") + suffix, QSize(420, 1200));
    return 0;
}
