/*
 * Paints a row from both ends towards the middle. The flag is placed from the left and the code,
 * once measured, from the right; the country name gets what remains between them and is elided
 * there. Fonts and colours come from the current theme.
 */
#include "screens/common/federation_option_delegate.h"

#include "screens/common/federation_flag.h"
#include "screens/common/federation_options_model.h"
#include "shell/theme/workspace_colors.h"
#include "shell/theme/workspace_theme.h"

#include <QPainter>

namespace bv::screens {
namespace {

constexpr qreal Padding = 12;
constexpr qreal FlagWidth = 24;
constexpr qreal FlagGap = 12;
constexpr qreal CodeGap = 8;

} // namespace

void FederationOptionDelegate::paint(QPainter* painter,
                                     const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const
{
    const theme::WorkspaceTheme& t = theme::themeOf();
    const QRectF rect = option.rect;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The selected row's fill wins over the hover fill, so the two do not stack.
    if (option.state.testFlag(QStyle::State_Selected)) {
        painter->fillRect(rect, theme::withAlpha(t.colors.primary, 0.10));
    } else if (option.state.testFlag(QStyle::State_MouseOver)) {
        painter->fillRect(rect, t.hoverFill());
    }
    const QString code = index.data(FederationOptionsModel::CodeRole).toString();
    const QString country = index.data(FederationOptionsModel::CountryRole).toString();
    qreal x = rect.left() + Padding;
    // 0.375 is half of the 0.75 height ratio: the 18-high flag starts 9 above the row's centre.
    paintFederationFlag(*painter, QRectF(x, rect.center().y() - FlagWidth * 0.375, FlagWidth, FlagWidth * 0.75), code);
    x += FlagWidth + FlagGap;

    const QFont codeFont = t.font(theme::TextRole::bodySmall);
    const qreal codeWidth = QFontMetricsF(codeFont).horizontalAdvance(code);
    const qreal codeLeft = rect.right() - Padding - codeWidth;
    painter->setFont(codeFont);
    painter->setPen(t.colors.mutedForeground);
    painter->drawText(
        QRectF(codeLeft, rect.top(), codeWidth + 1, rect.height()), Qt::AlignLeft | Qt::AlignVCenter, code);

    const QFont nameFont = t.font(theme::TextRole::bodyMedium);
    // In a row from 0 to 300 with a code 24 wide, the code starts at 264 and the name at 48, so
    // 264 - 8 - 48 = 208 remain. A row too narrow gives 0, not a negative width.
    const qreal nameWidth = std::max<qreal>(0, codeLeft - CodeGap - x);
    painter->setFont(nameFont);
    painter->setPen(t.colors.foreground);
    painter->drawText(QRectF(x, rect.top(), nameWidth, rect.height()),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetricsF(nameFont).elidedText(country, Qt::ElideRight, nameWidth));
    painter->restore();
}

QSize FederationOptionDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // The list's uniform item sizes and its box height both count on this one height.
    return {option.rect.width(), RowHeight};
}

} // namespace bv::screens
