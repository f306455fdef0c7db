#pragma once

// A list view of audience rows that shows every row at once: it is as tall as its rows, never
// scrolls, and paints on the card behind it. Rows are chosen with a click or, with keyboard focus,
// Enter or Space (activated).

#include <QListView>

namespace bv::admin {

class SegmentListView final : public QListView
{
    Q_OBJECT

public:
    explicit SegmentListView(bool interactive, QWidget* parent = nullptr);

    // The view grows and shrinks with the model's rows.
    void setModel(QAbstractItemModel* model) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace bv::admin
