// Saving and printing through the seams: the save dialog and the recording printer.
#include "reports/report_actions.h"

#include "core/errors.h"
#include "core/testing/tournament_fixtures.h"
#include "platform/dialog_printing.h"
#include "platform/fake/fake_file_dialogs.h"
#include "platform/fake/fake_printing.h"
#include "reports/layout/pdf_output.h"
#include "reports/layout/testing/pdf_tools.h"

#include <QFile>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QWidget>

#include <gtest/gtest.h>

namespace bv::reports {
namespace {

using namespace bv::reports::testing;

struct Fixture
{
    Fixture()
    {
        services.assetsFolder = QStringLiteral(BV_ASSETS_DIR);
        services.dialogs = dialogs;
        services.printing = printing;
        services.publicPageLink = [](const QString&) {
            return std::optional<QString>();
        };
        // Each reading of the clock is a minute later: an action must read it once.
        services.now = [this] {
            return QDateTime(QDate(2025, 3, 5), QTime(14, 7).addSecs(60 * ticks++), QTimeZone(0));
        };
    }

    template <typename T>
    static bool settle(const QFuture<T>& future)
    {
        return QTest::qWaitFor([&] { return future.isFinished(); }, 20000);
    }

    QString failureOf(QFuture<void> future)
    {
        EXPECT_TRUE(settle(future));
        try {
            future.waitForFinished();
        } catch (const core::Error& error) {
            return error.message();
        }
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
    const core::Tournament t = core::fixtures::makeTournament(12, 3, 2);
    const QString path = f.dir.filePath(QStringLiteral("standings.pdf"));
    f.dialogs->queueSaveAnswer(path);
    EXPECT_EQ(f.failureOf(saveStandingsPdf(f.services, t)), QString());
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
    EXPECT_EQ(QDir(f.dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("standings.pdf")});

    f.dialogs->queueSaveAnswer(f.dir.filePath(QStringLiteral("pairings.pdf")));
    EXPECT_EQ(f.failureOf(saveLastRoundPairingsPdf(f.services, t)), QString());
    EXPECT_EQ(f.dialogs->saveRequests().last().proposedName, QStringLiteral("Generated Open 2-pairings-round-3.pdf"));
    EXPECT_TRUE(QFile::exists(f.dir.filePath(QStringLiteral("pairings.pdf"))));
}

TEST(ReportActions, failuresReachTheCallerBeforeAnyDialogAndNoEmptyFileIsWritten)
{
    Fixture f;
    core::Tournament t = core::fixtures::makeTournament(8, 2, 4);
    t.tieBreaks = {QStringLiteral("NOPE")};
    EXPECT_FALSE(f.failureOf(saveStandingsPdf(f.services, t)).isEmpty());
    EXPECT_TRUE(f.dialogs->saveRequests().isEmpty());

    core::Tournament none(QStringLiteral("No rounds"));
    EXPECT_EQ(f.failureOf(saveLastRoundPairingsPdf(f.services, none)),
              QStringLiteral("There is no round to report yet."));

    EXPECT_EQ(f.failureOf(savePdfFile(f.dialogs, QStringLiteral("x.pdf"), QByteArray())),
              QStringLiteral("The PDF came out empty. Nothing was saved."));
    EXPECT_TRUE(f.dialogs->saveRequests().isEmpty());

    f.dialogs->queueSaveAnswer(f.dir.filePath(QStringLiteral("missing-folder/x.pdf")));
    EXPECT_EQ(f.failureOf(savePdfFile(f.dialogs, QStringLiteral("x.pdf"), QByteArray("%PDF-1.4"))),
              QStringLiteral("The PDF could not be saved. Choose another folder and try again."));

    ReportServices noAssets = f.services;
    noAssets.assetsFolder = f.dir.path();
    EXPECT_EQ(f.failureOf(saveStandingsPdf(noAssets, core::fixtures::makeTournament(4, 1, 1))),
              QStringLiteral("The report font Manrope_400Regular.ttf is missing or unreadable."));
}

TEST(ReportActions, printingLaysTheReportOutForThePaperChosenWithOnePrintedAtTime)
{
    Fixture f;
    core::Tournament t = core::fixtures::makeTournament(20, 4, 6);
    t.tieBreaks.append(QStringLiteral("WON"));
    ASSERT_EQ(t.tieBreaks.size(), 5);

    f.printing->queueAccept();
    EXPECT_EQ(f.failureOf(printStandings(f.services, t)), QString());
    ASSERT_EQ(f.printing->jobs().size(), 1);
    const platform::FakePrinting::Job& job = f.printing->jobs()[0];
    EXPECT_EQ(job.request.jobName, QStringLiteral("Generated Open 6-standings-round-4.pdf"));
    EXPECT_EQ(job.request.initialFormat.pageSize().id(), QPageSize::A4);
    EXPECT_EQ(job.request.initialFormat.orientation(), QPageLayout::Portrait);
    EXPECT_NEAR(job.request.initialFormat.margins(QPageLayout::Millimeter).left(), 20, 0.01);
    ASSERT_TRUE(job.document);
    // Five tie-breaks turn the portrait sheet.
    EXPECT_GT(job.document->pageSize(0).width(), job.document->pageSize(0).height());

    // Laid out again for other paper, with the time captured when the action started.
    const auto again = job.request.layout(layout::PageFormat{QSizeF(612, 792), {}}.toPageLayout());
    EXPECT_EQ(again->pageSize(0), QSizeF(792, 612));
    const auto* first = dynamic_cast<const layout::ReportLayout*>(job.document.get());
    const auto* second = dynamic_cast<const layout::ReportLayout*>(again.get());
    ASSERT_TRUE(first && second);
    const QString printed = QStringLiteral("Printed 05 Mar 2025, 14:07 UTC");
    EXPECT_TRUE(pdfText(layout::writePdf(*first)).contains(printed));
    EXPECT_TRUE(pdfText(layout::writePdf(*second)).contains(printed));

    f.printing->queueCancel();
    EXPECT_EQ(f.failureOf(printPairings(f.services, t, t.rounds[1])), QString());
    EXPECT_EQ(f.printing->jobs().last().request.jobName, QStringLiteral("Generated Open 6-pairings-round-2.pdf"));
    EXPECT_FALSE(f.printing->jobs().last().document);
}

TEST(ReportActions, crossTablePrintRefusesSmallPaperAndKeepsTheChosenMargins)
{
    Fixture f;
    const core::Tournament t = core::fixtures::makeTournament(10, 3, 8);
    const layout::PageFormat a5{QSizeF(148 * 72 / 25.4, 210 * 72 / 25.4), {}};
    f.printing->queueAccept(a5.toPageLayout());
    EXPECT_EQ(f.failureOf(printCrossTable(f.services, t)),
              QStringLiteral("Choose A4, Letter or larger paper for the cross table."));

    f.printing->queueAccept();
    EXPECT_EQ(f.failureOf(printCrossTable(f.services, t)), QString());
    const platform::FakePrinting::Job& job = f.printing->jobs().last();
    EXPECT_EQ(job.request.initialFormat.orientation(), QPageLayout::Landscape);
    EXPECT_EQ(job.request.jobName, QStringLiteral("Generated Open 8-cross-table-round-3.pdf"));
    ASSERT_TRUE(job.document);
    EXPECT_EQ(job.document->pageSize(0).width() > job.document->pageSize(0).height(), true);
}

// The print dialog's printer gets the very pages of the report: accepted on A4 portrait (here with
// the dialog's print-to-file choice), five tie-breaks turn the sheet and the footers count the pages.
TEST(ReportPrinting, printDialogPaintsTheReportLaidOutForThePaperOntoThePrinter)
{
    Fixture f;
    QWidget window;
    window.show();
    f.services.printing = std::make_shared<platform::DialogPrinting>(&window);
    core::Tournament t = core::fixtures::makeTournament(60, 4, 6);
    t.tieBreaks.append(QStringLiteral("WON"));
    ASSERT_EQ(t.tieBreaks.size(), 5);

    QFuture<void> printing = printStandings(f.services, t);
    QPrintDialog* dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            dialog = window.findChild<QPrintDialog*>(QStringLiteral("printDialog"));
            return dialog != nullptr && dialog->isVisible();
        },
        5000));
    EXPECT_EQ(dialog->printer()->docName(), QStringLiteral("Generated Open 6-standings-round-4.pdf"));
    EXPECT_EQ(dialog->printer()->pageLayout().orientation(), QPageLayout::Portrait);
    // Without a printer installed the dialog offers printing to a PDF file, whose name it takes
    // from this field.
    auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
    ASSERT_NE(file, nullptr);
    const QString path = f.dir.filePath(QStringLiteral("printed.pdf"));
    file->setText(path);
    dialog->accept();
    EXPECT_EQ(f.failureOf(printing), QString());

    QFile printed(path);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    const QByteArray pdf = printed.readAll();
    const QMap<QString, QString> info = pdfInfo(pdf);
    const int pages = info.value(QStringLiteral("Pages")).toInt();
    ASSERT_GE(pages, 2);
    EXPECT_TRUE(info.value(QStringLiteral("Page size")).startsWith(QStringLiteral("842 x 595")))
        << info.value(QStringLiteral("Page size")).toStdString();
    for (int page = 1; page <= pages; ++page) {
        const QString text = pdfText(pdf, page);
        EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of %2").arg(page).arg(pages))) << page;
        EXPECT_TRUE(text.contains(QStringLiteral("Rating"))) << page;
    }
    EXPECT_TRUE(pdfText(pdf, 1).contains(QStringLiteral("Printed 05 Mar 2025, 14:07 UTC")));
}

} // namespace
} // namespace bv::reports
