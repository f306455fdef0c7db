/*
 * Presents the source group's players as a flat, checkable list and keeps its own copy of the
 * ticked ids so that a view can repaint at once. A tick made in the view goes through setData,
 * which updates that copy, signals the row and then reports the id to the callback. Changes from
 * the page come in through setPlayers, which sends no callback and so cannot start a loop between
 * the two.
 */
#include "screens/groups/group_player_model.h"

namespace bv::screens {

GroupPlayerModel::GroupPlayerModel(std::function<void(const QString&)> onToggle, QObject* parent)
    : QAbstractListModel(parent)
    , m_onToggle(std::move(onToggle))
{
}

// A changed player list, including a mere change of order or name, takes the reset path; otherwise
// the rows stay and ticks are compared one by one.
void GroupPlayerModel::setPlayers(const QList<Player>& players, const QSet<QString>& selection)
{
    if (players != m_players) {
        beginResetModel();
        // Both members change between the begin and end calls, so a view reading after the reset
        // sees rows and ticks that belong together.
        m_players = players;
        m_selection = selection;
        endResetModel();
        return;
    }
    // The new selection is stored before the signals go out, because a view may call data()
    // straight from dataChanged. The old set is kept for the comparison: from {bob} to {ada}, both
    // rows are signalled.
    const QSet<QString> before = std::exchange(m_selection, selection);
    for (int row = 0; row < m_players.size(); ++row) {
        const QString& id = m_players[row].libraryId;
        if (before.contains(id) != m_selection.contains(id)) {
            const QModelIndex changed = index(row);
            emit dataChanged(changed, changed, {Qt::CheckStateRole});
        }
    }
}

int GroupPlayerModel::rowCount(const QModelIndex& parent) const
{
    // Rows have no children, so a valid parent has to report zero.
    return parent.isValid() ? 0 : static_cast<int>(m_players.size());
}

QVariant GroupPlayerModel::data(const QModelIndex& index, int role) const
{
    // Rejects foreign, stale or out-of-range indexes before the row is used to access the list.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const Player& player = m_players[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return player.name;
    case Qt::CheckStateRole:
        return m_selection.contains(player.libraryId) ? Qt::Checked : Qt::Unchecked;
    case LibraryIdRole:
        return player.libraryId;
    default:
        return {};
    }
}

bool GroupPlayerModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole
        || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return false;
    }
    // A copy, not a reference: the id stays valid even if the callback leads to setPlayers and
    // replaces the list.
    const QString id = m_players[index.row()].libraryId;
    const bool ticked = value.toInt() == Qt::Checked;
    // Setting the state a row already has counts as success but sends neither signal nor callback.
    // The callback carries just the id, so a page that flips the player on each call would
    // otherwise undo the tick.
    if (ticked == m_selection.contains(id)) {
        return true;
    }
    if (ticked) {
        m_selection.insert(id);
    } else {
        m_selection.remove(id);
    }
    emit dataChanged(index, index, {Qt::CheckStateRole});
    // The page keeps the selection; it hands the model the same one with its next refresh.
    if (m_onToggle) {
        m_onToggle(id);
    }
    return true;
}

Qt::ItemFlags GroupPlayerModel::flags(const QModelIndex& index) const
{
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemNeverHasChildren;
}

} // namespace bv::screens
