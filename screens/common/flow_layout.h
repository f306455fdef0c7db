#pragma once

// A layout that places its items in a row and wraps onto further rows when the width runs out,
// with fixed gaps between items and between rows; items are centred vertically within their row.
// Its height follows its width.

#include <QLayout>
#include <QList>

namespace bv::screens {

class FlowLayout final : public QLayout
{
public:
    explicit FlowLayout(QWidget* parent = nullptr, int spacing = 8, int runSpacing = 8);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(m_items.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Places the items (unless testOnly) and returns the height used.
    int arrange(const QRect& rect, bool testOnly) const;

    QList<QLayoutItem*> m_items;
    int m_spacing;
    int m_runSpacing;
};

} // namespace bv::screens
