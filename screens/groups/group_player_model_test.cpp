/*
 * Checks the two directions in which a tick travels, from the view to the callback and from the
 * page into the rows, and that unchanged players do not cause a reset. A single model is carried
 * through the steps, so each one builds on the ticks the one before left behind.
 */
#include "screens/groups/group_player_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace bv::screens {
namespace {

using Player = GroupPlayerModel::Player;

TEST(GroupPlayerModel, ticksFollowTheSelectionAndTheSamePlayersKeepTheirRows)
{
    QStringList toggled;
    GroupPlayerModel model([&](const QString& id) { toggled.append(id); });
    // Watches the model during the whole test and aborts it if signals, indexes or row counts
    // break the item model contract.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QList<Player> players{{QStringLiteral("lib-ada"), QStringLiteral("Ada")},
                                {QStringLiteral("lib-bob"), QStringLiteral("Bob")}};
    model.setPlayers(players, {QStringLiteral("lib-bob")});
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.index(0).data().toString(), QStringLiteral("Ada"));
    EXPECT_EQ(model.index(0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(model.index(1).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_TRUE(model.flags(model.index(0)).testFlag(Qt::ItemIsUserCheckable));

    // Ticking asks the page; the tick shows at once.
    EXPECT_TRUE(model.setData(model.index(0), Qt::Checked, Qt::CheckStateRole));
    // The callback just records the id and hands nothing back, so the tick checked next comes from
    // the model's own copy.
    EXPECT_EQ(toggled, QStringList{QStringLiteral("lib-ada")});
    EXPECT_EQ(model.index(0).data(Qt::CheckStateRole).toInt(), Qt::Checked);

    // The same players with another selection: only the changed rows, no reset.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    // The spies are created after the first setPlayers, so its reset is not counted.
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    model.setPlayers(players, {QStringLiteral("lib-ada")});
    EXPECT_EQ(resets.count(), 0);
    // The model has Ada and Bob ticked at this point. The new selection {ada} leaves row 0 as it
    // is and unticks row 1, which gives exactly one signal.
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.first().first().toModelIndex().row(), 1);

    // Other players reset the rows.
    model.setPlayers({players[1]}, {});
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(model.rowCount(), 1);
    // Bob moves from row 1 to row 0, so the id shows that the rows were rebuilt and not just
    // shortened.
    EXPECT_EQ(model.index(0).data(GroupPlayerModel::LibraryIdRole).toString(), QStringLiteral("lib-bob"));
}

} // namespace
} // namespace bv::screens
