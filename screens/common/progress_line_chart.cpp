/*
 * Shows a list of points as a line chart and lets the mouse and the arrow keys pick one of them.
 * Hovering, pressing and the keys end in setSelectedIndex(), which clamps the index, stores it and
 * signals a move. New points, a new title and a new selection are stored first and then pass
 * through follow(), which brings the accessible texts, the visibility and the layout in line and
 * asks for a repaint. New data replaces the shared constant list as a whole.
 */
#include "screens/common/progress_line_chart.h"

#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace bv::screens {
namespace {

// The plot's height in the captioned form; the caption goes under it.
constexpr int CaptionedPlotHeight = 160;

} // namespace

ProgressLineChart::ProgressLineChart(QList<ChartPoint> points,
                                     const QString& title,
                                     bool wholeNumberScale,
                                     QWidget* parent)
    : ProgressLineChart(std::move(points), title, wholeNumberScale, Form::plain, {}, parent)
{
}

ProgressLineChart::ProgressLineChart(
    QList<ChartPoint> points, const QString& title, bool wholeNumberScale, Form form, QString series, QWidget* parent)
    : QWidget(parent)
    , m_points(std::make_shared<const QList<ChartPoint>>(std::move(points)))
    , m_wholeNumberScale(wholeNumberScale)
    , m_form(form)
    , m_title(title)
    , m_series(std::move(series))
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    if (m_form == Form::captioned) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    follow();
}

void ProgressLineChart::setPoints(QList<ChartPoint> points, const QString& series)
{
    // Taken before m_series is overwritten below. An empty series counts as no name, so two
    // unnamed lists are not the same series and the selection is dropped.
    const bool sameSeries = series == m_series && !series.isEmpty();
    if (points == *m_points && series == m_series) {
        return;
    }
    m_series = series;
    m_points = std::make_shared<const QList<ChartPoint>>(std::move(points));
    // A kept index is not clamped here but on reading, in selectedIndex(): a stored 7 reads as 4
    // while the series has five points, and as 7 again once it has eight or more.
    if (!sameSeries) {
        m_selected.reset();
    }
    follow();
}

void ProgressLineChart::setTitle(const QString& title)
{
    if (title != m_title) {
        m_title = title;
        follow();
    }
}

int ProgressLineChart::selectedIndex() const
{
    // An empty list gives 0, which is no valid position in it, so a caller must check the size
    // before using the index.
    const int last = std::max(0, int(m_points->size()) - 1);
    return std::clamp(m_selected.value_or(last), 0, last);
}

void ProgressLineChart::setSelectedIndex(int index)
{
    const int clamped = std::clamp(index, 0, std::max(0, int(m_points->size()) - 1));
    // Picking the last point while nothing is stored goes on, to pin it: with five points, index 4
    // is stored without a signal, and when the same series grows to six the selection stays at 4
    // instead of moving to 5.
    if (clamped == selectedIndex() && m_selected) {
        return;
    }
    const bool moved = clamped != selectedIndex();
    m_selected = clamped;
    follow();
    if (moved) {
        emit selectionChanged(clamped);
    }
}

void ProgressLineChart::step(int delta)
{
    if (m_points->size() >= 2) {
        setSelectedIndex(selectedIndex() + delta);
    }
}

QString ProgressLineChart::caption() const
{
    return m_points->size() < 2 ? QString() : chartCaption(m_points->at(selectedIndex()));
}

ProgressLineChartPainter ProgressLineChart::painter() const
{
    const theme::WorkspaceTheme& theme = theme::themeOf();
    ProgressLineChartPainter painter;
    painter.points = m_points;
    painter.selectedIndex = selectedIndex();
    painter.scheme = theme.scheme;
    painter.lineColor = theme.metrics.chartColor.isValid() ? theme.metrics.chartColor : theme.scheme.primary;
    painter.wholeNumberScale = m_wholeNumberScale;
    return painter;
}

int ProgressLineChart::indexAt(qreal x) const
{
    return nearestChartPoint(*m_points, x, width());
}

QSize ProgressLineChart::sizeHint() const
{
    if (m_form == Form::plain) {
        return {320, 160};
    }
    if (m_points->size() < 2) {
        return {0, 0};
    }
    const QFontMetrics metrics(theme::themeOf().font(theme::TextRole::bodySmall));
    // The plot, 8 pixels, two caption lines and 8 pixels: a line spacing of 16 gives 208.
    // paintEvent() then has 208 - 168 = 40 pixels for the 32 of the text, so a third line would
    // not fit.
    return {240, CaptionedPlotHeight + 8 + 2 * metrics.lineSpacing() + 8};
}

QSize ProgressLineChart::minimumSizeHint() const
{
    if (m_form == Form::plain) {
        return {120, 100};
    }
    return {m_points->size() < 2 ? 0 : 80, sizeHint().height()};
}

void ProgressLineChart::follow()
{
    if (m_form == Form::plain) {
        setAccessibleName(m_title);
    } else {
        setVisible(m_points->size() >= 2);
        setAccessibleName(chartSemanticsLabel(m_title, *m_points));
        setAccessibleDescription(caption());
        updateGeometry();
    }
    update();
}

void ProgressLineChart::paintEvent(QPaintEvent*)
{
    if (m_points->size() < 2) {
        return;
    }
    QPainter p(this);
    if (m_form == Form::plain) {
        painter().paint(p, size());
        return;
    }
    const theme::WorkspaceTheme& theme = theme::themeOf();
    p.setRenderHint(QPainter::Antialiasing);
    if (hasFocus()) {
        p.setPen(QPen(theme.scheme.primary, 2));
        p.setBrush(Qt::NoBrush);
        // The pen is 2 pixels wide and centred on its path, so one pixel of inset keeps its outer
        // half inside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), theme.r(), theme.r());
    }
    painter().paint(p, QSizeF(width(), CaptionedPlotHeight));
    p.setFont(theme.font(theme::TextRole::bodySmall));
    p.setPen(theme.scheme.onSurfaceVariant);
    const QRectF captionBox(8, CaptionedPlotHeight + 4, width() - 16, height() - CaptionedPlotHeight - 8);
    p.drawText(captionBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, caption());
}

void ProgressLineChart::mouseMoveEvent(QMouseEvent* event)
{
    const bool overPlot = m_form == Form::plain || event->position().y() <= CaptionedPlotHeight;
    if (m_points->size() >= 2 && overPlot) {
        setSelectedIndex(indexAt(event->position().x()));
    }
    QWidget::mouseMoveEvent(event);
}

void ProgressLineChart::mousePressEvent(QMouseEvent* event)
{
    // The press ends here and does not reach the parent, while the plain form leaves it to
    // QWidget, which ignores it and so passes it on.
    if (m_form == Form::captioned) {
        setFocus(Qt::MouseFocusReason);
        if (m_points->size() >= 2) {
            setSelectedIndex(indexAt(event->position().x()));
        }
        return;
    }
    QWidget::mousePressEvent(event);
}

void ProgressLineChart::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
        step(event->key() == Qt::Key_Left ? -1 : 1);
        // Taken at the ends too, where the clamp changes nothing, so the key does not go on to the
        // parent.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ProgressLineChart::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void ProgressLineChart::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

void ProgressLineChart::changeEvent(QEvent* event)
{
    if (theme::isThemeChange(event)) {
        // The captioned form's height follows the caption's text size.
        updateGeometry();
        update();
    }
    QWidget::changeEvent(event);
}

} // namespace bv::screens
