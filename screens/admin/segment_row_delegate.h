#pragma once

// Paints the rows of an audience list from the model's roles: the label taking the room and the
// figure at the end, and below them either a 5 px share bar with rounded ends (the countries) or,
// with a leading 8 px colour dot instead, nothing (the devices legend, whose highlighted row is
// bold).

#include <QStyledItemDelegate>

namespace bv::admin {

class SegmentRowDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    enum class Look
    {
        shareBar,
        colourDot,
    };

    explicit SegmentRowDelegate(Look look, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    Look m_look;
};

} // namespace bv::admin
