#include "core/errors.h"
#include "platform/dialog_printing.h"
#include "platform/fake/fake_printing.h"

#include <QApplication>
#include <QPainter>
#include <QPrintDialog>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace bv::platform {
namespace {

// One page of the paper's size that counts how often it was laid out.
class CountingDocument final : public PrintableDocument
{
public:
    explicit CountingDocument(QSizeF size)
        : m_size(size)
    {
    }
    int pageCount() const override { return 1; }
    QSizeF pageSize(int) const override { return m_size; }
    void paintPage(QPainter& painter, int) const override { painter.drawText(QPointF(10, 10), QStringLiteral("page")); }

private:
    QSizeF m_size;
};

PrintRequest request(int& layouts)
{
    PrintRequest r;
    r.jobName = QStringLiteral("Open-standings.pdf");
    r.initialFormat = QPageLayout(
        QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    r.layout = [&layouts](const QPageLayout& format) -> std::shared_ptr<const PrintableDocument> {
        ++layouts;
        if (format.pageSize().id() == QPageSize::A5) {
            throw core::RangeError(QStringLiteral("Choose A4, Letter or larger paper."));
        }
        return std::make_shared<CountingDocument>(format.fullRect(QPageLayout::Point).size());
    };
    return r;
}

TEST(Printing, fakeRecordsTheRequestAndLaysOutForTheChosenPaper)
{
    FakePrinting printing;
    int layouts = 0;
    printing.queueAccept();
    EXPECT_TRUE(printing.print(request(layouts)).result());
    printing.queueAccept(QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Portrait, QMarginsF()));
    QFuture<bool> refused = printing.print(request(layouts));
    EXPECT_THROW(refused.waitForFinished(), core::RangeError);
    EXPECT_FALSE(printing.print(request(layouts)).result());
    ASSERT_EQ(printing.jobs().size(), 3);
    EXPECT_EQ(printing.jobs()[0].request.jobName, QStringLiteral("Open-standings.pdf"));
    ASSERT_TRUE(printing.jobs()[0].document);
    EXPECT_NEAR(printing.jobs()[0].document->pageSize(0).width(), 595.28, 0.5);
    EXPECT_FALSE(printing.jobs()[1].document);
    EXPECT_FALSE(printing.jobs()[2].chosenFormat);
    EXPECT_EQ(layouts, 2);
}

TEST(Printing, printDialogCancelledPrintsNothing)
{
    QWidget window;
    window.show();
    DialogPrinting printing(&window);
    int layouts = 0;
    QFuture<bool> printed = printing.print(request(layouts));
    QPrintDialog* dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            dialog = window.findChild<QPrintDialog*>(QStringLiteral("printDialog"));
            return dialog != nullptr && dialog->isVisible();
        },
        5000));
    EXPECT_FALSE(printed.isFinished());
    dialog->reject();
    ASSERT_TRUE(QTest::qWaitFor([&] { return printed.isFinished(); }, 5000));
    EXPECT_FALSE(printed.result());
    EXPECT_EQ(layouts, 0);
}

} // namespace
} // namespace bv::platform
