// Saving and printing through the seams: the save dialog and the recording printer.
#include "reports/report_actions.h"

#include "core/errors.h"
#include "core/testing/tournament_fixtures.h"
#include "pairing/team/testing/team_fixtures.h"
#include "platform/dialog_printing.h"
#include "platform/fake/fake_file_dialogs.h"
#include "platform/fake/fake_printing.h"
#include "reports/layout/elements.h"
#include "reports/layout/pdf_output.h"
#include "reports/layout/testing/pdf_tools.h"
#include "reports/team_report.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace bv::reports {
namespace {

using namespace bv::reports::testing;

// Wires the report actions to a scripted save dialog and a recording printer. The fakes are held
// here as well as in the services, so a test can queue an answer before an action and read the
// recorded requests after it.
struct Fixture
{
    Fixture()
    {
        services.assetsFolder = QStringLiteral(BV_ASSETS_DIR);
        services.dialogs = dialogs;
        services.printing = printing;
        // An empty answer stands for a tournament without a public page.
        services.publicPageLink = [](const QString&) {
            return std::optional<QString>();
        };
        // Each reading of the clock is a minute later: an action must read it once.
        services.now = [this] {
            // The first reading gives 14:07 and the second 14:08, in UTC, so a report that read
            // the clock twice would show it in its printed time.
            return QDateTime(QDate(2025, 3, 5), QTime(14, 7).addSecs(60 * ticks++), QTimeZone(0));
        };
    }

    template <typename T>
    static bool settle(const QFuture<T>& future)
    {
        // qWaitFor() keeps the event loop running while it polls, so work that has to come back to
        // this thread can finish. It gives up after 20 seconds and returns false.
        return QTest::qWaitFor([&] { return future.isFinished(); }, 20000);
    }

    QString failureOf(QFuture<void> future)
    {
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(settle(future));
        try {
            // The future has finished by now; this call is here because it rethrows the exception
            // stored in it. An exception that is not a core::Error passes through and fails the
            // test.
            future.waitForFinished();
        } catch (const core::Error& error) {
            return error.message();
        }
        // An empty string means no error, which covers a cancelled dialog too.
        return {};
    }

    QTemporaryDir dir;
    std::shared_ptr<platform::FakeFileDialogs> dialogs = std::make_shared<platform::FakeFileDialogs>();
    std::shared_ptr<platform::FakePrinting> printing = std::make_shared<platform::FakePrinting>();
    int ticks = 0;
    ReportServices services;
};

TEST(ReportActions, savingWritesThePdfUnderTheProposedNameOnlyWhenAPathIsChosen)
{
    Fixture f;
    // The last two arguments come back in the proposed names: makeTournament(12, 3, 2) leads to
    // "Generated Open 2" and "round-3".
    const core::Tournament t = core::fixtures::makeTournament(12, 3, 2);
    const QString path = f.dir.filePath(QStringLiteral("standings.pdf"));
    // The answer has to be queued before the action starts, since the action asks for the path
    // while it runs.
    f.dialogs->queueSaveAnswer(path);
    EXPECT_EQ(f.failureOf(saveStandingsPdf(f.services, t)), QString());
    // Fatal, because the next lines index the first request.
    ASSERT_EQ(f.dialogs->saveRequests().size(), 1);
    EXPECT_EQ(f.dialogs->saveRequests()[0].title, QStringLiteral("Save PDF"));
    EXPECT_EQ(f.dialogs->saveRequests()[0].proposedName, QStringLiteral("Generated Open 2-standings-round-3.pdf"));
    EXPECT_EQ(f.dialogs->saveRequests()[0].nameFilters, QStringList{QStringLiteral("PDF files (*.pdf)")});
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray pdf = saved.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_EQ(pdfInfo(pdf).value(QStringLiteral("Subject")), QStringLiteral("Standings"));

    // Cancelled: nothing written, no error.
    f.dialogs->queueSaveAnswer(std::nullopt);
    EXPECT_EQ(f.failureOf(saveCrossTablePdf(f.services, t)), QString());
    EXPECT_EQ(f.dialogs->saveRequests().last().proposedName,
              QStringLiteral("Generated Open 2-cross-table-round-3.pdf"));
    // The listing covers the whole folder, so a file left by the cancelled cross table under
    // whatever name would show up here.
    EXPECT_EQ(QDir(f.dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("standings.pdf")});

    // The chosen path wins over the proposed name: the file is written as "pairings.pdf" although
    // the dialog proposed a longer name.
    f.dialogs->queueSaveAnswer(f.dir.filePath(QStringLiteral("pairings.pdf")));
    EXPECT_EQ(f.failureOf(saveLastRoundPairingsPdf(f.services, t)), QString());
    EXPECT_EQ(f.dialogs->saveRequests().last().proposedName, QStringLiteral("Generated Open 2-pairings-round-3.pdf"));
    EXPECT_TRUE(QFile::exists(f.dir.filePath(QStringLiteral("pairings.pdf"))));
}

TEST(ReportActions, failuresReachTheCallerBeforeAnyDialogAndNoEmptyFileIsWritten)
{
    Fixture f;
    core::Tournament t = core::fixtures::makeTournament(8, 2, 4);
    // An unknown tie-break code makes the standings fail while they are being built. No answer is
    // queued, and the empty request list shows that the user was not asked for a path first.
    t.tieBreaks = {QStringLiteral("NOPE")};
    EXPECT_FALSE(f.failureOf(saveStandingsPdf(f.services, t)).isEmpty());
    EXPECT_TRUE(f.dialogs->saveRequests().isEmpty());

    // A tournament fresh from its constructor has no rounds, so there is no last round to take
    // pairings from.
    core::Tournament none(QStringLiteral("No rounds"));
    EXPECT_EQ(f.failureOf(saveLastRoundPairingsPdf(f.services, none)),
              QStringLiteral("There is no round to report yet."));

    // An empty byte array is refused before the dialog opens. The request list checked below is
    // still empty after all three failures so far.
    EXPECT_EQ(f.failureOf(savePdfFile(f.dialogs, QStringLiteral("x.pdf"), QByteArray())),
              QStringLiteral("The PDF came out empty. Nothing was saved."));
    EXPECT_TRUE(f.dialogs->saveRequests().isEmpty());

    // The temporary folder has no such subfolder, so the file cannot be created. Unlike the
    // failures above, this one comes after the dialog has been answered.
    f.dialogs->queueSaveAnswer(f.dir.filePath(QStringLiteral("missing-folder/x.pdf")));
    EXPECT_EQ(f.failureOf(savePdfFile(f.dialogs, QStringLiteral("x.pdf"), QByteArray("%PDF-1.4"))),
              QStringLiteral("The PDF could not be saved. Choose another folder and try again."));

    // A copy with another assets folder; it shares the fakes with the fixture. The temporary
    // folder has no fonts, and the error names the first font that loadReportFonts() asks for.
    ReportServices noAssets = f.services;
    noAssets.assetsFolder = f.dir.path();
    EXPECT_EQ(f.failureOf(saveStandingsPdf(noAssets, core::fixtures::makeTournament(4, 1, 1))),
              QStringLiteral("The report font Manrope_400Regular.ttf is missing or unreadable."));
}

TEST(ReportActions, printingLaysTheReportOutForThePaperChosenWithOnePrintedAtTime)
{
    Fixture f;
    core::Tournament t = core::fixtures::makeTournament(20, 4, 6);
    // The fixture brings four tie-breaks and this is the fifth, which is what turns the standings
    // to landscape. The assertion guards that count, because the page sizes below depend on it.
    t.tieBreaks.append(QStringLiteral("WON"));
    ASSERT_EQ(t.tieBreaks.size(), 5);

    f.printing->queueAccept();
    EXPECT_EQ(f.failureOf(printStandings(f.services, t)), QString());
    ASSERT_EQ(f.printing->jobs().size(), 1);
    const platform::FakePrinting::Job& job = f.printing->jobs()[0];
    EXPECT_EQ(job.request.jobName, QStringLiteral("Generated Open 6-standings-round-4.pdf"));
    // The request still starts from A4 portrait with 20 mm margins. The turn to landscape happens
    // in the layout, not in the format offered to the printer.
    EXPECT_EQ(job.request.initialFormat.pageSize().id(), QPageSize::A4);
    EXPECT_EQ(job.request.initialFormat.orientation(), QPageLayout::Portrait);
    EXPECT_NEAR(job.request.initialFormat.margins(QPageLayout::Millimeter).left(), 20, 0.01);
    ASSERT_TRUE(job.document);
    // Five tie-breaks turn the portrait sheet.
    EXPECT_GT(job.document->pageSize(0).width(), job.document->pageSize(0).height());

    // Laid out again for other paper, with the time captured when the action started.
    const auto again = job.request.layout(layout::PageFormat{QSizeF(612, 792), {}}.toPageLayout());
    // Letter portrait, 612 × 792 points, goes in and 792 × 612 comes out, because the five
    // tie-breaks turn this sheet as well.
    EXPECT_EQ(again->pageSize(0), QSizeF(792, 612));
    // The job holds its document through the platform's interface, while writePdf() needs the
    // report's own layout type.
    const auto* first = dynamic_cast<const layout::ReportLayout*>(job.document.get());
    const auto* second = dynamic_cast<const layout::ReportLayout*>(again.get());
    ASSERT_TRUE(first && second);
    // Both layouts must carry the first clock reading. Had the second one asked the clock again,
    // it would say 14:08 or later.
    const QString printed = QStringLiteral("Printed 05 Mar 2025, 14:07 UTC");
    EXPECT_TRUE(pdfText(layout::writePdf(*first)).contains(printed));
    EXPECT_TRUE(pdfText(layout::writePdf(*second)).contains(printed));

    // A cancelled print is not an error: the request is recorded, but without a document. The job
    // name follows the round passed in, so rounds[1] gives "round-2" although the tournament has
    // four rounds.
    f.printing->queueCancel();
    EXPECT_EQ(f.failureOf(printPairings(f.services, t, t.rounds[1])), QString());
    EXPECT_EQ(f.printing->jobs().last().request.jobName, QStringLiteral("Generated Open 6-pairings-round-2.pdf"));
    EXPECT_FALSE(f.printing->jobs().last().document);
}

TEST(ReportActions, everyReportIsLaidOutAgainForEachPaperPickedInThePreview)
{
    Fixture f;
    const core::Tournament t = core::fixtures::makeTournament(12, 3, 2);
    core::Tournament teams = pairing::team::fixtures::makeTeamTournament(4, 4, 5, 4);
    // The team pairings case below prints round 1, so the team tournament needs a round.
    pairing::team::fixtures::addRound(teams, {{1, 2, 'W'}, {3, 4, 'D'}});
    const auto pageLayout = [](QPageSize::PageSizeId paper, QPageLayout::Orientation orientation) {
        return QPageLayout(QPageSize(paper), orientation, QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    };
    const QPageLayout a5 = pageLayout(QPageSize::A5, QPageLayout::Portrait);
    const QPageLayout letter = pageLayout(QPageSize::Letter, QPageLayout::Portrait);
    const QPageLayout letterLandscape = pageLayout(QPageSize::Letter, QPageLayout::Landscape);
    const QString tooSmall = QStringLiteral("Choose A4, Letter or larger paper for the cross table.");
    // Each case lists one more page size than picked papers, because the first layout is made for
    // the paper the preview opens on. Standings, for example, go from A4 (595.28 × 841.89) to
    // Letter (612 × 792) and then Letter landscape (792 × 612).
    const struct
    {
        const char* report;
        // Held as a function so that the action starts only once its papers have been queued in
        // the loop.
        std::function<QFuture<void>()> print;
        QList<QPageLayout> picked;
        // The page size of each layout, in points; empty where the preview showed the sentence.
        QList<QSizeF> pages;
    } cases[] = {
        {"standings",
         [&] { return printStandings(f.services, t); },
         {letter, letterLandscape},
         {{595.28, 841.89}, {612, 792}, {792, 612}}},
        {"pairings",
         [&] { return printPairings(f.services, t, t.rounds[0]); },
         {letter, letterLandscape},
         {{595.28, 841.89}, {612, 792}, {792, 612}}},
        {"cross table",
         [&] { return printCrossTable(f.services, t); },
         {a5, letterLandscape},
         {{841.89, 595.28}, {}, {792, 612}}},
        {"team standings",
         [&] { return printTeamReport(f.services, teams, std::nullopt); },
         {letter, letterLandscape},
         {{595.28, 841.89}, {612, 792}, {792, 612}}},
        {"team pairings",
         [&] { return printTeamReport(f.services, teams, 1); },
         {letter},
         {{595.28, 841.89}, {612, 792}}},
    };
    // The cases share one fixture and its job list keeps growing, so each pass looks at the last
    // job.
    for (const auto& c : cases) {
        f.printing->queueAccept(c.picked);
        EXPECT_EQ(f.failureOf(c.print()), QString()) << c.report;
        const platform::FakePrinting::Job& job = f.printing->jobs().last();
        // Fatal, since the inner loop uses one index for both lists.
        ASSERT_EQ(job.layouts.size(), c.pages.size()) << c.report;
        for (qsizetype i = 0; i < c.pages.size(); ++i) {
            const platform::FakePrinting::Layout& layout = job.layouts[i];
            // The {} in the cross table's list is a default QSizeF of -1 × -1, which counts as
            // empty. It marks the A5 pick, where the layout carries the error sentence instead of
            // a document.
            if (c.pages[i].isEmpty()) {
                EXPECT_EQ(layout.error, tooSmall) << c.report;
                continue;
            }
            ASSERT_TRUE(layout.document) << c.report << " " << layout.error.toStdString();
            // The tolerance covers the rounding in the table: A4 is 210 × 72 / 25.4 = 595.2756
            // points wide, written there as 595.28.
            EXPECT_NEAR(layout.document->pageSize(0).width(), c.pages[i].width(), 0.01) << c.report << " " << i;
            EXPECT_NEAR(layout.document->pageSize(0).height(), c.pages[i].height(), 0.01) << c.report << " " << i;
        }
        // Compares pointers: the job prints the very document last laid out, not a new one made
        // for the printer. For the cross table this also shows that a refused paper in between
        // does not end the job.
        EXPECT_EQ(job.document, job.layouts.last().document) << c.report;
    }
}

TEST(ReportActions, crossTablePrintRefusesSmallPaperAndKeepsTheChosenMargins)
{
    Fixture f;
    const core::Tournament t = core::fixtures::makeTournament(10, 3, 8);
    // A5 in points: 148 mm is about 419.5 and 210 mm about 595.3.
    const layout::PageFormat a5{QSizeF(148 * 72 / 25.4, 210 * 72 / 25.4), {}};
    // Here the small sheet is the paper finally accepted, so the refusal becomes the action's
    // error. In the preview cases above, a larger paper was picked after it.
    f.printing->queueAccept(a5.toPageLayout());
    EXPECT_EQ(f.failureOf(printCrossTable(f.services, t)),
              QStringLiteral("Choose A4, Letter or larger paper for the cross table."));

    f.printing->queueAccept();
    EXPECT_EQ(f.failureOf(printCrossTable(f.services, t)), QString());
    const platform::FakePrinting::Job& job = f.printing->jobs().last();
    // The cross table asks for landscape from the start, while the standings start in portrait and
    // turn when they are laid out.
    EXPECT_EQ(job.request.initialFormat.orientation(), QPageLayout::Landscape);
    EXPECT_EQ(job.request.jobName, QStringLiteral("Generated Open 8-cross-table-round-3.pdf"));
    ASSERT_TRUE(job.document);
    EXPECT_EQ(job.document->pageSize(0).width() > job.document->pageSize(0).height(), true);
}

// The print preview of a report as the user drives it: its toolbar's actions by their texts, its
// page setup as the dialog applies it, and the print dialog behind its print button.
struct PreviewFixture : Fixture
{
    PreviewFixture()
    {
        window.show();
        // Replaces the fake set by the base constructor with the real dialogs, opened over this
        // window. The inherited recording printer therefore sees none of these jobs.
        services.printing = std::make_shared<platform::DialogPrinting>(&window);
    }

    // Waits for the preview opened by an action.
    bool opened()
    {
        // The action returns before its preview is on screen, so this polls for up to 5 seconds.
        // It also sets the dialog pointer that the helpers below dereference, so a test must call
        // it, and check the result, before using them.
        return QTest::qWaitFor(
            [&] {
                dialog = window.findChild<QPrintPreviewDialog*>(QStringLiteral("printPreviewDialog"));
                return dialog != nullptr && dialog->isVisible();
            },
            5000);
    }
    QPrintPreviewWidget* preview() const { return dialog->findChild<QPrintPreviewWidget*>(); }
    QLabel* message() const { return dialog->findChild<QLabel*>(QStringLiteral("printPreviewMessage")); }
    QAction* action(const QString& text) const
    {
        // Returns the first action with exactly this text, or null when there is none.
        for (QAction* a : dialog->findChildren<QAction*>()) {
            if (a->text() == text) {
                return a;
            }
        }
        return nullptr;
    }
    // What the page setup does with the paper the user chose there.
    void choosePaper(QPageSize::PageSizeId paper)
    {
        // Changing the printer's page size does not redraw the preview; updatePreview() is what
        // asks for the pages again.
        dialog->printer()->setPageSize(QPageSize(paper));
        preview()->updatePreview();
    }
    // Presses the preview's print button and prints to a PDF file from the print dialog it opens
    // (without a printer installed it offers printing to a file, named in this field).
    void printTo(const QString& path)
    {
        // Scheduled before the button is pressed, because the print dialog can hold trigger() in
        // its own event loop until it is closed. An answer given after trigger() would then come
        // too late.
        QTimer::singleShot(0, dialog, [this, path] { answerPrintDialog(path); });
        QAction* print = action(QStringLiteral("Print"));
        ASSERT_NE(print, nullptr);
        print->trigger();
    }
    void answerPrintDialog(const QString& path)
    {
        auto* printDialog = dialog->findChild<QPrintDialog*>();
        // The dialog may not be up yet, so this tries again every 10 ms. The preview is the
        // context of the timer, so the retries stop if it is destroyed.
        if (printDialog == nullptr || !printDialog->isVisible()) {
            QTimer::singleShot(10, dialog, [this, path] { answerPrintDialog(path); });
            return;
        }
        auto* file = printDialog->findChild<QLineEdit*>(QStringLiteral("filename"));
        ASSERT_NE(file, nullptr);
        file->setText(path);
        printDialog->accept();
    }

    QWidget window;
    // Not owned here: it is found among the children of the window and stays null until opened()
    // finds it.
    QPrintPreviewDialog* dialog = nullptr;
};

// The preview shows the report laid out for its paper and again for the paper the user picks; the
// printer gets the very pages of the report laid out for the paper printed on, with the time the
// action started.
TEST(ReportPrinting, printPreviewLaysTheReportOutAgainForOtherPaperAndPrintsThatLayout)
{
    PreviewFixture f;
    // Sixty players make the standings run over more than one page, which the page checks below
    // rely on.
    core::Tournament t = core::fixtures::makeTournament(60, 4, 6);
    t.tieBreaks.append(QStringLiteral("WON"));
    ASSERT_EQ(t.tieBreaks.size(), 5);

    // The future stays open while the test works the preview; it finishes after the print dialog
    // has been answered.
    QFuture<void> printing = printStandings(f.services, t);
    ASSERT_TRUE(f.opened());
    EXPECT_EQ(f.dialog->printer()->docName(), QStringLiteral("Generated Open 6-standings-round-4.pdf"));
    // Five tie-breaks turn the sheet the preview opened on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.preview()->pageCount() >= 2; }, 5000));
    EXPECT_EQ(f.dialog->printer()->pageLayout().orientation(), QPageLayout::Landscape);

    // Only the paper changes here. The sheet must still be landscape afterwards, as the five
    // tie-breaks require.
    f.choosePaper(QPageSize::Letter);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return f.dialog->printer()->pageLayout().pageSize().id() == QPageSize::Letter; }, 5000));
    EXPECT_EQ(f.dialog->printer()->pageLayout().orientation(), QPageLayout::Landscape);
    // Kept for comparison with the printed file, which must have as many pages as the preview
    // showed.
    const int letterPages = f.preview()->pageCount();

    const QString path = f.dir.filePath(QStringLiteral("printed.pdf"));
    f.printTo(path);
    // Waits for the action to end before the file is opened.
    EXPECT_EQ(f.failureOf(printing), QString());

    QFile printed(path);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    const QByteArray pdf = printed.readAll();
    const QMap<QString, QString> info = pdfInfo(pdf);
    const int pages = info.value(QStringLiteral("Pages")).toInt();
    // At least two pages, so that the loop also looks at a continuation page, where the column
    // headings and the footer have to appear again.
    ASSERT_GE(pages, 2);
    EXPECT_EQ(pages, letterPages);
    // Letter landscape, as Qt's printer writes it (whole points).
    EXPECT_TRUE(info.value(QStringLiteral("Page size")).startsWith(QStringLiteral("792 x 612")))
        << info.value(QStringLiteral("Page size")).toStdString();
    for (int page = 1; page <= pages; ++page) {
        const PdfPageWords words = pdfWords(pdf, page);
        const QString text = pdfText(pdf, page);
        EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of %2").arg(page).arg(pages))) << page;
        EXPECT_TRUE(text.contains(QStringLiteral("Rating"))) << page;
        // Laid out for the sheet: the footer above the bottom margin, the label inside the right one.
        const std::optional<PdfWord> footer = words.find(QStringLiteral("Printed"));
        const std::optional<PdfWord> label = words.find(QStringLiteral("STANDINGS"));
        ASSERT_TRUE(footer && label) << page;
        // Measured from the top of the sheet: 612 points high less the 28 point bottom margin is
        // 584, with half a point of tolerance.
        EXPECT_LE(footer->box.bottom(), 612 - 28 + 0.5) << page;
        // The sheet is 792 points wide and its right margin 36, so the label must end by 756.
        EXPECT_LE(label->box.right(), 792 - 36 + 0.5) << page;
    }
    // Still the first clock reading, although the report was laid out for A4 and then for Letter.
    EXPECT_TRUE(pdfText(pdf, 1).contains(QStringLiteral("Printed 05 Mar 2025, 14:07 UTC")));
}

// A document that keeps its own paper whatever is chosen (the invoice is A4) printed on a smaller
// sheet is scaled down to the sheet: its foot stays on it.
TEST(ReportPrinting, aDocumentThatKeepsItsPaperIsScaledOntoASmallerSheet)
{
    PreviewFixture f;
    ReportJob job;
    job.fileName = QStringLiteral("kept.pdf");
    job.saveFormat = layout::a4Portrait();
    job.printFormat = layout::a4Portrait(layout::twoCentimetreMargins());
    // Ignores the format it is given and builds A4 each time, which is what makes this job keep
    // its paper.
    job.layout = [](const layout::PageFormat&, const layout::ReportFonts& fonts) {
        const layout::TextStyle style{layout::FontRole::text, 10, Qt::black};
        layout::PageFlow flow;
        flow.format = layout::a4Portrait(QMarginsF(36, 36, 36, 36));
        flow.content = {layout::text(QStringLiteral("TOPLINE"), style)};
        // The style is captured by value, so the callback does not depend on this lambda's local
        // variables.
        flow.footer = [style](const layout::PageNumber&) {
            return layout::text(QStringLiteral("FOOTLINE"), style);
        };
        return layout::ReportLayout::build(fonts, {flow}, {});
    };
    QFuture<void> printing = printReport(f.services, job);
    ASSERT_TRUE(f.opened());
    f.choosePaper(QPageSize::Letter);
    const QString path = f.dir.filePath(QStringLiteral("kept.pdf"));
    f.printTo(path);
    EXPECT_EQ(f.failureOf(printing), QString());

    QFile printed(path);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    const PdfPageWords page = pdfWords(printed.readAll());
    // The sheet is the Letter paper that was picked, not the A4 of the document.
    EXPECT_NEAR(page.pageSize.height(), 792, 1);
    const std::optional<PdfWord> top = page.find(QStringLiteral("TOPLINE"));
    const std::optional<PdfWord> foot = page.find(QStringLiteral("FOOTLINE"));
    ASSERT_TRUE(top && foot);
    // 792 / 841.89 of the A4 page: its margins shrink with it, its foot lands above the sheet's edge.
    const qreal scale = 792 / (297 * 72 / 25.4);
    // The scale is 792 / 841.89, about 0.941, so the 36 point margin lands at about 33.9. Height
    // decides it, as Letter is shorter than A4 but wider.
    EXPECT_NEAR(top->box.left(), 36 * scale, 0.5);
    // The foot ends 36 points above the edge of the A4 page, at 805.9, which becomes about 758.1
    // on a sheet 792 points high.
    EXPECT_NEAR(foot->box.bottom(), (297 * 72 / 25.4 - 36) * scale, 1.5);
}

TEST(ReportPrinting, crossTablePreviewSaysWhenThePaperIsTooSmallAndPrintsNothingOnIt)
{
    PreviewFixture f;
    const core::Tournament t = core::fixtures::makeTournament(10, 3, 8);
    QFuture<void> printing = printCrossTable(f.services, t);
    ASSERT_TRUE(f.opened());
    // The label exists from the start and is only hidden while the paper fits.
    ASSERT_NE(f.message(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.preview()->pageCount() >= 1; }, 5000));
    EXPECT_FALSE(f.message()->isVisible());

    // A5 portrait: the sentence in place of pages; turned to landscape it fits.
    f.choosePaper(QPageSize::A5);
    // The preview opened in landscape and choosing A5 keeps that, so the sheet has to be turned by
    // hand to become too narrow.
    f.action(QStringLiteral("Portrait"))->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.message()->isVisible(); }, 5000));
    EXPECT_EQ(f.message()->text(), QStringLiteral("Choose A4, Letter or larger paper for the cross table."));
    EXPECT_FALSE(f.preview()->isVisible());
    // On its side, A5 is about 595 points wide instead of 420, and the pages come back in place of
    // the sentence.
    f.action(QStringLiteral("Landscape"))->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.message()->isVisible(); }, 5000));
    EXPECT_TRUE(f.preview()->isVisible());
    EXPECT_GE(f.preview()->pageCount(), 1);

    // Printing on the small paper prints nothing and reports why.
    f.action(QStringLiteral("Portrait"))->trigger();
    // Waits until the preview has refused the portrait sheet, so that the print below starts from
    // that state.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.message()->isVisible(); }, 5000));
    const QString path = f.dir.filePath(QStringLiteral("small.pdf"));
    f.printTo(path);
    // The reason reaches the caller through the action's future, with the same sentence the
    // preview shows.
    EXPECT_EQ(f.failureOf(printing), QStringLiteral("Choose A4, Letter or larger paper for the cross table."));
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
} // namespace bv::reports
