#include "screens/rounds/board_rows.h"

#include <gtest/gtest.h>

namespace bv::screens {
namespace {

// Every character 8 pixels wide in names, 6 in subtitles and results: the rules, not the fonts,
// decide where a text goes.
BoardRowMetrics metrics(qreal scale = 1)
{
    BoardRowMetrics m;
    m.textScale = scale;
    m.resultHeight = 48;
    m.verticalPadding = 10;
    m.horizontalPadding = 16;
    m.nameLineHeight = 22;
    m.subtitleLineHeight = 16;
    const auto lines = [](qreal characterWidth) {
        return [characterWidth](const QString& text, qreal width) {
            if (text.size() * characterWidth <= width) {
                return QStringList{text};
            }
            const int fits = std::max(1, int(width / characterWidth));
            return QStringList{text.left(fits), text.mid(fits)};
        };
    };
    m.nameLines = lines(8);
    m.subtitleLines = lines(6);
    m.resultWidth = [](const BoardRow& row) {
        const QString text = row.entry != BoardEntry::none ? row.resultButtonText() : row.resultLabel;
        return text.size() * 6.0 + 24;
    };
    return m;
}

BoardRow row(const QString& whiteName, core::GameResult result, BoardEntry entry)
{
    BoardRow r;
    r.round = 1;
    r.board = 1;
    r.white = {true, 1, whiteName, QStringLiteral("HUN"), QStringLiteral("FM · 2314")};
    r.black = {true, 2, QStringLiteral("Muzychuk, Mariya"), QStringLiteral("UKR"), QStringLiteral("1457")};
    r.result = result;
    r.resultLabel = result == core::GameResult::pending ? QString::fromUtf16(u"–") : QString::fromUtf16(u"1–0");
    r.entry = entry;
    return r;
}

// The colour dot, the flag and their gaps before a name.
constexpr qreal NameInset = 46;

TEST(BoardRowsTest, aShortResultLeavesItsColumnToTheNamesAndAButtonKeepsWhatItNeeds)
{
    struct Case
    {
        const char* what;
        qreal width;
        qreal scale;
        core::GameResult result;
        BoardEntry entry;
        BoardRowForm form;
        // The result's box and the room of a name.
        qreal box;
        qreal nameRoom;
    };
    const Case cases[] = {
        // 400 wide: 368 inside the padding, 28 of board number, the box at the right end, 12 of gap.
        {"an entered result that opens the correction page",
         400,
         1,
         core::GameResult::white,
         BoardEntry::correctionPage,
         BoardRowForm::twoLine,
         64,
         368 - 28 - 64 - 12 - NameInset},
        {"a plain result of a round that takes no entry",
         400,
         1,
         core::GameResult::white,
         BoardEntry::none,
         BoardRowForm::twoLine,
         42,
         368 - 28 - 42 - 12 - NameInset},
        // "Enter result" needs 96: the column of 94 is all it gets.
        {"a board awaiting its result",
         400,
         1,
         core::GameResult::pending,
         BoardEntry::inlinePicker,
         BoardRowForm::twoLine,
         94,
         368 - 28 - 94 - 12 - NameInset},
        // At 150 % text the column is 141 and the board number 42.
        {"larger text",
         420,
         1.5,
         core::GameResult::white,
         BoardEntry::correctionPage,
         BoardRowForm::twoLine,
         64,
         388 - 42 - 64 - 12 - NameInset},
        // Stacked: the names take the whole width under "Board 1" and the result.
        {"a very narrow row",
         200,
         1,
         core::GameResult::white,
         BoardEntry::correctionPage,
         BoardRowForm::stacked,
         64,
         168 - NameInset},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const BoardRowGeometry g = boardRowGeometry(
            row(QStringLiteral("Vachier-Lagrave, Maxime"), c.result, c.entry), c.width, 0, metrics(c.scale));
        EXPECT_EQ(g.form, c.form);
        EXPECT_DOUBLE_EQ(g.result.width(), c.box);
        EXPECT_DOUBLE_EQ(g.result.right(), c.width - 16);
        EXPECT_DOUBLE_EQ(g.white.width() - NameInset, c.nameRoom);
        EXPECT_DOUBLE_EQ(g.black.width(), g.white.width());
    }
}

TEST(BoardRowsTest, aNameWrapsOnlyWhenItDoesNotFitBesideTheResult)
{
    const BoardRowMetrics m = metrics();
    // 218 of room beside "1–0" at 400 wide: 27 characters.
    const QString fits = QStringLiteral("Vachier-Lagrave, Maxime Ab");
    const BoardRowGeometry entered =
        boardRowGeometry(row(fits, core::GameResult::white, BoardEntry::correctionPage), 400, 0, m);
    EXPECT_EQ(entered.whiteText.name, QStringList{fits});
    EXPECT_EQ(entered.whiteText.subtitle, QStringList{QStringLiteral("FM · 2314")});
    EXPECT_DOUBLE_EQ(entered.white.height(), 22 + 16);
    // Beside "Enter result" it takes two lines, and the row grows by one.
    const BoardRowGeometry pending =
        boardRowGeometry(row(fits, core::GameResult::pending, BoardEntry::inlinePicker), 400, 0, m);
    EXPECT_EQ(pending.whiteText.name.size(), 2);
    EXPECT_DOUBLE_EQ(pending.white.height(), 2 * 22 + 16);
    EXPECT_DOUBLE_EQ(pending.baseHeight, entered.baseHeight + 22);
    // The box never reaches into the names.
    EXPECT_DOUBLE_EQ(pending.white.right() + 12, pending.result.left());
    EXPECT_DOUBLE_EQ(entered.white.right() + 12, entered.result.left());
}

TEST(BoardRowsTest, aSubtitleThatDoesNotFitTakesASecondLineAndTheRowFollows)
{
    BoardRow r = row(QStringLiteral("Tari, Aryan"), core::GameResult::pending, BoardEntry::inlinePicker);
    r.white.subtitle = QStringLiteral("WFM · 2174 · a long club name");
    // 338 at 150 % text: 306 inside, 42 of board number, 141 for "Enter result", 65 of room.
    const BoardRowGeometry g = boardRowGeometry(r, 338, 0, metrics(1.5));
    EXPECT_EQ(g.form, BoardRowForm::twoLine);
    ASSERT_EQ(g.whiteText.subtitle.size(), 2);
    EXPECT_EQ(g.whiteText.subtitle.join(QString()), r.white.subtitle);
    EXPECT_DOUBLE_EQ(g.white.height(), 22 + 2 * 16);
    EXPECT_GE(g.baseHeight, 10 + g.white.height() + 2 + g.black.height() + 10);
}

TEST(BoardRowsTest, theColumnsKeepBlackUnderItsHeaderWhileWhiteReachesTheResult)
{
    const BoardRowMetrics m = metrics();
    // 800 wide: 768 inside, 58 of board number, a 94 column and 20 on each side of it.
    const qreal side = (768 - 58 - 94 - 40) / 2.0;
    const qreal columnLeft = 16 + 58 + side + 20;
    for (const BoardEntry entry : {BoardEntry::correctionPage, BoardEntry::inlinePicker}) {
        const core::GameResult result =
            entry == BoardEntry::inlinePicker ? core::GameResult::pending : core::GameResult::white;
        const BoardRowGeometry g =
            boardRowGeometry(row(QStringLiteral("Nepomniachtchi, Ian"), result, entry), 800, 0, m);
        EXPECT_EQ(g.form, BoardRowForm::columns);
        EXPECT_DOUBLE_EQ(g.result.center().x(), columnLeft + 47);
        EXPECT_DOUBLE_EQ(g.white.right() + 12, g.result.left());
        EXPECT_DOUBLE_EQ(g.black.left(), columnLeft + 94 + 20);
        EXPECT_DOUBLE_EQ(g.black.width(), side);
    }
}

} // namespace
} // namespace bv::screens
