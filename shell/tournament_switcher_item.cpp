/*
 * Paints the sidebar button by hand: an avatar with up to two initials or a trophy, then the name
 * and a hint that fade as the sidebar collapses. setName and setCollapsed store the state and
 * refresh the texts, and setCollapsed also sends m_reveal towards 0 or 1. Each change of that
 * value repaints the item, which takes from it both the opacity of the texts and the place of the
 * avatar. Colours and metrics are read afresh at every paint and are not stored.
 */
#include "shell/tournament_switcher_item.h"

#include "shell/kit/entrance_motion.h"
#include "shell/kit/plain_text.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>

#include <algorithm>

namespace bv::shell {

QString tournamentInitials(const QString& name)
{
    // Compiled once and kept for later calls. A run of spaces and middle dots counts as one
    // separator.
    static const QRegularExpression separators(QStringLiteral("[\\s\\x{00B7}]+"));
    QString initials;
    for (const QString& word : name.split(separators, Qt::SkipEmptyParts)) {
        // Empty parts are skipped by the split, so there is a first character to read.
        const QChar first = word.front();
        // Plain ranges instead of a general letter test: an accented capital fails them and its
        // whole word is passed over. Only the first character counts, so "#7" is passed over too.
        const bool latinOrDigit = (first >= u'A' && first <= u'Z') || (first >= u'a' && first <= u'z')
                                  || (first >= u'0' && first <= u'9');
        if (!latinOrDigit) {
            continue;
        }
        initials.append(first.toUpper());
        if (initials.size() == 2) {
            break;
        }
    }
    return initials;
}

TournamentSwitcherItem::TournamentSwitcherItem(QWidget* parent)
    : QAbstractButton(parent)
    , m_reveal(new kit::MotionValue(kit::Motion::sidebarWidth, 1, this))
{
    // update has several overloads; the empty qOverload picks the one without arguments.
    connect(m_reveal, &kit::MotionValue::valueChanged, this, qOverload<>(&QWidget::update));
    setObjectName(QStringLiteral("switch-tournament"));
    setCursor(Qt::PointingHandCursor);
    // Tab gives the focus but a click does not, so clicking leaves no focus ring behind.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    refreshTexts();
}

void TournamentSwitcherItem::setName(const QString& name)
{
    if (name != m_name) {
        m_name = name;
        // Kept as a member so that painting need not split the name each time.
        m_initials = tournamentInitials(name);
        refreshTexts();
        update();
    }
}

void TournamentSwitcherItem::setCollapsed(bool collapsed)
{
    if (collapsed != m_collapsed) {
        m_collapsed = collapsed;
        refreshTexts();
        // The texts and the inset follow m_reveal, but the avatar's size and the hover fill depend
        // on m_collapsed and switch at once, hence the update below as well.
        m_reveal->moveTo(collapsed ? 0 : 1, isVisible());
        update();
    }
}

qreal TournamentSwitcherItem::textOpacity() const
{
    return m_reveal->value();
}

void TournamentSwitcherItem::setIcons(const QIcon& trophy, const QIcon& unfold)
{
    m_trophy = trophy;
    m_unfold = unfold;
    update();
}

void TournamentSwitcherItem::refreshTexts()
{
    setText(m_name);
    // Qt shows a tooltip that looks like markup as rich text, so the one holding a name goes
    // through plainToolTip; the fixed text has no need of it.
    setToolTip(m_collapsed ? kit::plainToolTip(QStringLiteral("Switch tournament: ") + m_name)
                           : QStringLiteral("Switch tournament"));
    setAccessibleName(QStringLiteral("Switch tournament: ") + m_name);
}

int TournamentSwitcherItem::railWidth() const
{
    return theme::metricsOf().compactControls ? 32 : 44;
}

QRect TournamentSwitcherItem::railRect() const
{
    // The sidebar keeps its entries at their expanded width and clips them while collapsed: the
    // rail is the part of the item that stays in view.
    const QRect visible = visibleRegion().boundingRect();
    // A hidden item has an empty visible region; the whole rectangle then stands for "not clipped"
    // in collapsedAvatarInset.
    return visible.isEmpty() ? rect() : visible;
}

int TournamentSwitcherItem::avatarSize() const
{
    // Leaves 2 px on either side where it can: a rail of 32 gives 28, one of 44 is capped at 32,
    // and below 20 the size stays at 16.
    return m_collapsed ? std::clamp(railRect().width() - 4, 16, 32) : 32;
}

int TournamentSwitcherItem::avatarInset() const
{
    const qreal reveal = m_reveal->value();
    // Fully expanded, the inset does not depend on the rail, so nothing is measured.
    if (reveal >= 1) {
        return 8;
    }
    const int collapsed = collapsedAvatarInset();
    // Linear between the two insets: from 6 to 8, a reveal of 0.5 gives 7.
    return qRound(collapsed + (8 - collapsed) * reveal);
}

int TournamentSwitcherItem::collapsedAvatarInset() const
{
    const QRect rail = railRect();
    if (rail == rect()) {
        // Not clipped (or not shown yet): centred in the rail width w plus the extra spacing.
        return (railWidth() - 32) / 2 + qRound(theme::metricsOf().extraSpacing);
    }
    // With 40 px in view starting at 0, the avatar is 32 wide and starts at 4. The max keeps it
    // from starting left of a rail narrower than itself.
    return rail.left() + std::max(0, (rail.width() - avatarSize()) / 2);
}

QFont TournamentSwitcherItem::nameFont() const
{
    QFont name = theme::scaledFont(font(), 14);
    name.setWeight(QFont::Medium);
    return name;
}

QFont TournamentSwitcherItem::hintFont() const
{
    return theme::scaledFont(font(), 12);
}

QSize TournamentSwitcherItem::sizeHint() const
{
    // The name over its hint, with room above and below, at any text size.
    const int texts = QFontMetrics(nameFont()).height() + QFontMetrics(hintFont()).height() + 12;
    // The width is only the least needed, as the expanding policy lets the layout stretch it. The
    // height is 60, or 48 with compact controls, until larger text needs more.
    return {railWidth(), std::max(railWidth() + 16, texts)};
}

QSize TournamentSwitcherItem::minimumSizeHint() const
{
    return sizeHint();
}

void TournamentSwitcherItem::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    // A new text size arrives with the theme installed again.
    if (theme::isThemeChange(event)) {
        // The size hint depends on font heights and the rail width, so the layout has to ask for
        // it again.
        updateGeometry();
        update();
    }
}

void TournamentSwitcherItem::enterEvent(QEnterEvent* event)
{
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void TournamentSwitcherItem::leaveEvent(QEvent* event)
{
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void TournamentSwitcherItem::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const theme::WorkspaceColors colours = theme::colorsOf();
    const theme::WorkspaceMetrics metrics = theme::metricsOf();
    const qreal radius = metrics.radius;
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_hover && !m_collapsed) {
        QPainterPath path;
        path.addRoundedRect(box, radius, radius);
        painter.fillPath(path, theme::withAlpha(colours.sidebarForeground, 0.06));
    }
    if (hasFocus()) {
        painter.setPen(QPen(colours.ring, 2));
        painter.setBrush(Qt::NoBrush);
        // A 2 px pen reaches 1 px to each side of its path; inset by 1, the ring ends at the
        // widget's edge and is not cut off.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius, radius);
    }

    // The avatar: accent fill and on-accent letters; with bold navigation the strong text colour
    // and the background colour.
    const int side = avatarSize();
    const QRectF avatar(avatarInset(), (height() - side) / 2.0, side, side);
    // The theme's R + 2 rule: 8 becomes 10, while 2 or less stays as it is.
    const qreal avatarRadius = radius > 2 ? radius + 2 : radius;
    const QColor avatarFill = metrics.boldMenus ? colours.foreground : colours.primary;
    const QColor avatarInk = metrics.boldMenus ? colours.background : colours.primaryForeground;
    QPainterPath avatarPath;
    avatarPath.addRoundedRect(avatar, avatarRadius, avatarRadius);
    painter.fillPath(avatarPath, avatarFill);
    if (m_initials.isEmpty()) {
        if (!m_trophy.isNull()) {
            // Centres a 16 px icon: 8 px on each side of a 32 px avatar.
            const int inset = (side - 16) / 2;
            m_trophy.paint(&painter, avatar.toRect().adjusted(inset, inset, -inset, -inset));
        }
    } else {
        // The avatar keeps its size, so its letters keep theirs.
        QFont letters = font();
        letters.setPixelSize(12);
        letters.setWeight(QFont::DemiBold);
        letters.setLetterSpacing(QFont::AbsoluteSpacing, 0.2);
        painter.setFont(letters);
        painter.setPen(avatarInk);
        painter.drawText(avatar, Qt::AlignCenter, m_initials);
    }
    const qreal opacity = m_reveal->value();
    if (opacity <= 0) {
        return;
    }
    // Set only after the avatar is drawn, so the avatar stays solid while the rest fades.
    painter.setOpacity(opacity);

    // The name over "Switch tournament", then the unfold icon.
    const int left = qRound(avatar.right()) + 8;
    const int iconLeft = width() - 8 - 16;
    // At a width of 240 with the avatar ending at 40, the text starts at 48 and the icon at 216,
    // which leaves 160. A narrow item would make this negative, hence the max.
    const int textWidth = std::max(0, iconLeft - 8 - left);
    const QFont nameFont = this->nameFont();
    const QFont hintFont = this->hintFont();
    const int nameHeight = QFontMetrics(nameFont).height();
    const int hintHeight = QFontMetrics(hintFont).height();
    const int top = (height() - nameHeight - hintHeight) / 2;
    painter.setFont(nameFont);
    painter.setPen(colours.sidebarForeground);
    painter.drawText(QRect(left, top, textWidth, nameHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(nameFont).elidedText(m_name, Qt::ElideRight, textWidth));
    painter.setFont(hintFont);
    painter.setPen(colours.mutedForeground);
    painter.drawText(QRect(left, top + nameHeight, textWidth, hintHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(hintFont).elidedText(QStringLiteral("Switch tournament"), Qt::ElideRight, textWidth));
    if (!m_unfold.isNull()) {
        m_unfold.paint(&painter, QRect(iconLeft, (height() - 16) / 2, 16, 16));
    }
}

} // namespace bv::shell
