/*
 * Paints the kit's small text labels from the current theme. Measuring and painting both ask
 * themeOf() anew, so apart from the colour given to an IconStatusBadge no widget keeps a colour or
 * font that a theme change would make stale. The sizes come from textBox(), and the paint code
 * assumes the same font and padding, so a change to one has to be made in the other.
 * IconStatusBadge hands its size and painting to two free functions, which also work with a
 * painter from elsewhere.
 */
#include "shell/kit/badges.h"

#include "shell/kit/icons.h"
#include "shell/kit/kit_layout.h"
#include "shell/theme/workspace_theme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace bv::kit {

using theme::themeOf;
using theme::withAlpha;

namespace {

// Takes the theme's labelMedium style and replaces only its size and weight, so the remaining
// properties still follow the theme.
QFont styled(qreal size, int weight)
{
    theme::TextStyle style = themeOf().textStyle(theme::TextRole::labelMedium);
    style.size = size;
    style.weight = weight;
    return themeOf().font(style);
}

// The text's width and height are rounded up before the padding is added, so fractional metrics
// never cut the last glyph. The minimum applies to the padded size: a 7.2 px wide text with padX 4
// gives 8 + 8 = 16, which minW 20 raises to 20.
QSize textBox(const QFont& font, const QString& text, int padX, int padY, int minW = 0, int minH = 0)
{
    const QFontMetricsF metrics(font);
    const int w = static_cast<int>(std::ceil(metrics.horizontalAdvance(text))) + 2 * padX;
    const int h = static_cast<int>(std::ceil(metrics.height())) + 2 * padY;
    return {std::max(w, minW), std::max(h, minH)};
}

// Uses the shortest general format, without trailing zeros: 2.0 gives "2" and 2.5 gives "2.5".
QString scoreFree(double value)
{
    return QString::number(value);
}

} // namespace

IconStatusBadge::IconStatusBadge(const QString& label, const QString& icon, std::optional<QColor> color, QWidget* parent)
    : QWidget(parent)
    , m_label(label)
    , m_icon(icon)
    , m_color(std::move(color))
{
    setAccessibleName(label);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QFont IconStatusBadge::labelFont() const
{
    return styled(themeOf().metrics.compactControls ? 12 : 11, 500);
}

QSize IconStatusBadge::sizeHint() const
{
    return iconStatusBadgeSize(m_label, m_icon);
}

// Computed apart from paintIconStatusBadge(), which holds the same 0.06 here and 0.32 for the
// border; change them in both places, or these getters no longer report what is painted.
QColor IconStatusBadge::fillColor() const
{
    return m_color ? withAlpha(*m_color, 0.06) : QColor(Qt::transparent);
}

QColor IconStatusBadge::borderColor() const
{
    return m_color ? withAlpha(*m_color, 0.32) : themeOf().colors.border;
}

void IconStatusBadge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintIconStatusBadge(p, QRectF(rect()), m_label, m_icon, m_color);
}

QSize iconStatusBadgeSize(const QString& label, const QString& icon)
{
    // An icon adds 16 px, 12 for itself and 4 for the gap, and the border adds 1 px on each side.
    // A 40 px label is thus 40 + 16 + 2 = 58 wide, or 74 with an icon.
    QSize size = textBox(styled(themeOf().metrics.compactControls ? 12 : 11, 500), label, 8, 2);
    if (!icon.isEmpty()) {
        size.rwidth() += 16;
    }
    return size + QSize(2, 2);
}

void paintIconStatusBadge(QPainter& p,
                          const QRectF& rect,
                          const QString& label,
                          const QString& icon,
                          const std::optional<QColor>& color,
                          bool filledIcon)
{
    const theme::WorkspaceTheme& t = themeOf();
    const QColor ink = color ? *color : t.colors.foreground;
    // Inset by half the pen's width so that the 1 px outline falls on whole pixels and stays
    // inside the rectangle.
    const QRectF box = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color ? withAlpha(*color, 0.32) : t.colors.border, 1));
    p.setBrush(color ? withAlpha(*color, 0.06) : QColor(Qt::transparent));
    p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    // Starts after 1 px of border and 8 px of padding. At the size from iconStatusBadgeSize() a 40
    // px label then gets 58 - 9 - 8 = 41 px, and the same with an icon, as 74 - 25 - 8.
    qreal x = rect.left() + 9;
    if (!icon.isEmpty()) {
        paintIcon(p, QRectF(x, rect.top() + (rect.height() - 12) / 2.0, 12, 12), icon, ink, filledIcon);
        x += 16;
    }
    p.setFont(styled(t.metrics.compactControls ? 12 : 11, 500));
    p.setPen(ink);
    p.drawText(QRectF(x, rect.top(), rect.right() - x - 8, rect.height()), Qt::AlignVCenter | Qt::AlignLeft, label);
    p.restore();
}

LabelBadge::LabelBadge(const QString& label, const QString& icon, QWidget* parent)
    : IconStatusBadge(label, icon, std::nullopt, parent)
{
}

KeyCap::KeyCap(const QString& key, QWidget* parent)
    : QWidget(parent)
    , m_key(key)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize KeyCap::sizeHint() const
{
    // The minimum of 20 × 20 keeps a one-letter key from becoming a narrow strip.
    return textBox(styled(12, 500), m_key, 4, 2, 20, 20);
}

void KeyCap::paintEvent(QPaintEvent*)
{
    const theme::WorkspaceTheme& t = themeOf();
    const qreal radius = keyCapRadius(t.r());
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(t.colors.border, 1));
    p.setBrush(t.isDark() ? t.colors.muted : t.colors.background);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    p.setFont(styled(12, 500));
    p.setPen(t.colors.mutedForeground);
    p.drawText(rect(), Qt::AlignCenter, m_key);
}

NumberBadge::NumberBadge(int number, QWidget* parent)
    : QWidget(parent)
    , m_number(number)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize NumberBadge::sizeHint() const
{
    return textBox(themeOf().font(theme::TextRole::labelLarge), QString::number(m_number), 6, 6, 32, 32);
}

void NumberBadge::paintEvent(QPaintEvent*)
{
    const theme::WorkspaceTheme& t = themeOf();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(t.scheme.surfaceContainerHighest);
    p.drawRoundedRect(QRectF(rect()), 8, 8);
    p.setFont(t.font(theme::TextRole::labelLarge));
    p.setPen(t.scheme.onSurface);
    p.drawText(rect(), Qt::AlignCenter, QString::number(m_number));
}

LabelPill::LabelPill(const QString& text, bool highlighted, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_highlighted(highlighted)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize LabelPill::sizeHint() const
{
    return textBox(styled(12, 600), m_text, 8, 4);
}

void LabelPill::paintEvent(QPaintEvent*)
{
    const theme::WorkspaceTheme& t = themeOf();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_highlighted ? withAlpha(t.scheme.primary, 0.09) : t.scheme.surfaceContainerHighest);
    p.drawRoundedRect(QRectF(rect()), 6, 6);
    p.setFont(styled(12, 600));
    p.setPen(m_highlighted ? t.scheme.primary : t.colors.mutedForeground);
    p.drawText(rect(), Qt::AlignCenter, m_text);
}

RankCell::RankCell(int rank, double score, QWidget* parent)
    : QWidget(parent)
    , m_rank(rank)
    , m_score(score)
{
    setAccessibleName(QString::number(rank));
    setAccessibleDescription(scoreFree(score));
}

bool RankCell::isHighlighted() const
{
    return rankCellHighlighted(m_rank, m_score);
}

QSize RankCell::sizeHint() const
{
    // Measured at the heavier weight 600 even when the rank is painted at 500, so the size does
    // not depend on the highlight. The 4 px are free space above and below the box, which
    // paintEvent() takes off again.
    return textBox(styled(13, 600), QString::number(m_rank), 6, 2, 24, 24) + QSize(0, 4);
}

void RankCell::paintEvent(QPaintEvent*)
{
    const theme::WorkspaceTheme& t = themeOf();
    const QSize box = RankCell::sizeHint() - QSize(0, 4);
    // The box keeps its own size at the left edge and is centred only vertically when the widget
    // is taller: a 24 px box in a height of 40 starts at y = 8.
    const QRectF cell(0, (height() - box.height()) / 2.0, box.width(), box.height());
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (isHighlighted()) {
        p.setPen(Qt::NoPen);
        p.setBrush(t.scheme.onSurface);
        p.drawRoundedRect(cell, 6, 6);
        p.setPen(t.scheme.surface);
        p.setFont(styled(13, 600));
    } else {
        p.setPen(t.colors.mutedForeground);
        p.setFont(styled(13, 500));
    }
    p.drawText(cell, Qt::AlignCenter, QString::number(m_rank));
}

PlayerInitialsAvatar::PlayerInitialsAvatar(const QString& name, QWidget* parent)
    : QWidget(parent)
    , m_initials(playerInitials(name))
{
    setFixedSize(36, 36);
    // Only the initials are painted, so the full name is given to assistive technology.
    setAccessibleName(name);
}

void PlayerInitialsAvatar::paintEvent(QPaintEvent*)
{
    const theme::WorkspaceTheme& t = themeOf();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(t.scheme.surfaceContainerHighest);
    p.drawEllipse(QRectF(rect()));
    p.setPen(t.scheme.onSurface);
    p.setFont(styled(11.88, 500));
    p.drawText(rect(), Qt::AlignCenter, m_initials);
}

} // namespace bv::kit
