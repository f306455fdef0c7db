/*
 * Paints a fixed notice in one of three looks chosen by two flags: a bordered pill, a bare row
 * with an icon, or two bold lines. The size hint and the painting each work out the layout from
 * the same flags, theme font and constants, so a gap or padding changed in one must change in the
 * other too. A new form or a style change asks for both a new layout and a repaint.
 */
#include "shell/fide_mode_badge.h"

#include "shell/kit/icons.h"
#include "shell/theme/workspace_theme.h"

#include <QEvent>
#include <QPainter>

namespace bv::shell {
namespace {

constexpr int IconSize = 14;
constexpr int IconGap = 4;
constexpr int WordGap = 4;
constexpr int PillPaddingX = 8;
constexpr int PillPaddingY = 3;

const QString FirstWords = QStringLiteral("FIDE mode");
const QString SecondWords = QString::fromUtf16(u"· Inactive");

} // namespace

FideModeBadge::FideModeBadge(bool framed, bool stacked, QWidget* parent)
    : QWidget(parent)
    , m_framed(framed)
    , m_stacked(stacked)
{
    setObjectName(QStringLiteral("fideModeBadge"));
    // The words are not read out one by one: the badge is one notice.
    setToolTip(QStringLiteral("FIDE mode inactive. FIDE acceptance pending."));
    setAccessibleName(QStringLiteral("FIDE acceptance pending."));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void FideModeBadge::setForm(bool framed, bool stacked)
{
    // Setting the form it already has costs neither a layout nor a repaint, so a caller may repeat
    // the call freely.
    if (framed == m_framed && stacked == m_stacked) {
        return;
    }
    m_framed = framed;
    m_stacked = stacked;
    updateGeometry();
    update();
}

QString FideModeBadge::shownText() const
{
    // Stacked counts only without the frame: both flags together give the one-row form, and the
    // font, the size hint and the painting make the same test.
    if (!m_framed && m_stacked) {
        return QStringLiteral("FIDE mode\nInactive");
    }
    return FirstWords + u' ' + SecondWords;
}

QFont FideModeBadge::textFont() const
{
    const theme::WorkspaceTheme& t = theme::themeOf();
    if (!m_framed && m_stacked) {
        theme::TextStyle style = t.textStyle(theme::TextRole::labelSmall);
        style.weight = 700;
        return t.font(style);
    }
    theme::TextStyle style = t.textStyle(theme::TextRole::labelMedium);
    style.weight = 500;
    return t.font(style);
}

QSize FideModeBadge::sizeHint() const
{
    const QFontMetrics metrics(textFont());
    if (!m_framed && m_stacked) {
        return {std::max(metrics.horizontalAdvance(FirstWords), metrics.horizontalAdvance(QStringLiteral("Inactive"))),
                metrics.height() * 2};
    }
    const int words = metrics.horizontalAdvance(FirstWords) + WordGap + metrics.horizontalAdvance(SecondWords);
    const int width = IconSize + IconGap + words;
    const int height = std::max(metrics.height(), IconSize);
    if (m_framed) {
        return {width + 2 * PillPaddingX, height + 2 * PillPaddingY};
    }
    return {width, height};
}

void FideModeBadge::paintEvent(QPaintEvent*)
{
    const theme::WorkspaceTheme& t = theme::themeOf();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont font = textFont();
    const QFontMetrics metrics(font);
    p.setFont(font);
    const QColor ink = t.colors.mutedForeground;
    if (!m_framed && m_stacked) {
        p.setPen(ink);
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shownText());
        return;
    }
    QRectF area = rect();
    if (m_framed) {
        // Half a pixel inwards on each side, so that the 1 px border lies inside the widget and is
        // not cut at its edge.
        const QRectF pill = area.adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(t.colors.border, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
        // What remains is the bare row's area, so the steps below serve both forms.
        area = area.adjusted(PillPaddingX, PillPaddingY, -PillPaddingX, -PillPaddingY);
    }
    kit::paintIcon(
        p, QRectF(area.left(), area.center().y() - IconSize / 2.0, IconSize, IconSize), QStringLiteral("info"), ink);
    qreal x = area.left() + IconSize + IconGap;
    p.setPen(t.colors.foreground);
    p.drawText(QRectF(x, area.top(), metrics.horizontalAdvance(FirstWords) + 1, area.height()),
               Qt::AlignLeft | Qt::AlignVCenter,
               FirstWords);
    x += metrics.horizontalAdvance(FirstWords) + WordGap;
    p.setPen(ink);
    p.drawText(
        QRectF(x, area.top(), area.right() - x + 1, area.height()), Qt::AlignLeft | Qt::AlignVCenter, SecondWords);
}

void FideModeBadge::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The hint is measured in the theme's font, so a change of style can alter the size as well as
    // the colours.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange
        || event->type() == QEvent::FontChange) {
        updateGeometry();
        update();
    }
}

} // namespace bv::shell
