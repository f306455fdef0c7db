#pragma once

// FlowLayout: items placed in a row that wraps onto further rows when the width runs out, with
// fixed gaps between items and between rows. Each row starts at the leading edge or is centred,
// and its items are centred vertically within it. The layout's height follows its width.

#include <QLayout>
#include <QList>

namespace bv::kit {

class FlowLayout final : public QLayout
{
public:
    // Gaps in pixels; centred rows when centre is on.
    explicit FlowLayout(QWidget* parent = nullptr, int spacing = 0, int runSpacing = 0, bool centre = false);
    ~FlowLayout() override;

    void setCentred(bool centre);
    // The gap between items of a row.
    void setHorizontalSpacing(int spacing);
    int horizontalSpacing() const { return m_spacing; }
    // The gap between rows.
    void setRunSpacing(int spacing);
    int runSpacing() const { return m_runSpacing; }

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
    bool m_centre;
};

} // namespace bv::kit
