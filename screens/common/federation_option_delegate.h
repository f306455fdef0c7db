#pragma once

// Paints one offer of the federation picker, 48 high: the flag (24), the country name on one line
// with an ellipsis, and the code in the small body style at the end. The highlighted row (the
// view's selected one) has the primary colour at 10 % behind it. Reads the row through the
// FederationOptionsModel roles.

#include <QStyledItemDelegate>

namespace bv::screens {

class FederationOptionDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int RowHeight = 48;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace bv::screens
