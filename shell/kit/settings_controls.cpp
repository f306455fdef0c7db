/*
 * Lays out and paints the cards, link rows and theme-mode tiles of the settings. The cards wrap a
 * child widget in a layout, while the rows and tiles are buttons that paint their whole face, so
 * the distances in their size hints and in their paint code have to agree. Colours and fonts are
 * read from the theme at paint time, except in IconTitledCard, whose labels hold copies that
 * restyle() renews. A tile's stored appearance passes through themePreviewColors() to
 * paintPreview(), once for a single brightness and twice for the system mode.
 */
#include "shell/kit/settings_controls.h"

#include "shell/kit/icons.h"
#include "shell/kit/kit_layout.h"
#include "shell/kit/kit_paint.h"
#include "shell/kit/surfaces.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/painters.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"
#include "store/workspace_controller.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace bv::kit {

using store::ThemeMode;
using theme::Brightness;
using theme::themeOf;

namespace {

// A miniature workspace: top bar, sidebar and a content box with three lines.
void paintPreview(QPainter& p, const QRectF& area, const ThemePreviewColors& c)
{
    // The boxes are cut from the outside in. An area of 100 by 60 leaves 90 by 50 inside the edge;
    // the bar and its gap take 10 of the height, the sidebar and its gap 16 of the width, so the
    // content is 74 by 40 and the lines get 66 by 32.
    p.fillRect(area, c.box);
    const QRectF inner = area.adjusted(5, 5, -5, -5);
    p.fillRect(QRectF(inner.left(), inner.top(), inner.width(), 6), c.topBar);
    const QRectF rest(inner.left(), inner.top() + 6 + 4, inner.width(), inner.height() - 6 - 4);
    p.fillRect(QRectF(rest.left(), rest.top(), 12, rest.height()), c.sidebar);
    const QRectF content(rest.left() + 12 + 4, rest.top(), rest.width() - 12 - 4, rest.height());
    p.fillRect(content, c.content);
    const QRectF lines = content.adjusted(4, 4, -4, -4);
    // Three 3 px lines spread evenly over the height.
    const qreal gap = (lines.height() - 9) / 4;
    // With 32 px of height the gap is (32 - 9) / 4 = 5.75, so the lines start at 5.75, 14.5 and
    // 23.25 and the same gap is left below the last.
    for (int i = 0; i < 3; ++i) {
        p.fillRect(QRectF(lines.left(), lines.top() + gap * (i + 1) + 3 * i, lines.width(), 3), c.lines);
    }
}

} // namespace

SectionCard::SectionCard(QWidget* child, bool tinted, QWidget* parent)
    : QWidget(parent)
    , m_tinted(tinted)
{
    setObjectName(QStringLiteral("sectionCard"));
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    if (child != nullptr) {
        layout->addWidget(child);
    }
    // The padding depends on the window's width, not the card's own: a narrow card in a wide
    // window still gets 24. The field and the margins change together, so padding() reports what
    // is laid out.
    new WindowWidthWatcher(this, [this, layout](int width) {
        m_padding = width >= NarrowPageWidth ? 24 : 16;
        layout->setContentsMargins(m_padding, m_padding, m_padding, m_padding);
    });
}

QColor SectionCard::fillColor() const
{
    const theme::WorkspaceColors& c = themeOf().colors;
    return m_tinted ? theme::over(c.primary, 0.045, c.background) : c.background;
}

void SectionCard::paintEvent(QPaintEvent*)
{
    const theme::WorkspaceTheme& t = themeOf();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(t.colors.border, 1));
    p.setBrush(fillColor());
    // The pen is centred on the path, so half a pixel of inset keeps the whole 1 px border inside
    // the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
}

IconTitledCard::IconTitledCard(const QString& title, const QString& icon, QWidget* child, QWidget* parent)
    : WindowPaddedCard(settingsCardPadding, parent)
    , m_icon(new QLabel)
    , m_title(new QLabel(title))
    , m_iconName(icon)
{
    setObjectName(QStringLiteral("iconTitledCard"));
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* heading = new QHBoxLayout;
    heading->setContentsMargins(0, 0, 0, 0);
    heading->setSpacing(10);
    m_icon->setFixedSize(20, 20);
    m_title->setObjectName(QStringLiteral("iconTitledCardTitle"));
    // A title containing markup characters is shown as typed, not read as rich text.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    heading->addWidget(m_icon, 0, Qt::AlignVCenter);
    heading->addWidget(m_title, 1);
    // The icon and title labels were made without a parent; they become children of inner here,
    // because column is already its layout.
    column->addLayout(heading);
    column->addSpacing(20);
    if (child != nullptr) {
        column->addWidget(child);
    }
    // A card taller than its content (beside a taller one) keeps the content at the top.
    column->addStretch(1);
    setContent(inner);
    // Construction brings no theme change, so without this call the icon would stay blank and the
    // title keep its default font.
    restyle();
}

void IconTitledCard::changeEvent(QEvent* event)
{
    // restyle() works on the two labels, not on the card itself, so it doesn't send the card back
    // into this handler.
    if (theme::isThemeChange(event)) {
        restyle();
    }
    WindowPaddedCard::changeEvent(event);
}

void IconTitledCard::restyle()
{
    const theme::WorkspaceTheme& t = themeOf();
    // The icon's colour is baked into the pixmap, so a new theme needs a new pixmap.
    m_icon->setPixmap(iconPixmap(m_iconName, t.colors.mutedForeground, 20));
    m_title->setFont(t.font(theme::TextRole::titleMedium));
    setTextColor(m_title, t.colors.foreground);
}

SettingsLinkRow::SettingsLinkRow(
    const QString& icon, const QString& title, const QString& subtitle, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent)
    , m_icon(icon)
    , m_subtitle(subtitle)
{
    setText(title);
    // Both lines are painted by hand, so the subtitle is put into the accessible name: "Language"
    // with "English" reads as "Language, English".
    setAccessibleName(subtitle.isEmpty() ? title : title + QStringLiteral(", ") + subtitle);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    makeClickable(*this, std::move(action));
}

QSize SettingsLinkRow::sizeHint() const
{
    const theme::WorkspaceTheme& t = themeOf();
    int width = textWidth(t.font(theme::TextRole::button), text());
    int textHeight = qRound(t.textStyle(theme::TextRole::button).lineHeight * theme::textScale());
    if (!m_subtitle.isEmpty()) {
        width = std::max(width, textWidth(t.font(theme::TextRole::bodySmall), m_subtitle));
        // Lines of 20 and 16 make 39 with the gap, and 55 with 8 px above and below; the control
        // height wins if it is larger.
        textHeight += 3 + qRound(t.textStyle(theme::TextRole::bodySmall).lineHeight * theme::textScale());
    }
    // Across: edge, icon, gap, text, gap, chevron, edge. That is 66 px besides the text, and
    // paintEvent() uses the same distances.
    return {4 + 20 + 12 + width + 8 + 18 + 4, std::max(t.controlHeight(), 8 + textHeight + 8)};
}

QSize SettingsLinkRow::minimumSizeHint() const
{
    // Only the text gives way, since paintEvent() elides it; the height can be reused because the
    // text never wraps.
    return {4 + 20 + 12 + 8 + 18 + 4, sizeHint().height()};
}

void SettingsLinkRow::paintEvent(QPaintEvent*)
{
    const theme::WorkspaceTheme& t = themeOf();
    QPainter p(this);
    // The face goes first, as it would otherwise cover the content. Its foreground colours the
    // icons and the title.
    const theme::ButtonLook look = paintGhostFace(p, *this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal middle = height() / 2.0;
    paintIcon(p, QRectF(4, middle - 10, 20, 20), m_icon, look.foreground);
    paintIcon(p, QRectF(width() - 4 - 18, middle - 9, 18, 18), QStringLiteral("chevron_right"), look.foreground);

    const qreal left = 4 + 20 + 12;
    // A row 200 wide leaves 134 for the text; below 66 the room stays at 0 instead of going
    // negative.
    const int room = std::max(0, width() - qRound(left) - 8 - 18 - 4);
    const QFont titleFont = t.font(theme::TextRole::button);
    const QFont smallFont = t.font(theme::TextRole::bodySmall);
    const qreal titleHeight = t.textStyle(theme::TextRole::button).lineHeight * theme::textScale();
    const qreal smallHeight = t.textStyle(theme::TextRole::bodySmall).lineHeight * theme::textScale();
    const qreal block = m_subtitle.isEmpty() ? titleHeight : titleHeight + 3 + smallHeight;
    // In a row 55 high, lines of 20 and 16 form a block of 39, which starts at 27.5 - 19.5 = 8.
    const qreal top = middle - block / 2;
    p.setFont(titleFont);
    p.setPen(look.foreground);
    p.drawText(QRectF(left, top, room, titleHeight),
               Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetrics(titleFont).elidedText(text(), Qt::ElideRight, room));
    if (!m_subtitle.isEmpty()) {
        p.setFont(smallFont);
        p.setPen(t.textStyle(theme::TextRole::bodySmall).color);
        p.drawText(QRectF(left, top + titleHeight + 3, room, smallHeight),
                   Qt::AlignVCenter | Qt::AlignLeft,
                   QFontMetrics(smallFont).elidedText(m_subtitle, Qt::ElideRight, room));
    }
}

ThemePreviewColors themePreviewColors(Brightness brightness, const theme::WorkspaceAppearance& appearance)
{
    // The scheme is built for the brightness asked for, not the current one, so a light workspace
    // can preview the dark one. The values below fill the struct by position and must keep the
    // order of its fields.
    const theme::ColorScheme scheme = theme::buildAppearanceColorScheme(brightness, appearance);
    return {scheme.surfaceContainerHighest,
            theme::withAlpha(scheme.primary, 0.35),
            theme::withAlpha(scheme.primary, 0.16),
            scheme.surface,
            scheme.outlineVariant};
}

ThemeModeTile::ThemeModeTile(ThemeMode mode,
                             const theme::WorkspaceAppearance& appearance,
                             bool selected,
                             std::function<void()> onTap,
                             QWidget* parent)
    : QAbstractButton(parent)
    , m_mode(mode)
    , m_appearance(appearance)
    , m_selected(selected)
{
    setObjectName(QStringLiteral("themeMode-") + store::themeModeName(mode));
    setText(label(mode));
    setAccessibleName(label(mode));
    // The checked state is there to be reported, not toggled: nextCheckState() does nothing, and
    // m_selected, which the painting uses, is set only here. A new choice therefore shows on a
    // newly built tile.
    setCheckable(true);
    setChecked(selected);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    makeClickable(*this, std::move(onTap));
}

QString ThemeModeTile::label(ThemeMode mode)
{
    // There is no default case, so a compiler can warn when a mode is added; a value without a
    // case of its own falls through to "System".
    switch (mode) {
    case ThemeMode::light:
        return QStringLiteral("Light");
    case ThemeMode::dark:
        return QStringLiteral("Dark");
    case ThemeMode::system:
        break;
    }
    return QStringLiteral("System");
}

QRect ThemeModeTile::previewRect() const
{
    return {10, 10, std::max(0, width() - 20), 60};
}

QSize ThemeModeTile::sizeHint() const
{
    const theme::WorkspaceTheme& t = themeOf();
    const int line = qRound(t.textStyle(theme::TextRole::button).lineHeight * theme::textScale());
    // The label's row is at least 15 high so that the check mark fits. A line of 20 gives a tile
    // 110 high.
    return {120, 10 + 60 + 10 + std::max(line, 15) + 10};
}

QSize ThemeModeTile::minimumSizeHint() const
{
    // At 72 wide the preview keeps 52 px and the label 31, elided if it needs more.
    return {72, sizeHint().height()};
}

void ThemeModeTile::paintEvent(QPaintEvent*)
{
    const theme::WorkspaceTheme& t = themeOf();
    const theme::States states = buttonStates(*this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset is half of the 1.5 px pen, which keeps the border from being clipped.
    const QRectF face = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    QColor fill = m_selected ? theme::withAlpha(t.colors.primary, 0.06) : QColor(Qt::transparent);
    // A selected tile keeps its tint under the pointer, so hovering can't hide which one is
    // chosen.
    if (!m_selected && (states.hovered || states.pressed)) {
        fill = t.hoverFill();
    }
    p.setPen(QPen(m_selected ? t.colors.primary : t.colors.border, 1.5));
    p.setBrush(fill);
    p.drawRoundedRect(face, t.r(), t.r());
    if (states.focused) {
        theme::paintFocusRing(
            p, QRectF(rect()).adjusted(3, 3, -3, -3), t.r(), t.buttonFocusRing(theme::ButtonKind::ghost, states));
    }

    const QRectF preview = previewRect();
    // The clip and the switched-off antialiasing apply to the preview alone; restore() ends both
    // before the label is drawn.
    p.save();
    QPainterPath clip;
    clip.addRoundedRect(preview, 5, 5);
    p.setClipPath(clip);
    p.setRenderHint(QPainter::Antialiasing, false);
    if (m_mode == ThemeMode::system) {
        // Each half holds a complete miniature, not one half of a shared one. The second takes the
        // remaining width, so the two meet without a gap.
        const qreal half = preview.width() / 2;
        paintPreview(p,
                     QRectF(preview.left(), preview.top(), half, preview.height()),
                     themePreviewColors(Brightness::light, m_appearance));
        paintPreview(p,
                     QRectF(preview.left() + half, preview.top(), preview.width() - half, preview.height()),
                     themePreviewColors(Brightness::dark, m_appearance));
    } else {
        paintPreview(
            p,
            preview,
            themePreviewColors(m_mode == ThemeMode::dark ? Brightness::dark : Brightness::light, m_appearance));
    }
    p.restore();

    // The label and the check, centred under the preview.
    const QFont font = t.font(theme::TextRole::button);
    const QFontMetrics metrics(font);
    const qreal top = preview.bottom() + 1 + 10;
    const qreal rowHeight = height() - 10 - top;
    // The side margins, the gap and the check take 41 px, which leaves 79 for the label in a tile
    // 120 wide.
    const int room = std::max(0, width() - 20 - 6 - 15);
    const QString shown = metrics.elidedText(text(), Qt::ElideRight, room);
    const qreal rowWidth = textWidth(font, shown) + 6 + 15;
    // Label and check are centred as one group: a label of 40 makes a row of 61, which starts at
    // 29.5 in a tile 120 wide, with the check at 75.5.
    const qreal left = (width() - rowWidth) / 2;
    p.setFont(font);
    p.setPen(t.colors.foreground);
    p.drawText(QRectF(left, top, rowWidth - 21, rowHeight), Qt::AlignVCenter | Qt::AlignLeft, shown);
    paintIcon(p,
              QRectF(left + rowWidth - 15, top + (rowHeight - 15) / 2, 15, 15),
              m_selected ? QStringLiteral("check_circle") : QStringLiteral("radio_button_unchecked"),
              m_selected ? t.colors.primary : t.colors.mutedForeground);
}

} // namespace bv::kit
