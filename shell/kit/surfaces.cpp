/*
 * Draws the kit's card surfaces and keeps their padding in step with the theme and the window. A
 * KitSurface lays its child out with margins of the inner padding plus the shadow margin, which
 * puts the child inside the box that paintEvent draws. PaddedCard and MetricTile are set-ups of
 * that base; the tile also restyles its labels when the theme changes. WindowPaddedCard wraps a
 * PaddedCard and has a WindowWidthWatcher push a new padding into it when the window's width
 * changes. The mouse handlers only record hover and press, which show and lead to a callback when
 * a tap handler was given.
 */
#include "shell/kit/surfaces.h"

#include "shell/kit/icons.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace bv::kit {

using theme::Elevation;
using theme::themeOf;

// The widget becomes the parent, so the watcher is destroyed with it and callers need not keep the
// pointer. As m_width starts at -1, follow calls back before the constructor returns, and whatever
// the callback uses must exist by then.
WindowWidthWatcher::WindowWidthWatcher(QWidget* widget, std::function<void(int)> onWidth)
    : QObject(widget)
    , m_widget(widget)
    , m_onWidth(std::move(onWidth))
{
    widget->installEventFilter(this);
    follow();
}

bool WindowWidthWatcher::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Resize) {
        follow();
    } else if (watched == m_widget && (event->type() == QEvent::Show || event->type() == QEvent::ParentChange)) {
        // A widget is often built before it is put into its window, so both events look up the
        // top-level window again.
        follow();
    }
    // False passes the event on; the watcher only observes.
    return false;
}

void WindowWidthWatcher::follow()
{
    QWidget* window = m_widget->window();
    if (window != m_window) {
        // A widget without a parent is its own window. The filter from the constructor then serves
        // both purposes and must stay, or later Show and ParentChange events would be missed. The
        // QPointer is null if the old window has been destroyed.
        if (m_window && m_window != m_widget) {
            m_window->removeEventFilter(this);
        }
        m_window = window;
        if (window != m_widget) {
            window->installEventFilter(this);
        }
    }
    const int width = window->width();
    if (width != m_width) {
        // Stored before the call, so a resize caused by the callback compares with the new width.
        // A change of height alone never calls back.
        m_width = width;
        m_onWidth(width);
    }
}

KitSurface::KitSurface(QWidget* child, QMargins padding, bool tileLook, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
    , m_tileLook(tileLook)
    , m_onTap(std::move(onTap))
{
    setPadding(padding);
    m_layout->setSpacing(0);
    if (m_onTap) {
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
    }
    setChild(child);
}

void KitSurface::setPadding(QMargins padding)
{
    m_padding = padding;
    // Padding counts from the edge of the painted box, not of the widget: 16 gives a layout margin
    // of 16 + 4 = 20. m_padding keeps the 16 for padding().
    m_layout->setContentsMargins(padding + QMargins(ShadowMargin, ShadowMargin, ShadowMargin, ShadowMargin));
}

void KitSurface::setChild(QWidget* child)
{
    if (m_child != nullptr) {
        // This only takes the old child out of the layout. It stays a child widget of the surface,
        // neither hidden nor deleted.
        m_layout->removeWidget(m_child);
    }
    m_child = child;
    if (child != nullptr) {
        m_layout->addWidget(child);
    }
}

Elevation KitSurface::elevation() const
{
    if (themeOf().isDark()) {
        return Elevation::none;
    }
    return m_tileLook ? Elevation::resting : Elevation::raised;
}

QRect KitSurface::boxRect() const
{
    return rect().adjusted(ShadowMargin, ShadowMargin, -ShadowMargin, -ShadowMargin);
}

void KitSurface::paintEvent(QPaintEvent*)
{
    const theme::WorkspaceTheme& t = themeOf();
    const qreal radius = t.l();
    const QRectF box = boxRect();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Order matters from here on: the shadow lies under the fill, the hover or press overlay tints
    // the fill, and the border comes last so that no overlay covers it.
    theme::paintElevation(p, box, radius, elevation());
    // The fill covers the whole box, so that the border blends over the card colour alone.
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    QPainterPath outline;
    // A 1 px pen is centred on its path, so the half pixel inset puts it on whole pixels: a box
    // edge at 4 gives a line at 4.5, covering 4 to 5. The radius shrinks by the same half pixel to
    // keep the corners parallel.
    outline.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
    if (m_tileLook && !t.isDark()) {
        QLinearGradient gradient(box.topLeft(), box.bottomLeft());
        gradient.setColorAt(0, t.colors.card);
        gradient.setColorAt(1, theme::over(t.colors.primary, 0.05, t.colors.card));
        p.fillPath(shape, gradient);
    } else {
        p.fillPath(shape, t.colors.card);
    }
    if (m_onTap && (m_hovered || m_pressed)) {
        p.fillPath(shape, m_pressed ? t.focusOverlay() : t.hoverOverlay());
    }
    p.setPen(QPen(t.colors.border, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(outline);
}

void KitSurface::mousePressEvent(QMouseEvent* event)
{
    if (m_onTap && event->button() == Qt::LeftButton) {
        m_pressed = true;
        update();
        // Accepting the press makes Qt send the matching release here. Without a tap handler the
        // base class gets the event and leaves it to the parent.
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void KitSurface::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_onTap && m_pressed && event->button() == Qt::LeftButton) {
        m_pressed = false;
        update();
        // Qt keeps sending mouse events here while the button is held, so the release may fall
        // outside; that cancels the tap. The test uses the whole widget, shadow margin included.
        if (rect().contains(event->position().toPoint())) {
            emit tapped();
            m_onTap();
        }
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void KitSurface::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QWidget::enterEvent(event);
}

void KitSurface::leaveEvent(QEvent* event)
{
    m_hovered = false;
    m_pressed = false;
    update();
    QWidget::leaveEvent(event);
}

void KitSurface::changeEvent(QEvent* event)
{
    if (theme::isThemeChange(event)) {
        // A repaint is enough, since colours, radius and elevation are read from the theme while
        // painting.
        update();
    }
    QWidget::changeEvent(event);
}

PaddedCard::PaddedCard(QWidget* child, QMargins padding, QWidget* parent)
    : KitSurface(child, padding, false, {}, parent)
{
}

WindowPaddedCard::WindowPaddedCard(std::function<qreal(qreal windowWidth)> padding, QWidget* parent)
    : QWidget(parent)
    , m_card(new PaddedCard)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_card);
    // Created last because it runs the lambda at once, which needs m_card. The card's parent is
    // already this widget, through the layout.
    new WindowWidthWatcher(this, [this, padding = std::move(padding)](int width) {
        const int side = qRound(padding(width));
        m_card->setPadding(QMargins(side, side, side, side));
    });
}

int WindowPaddedCard::padding() const
{
    return m_card->padding().left();
}

void WindowPaddedCard::setContent(QWidget* content)
{
    m_card->setChild(content);
}

MetricTile::MetricTile(const QString& label,
                       const QString& value,
                       const QString& icon,
                       std::function<void()> onTap,
                       bool compact,
                       QWidget* parent)
    : KitSurface(nullptr, QMargins(), true, std::move(onTap), parent)
    , m_label(new QLabel(label))
    , m_value(new QLabel(value))
    , m_iconName(icon)
    , m_compact(compact)
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    m_label->setObjectName(QStringLiteral("metricLabel"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    m_value->setObjectName(QStringLiteral("metricValue"));
    m_value->setTextFormat(Qt::PlainText);
    m_value->setWordWrap(true);
    row->addWidget(m_label, 1, Qt::AlignTop);
    // m_icon stays null for compact tiles and for an empty icon name, and restyle tests for that.
    if (!icon.isEmpty() && !compact) {
        m_icon = new QLabel;
        row->addWidget(m_icon, 0, Qt::AlignTop);
    }
    column->addLayout(row);
    column->addWidget(m_value);
    setChild(content);
    // Comes after the layouts are joined, since restyle reaches the column through the label's
    // parent. It also replaces the empty padding given to the base.
    restyle();
}

void MetricTile::setValue(const QString& value)
{
    m_value->setText(value);
}

void MetricTile::changeEvent(QEvent* event)
{
    KitSurface::changeEvent(event);
    if (theme::isThemeChange(event)) {
        restyle();
    }
}

void MetricTile::restyle()
{
    const theme::WorkspaceTheme& t = themeOf();
    const bool cc = t.metrics.compactControls;
    // Sizes depend on two switches, the tile's own m_compact and the theme's cc. A compact tile
    // with cc gets 12 and 10 px of padding and a value of size 18; a full tile without cc gets 16
    // and 12 px and size 24. A padding set from outside lasts only until the next restyle.
    setPadding(m_compact ? (cc ? QMargins(12, 10, 12, 10) : QMargins(10, 8, 10, 8))
                         : (cc ? QMargins(20, 16, 20, 16) : QMargins(16, 12, 16, 12)));
    theme::TextStyle labelStyle = t.textStyle(cc ? theme::TextRole::bodyMedium : theme::TextRole::bodySmall);
    if (m_compact) {
        labelStyle.size = 12;
    }
    m_label->setFont(t.font(labelStyle));
    QPalette muted = m_label->palette();
    muted.setColor(QPalette::WindowText, t.colors.mutedForeground);
    m_label->setPalette(muted);
    // The label's parent is the content widget, whose layout is the column built in the
    // constructor. The cast holds only while that stays a QVBoxLayout.
    static_cast<QVBoxLayout*>(m_label->parentWidget()->layout())->setSpacing(m_compact ? 2 : cc ? 6 : 3);
    theme::TextStyle valueStyle = t.textStyle(theme::TextRole::headlineMedium);
    valueStyle.family = t.interfaceFamily;
    valueStyle.weight = 600;
    valueStyle.letterSpacing = m_compact ? -0.2 : -0.5;
    valueStyle.size = m_compact ? (cc ? 18 : 17) : (cc ? 26 : 24);
    QFont valueFont = t.font(valueStyle);
    m_value->setFont(valueFont);
    QPalette strong = m_value->palette();
    strong.setColor(QPalette::WindowText, t.colors.foreground);
    m_value->setPalette(strong);
    if (m_icon != nullptr) {
        // The colour is fixed in the pixmap, so a new theme needs a new one.
        m_icon->setPixmap(iconPixmap(m_iconName, t.colors.mutedForeground, 16));
    }
}

} // namespace bv::kit
