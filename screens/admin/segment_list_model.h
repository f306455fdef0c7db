#pragma once

// The rows of an audience card as a list model: one row per segment in the card's order, with
// its figure ("12  ·  20%"), its share of the total as a fraction, its colour and whether it is
// the highlighted one. The delegates paint from these roles.

#include "admin/admin_records.h"

#include <QAbstractListModel>
#include <QColor>
#include <QList>

#include <optional>

namespace bv::admin {

class SegmentListModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role
    {
        KeyRole = Qt::UserRole + 1,
        FigureRole,
        FractionRole,
        ColorRole,
        HighlightedRole,
    };

    explicit SegmentListModel(QObject* parent = nullptr);

    // The rows, the total their shares are of, and one colour per row.
    void setSegments(const QList<AudienceSegment>& rows, qint64 total, const QList<QColor>& colors);
    void setHighlightedKey(const std::optional<QString>& key);
    const QList<AudienceSegment>& segments() const { return m_rows; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<AudienceSegment> m_rows;
    QList<QColor> m_colors;
    qint64 m_total = 0;
    std::optional<QString> m_highlighted;
};

} // namespace bv::admin
