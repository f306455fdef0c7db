#pragma once

// Paints an account of the narrow accounts list as a card: the display name in a title style and
// the email below it when it differs, a check box at the end of that line (usable only while the
// list is interactive), the line "Last active: …" and an "Account details" button. A click on the
// box toggles the selection, one on the button opens the account.

#include <QStyledItemDelegate>

namespace bv::admin {

class AccountCardDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int CardSpacing = 12;

    explicit AccountCardDelegate(QObject* parent = nullptr);

    // Where the parts of a card lie inside its item rectangle.
    struct Parts
    {
        QRect card;
        QRect name;
        QRect email;
        QRect checkBox;
        QRect lastActive;
        QRect button;
    };
    static Parts parts(const QRect& itemRect, bool showsEmail);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event,
                     QAbstractItemModel* model,
                     const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

signals:
    void openRequested(int row);
};

} // namespace bv::admin
