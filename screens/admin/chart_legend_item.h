#pragma once

// One entry of a chart legend: a 7 × 7 filled circle in the series colour, 7 px of space and the
// text in the small muted style, which may wrap.

#include <QColor>
#include <QWidget>

namespace bv::admin {

class AdminLabel;

class ChartLegendItem final : public QWidget
{
    Q_OBJECT

public:
    ChartLegendItem(const QColor& color, const QString& text, const QString& key = {}, QWidget* parent = nullptr);

    void setColor(const QColor& color);
    void setText(const QString& text);
    QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
    AdminLabel* m_label;
};

} // namespace bv::admin
