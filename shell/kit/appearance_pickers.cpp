/*
 * Draws the controls for choosing an appearance: preset cards with a small swatch, and option
 * fields that open a menu of values. They are painted by hand from the current theme, so the
 * widths added up in sizeHint() have to match the offsets used in paintEvent(). A choice in the
 * menu goes from the row to its action, and the action's triggered signal calls the field's
 * callback; the choice does not change the field itself. Dots and swatches are worked out from an
 * appearance and the current brightness each time they are needed.
 */
#include "shell/kit/appearance_pickers.h"

#include "shell/kit/icons.h"
#include "shell/kit/kit_layout.h"
#include "shell/kit/kit_paint.h"
#include "shell/theme/painters.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QWidgetAction>

namespace bv::kit {

using theme::AppearanceOption;
using theme::Brightness;
using theme::themeOf;
using theme::WorkspaceAppearance;

namespace {

// Used for measuring as well as painting, which must agree for a label to fit the width asked for
// it.
constexpr int DotSize = 13;
constexpr int DotGap = 6;

// Measuring and painting both take the font from here, so that the measured width is that of the
// text drawn.
QFont valueFont()
{
    return themeOf().font(theme::TextRole::labelLarge);
}

// The width of a value label: the optional dot and its gap, then the text.
int valueLabelWidth(const std::optional<QColor>& dot, const QString& text)
{
    // With a dot, 13 + 6 = 19 px come before the text.
    return (dot ? DotSize + DotGap : 0) + textWidth(valueFont(), text);
}

// Paints a value label left-aligned in the rectangle; the text shrinks (elides) when it must.
void paintValueLabel(
    QPainter& p, const QRectF& rect, const std::optional<QColor>& dot, const QString& text, const QColor& ink)
{
    const theme::WorkspaceTheme& t = themeOf();
    qreal x = rect.left();
    if (dot) {
        // A 12 px circle with a 1 px pen covers the 13 px of the dot; the half pixel offsets keep
        // the pen's outer edge on those bounds.
        const QRectF circle(x + 0.5, rect.center().y() - DotSize / 2.0 + 0.5, DotSize - 1, DotSize - 1);
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(t.scheme.outlineVariant, 1));
        p.setBrush(*dot);
        p.drawEllipse(circle);
        p.restore();
        x += DotSize + DotGap;
    }
    p.setFont(valueFont());
    p.setPen(ink);
    const QFontMetrics metrics(p.font());
    // Held at zero when the dot alone fills the rectangle, so that neither the text box nor the
    // eliding gets a negative width.
    const int room = std::max(0, qRound(rect.right() - x));
    p.drawText(QRectF(x, rect.top(), room, rect.height()),
               Qt::AlignVCenter | Qt::AlignLeft,
               metrics.elidedText(text, Qt::ElideRight, room));
}

// One entry of an option's menu: a check mark for the current value, then the value label. The
// dot is worked out when painting, so that it follows the current brightness.
class ValueMenuRow final : public QWidget
{
public:
    ValueMenuRow(
        QWidgetAction* action, AppearanceOption option, WorkspaceAppearance edited, QString value, bool current)
        : m_action(action)
        , m_option(option)
        , m_edited(std::move(edited))
        , m_value(std::move(value))
        , m_current(current)
    {
        // Focus by Tab or click lets the row receive key presses and show its highlight without
        // the pointer.
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_Hover);
        setMouseTracking(true);
        setAccessibleName(m_value);
    }

    // From the left: 8 px margin, 16 px check mark, 8 px gap, the value label and 16 px at the
    // end. The room for the check mark is kept in rows without one, so that the values line up. A
    // 60 px label adds up to 108 and gets the minimum of 128.
    QSize sizeHint() const override { return {std::max(128, 8 + 16 + 8 + valueLabelWidth(dot(), m_value) + 16), 32}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const theme::WorkspaceTheme& t = themeOf();
        const bool active = underMouse() || hasFocus();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (active) {
            p.setPen(Qt::NoPen);
            p.setBrush(t.colors.highlight);
            p.drawRoundedRect(QRectF(rect()), t.rMinus(), t.rMinus());
        }
        const QColor ink = active ? t.colors.highlightForeground : t.colors.foreground;
        if (m_current) {
            paintIcon(p, QRectF(8, (height() - 16) / 2.0, 16, 16), QStringLiteral("check"), ink);
        }
        // The label starts after the 8 + 16 + 8 = 32 px of margin, check mark and gap, and may run
        // up to 8 px before the right edge.
        paintValueLabel(p, QRectF(32, 0, width() - 40, height()), dot(), m_value, ink);
    }
    void mouseReleaseEvent(QMouseEvent*) override { choose(); }
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
            choose();
            return;
        }
        // Other keys go on to the parent widget, which is the menu once the action has been added
        // to it.
        event->ignore();
    }
    // Pointer and focus decide the highlight in paintEvent(), so a change of either has to ask for
    // a repaint.
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }
    void focusInEvent(QFocusEvent*) override { update(); }
    void focusOutEvent(QFocusEvent*) override { update(); }

private:
    std::optional<QColor> dot() const { return appearanceValueDot(m_option, m_value, m_edited, themeOf().brightness); }

    void choose()
    {
        // The menu closes first; the change runs after this event, since the screen may rebuild
        // the field (and this row) in answer.
        if (QWidget* menu = parentWidget()) {
            menu->close();
        }
        // The call is queued on the action, so Qt drops it if the action is destroyed before it
        // runs.
        QMetaObject::invokeMethod(m_action, &QAction::trigger, Qt::QueuedConnection);
    }

    QWidgetAction* m_action;
    AppearanceOption m_option;
    // The whole appearance is kept, since the dot of a base or chart value can depend on more than
    // that value.
    WorkspaceAppearance m_edited;
    QString m_value;
    bool m_current;
};

} // namespace

// Builds the scheme from the preset itself, so a card previews its own colours whichever
// appearance is in use, in the brightness passed in. The corners get half the preset's radius to
// suit the small swatch: 10 becomes 5.
PresetSwatch presetSwatch(const WorkspaceAppearance& preset, Brightness brightness)
{
    const theme::ColorScheme scheme = theme::buildAppearanceColorScheme(brightness, preset);
    PresetSwatch swatch;
    swatch.surface = scheme.surface;
    swatch.outlineVariant = scheme.outlineVariant;
    swatch.primary = scheme.primary;
    swatch.onSurface = scheme.onSurface;
    swatch.radius = theme::buildAppearanceMetrics(preset, brightness).radius / 2;
    return swatch;
}

// A field takes this as its object name, its menu adds "-menu", and a row adds "-" and its value,
// so a change here renames all of them.
QString appearanceOptionKey(AppearanceOption option)
{
    return QStringLiteral("appearance-") + theme::optionName(option);
}

QString appearanceOptionTooltip(AppearanceOption option, const QString& value)
{
    return theme::optionLabel(option) + QStringLiteral(": ") + value;
}

std::optional<QColor> appearanceValueDot(AppearanceOption option,
                                         const QString& value,
                                         const WorkspaceAppearance& edited,
                                         Brightness brightness)
{
    switch (option) {
    case AppearanceOption::base:
        // The value is tried in a copy of the edited appearance, so the dot shows the surface it
        // would give together with the other options.
        return theme::buildAppearanceColorScheme(brightness, edited.withValue(AppearanceOption::base, value))
            .surfaceContainerLowest;
    case AppearanceOption::accent:
        return theme::accentColor(value, brightness);
    case AppearanceOption::chart:
        // "Match accent" is the first (default) chart value.
        if (value == theme::optionDefault(AppearanceOption::chart)) {
            // Takes the edited accent, so this dot has the same colour as the one in the accent
            // field for that appearance.
            return theme::accentColor(edited.valueOf(AppearanceOption::accent), brightness);
        }
        return theme::accentColor(value, brightness);
    default:
        // The other options have no colour to show; the label is then measured and painted without
        // the dot and its gap.
        return std::nullopt;
    }
}

// m_selected decides the colours, the check mark and the room for it; the checked state passes the
// same value to assistive technology.
AppearancePresetCard::AppearancePresetCard(const QString& name,
                                           const WorkspaceAppearance& appearance,
                                           bool selected,
                                           std::function<void()> onActivate,
                                           QWidget* parent)
    : QAbstractButton(parent)
    , m_appearance(appearance)
    , m_selected(selected)
{
    setObjectName(QStringLiteral("preset-") + name);
    setText(name);
    setAccessibleName(name);
    // Announced as selected exactly when the preset is the edited appearance.
    setCheckable(true);
    setChecked(selected);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    makeClickable(*this, std::move(onActivate));
}

QColor AppearancePresetCard::backgroundColor() const
{
    const theme::ColorScheme& scheme = themeOf().scheme;
    return m_selected ? scheme.primaryContainer : scheme.surface;
}

QColor AppearancePresetCard::outlineColor() const
{
    const theme::ColorScheme& scheme = themeOf().scheme;
    return m_selected ? scheme.primary : scheme.outlineVariant;
}

QRect AppearancePresetCard::swatchRect() const
{
    const QRect face = rect().adjusted(theme::RingMargin, theme::RingMargin, -theme::RingMargin, -theme::RingMargin);
    // QRect::center() rounds down: in a face 48 px high the centre is 23 px below the top, so the
    // swatch starts at 23 - 11 = 12 and its 24 px leave 12 px below.
    return {face.left() + 10, face.center().y() - 11, 32, 24};
}

QSize AppearancePresetCard::sizeHint() const
{
    // From the left: 10 px padding, the 32 px swatch, 8 px gap, the name, a gap and check mark if
    // selected, and 10 px padding. An 80 px name needs 140 px, or 164 when selected; the ring
    // margin is added around that.
    const int check = m_selected ? 8 + 16 : 0;
    const int width = 10 + 32 + 8 + textWidth(themeOf().font(theme::TextRole::button), text()) + check + 10;
    return QSize(std::max(48, width), 48) + QSize(2 * theme::RingMargin, 2 * theme::RingMargin);
}

QSize AppearancePresetCard::minimumSizeHint() const
{
    // Far narrower than the hint, so that a row of cards can shrink; paintEvent() then elides the
    // name.
    return QSize(48, 48) + QSize(2 * theme::RingMargin, 2 * theme::RingMargin);
}

void AppearancePresetCard::paintEvent(QPaintEvent*)
{
    const theme::WorkspaceTheme& t = themeOf();
    const QRectF face =
        QRectF(rect()).adjusted(theme::RingMargin, theme::RingMargin, -theme::RingMargin, -theme::RingMargin);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(outlineColor(), 1));
    p.setBrush(backgroundColor());
    p.drawRoundedRect(face.adjusted(0.5, 0.5, -0.5, -0.5), t.r(), t.r());
    if (hasKeyboardFocus(this)) {
        theme::paintFocusRing(p, face, t.r(), t.buttonFocusRing(theme::ButtonKind::outline, {.focused = true}));
    }

    // The swatch: the preset's surface with a primary strip and two lines, clipped to its corners.
    const PresetSwatch swatch = presetSwatch(m_appearance, t.brightness);
    const QRectF box = swatchRect();
    p.save();
    QPainterPath clip;
    clip.addRoundedRect(box, swatch.radius, swatch.radius);
    p.setClipPath(clip);
    p.fillRect(box, swatch.surface);
    p.fillRect(QRectF(box.left(), box.top(), 8, box.height()), swatch.primary);
    // Two 2 px bars spread evenly over the 18 px inside the 3 px padding.
    const QRectF inner = QRectF(box.left() + 8, box.top(), box.width() - 8, box.height()).adjusted(3, 3, -3, -3);
    // Of the 18 px, the bars take 4 and leave 14 for three gaps of about 4.7. The first bar starts
    // at 4.7 and the second at 2 * 4.7 + 2, about 11.3.
    const qreal gap = (inner.height() - 4) / 3;
    p.fillRect(QRectF(inner.left(), inner.top() + gap, 9, 2), swatch.onSurface);
    p.fillRect(QRectF(inner.left(), inner.top() + 2 * gap + 2, inner.width(), 2), swatch.outlineVariant);
    p.restore();
    // The outline comes after restore(), free of the clip, and covers the edge of the fills.
    p.setPen(QPen(swatch.outlineVariant, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), swatch.radius, swatch.radius);

    const qreal textLeft = box.right() + 1 + 8;
    const qreal textRight = face.right() - 10 - (m_selected ? 16 + 8 : 0);
    p.setFont(t.font(theme::TextRole::button));
    // Only the text colour follows the pointer; the fill and the outline depend on the selection
    // alone.
    p.setPen(t.button(theme::ButtonKind::outline, {.hovered = underMouse()}).foreground);
    // The right end can fall before the left one: in an unselected face 48 px wide, the text would
    // start at 51 px and end at 38, so the width is held at zero.
    const QRectF textBox(textLeft, face.top(), std::max<qreal>(0, textRight - textLeft), face.height());
    p.drawText(textBox,
               Qt::AlignVCenter | Qt::AlignLeft,
               p.fontMetrics().elidedText(text(), Qt::ElideRight, qRound(textBox.width())));
    if (m_selected) {
        paintIcon(p,
                  QRectF(face.right() - 10 - 16, face.center().y() - 8, 16, 16),
                  QStringLiteral("check"),
                  t.scheme.primary);
    }
}

AppearanceOptionField::AppearanceOptionField(AppearanceOption option,
                                             const WorkspaceAppearance& edited,
                                             std::function<void(const QString&)> onChanged,
                                             QWidget* parent)
    : QAbstractButton(parent)
    , m_option(option)
    , m_edited(edited)
    , m_value(edited.valueOf(option))
    , m_onChanged(std::move(onChanged))
    , m_menu(new QMenu(this))
{
    setObjectName(appearanceOptionKey(option));
    setText(theme::optionLabel(option));
    setToolTip(appearanceOptionTooltip(option, m_value));
    setAccessibleName(appearanceOptionTooltip(option, m_value));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    makeClickable(*this);
    m_menu->setObjectName(appearanceOptionKey(option) + QStringLiteral("-menu"));
    for (const QString& value : theme::optionValues(m_option)) {
        auto* action = new QWidgetAction(m_menu);
        action->setText(value);
        action->setCheckable(true);
        action->setChecked(value == m_value);
        auto* row = new ValueMenuRow(action, m_option, m_edited, value, value == m_value);
        row->setObjectName(appearanceOptionKey(m_option) + QStringLiteral("-") + value);
        // The action takes ownership of the row, and the menu owns the action, so both go when the
        // field is destroyed.
        action->setDefaultWidget(row);
        // The lambda keeps its own copy of the value, as the choice comes long after the loop has
        // ended. Naming the field as context ends the connection with it.
        connect(action, &QAction::triggered, this, [this, value] {
            // An empty callback is allowed; calling one would throw.
            if (m_onChanged) {
                m_onChanged(value);
            }
        });
        m_menu->addAction(action);
    }
    connect(this, &QAbstractButton::clicked, this, &AppearanceOptionField::openMenu);
}

void AppearanceOptionField::openMenu()
{
    m_menu->setMinimumWidth(width() / 2);
    // The menu opens below the field with their right edges in line. For a field of 300 px, a menu
    // hint of 200 gives x = 100; a hint of 128 is below the minimum of 150 set above, so 150 is
    // used and x = 150.
    m_menu->popup(mapToGlobal(QPoint(width() - std::max(m_menu->sizeHint().width(), width() / 2), height())));
}

QSize AppearanceOptionField::sizeHint() const
{
    const theme::WorkspaceTheme& t = themeOf();
    const std::optional<QColor> dot = appearanceValueDot(m_option, m_value, m_edited, t.brightness);
    // Besides the two texts this counts 34 px: 3 px at either end, gaps of 8 and 4 px, and the 16
    // px icon.
    const int width =
        3 + textWidth(t.font(theme::TextRole::bodyMedium), text()) + 8 + valueLabelWidth(dot, m_value) + 4 + 16 + 3;
    return {width, 48};
}

void AppearanceOptionField::paintEvent(QPaintEvent*)
{
    const theme::WorkspaceTheme& t = themeOf();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (underMouse() || hasKeyboardFocus(this) || isDown()) {
        p.fillRect(rect(), isDown() ? t.focusOverlay() : t.hoverOverlay());
    }
    // Only a line along the bottom edge.
    p.fillRect(QRectF(0, height() - 1, width(), 1), t.scheme.outlineVariant);

    const QRectF content = QRectF(rect()).adjusted(3, 6, -3, -6);
    // Label and value share equally what the gaps and the icon leave. A field 306 px wide has 300
    // px of content, so each gets (300 - 28) / 2 = 136 px; a very narrow field gives zero instead
    // of a negative width.
    const qreal half = std::max<qreal>(0, (content.width() - 8 - 4 - 16) / 2);
    p.setFont(t.font(theme::TextRole::bodyMedium));
    p.setPen(t.colors.foreground);
    const QRectF labelBox(content.left(), content.top(), half, content.height());
    p.drawText(
        labelBox, Qt::AlignVCenter | Qt::AlignLeft, p.fontMetrics().elidedText(text(), Qt::ElideRight, qRound(half)));

    // The value label sits at the right end of the other half.
    const std::optional<QColor> dot = appearanceValueDot(m_option, m_value, m_edited, t.brightness);
    const qreal valueRight = content.right() - 16 - 4;
    // A short value keeps its own width and so ends next to the icon; a longer one fills its half
    // and is elided by paintValueLabel().
    const qreal valueWidth = std::min<qreal>(half, valueLabelWidth(dot, m_value));
    paintValueLabel(p,
                    QRectF(valueRight - valueWidth, content.top(), valueWidth, content.height()),
                    dot,
                    m_value,
                    t.colors.foreground);
    paintIcon(p,
              QRectF(content.right() - 16, content.center().y() - 8, 16, 16),
              QStringLiteral("unfold_more"),
              t.scheme.onSurfaceVariant);
}

} // namespace bv::kit
