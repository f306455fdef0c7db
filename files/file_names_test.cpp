/*
 * Checks the stems made from awkward tournament names and the three TRF file names built on them.
 * A table covers path parts, control characters, white space and names with nothing left; separate
 * checks cover an embedded zero and the length limit.
 */
#include "files/file_names.h"

#include "core/rules_test_fixtures.h"
#include "core/tournament.h"

#include <gtest/gtest.h>

namespace bv::files {
namespace {

TEST(FileNames, namesFromTournamentDataNeverLeaveTheChosenFolder)
{
    const struct
    {
        const char16_t* name;
        const char16_t* stem;
    } cases[] = {
        {u"Spring Open 2025", u"Spring Open 2025"},
        {u"../../etc/passwd", u"etc passwd"},
        {u"..\\..\\Windows\\System32\\evil", u"Windows System32 evil"},
        {u"C:\\Users\\Public", u"C Users Public"},
        {u"/absolute/path", u"absolute path"},
        {u".hidden", u"hidden"},
        {u". . .", u"Brevanto"},
        {u"..", u"Brevanto"},
        {u"", u"Brevanto"},
        {u"  \t\r\n ", u"Brevanto"},
        {u"Open\u0007\u001B[31m\u007F\u0085\u009B", u"Open [31m"},
        {u"Line\nbreak\u2028and\ttab", u"Line break and tab"},
        {u"Who? \"Me\" <you> | *all*", u"Who Me you all"},
        {u"Ends with dots...", u"Ends with dots"},
        {u"\uFEFFMarked", u"Marked"},
        {u"Győr Ünnepi Kupa · A", u"Győr Ünnepi Kupa · A"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(safeFileNameStem(QStringView(c.name).toString()), QStringView(c.stem).toString())
            << QStringView(c.name).toString().toStdString();
    }
    // Kept out of the table because its strings end at the first zero; the explicit length of 3
    // carries the zero into the name.
    EXPECT_EQ(safeFileNameStem(QStringView(u"a\0b", 3).toString()), QStringLiteral("a b"));
    // The proposal keeps at most 80 characters and never half of a pair.
    const QString emoji = QString::fromUcs4(U"\U0001F3C6");
    // 79 letters and one emoji are 80 characters but 81 UTF-16 units, so the emoji must stay whole
    // and "tail" must go.
    const QString longName = QString(79, u'a') + emoji + QStringLiteral("tail");
    EXPECT_EQ(safeFileNameStem(longName), QString(79, u'a') + emoji);
    // The cut at 80 keeps the dot and the blank after the 78 letters, and the second trim removes
    // both.
    EXPECT_EQ(safeFileNameStem(QString(78, u'b') + QStringLiteral(". x")), QString(78, u'b'));
}

TEST(FileNames, trfExportsProposeTheDisplayNameWithTheirEnding)
{
    // The colon, blank and slash become single blanks, while the two dots stay because they are
    // not at an end of the display name. That name joins the tournament and group names with " ·
    // ", and the slash in "U/18" is replaced as well.
    core::Tournament t(QStringLiteral("Open: ../Final"));
    t.eventId = QStringLiteral("0b0f2f6e-8a53-4c1e-9d7e-3f3a2b1c0d9e");
    t.groupName = QStringLiteral("U/18");
    EXPECT_EQ(proposedTrfFileName(t, TrfExportKind::trf26), QStringLiteral("Open .. Final · U 18.trf"));
    EXPECT_EQ(proposedTrfFileName(t, TrfExportKind::trf16), QStringLiteral("Open .. Final · U 18-trf16.trf"));
    EXPECT_EQ(proposedTrfFileName(t, TrfExportKind::ratingReport), QStringLiteral("Open .. Final · U 18-rating.trf"));
}

} // namespace
} // namespace bv::files
