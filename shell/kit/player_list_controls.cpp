/*
 * Provides the sort controls of a player list and the heading above its rating columns.
 * PlayerSortControl joins a self-painted menu button with a direction button and reports choices
 * through the two callbacks it was given. RatingColumnsHeader decides from its width and the text
 * scale whether it shows at all, and collapses to no height when it does not. Both the text scale
 * signal and each resize lead to its follow(), which keeps the stored state and the fixed height
 * in step.
 */
#include "shell/kit/player_list_controls.h"

#include "shell/kit/flow_layout.h"
#include "shell/kit/icons.h"
#include "shell/kit/kit_layout.h"
#include "shell/kit/kit_paint.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/painters.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"

#include <QActionGroup>
#include <QEvent>
#include <QMenu>
#include <QPainter>
#include <QPushButton>

namespace bv::kit {

using core::PlayerLibrarySort;
using theme::themeOf;

namespace {

// The menu lists its entries in this order.
constexpr PlayerLibrarySort Sorts[] = {PlayerLibrarySort::name,
                                       PlayerLibrarySort::standard,
                                       PlayerLibrarySort::rapid,
                                       PlayerLibrarySort::blitz,
                                       PlayerLibrarySort::federation};

} // namespace

SortMenuButton::SortMenuButton(const QString& text, QWidget* parent)
    : QAbstractButton(parent)
{
    setText(text);
    setToolTip(QStringLiteral("Sort by"));
    setAccessibleName(text);
    makeClickable(*this);
}

// A text 60 px wide gives 8 + 18 + 8 + 60 + 18 + 8 = 120. The sums here, in minimumSizeHint() and
// in paintEvent() describe the same layout and must change together.
QSize SortMenuButton::sizeHint() const
{
    const theme::WorkspaceTheme& t = themeOf();
    // 8 | icon 18 | 8 | text | arrow 18 | 8, and 12 above and below one line.
    const int width = 8 + 18 + 8 + textWidth(t.font(theme::TextRole::button), text()) + 18 + 8;
    return {width, std::max(t.controlHeight(), 12 + qRound(t.textStyle(theme::TextRole::button).lineHeight) + 12)};
}

// 60 px in all, the width at which paintEvent() has no room left for text and draws the two icons
// alone.
QSize SortMenuButton::minimumSizeHint() const
{
    // The text may shrink.
    return {8 + 18 + 8 + 18 + 8, sizeHint().height()};
}

void SortMenuButton::paintEvent(QPaintEvent*)
{
    const theme::WorkspaceTheme& t = themeOf();
    QPainter p(this);
    const theme::ButtonLook look = paintGhostFace(p, *this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal middle = height() / 2.0;
    paintIcon(p, QRectF(8, middle - 9, 18, 18), QStringLiteral("sort"), look.foreground);
    p.setFont(t.font(theme::TextRole::button));
    p.setPen(look.foreground);
    // A button 100 px wide leaves 100 - 34 - 26 = 40 px for the text; below 60 px the result is
    // held at 0 instead of turning negative.
    const int room = std::max(0, width() - (8 + 18 + 8) - (18 + 8));
    p.drawText(QRectF(34, 0, room, height()),
               Qt::AlignVCenter | Qt::AlignLeft,
               p.fontMetrics().elidedText(text(), Qt::ElideRight, room));
    paintIcon(p, QRectF(width() - 8 - 18, middle - 9, 18, 18), QStringLiteral("arrow_drop_down"), look.foreground);
}

// Either callback may be empty, as both are tested before use. The handlers only report the
// choice; the face text, the checked entry and the arrow are set from the arguments given here.
PlayerSortControl::PlayerSortControl(PlayerLibrarySort sort,
                                     bool descending,
                                     std::function<void(PlayerLibrarySort)> onSelect,
                                     std::function<void()> onToggleDirection,
                                     QWidget* parent)
    : QWidget(parent)
    , m_descending(descending)
    , m_sortButton(new SortMenuButton(faceText(sort)))
    , m_menu(new QMenu(this))
    , m_direction(new QPushButton(descending ? QStringLiteral("Descending") : QStringLiteral("Ascending")))
{
    setObjectName(QStringLiteral("playerSortControl"));
    m_sortButton->setObjectName(QStringLiteral("playerSortButton"));
    m_menu->setObjectName(QStringLiteral("playerSortMenu"));
    // Entries 48 px high: the sheet's item padding is 6 above and below.
    m_menu->setStyleSheet(QStringLiteral("QMenu::item { min-height: 36px; }"));
    auto* group = new QActionGroup(m_menu);
    group->setExclusive(true);
    for (const PlayerLibrarySort option : Sorts) {
        QAction* action = m_menu->addAction(core::playerLibrarySortLabel(option));
        action->setCheckable(true);
        action->setChecked(option == sort);
        group->addAction(action);
        // Choosing the entry that is already checked triggers it as well, so onSelect can receive
        // the current sort again.
        connect(action, &QAction::triggered, this, [onSelect, option] {
            if (onSelect) {
                onSelect(option);
            }
        });
    }
    connect(m_sortButton, &QAbstractButton::clicked, this, [this] {
        // Opens at the button's lower left corner. popup() returns at once, so the click handler
        // does not wait for a choice.
        m_menu->popup(m_sortButton->mapToGlobal(QPoint(0, m_sortButton->height())));
    });

    m_direction->setObjectName(QStringLiteral("playerSortDirectionButton"));
    theme::setButtonKind(m_direction, theme::ButtonKind::ghost);
    m_direction->setIconSize(QSize(16, 16));
    connect(m_direction, &QPushButton::clicked, this, [onToggleDirection] {
        if (onToggleDirection) {
            onToggleDirection();
        }
    });

    auto* flow = new FlowLayout(this, 8, 4);
    flow->addWidget(m_sortButton);
    flow->addWidget(m_direction);
    restyle();
}

QString PlayerSortControl::faceText(PlayerLibrarySort sort)
{
    return QStringLiteral("Sort by: ") + core::playerLibrarySortLabel(sort);
}

void PlayerSortControl::changeEvent(QEvent* event)
{
    if (theme::isThemeChange(event)) {
        restyle();
    }
    QWidget::changeEvent(event);
}

// Only the direction icon carries a fixed colour and has to be made again; the sort button reads
// the theme whenever it paints.
void PlayerSortControl::restyle()
{
    const theme::WorkspaceTheme& t = themeOf();
    const QColor ink = t.button(theme::ButtonKind::ghost, {}).foreground;
    m_direction->setIcon(
        kitIcon(m_descending ? QStringLiteral("arrow_downward") : QStringLiteral("arrow_upward"), ink, 16));
}

RatingColumnsHeader::RatingColumnsHeader(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ratingColumnsHeader"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A change of text scale can show or hide the header without any resize, so it has to be
    // followed separately.
    connect(&theme::DisplaySettings::instance(), &theme::DisplaySettings::changed, this, [this] { follow(width()); });
    follow(width());
}

// The answer depends on m_shown, so follow() updates that first. The width, 342 px, covers the
// margins, the ratings and the end slot, with nothing for the player column. A 16 px line at a
// text scale of 1.5 gives a height of 10 + 24 + 10 = 44.
QSize RatingColumnsHeader::sizeHint() const
{
    if (!m_shown) {
        return {0, 0};
    }
    const theme::TextStyle style = themeOf().textStyle(theme::TextRole::labelMedium);
    return {16 + 264 + 46 + 16, 10 + qRound(style.lineHeight * theme::textScale()) + 10};
}

// No least width, so the header never keeps its container from narrowing to the point where
// follow() collapses it.
QSize RatingColumnsHeader::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

void RatingColumnsHeader::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    follow(width());
}

// The header is collapsed to zero height and not hidden, so it goes on receiving resizes and can
// come back when there is room. Setting the height may cause another resize, but at the same width
// the state no longer changes, so this settles.
void RatingColumnsHeader::follow(qreal width)
{
    const bool shown = ratingColumnsHeaderShown(width, theme::textScale());
    if (shown != m_shown) {
        m_shown = shown;
        setFixedHeight(sizeHint().height());
        updateGeometry();
        QWidget::update();
    } else if (shown) {
        // Still shown, but the text scale may have changed the line height.
        setFixedHeight(sizeHint().height());
    }
}

void RatingColumnsHeader::paintEvent(QPaintEvent*)
{
    if (!m_shown) {
        return;
    }
    const theme::WorkspaceTheme& t = themeOf();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(t.colors.muted);
    p.drawRoundedRect(QRectF(rect()), 8, 8);
    p.setFont(t.font(theme::TextRole::labelMedium));
    p.setPen(t.colors.mutedForeground);
    const QRectF content = QRectF(rect()).adjusted(16, 10, -16, -10);
    // "Player" fills what the 264 px block of ratings and the 46 px slot leave.
    const qreal ratings = content.right() - 46 - 264;
    // In a header 600 px wide the content ends at 584 and the ratings start at 584 - 46 - 264 =
    // 274, which leaves 258 px for the player column.
    p.drawText(QRectF(content.left(), content.top(), ratings - content.left(), content.height()),
               Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("Player"));
    const QString columns[] = {QStringLiteral("Standard"), QStringLiteral("Rapid"), QStringLiteral("Blitz")};
    // Three columns of 88 px make up the 264 px block. In the 600 px example they start at 274,
    // 362 and 450 and end at 538, leaving the last 46 px of the content empty.
    for (int i = 0; i < 3; ++i) {
        p.drawText(QRectF(ratings + i * 88, content.top(), 88, content.height()),
                   Qt::AlignVCenter | Qt::AlignRight,
                   columns[i]);
    }
}

} // namespace bv::kit
