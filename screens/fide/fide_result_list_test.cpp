/*
 * Tests the result list's layout limits, cell texts, sizing and accessible text, together with the
 * record texts and the details view. Records come from generated players, with the fields under
 * test overwritten first, so the expected strings don't depend on the generator.
 */
#include "screens/fide/fide_result_list.h"

#include "players/fide/testing/fake_fide_service.h"
#include "screens/fide/fide_views.h"
#include "shell/theme/display_settings.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace bv::players::fide {
namespace {

using core::RatingCategory;

TEST(DirectoryRowLayoutTest, isWideFromSevenHundredWhileTheTextStaysBelowOneAndAHalf)
{
    EXPECT_FALSE(directoryRowUsesWideLayout(699, 1));
    // The width limit is inclusive: 699 is narrow and 700 is wide.
    EXPECT_TRUE(directoryRowUsesWideLayout(700, 1));
    // 12 * 1.49 = 17.88 is still below 18, while 12 * 1.5 reaches 18 and turns the layout narrow
    // at any width.
    EXPECT_TRUE(directoryRowUsesWideLayout(1000, 1.49));
    EXPECT_FALSE(directoryRowUsesWideLayout(1000, 1.5));
}

TEST(DirectoryRowLayoutTest, ratingCellsShowADashAndSayUnratedForZero)
{
    EXPECT_EQ(ratingCellText(2100), QStringLiteral("2100"));
    EXPECT_EQ(ratingCellText(0), QStringLiteral("—"));
    EXPECT_EQ(ratingCellToolTip(RatingCategory::standard, 2100), QStringLiteral("Standard rating: 2100"));
    EXPECT_EQ(ratingCellToolTip(RatingCategory::rapid, 0), QStringLiteral("Rapid rating: Unrated"));
    EXPECT_EQ(ratingCellToolTip(RatingCategory::blitz, 0), QStringLiteral("Blitz rating: Unrated"));
}

TEST(FideRecordTextsTest, rowLineAndGender)
{
    core::Json player = testing::generatedFidePlayer(2);
    player["federation"] = "HUN";
    player["fideId"] = "700001";
    // A birth year of 0 means unknown, so the "Born" part is left out of the line.
    player["birthYear"] = 0;
    EXPECT_EQ(fideRowMetaLine(FidePlayerRecord::fromJson(player)), QStringLiteral("HUN · FIDE 700001"));
    player["birthYear"] = 1990;
    EXPECT_EQ(fideRowMetaLine(FidePlayerRecord::fromJson(player)), QStringLiteral("HUN · FIDE 700001 · Born 1990"));
    EXPECT_EQ(fideGenderText(QStringLiteral("F")), QStringLiteral("Female"));
    EXPECT_EQ(fideGenderText(QStringLiteral("M")), QStringLiteral("Male"));
    EXPECT_EQ(fideGenderText(QStringLiteral("x")), QStringLiteral("—"));
}

TEST(FideResultListTest, rowsGrowInTheNarrowLayoutAndTheListShowsThemAll)
{
    QList<FidePlayerRecord> records;
    for (int i = 0; i < 5; ++i) {
        records.append(FidePlayerRecord::fromJson(testing::generatedFidePlayer(i)));
    }
    FideResultList list;
    // Only row 1 is saved, which gives the last checks one row with the mark and one without.
    list.setRecords(records, {records[1].fideId});
    // Watches the model for broken item model rules during the test and aborts on the first one.
    QAbstractItemModelTester sound(list.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The height of 10 can't take effect, because setRecords() has already fixed the height; the
    // new width is what makes the list fit itself again.
    list.resize(900, 10);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    const int wide = FideResultDelegate::rowHeight(900);
    EXPECT_GE(wide, 64);
    EXPECT_EQ(list.height(), 5 * wide);
    // At 600 the ratings move below the identity block, so each row is taller.
    EXPECT_GT(FideResultDelegate::rowHeight(600), wide);
    list.resize(600, list.height());
    // Runs the event loop briefly so that delayed layout work is done before the height is read.
    QTest::qWait(5);
    EXPECT_EQ(list.height(), 5 * FideResultDelegate::rowHeight(600));
    // The saved mark is read out with the row.
    EXPECT_TRUE(list.model()
                    ->index(1, 0)
                    .data(Qt::AccessibleTextRole)
                    .toString()
                    .endsWith(QStringLiteral("Saved in My players")));
    EXPECT_FALSE(list.model()->index(0, 0).data(Qt::AccessibleTextRole).toString().contains(QStringLiteral("Saved")));
}

TEST(FidePlayerDetailsTest, showsTheRecordsCellsAndOnlyTheRowsItHas)
{
    core::Json player = testing::generatedFidePlayer(4);
    player["title"] = "WGM";
    player["womenTitle"] = "WGM";
    player["otherTitles"] = "";
    player["flag"] = "wI";
    player["standardRating"] = 2100;
    player["rapidRating"] = 0;
    const FidePlayerDetails details(FidePlayerRecord::fromJson(player), {});
    auto value = [&](const char* name) {
        auto* label = details.findChild<QLabel*>(QString::fromLatin1(name));
        // The marker tells a label that doesn't exist from one with empty text, as the check on
        // the empty other titles needs.
        return label != nullptr ? label->text() : QStringLiteral("<none>");
    };
    EXPECT_EQ(value("fideDetailTitle"), QStringLiteral("WGM"));
    EXPECT_EQ(value("fideDetailStatus"), QStringLiteral("Inactive"));
    EXPECT_EQ(value("fideDetailOtherTitles"), QStringLiteral("<none>"));
    EXPECT_EQ(value("fideRating-standard"), QStringLiteral("2100"));
    EXPECT_EQ(value("fideRating-rapid"), QStringLiteral("—"));
}

} // namespace
} // namespace bv::players::fide
