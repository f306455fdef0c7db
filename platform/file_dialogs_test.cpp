/*
 * Checks the file dialogs twice: the fake against its queues, and the widget version by driving
 * real QFileDialog windows. The widget test starts a call, finds the dialog by object name while
 * events are processed, rejects it and then waits for the future. Only the cancelled outcome is
 * covered for real dialogs.
 */
#include "platform/fake/fake_file_dialogs.h"
#include "platform/widget_file_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace bv::platform {
namespace {

// Processes events until a visible file dialog has the name, and gives null after 5 seconds.
// Visibility matters because both save dialogs share one name: a rejected one is hidden, so it
// cannot be taken for the next.
QFileDialog* openDialog(const char* objectName)
{
    QFileDialog* found = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QFileDialog*>(widget);
                if (dialog && dialog->isVisible() && dialog->objectName() == QLatin1String(objectName)) {
                    found = dialog;
                }
            }
            return found != nullptr;
        },
        5000);
    return found;
}

TEST(FileDialogs, fakeAnswersInOrderAndCancelsWhenEmpty)
{
    FakeFileDialogs dialogs;
    dialogs.queueSaveAnswer(QStringLiteral("/tmp/a.trf"));
    EXPECT_EQ(dialogs.chooseSaveFile(QStringLiteral("Save export"), QStringLiteral("a.trf")).result(),
              QStringLiteral("/tmp/a.trf"));
    // The single queued answer is used up, so the second dialog counts as cancelled.
    EXPECT_EQ(dialogs.chooseSaveFile(QStringLiteral("Save export"), QStringLiteral("b.trf")).result(), std::nullopt);
    ASSERT_EQ(dialogs.saveRequests().size(), 2);
    EXPECT_EQ(dialogs.saveRequests()[1].proposedName, QStringLiteral("b.trf"));

    dialogs.queueOpenAnswer({QStringLiteral("/tmp/x.csv")});
    EXPECT_EQ(dialogs.chooseOpenFiles(QStringLiteral("Import"), {QStringLiteral("CSV files (*.csv)")}, false).result(),
              QStringList{QStringLiteral("/tmp/x.csv")});
    EXPECT_TRUE(dialogs.chooseOpenFiles(QStringLiteral("Import"), {}, true).result().isEmpty());
    // Index 1 is the cancelled request, which is recorded like the answered one.
    EXPECT_TRUE(dialogs.openRequests()[1].multiple);
}

TEST(FileDialogs, widgetDialogsCompleteWhenClosed)
{
    QWidget window;
    window.show();
    WidgetFileDialogs dialogs(&window);

    QFuture<std::optional<QString>> cancelled =
        dialogs.chooseSaveFile(QStringLiteral("Save export"), QStringLiteral("a.trf"));
    QFileDialog* save = openDialog("saveFileDialog");
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->windowTitle(), QStringLiteral("Save export"));
    // The call has returned while the dialog is still open, so the answer must be pending.
    EXPECT_FALSE(cancelled.isFinished());
    save->reject();
    // Completion may need further turns of the event loop after reject, hence the wait before
    // reading the result.
    ASSERT_TRUE(QTest::qWaitFor([&] { return cancelled.isFinished(); }, 5000));
    EXPECT_EQ(cancelled.result(), std::nullopt);

    QFuture<std::optional<QString>> pdf =
        dialogs.chooseSaveFileOfType(QStringLiteral("Save PDF"), QStringLiteral("a.pdf"), QStringLiteral("PDF files (*.pdf)"));
    QFileDialog* typed = openDialog("saveFileDialog");
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->nameFilters(), QStringList{QStringLiteral("PDF files (*.pdf)")});
    // The suffix comes from the filter's pattern, *.pdf, and is given without the dot.
    EXPECT_EQ(typed->defaultSuffix(), QStringLiteral("pdf"));
    typed->reject();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pdf.isFinished(); }, 5000));
    EXPECT_EQ(pdf.result(), std::nullopt);

    QFuture<QStringList> opened =
        dialogs.chooseOpenFiles(QStringLiteral("Import"), {QStringLiteral("CSV files (*.csv)")}, false);
    QFileDialog* open = openDialog("openFileDialog");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->fileMode(), QFileDialog::ExistingFile);
    open->reject();
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened.isFinished(); }, 5000));
    EXPECT_TRUE(opened.result().isEmpty());
}

} // namespace
} // namespace bv::platform
