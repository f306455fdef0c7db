#pragma once

// The players of the move panel: one checkable row per player of the source group, in stored order,
// ticked while the player's library id is selected. Ticking a row asks the page to change its
// selection; the page then hands the model the new selection.

#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>

namespace bv::screens {

class GroupPlayerModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role
    {
        LibraryIdRole = Qt::UserRole + 1,
    };

    struct Player
    {
        QString libraryId;
        QString name;
        bool operator==(const Player&) const = default;
    };

    explicit GroupPlayerModel(std::function<void(const QString& libraryId)> onToggle, QObject* parent = nullptr);

    // The same players keep their rows (only changed ticks repaint); other players reset the model.
    void setPlayers(const QList<Player>& players, const QSet<QString>& selection);
    const QList<Player>& players() const { return m_players; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    std::function<void(const QString&)> m_onToggle;
    QList<Player> m_players;
    QSet<QString> m_selection;
};

} // namespace bv::screens
