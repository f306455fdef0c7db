#include "screens/rounds/board_list_view.h"

#include "screens/rounds/board_row_delegate.h"
#include "shell/theme/display_settings.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace bv::screens {
namespace {

class BoardListViewTest : public ::testing::Test
{
protected:
    ~BoardListViewTest() override { theme::DisplaySettings::instance().setTextScale(1); }

    static BoardRow row(qint64 board, const QString& whiteName, const QString& subtitle, bool pending)
    {
        BoardRow r;
        r.round = 5;
        r.board = board;
        r.white = {true, 2 * board - 1, whiteName, QStringLiteral("HUN"), subtitle};
        r.black = {true, 2 * board, QStringLiteral("Muzychuk, Mariya"), QStringLiteral("UKR"), QStringLiteral("1457")};
        r.result = pending ? core::GameResult::pending : core::GameResult::white;
        r.resultLabel = pending ? QString::fromUtf16(u"–") : QString::fromUtf16(u"1–0");
        r.entry = pending ? BoardEntry::inlinePicker : BoardEntry::correctionPage;
        r.key = QStringLiteral("t-5-%1").arg(board);
        return r;
    }
};

// A phone-wide window: the names reach up to the result that the row shows, and wrap only when
// they do not fit there; the rows are as tall as their lines.
TEST_F(BoardListViewTest, aNarrowRowGivesTheNamesTheRoomUpToTheResult)
{
    for (const qreal scale : {1.0, 1.5}) {
        SCOPED_TRACE(scale);
        theme::DisplaySettings::instance().setTextScale(scale);
        const int width = qRound(400 * scale);
        BoardListView view;
        view.resize(width, 900);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        ASSERT_EQ(view.viewport()->width(), width);

        // Where the name of a row with an entered "1–0" may go: from after the colour dot and the
        // flag to the 12 pixels before a box that holds the label (at least 64 wide, as a button).
        const QFont label = resultCellFont(view.resultFont(), row(1, {}, {}, false));
        const qreal box = std::max<qreal>(64, QFontMetricsF(label).horizontalAdvance(QString::fromUtf16(u"1–0")) + 24);
        const qreal nameLeft = 16 + 28 * scale + 46;
        const qreal room = width - 16 - box - 12 - nameLeft;
        // The longest name that fits there.
        const QString source = QStringLiteral("Vachier-Lagrave, Maxime Nepomniachtchi Abdusattorov Praggnanandhaa");
        QString name;
        for (int n = 1; n <= source.size(); ++n) {
            const QString candidate = source.left(n);
            if (!candidate.endsWith(u' ') && QFontMetricsF(view.nameFont()).horizontalAdvance(candidate) <= room) {
                name = candidate;
            }
        }
        ASSERT_GT(name.size(), 12);
        const QString subtitle = QStringLiteral("FM · 2295");
        view.setRows({row(1, name, subtitle, false), row(2, name, subtitle, true)});
        QTest::qWait(5);

        const BoardRowMetrics& m = view.metrics();
        const BoardRowGeometry entered = view.geometry(0);
        EXPECT_EQ(entered.form, BoardRowForm::twoLine);
        EXPECT_EQ(entered.whiteText.name, QStringList{name});
        EXPECT_EQ(entered.whiteText.subtitle, QStringList{subtitle});
        EXPECT_DOUBLE_EQ(entered.white.height(), m.nameLineHeight + m.subtitleLineHeight);
        // The button over the result is the box the row paints.
        ASSERT_NE(view.resultButton(1), nullptr);
        EXPECT_NEAR(view.resultButton(1)->width(), entered.result.width(), 1);
        EXPECT_LE(view.resultButton(1)->width(), box + 1);

        // Beside "Enter result" the same name has less room: two lines, and a taller row.
        const BoardRowGeometry pending = view.geometry(1);
        EXPECT_EQ(pending.whiteText.name.size(), 2);
        EXPECT_EQ(pending.whiteText.subtitle, QStringList{subtitle});
        EXPECT_GT(pending.baseHeight, entered.baseHeight);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(view.visualRect(view.model()->index(i, 0)).height(), int(std::ceil(view.geometry(i).baseHeight)));
        }
    }
}

// At 150 % text in the narrowest two-line row, a title and rating beside "Enter result" do not fit
// on one line: they take two instead of being cut.
TEST_F(BoardListViewTest, aSubtitleIsShownWholeOnASecondLineRatherThanCut)
{
    theme::DisplaySettings::instance().setTextScale(1.5);
    BoardListView view;
    view.resize(338, 900);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const QString subtitle = QStringLiteral("WFM · 2174");
    view.setRows({row(1, QStringLiteral("Tari, Aryan"), subtitle, true)});
    QTest::qWait(5);
    const BoardRowGeometry g = view.geometry(0);
    ASSERT_EQ(g.form, BoardRowForm::twoLine);
    const qreal room = g.white.width() - 46;
    ASSERT_GT(QFontMetricsF(view.subtitleFont()).horizontalAdvance(subtitle), room);
    EXPECT_EQ(g.whiteText.subtitle.join(u' ').simplified(), subtitle);
    for (const QString& line : g.whiteText.subtitle) {
        EXPECT_FALSE(line.contains(QChar(0x2026))) << line.toStdString();
    }
    EXPECT_DOUBLE_EQ(g.white.height(),
                     view.metrics().nameLineHeight * g.whiteText.name.size() + 2 * view.metrics().subtitleLineHeight);
}

} // namespace
} // namespace bv::screens
