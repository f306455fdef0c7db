/*
 * Tests printing against the scripted fake and against the real preview dialog. Both get the same
 * request, whose layout records the formats it is called with and refuses portrait A5, so the
 * tests can tell how often and for which paper the document was laid out. The dialog tests go
 * through a fixture that opens the preview and finds its parts; they then act on the dialog and
 * wait for the effect, since the dialog works through the event loop.
 */
#include "core/errors.h"
#include "platform/dialog_printing.h"
#include "platform/fake/fake_printing.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTest>
#include <QToolBar>
#include <QWidget>

#include <gtest/gtest.h>

namespace bv::platform {
namespace {

const QString TooSmall = QStringLiteral("Choose A4, Letter or larger paper.");

// One page of the paper's size; portrait A5 is too small for it.
class PaperDocument final : public PrintableDocument
{
public:
    explicit PaperDocument(QSizeF size)
        : m_size(size)
    {
    }
    int pageCount() const override { return 1; }
    QSizeF pageSize(int) const override { return m_size; }
    void paintPage(QPainter& painter, int) const override { painter.drawText(QPointF(10, 10), QStringLiteral("page")); }

private:
    QSizeF m_size;
};

// Margins are 20 mm on all sides. Formats are compared whole in the tests, so expected ones have
// to be built here too.
QPageLayout paper(QPageSize::PageSizeId id, QPageLayout::Orientation orientation = QPageLayout::Portrait)
{
    return QPageLayout(QPageSize(id), orientation, QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
}

// Counts its layouts and the papers they were for.
PrintRequest request(QList<QPageLayout>& laidOut)
{
    PrintRequest r;
    r.jobName = QStringLiteral("Open-standings.pdf");
    r.initialFormat = paper(QPageSize::A4);
    // Holds the list by reference: the caller's list must outlive the preview, which may still ask
    // for layouts after print has returned.
    r.layout = [&laidOut](const QPageLayout& format) -> std::shared_ptr<const PrintableDocument> {
        // Recorded before the paper is checked, so refused layouts count as well.
        laidOut.append(format);
        // Only portrait is refused, which lets a test turn the same A5 sheet to get from a failure
        // to a usable layout.
        if (format.pageSize().id() == QPageSize::A5 && format.orientation() == QPageLayout::Portrait) {
            throw core::RangeError(TooSmall);
        }
        // The full sheet including margins, in points and already turned: A4 gives about 595 by
        // 842 in portrait, and the two swapped in landscape.
        return std::make_shared<PaperDocument>(format.fullRect(QPageLayout::Point).size());
    };
    return r;
}

// Runs one scripted preview per case. With A5 and then A5 landscape picked, the layouts are A4, A5
// and A5 landscape, the sentences are empty, TooSmall and empty, and printing succeeds because the
// last layout did.
TEST(Printing, fakePreviewLaysOutForEveryPaperPickedAndPrintsOnTheLast)
{
    FakePrinting printing;
    QList<QPageLayout> laidOut;
    const QPageLayout a4 = paper(QPageSize::A4);
    const QPageLayout letter = paper(QPageSize::Letter);
    const QPageLayout a5 = paper(QPageSize::A5);
    const QPageLayout a5Landscape = paper(QPageSize::A5, QPageLayout::Landscape);
    const struct
    {
        const char* what;
        bool accept;
        QList<QPageLayout> picked;
        // Printed (true), cancelled (false), or refused with the sentence (none).
        std::optional<bool> result;
        // One entry per layout, starting with the initial A4; an empty string stands for a layout
        // that worked.
        QStringList shownErrors;
    } cases[] = {
        {"printed as it opened",
         true,
         {},
         true,
         {
             QString(),
         }},
        {"printed on Letter", true, {letter}, true, {QString(), QString()}},
        {"printed on too small paper", true, {letter, a5}, std::nullopt, {QString(), QString(), TooSmall}},
        {"too small paper turned", true, {a5, a5Landscape}, true, {QString(), TooSmall, QString()}},
        {"cancelled after a change", false, {letter}, false, {QString(), QString()}},
    };
    for (const auto& c : cases) {
        if (c.accept) {
            printing.queueAccept(c.picked);
        } else {
            printing.queueCancel(c.picked);
        }
        laidOut.clear();
        QFuture<bool> printed = printing.print(request(laidOut));
        // Fetched anew for each case, since the next print appends to the list and may move its
        // jobs.
        const FakePrinting::Job& job = printing.jobs().last();
        QList<QPageLayout> expected{a4};
        expected.append(c.picked);
        EXPECT_EQ(laidOut, expected) << c.what;
        ASSERT_EQ(job.layouts.size(), expected.size()) << c.what;
        QStringList shown;
        for (const FakePrinting::Layout& layout : job.layouts) {
            shown.append(layout.error);
            // A layout has either a document or a sentence, never both and never neither.
            EXPECT_EQ(layout.document == nullptr, !layout.error.isEmpty()) << c.what;
        }
        EXPECT_EQ(shown, c.shownErrors) << c.what;
        if (!c.result) {
            // Waiting on a failed future rethrows the layout's own exception, so its exact type
            // can be checked.
            EXPECT_THROW(printed.waitForFinished(), core::RangeError) << c.what;
            EXPECT_FALSE(job.document) << c.what;
            continue;
        }
        EXPECT_EQ(printed.result(), *c.result) << c.what;
        EXPECT_EQ(job.document != nullptr, *c.result) << c.what;
        if (*c.result) {
            EXPECT_EQ(job.chosenFormat, expected.last()) << c.what;
            EXPECT_EQ(job.document, job.layouts.last().document) << c.what;
        }
    }
    // No queued answer: the preview opens and is cancelled.
    laidOut.clear();
    EXPECT_FALSE(printing.print(request(laidOut)).result());
    // The initial format is laid out even though the preview is then cancelled.
    EXPECT_EQ(laidOut.size(), 1);
    EXPECT_EQ(printing.jobs().last().request.jobName, QStringLiteral("Open-standings.pdf"));
}

// Opens a preview over its own window and returns once the dialog is visible, or after 5 seconds
// with a failed expectation. The pointers stay null when something was not found, so tests assert
// them before use.
struct PreviewFixture
{
    explicit PreviewFixture(QSize windowSize = QSize(), const QPageLayout& initial = paper(QPageSize::A4))
    {
        // A default QSize is invalid, which leaves the window at its own size.
        if (windowSize.isValid()) {
            window.resize(windowSize);
        }
        window.show();
        PrintRequest r = request(laidOut);
        r.initialFormat = initial;
        printed = printing.print(std::move(r));
        const bool shown = QTest::qWaitFor(
            [&] {
                // Searched below the window, because the dialog is expected to be a child of the
                // parent given to DialogPrinting.
                dialog = window.findChild<QPrintPreviewDialog*>(QStringLiteral("printPreviewDialog"));
                return dialog != nullptr && dialog->isVisible();
            },
            5000);
        EXPECT_TRUE(shown);
        if (dialog) {
            preview = dialog->findChild<QPrintPreviewWidget*>();
            message = dialog->findChild<QLabel*>(QStringLiteral("printPreviewMessage"));
        }
    }

    // The preview's toolbar action with this text.
    QAction* action(const QString& text) const
    {
        // Compares with the English texts of Qt's actions; null when none matches.
        for (QAction* a : dialog->findChildren<QAction*>()) {
            if (a->text() == text) {
                return a;
            }
        }
        return nullptr;
    }

    // Declared before printing, which is constructed with its address.
    QWidget window;
    DialogPrinting printing{&window};
    QList<QPageLayout> laidOut;
    QFuture<bool> printed;
    QPrintPreviewDialog* dialog = nullptr;
    QPrintPreviewWidget* preview = nullptr;
    QLabel* message = nullptr;
};

TEST(Printing, printPreviewLaysOutAgainForOtherPaperAndShowsWhyPaperCannotBeUsed)
{
    PreviewFixture f;
    ASSERT_TRUE(f.dialog && f.preview && f.message);
    EXPECT_EQ(f.dialog->printer()->docName(), QStringLiteral("Open-standings.pdf"));
    // The page count turns 1 when the finished layout has reached the preview, so the number of
    // layouts is checked only after that.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.preview->pageCount() == 1; }, 5000));
    ASSERT_EQ(f.laidOut.size(), 1);
    EXPECT_EQ(f.laidOut[0].pageSize().id(), QPageSize::A4);
    EXPECT_FALSE(f.message->isVisible());

    // Other paper from the page setup: laid out again, and too small paper says so.
    f.dialog->printer()->setPageSize(QPageSize(QPageSize::A5));
    // Changing the printer alone does not repaint; this makes the preview ask for its pages again,
    // now on A5.
    f.preview->updatePreview();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.laidOut.size() == 2; }, 5000));
    EXPECT_EQ(f.laidOut[1].pageSize().id(), QPageSize::A5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.message->isVisible(); }, 5000));
    EXPECT_EQ(f.message->text(), TooSmall);
    // The sentence takes the place of the pages, so exactly one of the two widgets is visible.
    EXPECT_FALSE(f.preview->isVisible());

    // The same paper turned by the preview's own button is laid out for and shown.
    QAction* landscape = f.action(QStringLiteral("Landscape"));
    ASSERT_NE(landscape, nullptr);
    // Turns the printer's paper and refreshes the preview, which brings the third layout: A4, A5,
    // then A5 landscape.
    landscape->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.laidOut.size() == 3; }, 5000));
    EXPECT_EQ(f.laidOut[2].orientation(), QPageLayout::Landscape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.message->isVisible(); }, 5000));
    EXPECT_TRUE(f.preview->isVisible());
    EXPECT_EQ(f.preview->pageCount(), 1);

    f.dialog->reject();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.printed.isFinished(); }, 5000));
    // Rejecting completes the future with false even though a printable layout was on show.
    EXPECT_FALSE(f.printed.result());
}

// The layout the preview opens with failed on the worker: the preview shows its sentence without
// laying the document out again, and printing on that paper reports it.
TEST(Printing, printPreviewOpeningOnPaperThatCannotBeUsedLaysItOutOnce)
{
    PreviewFixture f(QSize(), paper(QPageSize::A5));
    ASSERT_TRUE(f.dialog && f.preview && f.message);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.message->isVisible(); }, 5000));
    EXPECT_EQ(f.message->text(), TooSmall);
    EXPECT_FALSE(f.preview->isVisible());
    EXPECT_EQ(f.laidOut.size(), 1);

    // Asks for the pages again on unchanged paper. The known failure has to be reused, which the
    // unchanged count of 1 at the end confirms.
    f.preview->updatePreview();
    // Accepting stands for printing on the refused paper: the future then fails with the layout's
    // error instead of giving false.
    f.dialog->accept();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.printed.isFinished(); }, 5000));
    EXPECT_THROW(f.printed.waitForFinished(), core::RangeError);
    EXPECT_EQ(f.laidOut.size(), 1);
}

TEST(Printing, printPreviewClosedPrintsNothing)
{
    PreviewFixture f;
    ASSERT_TRUE(f.dialog);
    EXPECT_FALSE(f.printed.isFinished());
    // Closing the window has to count as cancelling; otherwise the future would stay unfinished.
    f.dialog->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.printed.isFinished(); }, 5000));
    EXPECT_FALSE(f.printed.result());
    // The preview was laid out, nothing more.
    EXPECT_EQ(f.laidOut.size(), 1);
}

TEST(Printing, printPreviewShowsItsWholeToolbarOverASmallWindow)
{
    // The print button sits at the toolbar's end: at Qt's own size for the dialog it was hidden
    // behind the toolbar's overflow arrow.
    PreviewFixture f(QSize(800, 600));
    ASSERT_TRUE(f.dialog);
    QToolBar* bar = f.dialog->findChild<QToolBar*>();
    ASSERT_NE(bar, nullptr);
    // Waits for the pages, so that the toolbar is measured in its settled state.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.preview->pageCount() == 1; }, 5000));
    QAction* print = f.action(QStringLiteral("Print"));
    ASSERT_NE(print, nullptr);
    // The toolbar's own button for the action, or null when the action is not on this toolbar.
    QWidget* button = bar->widgetForAction(print);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    // The button's geometry is in the toolbar's coordinates, so the two rectangles compare
    // directly; a button cut off at the edge fails as well.
    EXPECT_TRUE(bar->rect().contains(button->geometry())) << bar->width() << " " << button->geometry().right();
    f.dialog->reject();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.printed.isFinished(); }, 5000));
}

} // namespace
} // namespace bv::platform
