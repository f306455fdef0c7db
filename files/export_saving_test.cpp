#include "files/export_saving.h"

#include "core/errors.h"
#include "core/rules_test_fixtures.h"
#include "platform/fake/fake_file_dialogs.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace bv::files {
namespace {

// The future's failure sentence, or "" when it succeeded.
QString outcome(QFuture<void> future)
{
    EXPECT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, 5000));
    try {
        future.waitForFinished();
    } catch (const core::Error& error) {
        return error.message();
    }
    return {};
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

TEST(ExportSaving, proposedNamesNeverLeaveTheChosenFolder)
{
    const struct
    {
        const char* proposed;
        const char* sanitized;
    } cases[] = {
        {"Spring Open.trf", "Spring Open.trf"},
        {"../../etc/passwd.trf", "-..-etc-passwd.trf"},
        {"C:\\Windows\\win.ini", "C--Windows-win.ini"},
        {"..hidden.brevanto.json", "hidden.brevanto.json"},
        {"Open\n2025\t· A?.csv", "Open2025· A-.csv"},
        {" Cup: \"Final\" <A|B>*.trf ", "Cup- -Final- -A-B--.trf"},
        {".trf", "trf"},
        {"....", "export"},
        {"", "export"},
        {"/.trf", "-.trf"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sanitizeExportFileName(QString::fromUtf8(c.proposed)), QString::fromUtf8(c.sanitized)) << c.proposed;
    }
    // A long name is cut before its tag and extension, without splitting a character, so that the
    // exports of one tournament keep names of their own.
    const QString longName = QString(200, u'a') + QStringLiteral("-crosstable.csv");
    const QString cut = sanitizeExportFileName(longName);
    EXPECT_EQ(cut.size(), MaxExportFileNameLength);
    EXPECT_TRUE(cut.endsWith(QStringLiteral("aaa-crosstable.csv")));
    const QString event = QStringLiteral("Regional Youth Championship of the Northern Great Plain ").repeated(3);
    QStringList names;
    for (const char* tag : {".trf", "-trf16.trf", "-rating.trf", ".brevanto.json", "-groups.brevanto.json"}) {
        names.append(sanitizeExportFileName(event + QLatin1String(tag)));
        EXPECT_LE(names.last().size(), MaxExportFileNameLength);
    }
    EXPECT_EQ(names[0], event.left(116).trimmed() + QStringLiteral(".trf"));
    EXPECT_EQ(names[1], event.left(110).trimmed() + QStringLiteral("-trf16.trf"));
    EXPECT_TRUE(names[2].endsWith(QStringLiteral("-rating.trf")));
    EXPECT_TRUE(names[3].endsWith(QStringLiteral("Great.brevanto.json"))) << names[3].toStdString();
    EXPECT_TRUE(names[4].endsWith(QStringLiteral("-groups.brevanto.json")));
    EXPECT_EQ(QSet<QString>(names.cbegin(), names.cend()).size(), names.size());
    // A blank in the last characters is the tournament's own text, cut as usual.
    EXPECT_TRUE(sanitizeExportFileName(QString(200, u'a') + QStringLiteral("-U18 Open.trf")).endsWith(u"aaa.trf"));
    const QString emoji =
        QString(58, QChar(0x2654)) + QString::fromUtf8("\xF0\x9F\x8F\x86").repeated(80) + QStringLiteral(".trf");
    EXPECT_LE(QFile::encodeName(sanitizeExportFileName(emoji)).size(), MaxExportFileNameBytes);
    EXPECT_TRUE(sanitizeExportFileName(emoji).isValidUtf16());
}

// Linux takes 255 bytes in a name, and a name of three- or four-byte characters passes that long
// before its 120th character: the name is cut by bytes, at whole characters, before its tag.
TEST(ExportSaving, aLongNonLatinNameIsCutToTheBytesTheFileSystemTakes)
{
    const struct
    {
        QString name;
        const char* tag;
    } cases[] = {
        {QString(160, QChar(0x68EE)), "-crosstable.csv"},                      // CJK, 3 bytes each
        {QString::fromUtf8("\xF0\xA0\x80\x8B").repeated(100), "-rating.trf"},  // beyond the first plane, 4 bytes
        {QString::fromUtf8("\xF0\xA0\x80\x8B").repeated(100), ".trf"},
        {QString(61, QChar(0x68EE)) + QString::fromUtf8("\xF0\xA0\x80\x8B").repeated(30), "-groups.brevanto.json"},
    };
    for (const auto& c : cases) {
        const QString tag = QString::fromLatin1(c.tag);
        const QString proposed = sanitizeExportFileName(c.name + tag);
        const QByteArray bytes = QFile::encodeName(proposed);
        EXPECT_LE(bytes.size(), MaxExportFileNameBytes) << proposed.toStdString();
        EXPECT_GT(bytes.size(), MaxExportFileNameBytes - 4) << proposed.toStdString();
        EXPECT_TRUE(proposed.endsWith(tag)) << proposed.toStdString();
        EXPECT_TRUE(proposed.isValidUtf16()) << proposed.toStdString();
        EXPECT_TRUE(c.name.startsWith(proposed.chopped(tag.size()))) << proposed.toStdString();
    }
    // A name that fits is left whole.
    EXPECT_EQ(sanitizeExportFileName(QString(40, QChar(0x68EE)) + QStringLiteral(".trf")),
              QString(40, QChar(0x68EE)) + QStringLiteral(".trf"));
}

// The proposed name can be saved where it is proposed, also over a file of the same name, which the
// safe save first writes under a longer temporary name.
TEST(ExportSaving, theCutNameOfALongNonLatinNameCanBeSavedAndReplaced)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    platform::FakeFileDialogs dialogs;
    const QString proposed = QString(160, QChar(0x68EE)) + QStringLiteral("-crosstable.csv");
    for (const char* text : {"first", "second"}) {
        dialogs.queueSaveAnswer(dir.filePath(sanitizeExportFileName(proposed)));
        EXPECT_EQ(outcome(saveExportFile(dialogs, proposed, QString::fromLatin1(text))), QString()) << text;
        EXPECT_EQ(contents(dir.filePath(sanitizeExportFileName(proposed))), QByteArray(text));
    }
}

// The system refusing a name as too long is said as such, not blamed on the folder: a new file, and
// one that replaces a file whose name leaves no room for the temporary name.
TEST(ExportSaving, aNameTheSystemRefusesAsTooLongIsReportedSo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString tooLong = dir.filePath(QString(300, u'a') + QStringLiteral(".csv"));
    const QString atTheLimit = dir.filePath(QString(251, u'b') + QStringLiteral(".csv"));
    {
        QFile existing(atTheLimit);
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("old");
    }
    for (const QString& path : {tooLong, atTheLimit}) {
        platform::FakeFileDialogs dialogs;
        dialogs.queueSaveAnswer(path);
        EXPECT_EQ(outcome(saveExportFile(dialogs, QStringLiteral("a.csv"), QStringLiteral("x"))),
                  QStringLiteral("This file name is too long. Choose a shorter name and try again."))
            << path.size();
    }
    EXPECT_EQ(contents(atTheLimit), QByteArray("old"));
}

TEST(ExportSaving, writesUtf8WithoutByteOrderMarkWhenConfirmed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Open.trf"));
    platform::FakeFileDialogs dialogs;
    dialogs.queueSaveAnswer(path);
    EXPECT_EQ(outcome(saveExportFile(dialogs, QStringLiteral("Kupa/Döntő.trf"), QStringLiteral("012 Döntő\r\n"))),
              QString());
    EXPECT_EQ(contents(path), QByteArray("012 D\xC3\xB6nt\xC5\x91\r\n"));
    ASSERT_EQ(dialogs.saveRequests().size(), 1);
    EXPECT_EQ(dialogs.saveRequests()[0].title, QStringLiteral("Save export"));
    EXPECT_EQ(dialogs.saveRequests()[0].proposedName, QStringLiteral("Kupa-Döntő.trf"));

    // The same export proposes the same name again; the dialog decides about overwriting.
    dialogs.queueSaveAnswer(path);
    EXPECT_EQ(outcome(saveExportFile(dialogs, QStringLiteral("Kupa/Döntő.trf"), QStringLiteral("new"))), QString());
    EXPECT_EQ(dialogs.saveRequests()[1].proposedName, dialogs.saveRequests()[0].proposedName);
    EXPECT_EQ(contents(path), QByteArray("new"));
}

TEST(ExportSaving, aByteOrderMarkPrecedesTheTextWhenAsked)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("open-registrations.csv"));
    platform::FakeFileDialogs dialogs;
    dialogs.queueSaveAnswer(path);
    EXPECT_EQ(outcome(saveExportFile(dialogs,
                                     QStringLiteral("open-registrations.csv"),
                                     QStringLiteral("Player\r\nDöntő"),
                                     ExportEncoding::utf8WithByteOrderMark)),
              QString());
    EXPECT_EQ(contents(path), QByteArray("\xEF\xBB\xBFPlayer\r\nD\xC3\xB6nt\xC5\x91"));
    EXPECT_EQ(exportFileBytes(QStringLiteral("a"), ExportEncoding::utf8), QByteArray("a"));
}

TEST(ExportSaving, cancellingWritesNothing)
{
    QTemporaryDir dir;
    platform::FakeFileDialogs dialogs;
    dialogs.queueSaveAnswer(std::nullopt);
    EXPECT_EQ(outcome(saveExportFile(dialogs, QStringLiteral("a.csv"), QStringLiteral("x"))), QString());
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST(ExportSaving, emptyTextAndWriteFailuresAreReported)
{
    platform::FakeFileDialogs dialogs;
    EXPECT_EQ(outcome(saveExportFile(dialogs, QStringLiteral("a.csv"), QString())),
              QStringLiteral("This export is empty. Nothing was saved."));
    EXPECT_TRUE(dialogs.saveRequests().isEmpty());

    QTemporaryDir dir;
    dialogs.queueSaveAnswer(dir.filePath(QStringLiteral("missing/folder/a.csv")));
    EXPECT_EQ(outcome(saveExportFile(dialogs, QStringLiteral("a.csv"), QStringLiteral("x"))),
              QStringLiteral("The export could not be saved. Choose another folder and try again."));
}

} // namespace
} // namespace bv::files
