/*
 * Paints tinted note boxes and builds centred empty-state blocks, both in the colours of the
 * current theme. Work is split in two: fonts, label colours, margins and the icon pixmap are
 * stored in child widgets by restyle(), while box fills, borders, outlines and tiles are read from
 * themeOf() at each paint. The constructors call restyle() once their layout and labels exist, and
 * changeEvent() calls it again when the theme changes. InfoNote and ErrorNote only choose an icon,
 * a colour function and names for NoteBox, which does the drawing.
 */
#include "shell/kit/notes.h"

#include "shell/kit/icons.h"
#include "shell/kit/kit_layout.h"
#include "shell/kit/kit_paint.h"
#include "shell/theme/painters.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace bv::kit {

using theme::themeOf;

// The colour function must not be empty: restyle() already calls it before the constructor
// returns, and paintEvent() calls it again each time. The labels start without a parent and get
// this widget as theirs when the row takes them.
NoteBox::NoteBox(const QString& text, const QString& icon, std::function<QColor()> color, QWidget* parent)
    : QWidget(parent)
    , m_icon(new QLabel)
    , m_text(new QLabel(text))
    , m_iconName(icon)
    , m_color(std::move(color))
{
    auto* row = new QHBoxLayout(this);
    row->setSpacing(12);
    // The label is 2 px taller than the 16 px icon, which sits at its bottom, so the icon starts 2
    // px below the top of the row, nearer the middle of the first text line.
    m_icon->setFixedSize(16, 18);
    m_icon->setAlignment(Qt::AlignBottom | Qt::AlignHCenter);
    m_text->setObjectName(QStringLiteral("noteText"));
    m_text->setWordWrap(true);
    // A QLabel left to itself guesses the format, and a message holding tags would then be drawn
    // as markup.
    m_text->setTextFormat(Qt::PlainText);
    row->addWidget(m_icon, 0, Qt::AlignTop);
    row->addWidget(m_text, 1);
    restyle();
}

QString NoteBox::text() const
{
    return m_text->text();
}

void NoteBox::setText(const QString& text)
{
    m_text->setText(text);
}

void NoteBox::paintEvent(QPaintEvent*)
{
    const theme::WorkspaceTheme& t = themeOf();
    const QColor c = m_color();
    const qreal radius = radiusPlusTwo(t.r());
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(theme::withAlpha(c, 0.35), 1));
    p.setBrush(theme::over(c, 0.04, t.colors.card));
    // Drawing in contentsRect() leaves the widget's own contents margins unpainted, which is how
    // ErrorNote gets space below its box. The half-pixel inset centres the 1 px pen on whole
    // pixels: at the left edge the line is centred on 0.5 and covers 0 to 1.
    p.drawRoundedRect(QRectF(contentsRect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

void NoteBox::changeEvent(QEvent* event)
{
    if (theme::isThemeChange(event)) {
        restyle();
    }
    QWidget::changeEvent(event);
}

// Needs the layout in place, since it sets the layout's margins. These come on top of the widget's
// contents margins. In a 300 px wide note with compact controls the text gets 300 - 32 - 16 - 12 =
// 240 px.
void NoteBox::restyle()
{
    const theme::WorkspaceTheme& t = themeOf();
    const bool cc = t.metrics.compactControls;
    layout()->setContentsMargins(cc ? QMargins(16, 12, 16, 12) : QMargins(12, 10, 12, 10));
    m_text->setFont(t.font(theme::TextRole::bodyMedium));
    setTextColor(m_text, t.colors.foreground);
    // The pixmap has its colour baked in, so it must be made again after a theme change; a repaint
    // alone would keep the old ink.
    m_icon->setPixmap(iconPixmap(m_iconName, m_color(), 16));
}

// The lambda captures nothing and asks the theme at each call, so the amber switches with dark
// mode without the note being rebuilt.
InfoNote::InfoNote(const QString& text, QWidget* parent)
    : NoteBox(
        text, QStringLiteral("info"), [] { return amber(themeOf().isDark()); }, parent)
{
    setObjectName(QStringLiteral("infoNote"));
    setAccessibleName(QStringLiteral("Note: ") + text);
}

QColor InfoNote::amber(bool dark)
{
    return dark ? QColor(0xFF, 0xCF, 0x85) : QColor(0x90, 0x55, 0x00);
}

ErrorNote::ErrorNote(const QString& text, QWidget* parent)
    : NoteBox(
        text, QStringLiteral("error"), [] { return themeOf().scheme.error; }, parent)
{
    setObjectName(QStringLiteral("errorNote"));
    setAccessibleName(text);
    // These margins belong to the widget, not to its layout: an 80 px high note paints a 60 px box
    // and leaves the lowest 20 px empty.
    setContentsMargins(0, 0, 0, 20);
}

IconTile::IconTile(const QString& icon, QWidget* parent)
    : QWidget(parent)
    , m_icon(icon)
{
    setFixedSize(40, 40);
}

void IconTile::paintEvent(QPaintEvent*)
{
    const theme::WorkspaceTheme& t = themeOf();
    const qreal radius = radiusPlusTwo(t.r());
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(t.colors.muted);
    p.drawRoundedRect(QRectF(rect()), radius, radius);
    // 9 + 22 + 9 = 40, which centres the icon in the fixed tile size.
    paintIcon(p, QRectF(9, 9, 22, 22), m_icon, t.colors.foreground);
}

// The action may be null, and then its 16 px gap is left out too. Otherwise the layout makes it a
// child of this block, which deletes it along with itself.
EmptyState::EmptyState(const QString& icon, const QString& title, QWidget* action, QWidget* parent)
    : QWidget(parent)
    , m_title(new QLabel(title))
{
    setObjectName(QStringLiteral("emptyState"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 32, 16, 32);
    column->setSpacing(0);
    column->addWidget(new IconTile(icon), 0, Qt::AlignHCenter);
    column->addSpacing(16);
    m_title->setObjectName(QStringLiteral("emptyStateTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    column->addWidget(m_title);
    if (action != nullptr) {
        column->addSpacing(16);
        column->addWidget(action, 0, Qt::AlignHCenter);
    }
    restyle();
}

void EmptyState::changeEvent(QEvent* event)
{
    if (theme::isThemeChange(event)) {
        restyle();
    }
    QWidget::changeEvent(event);
}

void EmptyState::restyle()
{
    const theme::WorkspaceTheme& t = themeOf();
    // A copy of the theme's style, so the changes below stay with this title.
    theme::TextStyle style = t.textStyle(theme::TextRole::titleMedium);
    style.letterSpacing = -0.25;
    style.weight = 500;
    if (t.metrics.compactControls) {
        style.size = 17;
    }
    m_title->setFont(t.font(style));
    setTextColor(m_title, t.colors.foreground);
}

DashedEmptyState::DashedEmptyState(const QString& icon, const QString& title, const QString& message, QWidget* parent)
    : QWidget(parent)
    , m_title(new QLabel(title))
    , m_message(new QLabel(message))
{
    setObjectName(QStringLiteral("dashedEmptyState"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 40, 24, 40);
    auto* inner = new QWidget;
    // Keeps the lines short on wide windows: a 600 px block has 552 px inside its margins, of
    // which the text takes at most 384, and the two stretches share the rest.
    inner->setMaximumWidth(384);
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new IconTile(icon), 0, Qt::AlignHCenter);
    column->addSpacing(16);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    column->addWidget(m_title);
    column->addSpacing(8);
    m_message->setTextFormat(Qt::PlainText);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    column->addWidget(m_message);
    // Centred between stretches rather than by alignment: an aligned item is given the height for
    // the whole width, too little for the lines its wrapped message takes at its own width.
    auto* centred = new QHBoxLayout;
    centred->setContentsMargins(0, 0, 0, 0);
    centred->addStretch(1);
    centred->addWidget(inner);
    centred->addStretch(1);
    outer->addLayout(centred);
    restyle();
}

void DashedEmptyState::paintEvent(QPaintEvent*)
{
    const theme::WorkspaceTheme& t = themeOf();
    QPainter p(this);
    theme::paintDashedOutline(p, QRectF(rect()), radiusPlusTwo(t.r()), t.colors.border);
}

void DashedEmptyState::changeEvent(QEvent* event)
{
    if (theme::isThemeChange(event)) {
        restyle();
    }
    QWidget::changeEvent(event);
}

// Title and message differ in weight and ink, so both are set again here; the outline needs
// nothing, as paintEvent() reads its colour itself.
void DashedEmptyState::restyle()
{
    const theme::WorkspaceTheme& t = themeOf();
    theme::TextStyle title = t.textStyle(theme::TextRole::titleLarge);
    title.letterSpacing = -0.45;
    title.weight = 500;
    m_title->setFont(t.font(title));
    setTextColor(m_title, t.colors.foreground);
    m_message->setFont(t.font(theme::TextRole::bodyMedium));
    setTextColor(m_message, t.colors.mutedForeground);
}

} // namespace bv::kit
