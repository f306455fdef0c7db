/*
 * Measures the rows of the team lists: fonts, text sizes, the form a board row takes at a given
 * width, and finally a row's height with the rectangles of its controls. teamRowGeometry builds on
 * the smaller helpers, and the row painter calls the same helpers so that both arrive at equal
 * positions. Nothing is cached, so each call follows the current theme and text scale.
 */
#include "screens/teams/team_row_layout.h"

#include "shell/kit/badges.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/workspace_theme.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace bv::teams {

using Kind = TeamListRow::Kind;

TeamRowFonts teamRowFonts()
{
    const theme::WorkspaceTheme& t = theme::themeOf();
    // The fonts are given by position, so their order must match the members of TeamRowFonts.
    TeamRowFonts f{t.font(theme::TextRole::titleSmall),
                   t.font(theme::TextRole::bodyMedium),
                   t.font(theme::TextRole::bodySmall),
                   t.font(theme::TextRole::titleLarge),
                   t.font(theme::TextRole::labelLarge)};
    // The score is sized in pixels from the text scale, which counts as at least 0.5: a scale of
    // 1.5 gives 33 pixels, and 0.3 gives 11.
    f.score.setPixelSize(qRound(22 * std::max<qreal>(theme::textScale(), 0.5)));
    f.score.setWeight(QFont::Bold);
    f.label.setWeight(QFont::Bold);
    return f;
}

// Rounded up to whole pixels so that sums of lines agree between measuring and painting.
qreal textLineHeight(const QFont& font)
{
    return std::ceil(QFontMetricsF(font).height());
}

qreal textAdvance(const QFont& font, const QString& text)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

// Places the sizes from left to right, wrapping when the next one does not fit, and returns the
// total height without a trailing gap. Rectangles are appended to the list, which is not cleared.
// Three items of 40 by 20 in a width of 100 with gaps of 10 and 8 give two lines and a height of
// 48.
qreal flowSizes(const QList<QSizeF>& sizes, QPointF origin, qreal width, qreal gapX, qreal gapY, QList<QRectF>& out)
{
    qreal x = 0;
    qreal y = 0;
    qreal lineHeightNow = 0;
    for (const QSizeF& size : sizes) {
        // The first item of a line stays there even if it is wider than the line; otherwise it
        // would leave an empty line above it.
        if (x > 0 && x + size.width() > width) {
            x = 0;
            y += lineHeightNow + gapY;
            lineHeightNow = 0;
        }
        out.append(QRectF(origin + QPointF(x, y), size));
        x += size.width() + gapX;
        lineHeightNow = std::max(lineHeightNow, size.height());
    }
    return sizes.isEmpty() ? 0 : y + lineHeightNow;
}

BoardRowForm teamBoardRowForm(qreal width)
{
    // Dividing by the text scale makes large text switch to a narrower form sooner: 700 at scale
    // 1.5 counts as about 467, which is side by side and not one line. The lower bound avoids a
    // division by zero.
    const qreal logical = width / std::max<qreal>(theme::textScale(), 0.01);
    if (logical >= 660) {
        return BoardRowForm::line;
    }
    return logical >= 300 ? BoardRowForm::sideBySide : BoardRowForm::stacked;
}

QSizeF fixedResultLabelSize(const QString& label)
{
    const TeamRowFonts f = teamRowFonts();
    return QSizeF(std::ceil(textAdvance(f.label, label)) + 8, textLineHeight(f.label));
}

// Takes one size per control, in control order. The returned rectangles are relative to the row's
// top left corner and include the space above the card.
TeamRowGeometry teamRowGeometry(const TeamListRow& row, qreal width, const QList<QSizeF>& sizes)
{
    const TeamRowFonts f = teamRowFonts();
    const qreal titleH = textLineHeight(f.title);
    const qreal bodyH = textLineHeight(f.body);
    const qreal smallH = textLineHeight(f.small);
    const qreal scale = std::max<qreal>(theme::textScale(), 1);
    const qreal top = row.spaceAbove;
    TeamRowGeometry g;
    switch (row.kind) {
    case Kind::summary: {
        const qreal inner = width - 28;
        if (row.summary.bye) {
            g.height = 14 + titleH + 4 + bodyH + 14;
        } else if (isWideMatchSummary(inner, theme::textScale())) {
            g.height = 14 + std::max(titleH, textLineHeight(f.score) + smallH) + 14;
        } else {
            g.height = 14 + titleH + 8 + textLineHeight(f.score) + smallH + 8 + titleH + 14;
        }
        if (!row.summary.bye && !row.summary.hint.isEmpty()) {
            g.height += 8 + smallH;
        }
        break;
    }
    case Kind::note:
        g.height = 12 + smallH + 12;
        break;
    case Kind::heading:
        g.height = titleH + 8;
        break;
    case Kind::board: {
        // With no control, the fixed result label is measured in its place so that the row still
        // has room for it.
        const QSizeF control = sizes.isEmpty() ? fixedResultLabelSize(row.trailing) : sizes.first();
        const qreal right = width - RowCardPadding;
        switch (teamBoardRowForm(width)) {
        case BoardRowForm::line: {
            const qreal h = std::max(bodyH, control.height());
            g.height = 10 + h + 10;
            g.controls.append(QRectF(
                right - control.width(), top + 10 + (h - control.height()) / 2, control.width(), control.height()));
            break;
        }
        case BoardRowForm::sideBySide: {
            const qreal h = std::max(smallH + 2 * bodyH + 4, control.height());
            g.height = 10 + h + 10;
            g.controls.append(QRectF(
                right - control.width(), top + 10 + (h - control.height()) / 2, control.width(), control.height()));
            break;
        }
        case BoardRowForm::stacked: {
            const qreal texts = smallH + 2 + 2 * bodyH + 2;
            g.height = 10 + texts + 8 + control.height() + 10;
            g.controls.append(QRectF(RowCardPadding,
                                     top + 10 + texts + 8,
                                     std::min(control.width(), width - 2 * RowCardPadding),
                                     control.height()));
            break;
        }
        }
        // The rectangle of a painted label is not a control and must not be reported as one.
        if (sizes.isEmpty()) {
            g.controls.clear();
        }
        break;
    }
    case Kind::actions: {
        const qreal labelH = row.title.isEmpty() ? 0 : smallH + 6;
        const qreal h = flowSizes(sizes, QPointF(12, top + 4 + labelH), width - 24, 10, 8, g.controls);
        g.height = 4 + labelH + h + 10;
        break;
    }
    case Kind::teamHeader: {
        const qreal badge = 32 * scale;
        qreal right = width - 12 - (row.expandable ? 32 : 0);
        // Controls are placed from the right edge inwards, and prepending keeps the list in
        // control order. In a width of 400 without a chevron, two controls of 40 land at 304 and
        // 348.
        for (qsizetype i = sizes.size(); i-- > 0;) {
            right -= sizes[i].width();
            g.controls.prepend(
                QRectF(right, top + 12 + (badge - sizes[i].height()) / 2, sizes[i].width(), sizes[i].height()));
            right -= 4;
        }
        QList<QSizeF> chips;
        for (const RosterChip& chip : row.chips) {
            chips.append(kit::iconStatusBadgeSize(chip.text));
        }
        QList<QRectF> placed;
        // When the minimum of 40 does not apply, this is slightly narrower than the column the
        // painter uses, so the painted chips need no more lines than are counted here.
        const qreal textW = std::max<qreal>(40, right - 12 - (12 + badge + 12));
        const qreal chipsH = flowSizes(chips, QPointF(), textW, 6, 6, placed);
        g.height = 12 + std::max(badge, titleH + smallH + (chips.isEmpty() ? 0 : 6 + chipsH)) + 12;
        break;
    }
    case Kind::rosterEntry:
    case Kind::player: {
        qreal controlsH = 0;
        for (const QSizeF& size : sizes) {
            controlsH = std::max(controlsH, size.height());
        }
        // The row is at least 40 high and leaves 4 above and below its tallest control: a control
        // of 44 makes it 52.
        g.height = std::max<qreal>({40, 8 + bodyH + (row.subtitle.isEmpty() ? 0 : smallH) + 8, controlsH + 8});
        qreal right = width - 8;
        for (qsizetype i = sizes.size(); i-- > 0;) {
            right -= sizes[i].width();
            g.controls.prepend(
                QRectF(right, top + (g.height - sizes[i].height()) / 2, sizes[i].width(), sizes[i].height()));
            right -= 4;
        }
        break;
    }
    case Kind::panelHeader:
        g.height = std::max<qreal>(48, 12 + titleH + 12);
        break;
    }
    // The space above is added last because the cases centre controls within the height of the
    // card alone.
    g.height += top;
    return g;
}

} // namespace bv::teams
