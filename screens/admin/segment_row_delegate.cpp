/*
 * Draws a list row in one of two looks from what the model answers for its index. sizeHint()
 * reserves the height and paint() places text, dot and bar with offsets that add up to it, so a
 * spacing changed in one has to be changed in the other. paint() works from the back to the front:
 * hover and focus marks, then dot and text, then the share bar.
 */
#include "screens/admin/segment_row_delegate.h"

#include "screens/admin/admin_colors.h"
#include "screens/admin/segment_list_model.h"
#include "shell/kit/kit_paint.h"
#include "shell/theme/workspace_theme.h"

#include <QPainter>

namespace bv::admin {

namespace {

constexpr int BarHeight = 5;
constexpr int DotSize = 8;

} // namespace

SegmentRowDelegate::SegmentRowDelegate(Look look, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_look(look)
{
}

QSize SegmentRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    const QFontMetrics metrics(theme::themeOf().font(theme::TextRole::bodyMedium));
    const int line = metrics.height();
    // With a 20 px text line the share bar look takes 20 + 6 + 5 + 10 = 41 px and the dot look 34
    // px. paint() starts the text 2 px down in the first, leaving 8 px under the bar, and 7 px
    // down in the second, which centres the line.
    return QSize(option.rect.width(), m_look == Look::shareBar ? line + 6 + BarHeight + 10 : line + 14);
}

void SegmentRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const theme::WorkspaceTheme& t = theme::themeOf();
    // The view uses the same painter for its other rows, so pen, brush, font and hints are put
    // back at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect area = option.rect;
    const bool highlighted = index.data(SegmentListModel::HighlightedRole).toBool();
    if (option.state & QStyle::State_MouseOver && m_look == Look::colourDot) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(t.hoverFill());
        painter->drawRoundedRect(area, 6, 6);
    }
    // The ring appears only when focus was moved by keyboard. The 1 px inset keeps its 1.5 px
    // stroke inside the row.
    if (option.state & QStyle::State_HasFocus && option.state & QStyle::State_KeyboardFocusChange) {
        painter->setPen(QPen(t.colors.ring, 1.5));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(area).adjusted(1, 1, -1, -1), 6, 6);
    }

    QFont labelFont = t.font(theme::TextRole::bodyMedium);
    // The weight is set before the metrics are taken, so a bold label is measured and elided at
    // its bold width.
    if (highlighted) {
        labelFont.setWeight(QFont::Bold);
    }
    const QFont figureFont = t.font(theme::TextRole::bodySmall);
    const QFontMetrics labelMetrics(labelFont);
    const QFontMetrics figureMetrics(figureFont);
    const QString figure = index.data(SegmentListModel::FigureRole).toString();
    const int figureWidth = figureMetrics.horizontalAdvance(figure);

    int left = area.left() + (m_look == Look::colourDot ? 6 : 0);
    const int right = area.right() - (m_look == Look::colourDot ? 6 : 0);
    const int lineTop = area.top() + (m_look == Look::colourDot ? 7 : 2);
    const int lineHeight = labelMetrics.height();
    if (m_look == Look::colourDot) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(index.data(SegmentListModel::ColorRole).value<QColor>());
        painter->drawEllipse(QRectF(left, lineTop + (lineHeight - DotSize) / 2.0, DotSize, DotSize));
        left += DotSize + 10;
    }
    // The figure keeps its full width and the label gets the rest. In the dot look, a row 300 px
    // wide starting at 0 has left = 24 and right = 293, so a 60 px figure leaves 293 - 24 - 60 -
    // 12 = 197 px. A very narrow row gives 0 instead of a negative width.
    const QRect labelRect(left, lineTop, std::max(0, right - left - figureWidth - 12), lineHeight);
    painter->setFont(labelFont);
    painter->setPen(t.colors.foreground);
    painter->drawText(
        labelRect,
        Qt::AlignLeft | Qt::AlignVCenter,
        labelMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, labelRect.width()));
    painter->setFont(figureFont);
    painter->setPen(t.colors.mutedForeground);
    painter->drawText(
        QRect(right - figureWidth, lineTop, figureWidth, lineHeight), Qt::AlignRight | Qt::AlignVCenter, figure);

    if (m_look == Look::shareBar) {
        const QRectF track(area.left(), lineTop + lineHeight + 6, area.width(), BarHeight);
        painter->setPen(Qt::NoPen);
        painter->setBrush(adminTrackColor(t));
        painter->drawRoundedRect(track, BarHeight / 2.0, BarHeight / 2.0);
        const double fraction = std::clamp(index.data(SegmentListModel::FractionRole).toDouble(), 0.0, 1.0);
        if (fraction > 0) {
            QRectF filled = track;
            // A small share is widened to the bar's height so that its round ends still fit: 1% of
            // a 200 px track would be 2 px and is drawn as 5 px. A share of 0 leaves the track
            // bare.
            filled.setWidth(std::max(double(BarHeight), track.width() * fraction));
            painter->setBrush(index.data(SegmentListModel::ColorRole).value<QColor>());
            painter->drawRoundedRect(filled, BarHeight / 2.0, BarHeight / 2.0);
        }
    }
    painter->restore();
}

} // namespace bv::admin
