/*
 * Turns inks and button kinds into colours of the current theme at the moment they are needed. The
 * painted widgets look the theme up while painting and keep no colours, but labels and button
 * icons hold a font, palette or icon made from it and must rebuild that on a theme change. Widgets
 * whose size follows the theme's fonts announce a new size hint then as well. Folding goes through
 * SeriesExpander::setExpanded, whether a header click or code starts it, and a button's icon is
 * looked after by one helper object that lives as the button's child.
 */
#include "screens/series/series_widgets.h"

#include "shell/kit/badges.h"
#include "shell/kit/icons.h"
#include "shell/kit/surfaces.h"
#include "shell/theme/painters.h"
#include "shell/theme/theme_style.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace bv::series {
namespace {

using theme::themeOf;

// Keeps a button's icon in the colour its kind draws its label in, across theme changes.
class ButtonIconKeeper final : public QObject
{
public:
    ButtonIconKeeper(QPushButton* button, QString icon)
        : QObject(button)
        , m_button(button)
        , m_icon(std::move(icon))
    {
        // setButtonIcon finds an existing keeper by this name. The class has no Q_OBJECT, so it
        // can't be looked up by its type.
        setObjectName(QStringLiteral("series-button-icon"));
        button->installEventFilter(this);
        apply();
    }

    void setIcon(const QString& icon)
    {
        m_icon = icon;
        apply();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_button && theme::isThemeChange(event)) {
            apply();
        }
        // The base filter lets the event through, so the button still handles the theme change
        // itself.
        return QObject::eventFilter(watched, event);
    }

private:
    void apply()
    {
        const theme::WorkspaceTheme& t = themeOf();
        // The kind is read from the button on each call, and the empty state asks for the ink of a
        // button at rest.
        const QColor ink = t.button(theme::buttonKindOf(m_button), {}).foreground;
        // An empty name clears the icon but leaves the keeper in place, ready for a later setIcon.
        m_button->setIcon(m_icon.isEmpty() ? QIcon() : kit::kitIcon(m_icon, ink, 18));
        m_button->setIconSize(QSize(18, 18));
    }

    QPushButton* m_button;
    QString m_icon;
};

// The chevron header of SeriesExpander: title, muted subtitle, and the chevron that turns.
class ExpanderHeader final : public QAbstractButton
{
public:
    ExpanderHeader(const QString& title, const QString& subtitle, QWidget* parent)
        : QAbstractButton(parent)
        , m_subtitle(subtitle)
    {
        setText(title);
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(subtitle.isEmpty() ? title : title + QStringLiteral(", ") + subtitle);
    }

    QSize sizeHint() const override
    {
        const theme::WorkspaceTheme& t = themeOf();
        const int title = QFontMetrics(t.font(theme::TextRole::titleSmall)).height();
        const int sub = m_subtitle.isEmpty() ? 0 : QFontMetrics(t.font(theme::TextRole::bodySmall)).height() + 2;
        // The 16 is padding above and below the text, and 44 is the least height. A title 20 high
        // alone needs 36 and gets 44; with a subtitle 16 high it needs 20 + 18 + 16 = 54.
        return QSize(240, std::max(44, title + sub + 16));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const theme::WorkspaceTheme& t = themeOf();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = rect();
        if (underMouse()) {
            p.fillRect(r, t.hoverOverlay());
        }
        const QFont title = t.font(theme::TextRole::titleSmall);
        const QFont sub = t.font(theme::TextRole::bodySmall);
        const qreal titleHeight = QFontMetricsF(title).height();
        // The gap of 2 between the lines is counted in here, so the subtitle's own rectangle below
        // is subHeight - 2 high.
        const qreal subHeight = m_subtitle.isEmpty() ? 0 : QFontMetricsF(sub).height() + 2;
        const qreal top = (r.height() - titleHeight - subHeight) / 2;
        // Keeps 40 free for the chevron, which covers the stretch from 28 to 4 before the right
        // edge. That leaves 12 between it and the longest text.
        const qreal textWidth = std::max<qreal>(0, r.width() - 40);
        p.setFont(title);
        p.setPen(t.colors.foreground);
        p.drawText(QRectF(0, top, textWidth, titleHeight),
                   Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(title).elidedText(text(), Qt::ElideRight, textWidth));
        if (!m_subtitle.isEmpty()) {
            p.setFont(sub);
            p.setPen(t.colors.mutedForeground);
            p.drawText(QRectF(0, top + titleHeight + 2, textWidth, subHeight - 2),
                       Qt::AlignLeft | Qt::AlignVCenter,
                       QFontMetricsF(sub).elidedText(m_subtitle, Qt::ElideRight, textWidth));
        }
        kit::paintIcon(p,
                       QRectF(r.right() - 28, r.center().y() - 12, 24, 24),
                       isChecked() ? QStringLiteral("keyboard_arrow_up") : QStringLiteral("keyboard_arrow_down"),
                       t.colors.mutedForeground);
        if (hasFocus()) {
            theme::paintFocusRing(
                p, r.adjusted(2, 2, -2, -2), t.r(), t.buttonFocusRing(theme::ButtonKind::ghost, {.focused = true}));
        }
    }
    void enterEvent(QEnterEvent* event) override
    {
        // The hover overlay depends on underMouse(), so entering and leaving each have to ask for
        // a repaint.
        update();
        QAbstractButton::enterEvent(event);
    }
    void leaveEvent(QEvent* event) override
    {
        update();
        QAbstractButton::leaveEvent(event);
    }
    void changeEvent(QEvent* event) override
    {
        if (theme::isThemeChange(event)) {
            // The size hint is measured with theme fonts, so the layout must ask for it again.
            updateGeometry();
        }
        QAbstractButton::changeEvent(event);
    }

private:
    QString m_subtitle;
};

} // namespace

QColor seriesCompletedColor(bool dark)
{
    return dark ? QColor(141, 215, 188) : QColor(37, 118, 96);
}

QColor inkColor(const theme::WorkspaceTheme& t, RowInk ink)
{
    switch (ink) {
    case RowInk::foreground:
        return t.colors.foreground;
    case RowInk::muted:
        return t.colors.mutedForeground;
    case RowInk::primary:
        return t.colors.primary;
    case RowInk::completed:
        return seriesCompletedColor(t.isDark());
    case RowInk::error:
        return t.scheme.error;
    }
    // Reached just for a value outside the enum, since each case above returns.
    return t.colors.foreground;
}

SeriesText::SeriesText(theme::TextRole role, RowInk ink, const QString& text, QWidget* parent)
    : QLabel(text, parent)
    , m_role(role)
    , m_ink(ink)
{
    // Markup in a title or name is shown as typed instead of being read as rich text.
    setTextFormat(Qt::PlainText);
    restyle();
}

// Both values are replaced together, and an empty one goes back to the role's own. After a size of
// 14 and a weight of 700, a call with size 12 and no weight gives 12 in the role's weight.
void SeriesText::setStyle(std::optional<qreal> size, std::optional<int> weight)
{
    m_size = size;
    m_weight = weight;
    restyle();
}

void SeriesText::setInk(RowInk ink)
{
    if (m_ink != ink) {
        m_ink = ink;
        restyle();
    }
}

void SeriesText::changeEvent(QEvent* event)
{
    if (theme::isThemeChange(event)) {
        restyle();
    }
    QLabel::changeEvent(event);
}

void SeriesText::restyle()
{
    const theme::WorkspaceTheme& t = themeOf();
    // Starts from the role again each time, so an earlier override or an old theme leaves nothing
    // behind.
    theme::TextStyle style = t.textStyle(m_role);
    if (m_size) {
        style.size = *m_size;
    }
    if (m_weight) {
        style.weight = *m_weight;
    }
    setFont(t.font(style));
    // Works on a copy of the present palette, so the roles other than the text colour keep their
    // values.
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, inkColor(t, m_ink));
    setPalette(palette);
}

SeriesIcon::SeriesIcon(const QString& icon, RowInk ink, int size, QWidget* parent)
    : QWidget(parent)
    , m_icon(icon)
    , m_ink(ink)
    , m_size(size)
{
    setFixedSize(size, size);
}

void SeriesIcon::setIcon(const QString& icon, RowInk ink)
{
    if (icon != m_icon || ink != m_ink) {
        m_icon = icon;
        m_ink = ink;
        update();
    }
}

void SeriesIcon::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    kit::paintIcon(p, QRectF(rect()), m_icon, inkColor(themeOf(), m_ink));
}

SeriesBadge::SeriesBadge(QWidget* parent)
    : QWidget(parent)
{
    // The badge takes exactly its size hint, so a layout neither stretches nor squeezes it.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SeriesBadge::setBadge(const QString& label, const QString& icon, RowInk ink)
{
    if (label == m_label && icon == m_icon && ink == m_ink) {
        return;
    }
    m_label = label;
    m_icon = icon;
    m_ink = ink;
    setAccessibleName(label);
    // A new label or icon changes the size hint, so the layout has to hear of it as well as the
    // painter.
    updateGeometry();
    update();
}

QSize SeriesBadge::sizeHint() const
{
    return kit::iconStatusBadgeSize(m_label, m_icon);
}

void SeriesBadge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const theme::WorkspaceTheme& t = themeOf();
    // Stays empty for the foreground ink, which makes the kit painter use its uncoloured form.
    std::optional<QColor> color;
    if (m_ink != RowInk::foreground) {
        color = inkColor(t, m_ink);
    }
    kit::paintIconStatusBadge(p, QRectF(rect()), m_label, m_icon, color);
}

void SeriesBadge::changeEvent(QEvent* event)
{
    if (theme::isThemeChange(event)) {
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

SeriesCard::SeriesCard(const QString& key, bool emphasised, QWidget* parent)
    : QWidget(parent)
    , m_column(new QVBoxLayout(this))
    , m_emphasised(emphasised)
{
    setObjectName(key);
    const int shadow = kit::ShadowMargin;
    // The shadow is painted inside the widget, so its margin is added to the padding. The contents
    // then sit 16 in from the card's visible edge.
    m_column->setContentsMargins(16 + shadow, 16 + shadow, 16 + shadow, 16 + shadow);
    m_column->setSpacing(10);
}

// Appends to the column, so it has to be called before the card's other contents are added. The
// title's object name is built from the card's key.
void SeriesCard::addHeader(const QString& icon, const QString& title)
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(new SeriesIcon(icon, RowInk::primary, 20, row));
    auto* label = new SeriesText(theme::TextRole::titleMedium, RowInk::foreground, title, row);
    label->setObjectName(objectName() + QStringLiteral("-title"));
    layout->addWidget(label, 1);
    m_column->addWidget(row);
}

void SeriesCard::paintEvent(QPaintEvent*)
{
    const theme::WorkspaceTheme& t = themeOf();
    const qreal radius = t.l();
    const int shadow = kit::ShadowMargin;
    // The visible card is smaller than the widget by the shadow margin on each side; the
    // constructor's margins count on the same inset.
    const QRectF box = QRectF(rect()).adjusted(shadow, shadow, -shadow, -shadow);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The shadow goes first so that the card's face covers its inner part. The dark theme draws
    // none and relies on the border.
    if (!t.isDark()) {
        theme::paintElevation(p, box, radius, theme::Elevation::raised);
    }
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    p.fillPath(shape,
               m_emphasised ? theme::over(t.colors.primary, t.isDark() ? 0.06 : 0.035, t.colors.card) : t.colors.card);
    p.setPen(QPen(m_emphasised ? theme::withAlpha(t.colors.primary, 0.35) : t.colors.border, 1));
    p.setBrush(Qt::NoBrush);
    // Moving in by half a pixel puts the 1-pixel outline on whole pixels, and the radius shrinks
    // by the same half so that the curve stays parallel to the face.
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
}

SeriesNotice::SeriesNotice(const QString& key, const QString& title, const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_title(new SeriesText(theme::TextRole::titleSmall, RowInk::foreground, title, this))
    , m_column(new QVBoxLayout(this))
{
    setObjectName(key);
    m_column->setContentsMargins(14, 12, 14, 12);
    m_column->setSpacing(4);
    m_title->setObjectName(key + QStringLiteral("-title"));
    m_title->setWordWrap(true);
    m_column->addWidget(m_title);
    auto* body = new SeriesText(theme::TextRole::bodySmall, RowInk::muted, text, this);
    body->setWordWrap(true);
    m_column->addWidget(body);
}

void SeriesNotice::setTitle(const QString& title)
{
    m_title->setText(title);
}

QPushButton* SeriesNotice::addButton(const QString& key, const QString& text)
{
    auto* button = seriesButton(key, text, theme::ButtonKind::ghost, {}, this);
    // Left alignment keeps the button at its own width instead of stretching it across the notice.
    m_column->addWidget(button, 0, Qt::AlignLeft);
    return button;
}

void SeriesNotice::paintEvent(QPaintEvent*)
{
    const theme::WorkspaceTheme& t = themeOf();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the 1-pixel outline sharp and inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(theme::withAlpha(t.colors.primary, 0.25), 1));
    p.setBrush(theme::over(t.colors.primary, 0.06, t.colors.card));
    p.drawRoundedRect(box, t.r(), t.r());
}

SeriesExpander::SeriesExpander(
    const QString& key, const QString& title, const QString& subtitle, QWidget* content, QWidget* parent)
    : QWidget(parent)
    , m_header(new ExpanderHeader(title, subtitle, this))
    , m_content(content)
{
    setObjectName(key);
    m_header->setObjectName(key + QStringLiteral("-toggle"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(m_header);
    // The expander takes the content over as its child, so the content must not be null and is
    // deleted along with it.
    content->setParent(this);
    column->addWidget(content);
    // An explicit hide keeps the content folded when the expander itself is shown, matching
    // m_expanded, which starts as false.
    content->hide();
    connect(m_header, &QAbstractButton::toggled, this, [this](bool on) { setExpanded(on); });
}

// The one place that changes the folded state. A click arrives here through toggled with the
// header already checked, while a call from code has to check the header itself.
void SeriesExpander::setExpanded(bool expanded)
{
    m_expanded = expanded;
    {
        // Without the blocker a call from code would run this method a second time through
        // toggled. Other listeners to the header's toggled signal therefore hear of clicks but not
        // of calls from code.
        const QSignalBlocker blocker(m_header);
        m_header->setChecked(expanded);
    }
    m_content->setVisible(expanded);
    m_header->update();
}

QPushButton*
seriesButton(const QString& key, const QString& text, theme::ButtonKind kind, const QString& icon, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(key);
    button->setCursor(Qt::PointingHandCursor);
    // The kind has to be set before the icon, because the keeper reads it at once to choose the
    // icon's colour.
    theme::setButtonKind(button, kind);
    if (!icon.isEmpty()) {
        setButtonIcon(button, icon);
    }
    return button;
}

void setButtonIcon(QPushButton* button, const QString& icon)
{
    // Reusing the keeper keeps one event filter on the button. A second one would also set its own
    // icon on a theme change, and the two could disagree.
    if (QObject* keeper =
            button->findChild<QObject*>(QStringLiteral("series-button-icon"), Qt::FindDirectChildrenOnly)) {
        // The cast relies on this object name being used for nothing but keepers among the
        // button's direct children.
        static_cast<ButtonIconKeeper*>(keeper)->setIcon(icon);
        return;
    }
    // Not a leak: the keeper makes itself a child of the button and is deleted with it.
    new ButtonIconKeeper(button, icon);
}

} // namespace bv::series
