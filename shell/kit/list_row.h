#pragma once

// KitListRow: a tappable row of a short list of widgets (for long lists use a model/view with a
// delegate painting the same look through paintListRow). Padding and height follow
// compactControls; a highlighted row is filled with muted.

#include <QWidget>

#include <functional>

class QPainter;

namespace bv::kit {

struct ListRowOptions
{
    std::function<void()> onTap;
    std::function<void(bool)> onHover;
    qreal verticalPadding = 12;
    qreal minHeight = 56;
    qreal radius = 0;
    bool divider = false;
    bool highlighted = false;
    bool lastRow = false;
    QString key;
};

// The row's background: fill, hover or press ink, divider; for delegates too.
void paintListRow(QPainter& painter, const QRectF& rect, const ListRowOptions& options, bool hovered, bool pressed);

class KitListRow final : public QWidget
{
    Q_OBJECT

public:
    KitListRow(QWidget* child, ListRowOptions options, QWidget* parent = nullptr);

    void setHighlighted(bool highlighted);
    // A row with a tap action takes the pointer cursor and the keyboard focus; without one it does
    // neither.
    void setOnTap(std::function<void()> onTap);
    bool isHighlighted() const { return m_options.highlighted; }

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void restyle();

    ListRowOptions m_options;
    bool m_hovered = false;
    bool m_pressed = false;
};

} // namespace bv::kit
