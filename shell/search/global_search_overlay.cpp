/*
 * Shows the search palette over its parent: a dimmed backdrop with a panel holding the query
 * field, scope chips, result list and footer. The query, scope, highlight and results live in
 * m_state, and the model and the key handling read from it rather than keeping copies. A new
 * query, scope or index goes to the state first and then through refreshView, while a highlight
 * move repaints just the rows it touches where it can. Opening and closing are left to the owner:
 * openRequested carries the chosen entry's key, and closeRequested asks for the end of the search.
 */
#include "shell/search/global_search_overlay.h"

#include "shell/kit/entrance_motion.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <tuple>

namespace bv::shell::search {

// The switch has no default, so the compiler can warn when a new command is left without an icon
// name; a value that matches no case falls out to the empty return at the end.
QString searchCommandIcon(SearchCommand command)
{
    switch (command) {
    case SearchCommand::newTournament:
        return QStringLiteral("create_new_folder");
    case SearchCommand::addPlayer:
        return QStringLiteral("person_add");
    case SearchCommand::tournaments:
        return QStringLiteral("folder_open");
    case SearchCommand::overview:
        return QStringLiteral("dashboard");
    case SearchCommand::calendar:
        return QStringLiteral("calendar_month");
    case SearchCommand::players:
        return QStringLiteral("group");
    case SearchCommand::pairings:
        return QStringLiteral("grid_view");
    case SearchCommand::standings:
        return QStringLiteral("leaderboard");
    case SearchCommand::reports:
        return QStringLiteral("description");
    case SearchCommand::tournamentDetails:
    case SearchCommand::settings:
        return QStringLiteral("tune");
    case SearchCommand::importPlayers:
    case SearchCommand::importRatings:
    case SearchCommand::importTournament:
        return QStringLiteral("upload_file");
    case SearchCommand::account:
        return QStringLiteral("account_circle");
    case SearchCommand::sync:
        return QStringLiteral("sync");
    case SearchCommand::appearance:
        return QStringLiteral("contrast");
    case SearchCommand::crossTable:
        return QStringLiteral("table_chart");
    case SearchCommand::finance:
        return QStringLiteral("payments");
    case SearchCommand::invoices:
        return QStringLiteral("receipt_long");
    case SearchCommand::billingDetails:
        return QStringLiteral("apartment");
    case SearchCommand::directory:
        return QStringLiteral("contact_page");
    case SearchCommand::series:
        return QStringLiteral("trophy");
    case SearchCommand::newTeamTournament:
        return QStringLiteral("groups");
    case SearchCommand::feedback:
        return QStringLiteral("feedback");
    case SearchCommand::help:
        return QStringLiteral("help");
    case SearchCommand::videoTutorials:
        return QStringLiteral("play_circle");
    }
    return {};
}

namespace {

constexpr int RowHeight = 62; // 60 and the 2 px below each row

enum Role
{
    TitleRole = Qt::UserRole + 1,
    SecondLineRole,
    KindRole,
    EnabledRole,
    HighlightedRole,
    KeyRole,
};

QString kindLabel(SearchKind kind)
{
    switch (kind) {
    case SearchKind::action:
        return QStringLiteral("Action");
    case SearchKind::tournament:
        return QStringLiteral("Tournament");
    case SearchKind::player:
        return QStringLiteral("Player");
    }
    return {};
}

} // namespace

// The first (visible count) results of the palette's state, as rows.
class SearchResultModel final : public QAbstractListModel
{
public:
    // The state is held by reference and read live, so its changes show up here without being
    // copied in. The owner has to announce them through reset or highlightChanged, or the view
    // goes on showing the old rows.
    SearchResultModel(const SearchOverlayState& state, SearchRowArt art, QObject* parent)
        : QAbstractListModel(parent)
        , m_state(state)
        , m_art(std::move(art))
    {
    }

    void reset()
    {
        beginResetModel();
        endResetModel();
    }
    void highlightChanged(int previous)
    {
        // Both the row that lost the highlight and the one that gained it need a repaint. A number
        // outside the current rows is skipped, so callers need not check it first.
        for (const int row : {previous, m_state.highlight()}) {
            if (row >= 0 && row < rowCount()) {
                emit dataChanged(index(row), index(row), {HighlightedRole});
            }
        }
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        if (parent.isValid()) {
            return 0;
        }
        // The smaller of the two numbers: 80 results with a visible count of 50 give 50 rows, and
        // 3 results give 3.
        return static_cast<int>(std::min<qsizetype>(m_state.results().size(), m_state.visibleCount()));
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= rowCount()) {
            return {};
        }
        const SearchEntry& entry = m_state.results()[index.row()];
        switch (role) {
        case Qt::DisplayRole:
        case TitleRole:
            return entry.title;
        case SecondLineRole:
            // The reason an entry is disabled takes the subtitle's place, so the second line tells
            // the user why the row cannot be opened.
            return entry.disabledReason.value_or(entry.subtitle);
        case KindRole:
            return kindLabel(entry.kind);
        case EnabledRole:
            return entry.isEnabled();
        case HighlightedRole:
            // A disabled entry is never reported as highlighted, even when the state's highlight
            // stands on its row.
            return index.row() == m_state.highlight() && entry.isEnabled();
        case KeyRole:
            return entry.key;
        case Qt::AccessibleTextRole:
            return entry.title + QStringLiteral(", ") + entry.disabledReason.value_or(entry.subtitle);
        case Qt::DecorationRole:
            if (entry.kind == SearchKind::player) {
                return m_art.flag ? m_art.flag(entry.playerFederation.value_or(QString())) : QIcon();
            }
            if (!m_art.icon) {
                return QIcon();
            }
            // Entries that reach the second choice are actions and have to carry a command, since
            // its value is read directly.
            return m_art.icon(entry.kind == SearchKind::tournament ? QStringLiteral("folder_open")
                                                                   : searchCommandIcon(*entry.command));
        default:
            return {};
        }
    }

private:
    const SearchOverlayState& m_state;
    SearchRowArt m_art;
};

namespace {

// Paints a result row: leading slot, title and second line, kind label and the open or lock mark.
class SearchResultDelegate final : public QStyledItemDelegate
{
public:
    SearchResultDelegate(SearchRowArt art, kit::ListEntrances* entrances, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_art(std::move(art))
        , m_entrances(entrances)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return {option.rect.width(), RowHeight};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const theme::WorkspaceColors colours = theme::colorsOf();
        const bool enabled = index.data(EnabledRole).toBool();
        const bool highlighted = index.data(HighlightedRole).toBool();
        // The last 2 px of the 62 px item stay empty as the gap to the next row, so the drawing
        // below works in a 60 px high box.
        const QRect row = option.rect.adjusted(0, 0, 0, -2);
        // Each result drops in the first time it is shown in this opening of the search.
        const qreal entrance = m_entrances->value(index.data(KeyRole).toString(), index.row());
        // This return comes before save(), so the painter's save and restore stay paired when a
        // row has not begun to appear.
        if (entrance <= 0) {
            return;
        }
        painter->save();
        kit::ListEntrances::apply(*painter, option.rect, entrance);
        painter->setRenderHint(QPainter::Antialiasing);
        if (highlighted) {
            const QColor fill = colours.highlight;
            QPainterPath path;
            path.addRoundedRect(QRectF(row), 9, 9);
            painter->fillPath(path, fill);
        }
        const QColor primary = colours.primary;
        const QColor muted = colours.mutedForeground;
        const QColor iconColor = highlighted ? primary : muted;

        // Leading slot, 28 wide.
        const QRect lead(row.left() + 12, row.center().y() - 10, 28, 20);
        const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
        if (!icon.isNull()) {
            // The icon is asked for its size within 23 by 20, so a flag may be wider than it is
            // high, and is then centred in the 28 px slot: a width of 20 starts 4 px in, and 23
            // starts 2 px in.
            const QSize size = icon.actualSize(QSize(23, 20));
            icon.paint(painter, QRect(lead.left() + (28 - size.width()) / 2, lead.top(), size.width(), 20));
        } else {
            painter->setPen(iconColor);
            painter->setBrush(Qt::NoBrush);
            painter->drawRoundedRect(QRectF(lead.left() + 6, lead.top() + 2, 16, 16), 3, 3);
        }

        // Trailing kind label and mark.
        QFont small = option.font;
        small.setPixelSize(10);
        const QFontMetrics smallMetrics(small);
        const QString kind = index.data(KindRole).toString();
        const int markWidth = 13;
        const int kindWidth = smallMetrics.horizontalAdvance(kind);
        // The row's right part is laid out from the edge inwards: the mark, an 8 px gap, then the
        // kind label at its measured width. In a 600 px row starting at 0 this gives 587 here, the
        // mark at 574 and a 40 px label at 526.
        const int right = row.right() - 12;
        painter->setFont(small);
        painter->setPen(muted);
        const QRect kindRect(right - markWidth - 8 - kindWidth, row.top(), kindWidth, row.height());
        painter->drawText(kindRect, Qt::AlignVCenter | Qt::AlignLeft, kind);
        const QRectF mark(right - markWidth, row.center().y() - 6.5, markWidth, markWidth);
        QPen markPen(iconColor, 1.6);
        painter->setPen(markPen);
        if (enabled) {
            // An arrow pointing up and to the left.
            painter->drawLine(mark.bottomRight() - QPointF(2, 2), mark.topLeft() + QPointF(2, 2));
            painter->drawLine(mark.topLeft() + QPointF(2, 2), mark.topLeft() + QPointF(9, 2));
            painter->drawLine(mark.topLeft() + QPointF(2, 2), mark.topLeft() + QPointF(2, 9));
        } else {
            // A padlock.
            painter->drawRoundedRect(QRectF(mark.left() + 1.5, mark.top() + 6, 10, 7), 1.5, 1.5);
            // drawArc counts in sixteenths of a degree from three o'clock, counter-clockwise, so 0
            // to 180 * 16 is the upper half circle: the shackle above the body.
            painter->drawArc(QRectF(mark.left() + 3.5, mark.top() + 1, 6, 8), 0, 180 * 16);
        }

        // Title and second line between the slots.
        const int textLeft = lead.right() + 12;
        const int textRight = kindRect.left() - 12;
        QFont title = option.font;
        title.setWeight(QFont::DemiBold);
        const QFontMetrics titleMetrics(title);
        QFont second = option.font;
        second.setPixelSize(11);
        const QFontMetrics secondMetrics(second);
        const QString secondLine = index.data(SecondLineRole).toString();
        // A disabled row keeps the height of two lines even with no text for the second; an
        // enabled row without one has its title centred alone.
        const bool twoLines = !secondLine.isEmpty() || !enabled;
        const int blockHeight = titleMetrics.height() + (twoLines ? 2 + secondMetrics.height() : 0);
        // Title and second line are centred as one block: heights of 18 and 14 make 34 with the 2
        // px gap, which starts (60 - 34) / 2 = 13 px below the row's top.
        int y = row.top() + (row.height() - blockHeight) / 2;
        painter->setFont(title);
        painter->setPen(enabled ? colours.foreground : muted);
        const int width = std::max(0, textRight - textLeft);
        painter->drawText(QRect(textLeft, y, width, titleMetrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          titleMetrics.elidedText(index.data(TitleRole).toString(), Qt::ElideRight, width));
        if (twoLines) {
            y += titleMetrics.height() + 2;
            painter->setFont(second);
            painter->setPen(muted);
            painter->drawText(QRect(textLeft, y, width, secondMetrics.height()),
                              Qt::AlignLeft | Qt::AlignVCenter,
                              secondMetrics.elidedText(secondLine, Qt::ElideRight, width));
        }
        painter->restore();
    }

private:
    SearchRowArt m_art;
    kit::ListEntrances* m_entrances;
};

// The result list: as tall as its rows, so that a short list leaves no empty box below its last
// row; the panel's layout gives it less room, and it scrolls, when the rows do not fit.
class ResultList final : public QListView
{
public:
    using QListView::QListView;

    QSize sizeHint() const override
    {
        const int rows = model() != nullptr ? model()->rowCount() : 0;
        // Three rows ask for 3 * 62 = 186 px plus the frame. The delegate uses the same RowHeight;
        // a different height there would leave a gap or cut off the last row.
        return {QListView::sizeHint().width(), rows * RowHeight + 2 * frameWidth()};
    }
    // A single row is less than a scroll area's usual least height.
    QSize minimumSizeHint() const override { return {QListView::minimumSizeHint().width(), 0}; }
};

QFrame* divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(1);
    line->setObjectName(QStringLiteral("globalSearchDivider"));
    return line;
}

// The text is the fallback shown unless the constructor finds an icon for the button. With
// TabFocus the button can be reached by the Tab key, while a click does not take the focus away
// from the query.
QToolButton* iconButton(const QString& name, const QString& tooltip, const QString& text, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setText(text);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

// Builds the widgets once; refreshView, called near the end, fills them in and needs all of them
// to exist by then.
GlobalSearchOverlay::GlobalSearchOverlay(std::shared_ptr<const SearchIndex> index, SearchRowArt art, QWidget* parent)
    : QWidget(parent)
    , m_state(std::move(index))
    , m_art(std::move(art))
{
    setObjectName(QStringLiteral("global-search-backdrop"));
    // paintEvent lays a translucent colour over what is below, so Qt must not fill the widget with
    // its own background first.
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);

    m_panel = new QFrame(this);
    m_panel->setObjectName(QStringLiteral("global-search-panel"));
    m_panel->setAccessibleName(QStringLiteral("Search everything"));
    m_panel->setAutoFillBackground(true);
    m_panel->setFrameShape(QFrame::StyledPanel);
    auto* shadow = new QGraphicsDropShadowEffect(m_panel);
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 8);
    shadow->setColor(QColor(0, 0, 0, 64));
    m_panel->setGraphicsEffect(shadow);

    auto* column = new QVBoxLayout(m_panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* queryRow = new QHBoxLayout;
    queryRow->setContentsMargins(16, 6, 6, 6);
    queryRow->setSpacing(12);
    auto* searchMark = new QLabel(m_panel);
    searchMark->setObjectName(QStringLiteral("globalSearchIcon"));
    const QIcon searchIcon = m_art.icon ? m_art.icon(QStringLiteral("search")) : QIcon();
    if (searchIcon.isNull()) {
        searchMark->setText(QString::fromUtf16(u"⌕"));
    } else {
        searchMark->setPixmap(searchIcon.pixmap(QSize(18, 18), devicePixelRatioF(), QIcon::Disabled));
    }
    m_query = new QLineEdit(m_panel);
    m_query->setObjectName(QStringLiteral("global-search-input"));
    m_query->setPlaceholderText(QString::fromUtf16(u"Search anything…"));
    m_query->setFrame(false);
    m_query->setClearButtonEnabled(false);
    m_query->setMinimumHeight(48);
    // The field holds the focus while the user types, so the arrow, Enter and Escape keys have to
    // be caught on their way to it.
    m_query->installEventFilter(this);
    m_clear = iconButton(
        QStringLiteral("globalSearchClearButton"), QStringLiteral("Clear search"), QString::fromUtf16(u"⌫"), m_panel);
    m_close = iconButton(
        QStringLiteral("globalSearchCloseButton"), QStringLiteral("Close search"), QString::fromUtf16(u"✕"), m_panel);
    // A button gives up its text glyph only when an icon was found; with no icon source or no such
    // icon, the glyph stays.
    for (const auto& [button, iconName, size] :
         {std::tuple{m_clear, QStringLiteral("backspace"), 17}, std::tuple{m_close, QStringLiteral("close"), 19}}) {
        const QIcon glyph = m_art.icon ? m_art.icon(iconName) : QIcon();
        if (!glyph.isNull()) {
            button->setIcon(glyph);
            button->setIconSize(QSize(size, size));
            button->setText(QString());
        }
    }
    queryRow->addWidget(searchMark);
    queryRow->addWidget(m_query, 1);
    queryRow->addWidget(m_clear);
    queryRow->addWidget(m_close);
    column->addLayout(queryRow);

    m_chipsDivider = divider(m_panel);
    column->addWidget(m_chipsDivider);
    m_chipsRow = new QWidget(m_panel);
    m_chipsRow->setObjectName(QStringLiteral("globalSearchScopes"));
    m_chipsRow->setFixedHeight(48);
    auto* chips = new QHBoxLayout(m_chipsRow);
    chips->setContentsMargins(12, 8, 12, 8);
    chips->setSpacing(6);
    for (const SearchScope scope : AllSearchScopes) {
        auto* chip = new QPushButton(searchScopeLabel(scope), m_chipsRow);
        chip->setObjectName(QStringLiteral("globalSearchScope") + searchScopeLabel(scope));
        chip->setCheckable(true);
        chip->setFocusPolicy(Qt::NoFocus);
        chip->setCursor(Qt::PointingHandCursor);
        // The click has already toggled the checkable chip, so clicking the chosen one unchecks
        // it. refreshView then sets every chip from the state, which checks it again.
        connect(chip, &QPushButton::clicked, this, [this, scope] {
            m_state.setScope(scope);
            refreshView(true);
            m_query->setFocus();
        });
        chips->addWidget(chip);
        // The order has to stay that of AllSearchScopes, since refreshView pairs chips and scopes
        // by their position.
        m_chips.append(chip);
    }
    chips->addStretch(1);
    column->addWidget(m_chipsRow);
    column->addWidget(divider(m_panel));

    m_model = new SearchResultModel(m_state, m_art, this);
    m_list = new ResultList(m_panel);
    m_list->setObjectName(QStringLiteral("global-search-results"));
    // The rows are the panel's own: no box of the sheet's list look around them.
    m_list->setStyleSheet(QStringLiteral("QListView { border: none; background: transparent; }"));
    m_list->setModel(m_model);
    // The results' scope lives as long as this opening of the search.
    auto* scope = new kit::EntranceMotionScope(this);
    scope->attachTo(this);
    m_list->setItemDelegate(new SearchResultDelegate(m_art, new kit::ListEntrances(m_list), m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setUniformItemSizes(true);
    // Without mouse tracking the entered signal would come only while a button is held down.
    m_list->setMouseTracking(true);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setSpacing(0);
    m_list->viewport()->setAutoFillBackground(false);
    // Maximum makes the size hint an upper limit: the list may shrink and scroll, but does not
    // grow beyond its rows.
    m_list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    connect(m_list, &QListView::entered, this, [this](const QModelIndex& row) {
        const int previous = m_state.highlight();
        m_state.hover(row.row());
        if (previous != m_state.highlight()) {
            m_model->highlightChanged(previous);
        }
    });
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex& row) {
        if (row.data(EnabledRole).toBool()) {
            emit openRequested(row.data(KeyRole).toString());
        }
    });
    m_listHolder = new QWidget(m_panel);
    auto* listPadding = new QVBoxLayout(m_listHolder);
    listPadding->setContentsMargins(8, 8, 8, 8);
    listPadding->addWidget(m_list);
    // The room under the query belongs to the list, which stands at its top as tall as its rows.
    column->addWidget(m_listHolder, 1, Qt::AlignTop);

    m_noMatches = new QLabel(QStringLiteral("No matches"), m_panel);
    m_noMatches->setObjectName(QStringLiteral("globalSearchNoMatches"));
    m_noMatches->setAlignment(Qt::AlignCenter);
    m_noMatches->setContentsMargins(16, 16, 16, 16);
    column->addWidget(m_noMatches, 1);

    m_footer = new QWidget(m_panel);
    m_footer->setObjectName(QStringLiteral("globalSearchFooter"));
    m_footer->setFixedHeight(42);
    m_footer->setAutoFillBackground(true);
    auto* footer = new QHBoxLayout(m_footer);
    footer->setContentsMargins(16, 0, 16, 0);
    m_count = new QLabel(m_footer);
    m_count->setTextFormat(Qt::PlainText);
    m_count->setObjectName(QStringLiteral("globalSearchCount"));
    QFont tiny = m_count->font();
    tiny.setPixelSize(10);
    m_count->setFont(tiny);
    m_showMore = new QPushButton(QStringLiteral("Show more"), m_footer);
    m_showMore->setObjectName(QStringLiteral("globalSearchShowMore"));
    m_showMore->setFlat(true);
    m_showMore->setFocusPolicy(Qt::NoFocus);
    m_hint = new QLabel(QString::fromUtf16(u"↑ ↓ Navigate    ↵ Open    esc Close"), m_footer);
    m_hint->setTextFormat(Qt::PlainText);
    m_hint->setObjectName(QStringLiteral("globalSearchHint"));
    m_hint->setFont(tiny);
    footer->addWidget(m_count, 1);
    footer->addWidget(m_showMore);
    footer->addWidget(m_hint);
    column->addWidget(divider(m_panel));
    column->addWidget(m_footer);

    // Typing and the clear button both arrive here, since clear() emits textChanged as well; the
    // button's handler therefore does not touch the state.
    connect(m_query, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_state.setQuery(text);
        refreshView(true);
    });
    connect(m_clear, &QToolButton::clicked, this, [this] {
        m_query->clear();
        m_query->setFocus();
    });
    connect(m_close, &QToolButton::clicked, this, &GlobalSearchOverlay::closeRequested);
    connect(m_showMore, &QPushButton::clicked, this, [this] {
        m_state.showMore();
        // The added rows come after those already shown, so the list is not sent back to its top.
        refreshView(false);
    });

    if (parent) {
        setGeometry(parent->rect());
    }
    refreshView(true);

    // The entrance: backdrop and panel fade in while the panel slides down by 1.8 % of its height,
    // along the opening motion; at once when motion is reduced.
    const kit::MotionTiming opening = kit::motionTiming(kit::Motion::searchOpening, theme::reduceMotion());
    if (opening.durationMs > 0) {
        auto* reveal = new QVariantAnimation(this);
        reveal->setStartValue(0.0);
        reveal->setEndValue(1.0);
        reveal->setDuration(opening.durationMs);
        reveal->setEasingCurve(opening.curve);
        // Dropped to 0 only when an animation follows to raise it to 1: the backdrop's alpha and
        // the panel's slide are both worked out from it, and a lasting 0 would leave the backdrop
        // invisible.
        m_reveal = 0;
        connect(reveal, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            m_reveal = value.toReal();
            layoutPanel();
            update();
        });
        reveal->start(QAbstractAnimation::DeleteWhenStopped);
    }
}

GlobalSearchOverlay::~GlobalSearchOverlay() = default;

void GlobalSearchOverlay::setIndex(std::shared_ptr<const SearchIndex> index)
{
    // Compared before the move, which leaves the parameter empty. The same index handed in again
    // skips the refresh, so the list does not jump to its top.
    const bool different = index != m_state.sharedIndex();
    m_state.setIndex(std::move(index));
    if (different) {
        refreshView(true);
    }
}

void GlobalSearchOverlay::focusQuery()
{
    m_query->setFocus(Qt::OtherFocusReason);
}

// Brings the widgets in line with m_state after a change of query, scope, index or visible count.
// The model is reset before the layout, because the list's height is taken from the model's row
// count, and the scrolling comes last, when the list has its new size.
void GlobalSearchOverlay::refreshView(bool scrollToTop)
{
    const theme::WorkspaceColors colours = theme::colorsOf();
    QPalette panel = m_panel->palette();
    panel.setColor(QPalette::Window, colours.background);
    panel.setColor(QPalette::Base, colours.background);
    m_panel->setPalette(panel);
    QPalette footer = m_footer->palette();
    footer.setColor(QPalette::Window, colours.muted);
    m_footer->setPalette(footer);
    m_model->reset();
    const int total = static_cast<int>(m_state.results().size());
    for (int i = 0; i < m_chips.size(); ++i) {
        const bool selected = AllSearchScopes[static_cast<std::size_t>(i)] == m_state.scope();
        m_chips[i]->setChecked(selected);
        // The button faces show no checked state: the chosen scope takes the filled look.
        theme::setButtonKind(m_chips[i], selected ? theme::ButtonKind::secondary : theme::ButtonKind::outline);
    }
    m_clear->setVisible(!m_state.query().isEmpty());
    m_listHolder->setVisible(total > 0);
    m_noMatches->setVisible(total == 0);
    m_count->setText(searchResultCountText(total));
    // With 80 results and 50 visible the button is shown and layoutPanel hides the key hint; once
    // a refresh finds all 80 visible it is the other way round, given at least 720 px of width.
    m_showMore->setVisible(m_state.visibleCount() < total);
    layoutPanel();
    if (scrollToTop) {
        m_list->scrollToTop();
    }
}

// Places the panel for the current size, result count and reveal value. It runs on every resize
// and animation step as well as after each refresh, so it has to give the same result when
// repeated and must not change the state.
void GlobalSearchOverlay::layoutPanel()
{
    const SearchPanelGeometry geometry = searchPanelGeometry(size(), static_cast<int>(m_state.results().size()));
    // The panel starts above its place and sinks into it: at a height of 600 the offset is 11 px
    // for a reveal of 0, 5 px for 0.5 and 0 px for 1.
    const int slide = qRound((1.0 - m_reveal) * 0.018 * geometry.rect.height());
    m_panel->setGeometry(geometry.rect.translated(0, -slide));
    m_chipsRow->setVisible(geometry.showsScopeChips);
    m_chipsDivider->setVisible(geometry.showsScopeChips);
    m_footer->setVisible(geometry.showsFooter);
    const bool more = m_state.visibleCount() < m_state.results().size();
    m_hint->setVisible(!more && width() >= 720);
    // The list's height follows its rows: settled now, so that no frame shows the rows of before
    // in the room of now.
    m_list->updateGeometry();
    // The holder's layout goes first, since the panel's layout builds on the size the holder asks
    // for.
    m_listHolder->layout()->activate();
    m_panel->layout()->activate();
}

void GlobalSearchOverlay::moveHighlight(int step)
{
    // Read before the step, because the model follows the state live. When the step makes the
    // state show more rows, a full reset is needed; otherwise repainting the old and the new row
    // is enough.
    const int previousCount = m_model->rowCount();
    const int previous = m_state.highlight();
    m_state.moveHighlight(step);
    if (m_model->rowCount() != previousCount) {
        m_model->reset();
        m_showMore->setVisible(m_state.visibleCount() < m_state.results().size());
    } else {
        m_model->highlightChanged(previous);
    }
    scrollToHighlight();
}

void GlobalSearchOverlay::scrollToHighlight()
{
    const QModelIndex index = m_model->index(m_state.highlight());
    if (index.isValid()) {
        m_list->scrollTo(index, QAbstractItemView::PositionAtCenter);
    }
}

void GlobalSearchOverlay::openHighlighted()
{
    if (m_state.results().isEmpty()) {
        return;
    }
    if (const SearchEntry* entry = m_state.highlightedEntry()) {
        emit openRequested(entry->key);
    }
}

bool GlobalSearchOverlay::eventFilter(QObject* watched, QEvent* event)
{
    // The key that opened the palette closes it from its own field, where a line edit would take
    // it as a key of its own.
    if (watched == m_query && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The keypad flag is dropped so that it cannot spoil the exact comparison below, which
        // turns down Ctrl+Shift+K and other combinations.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (key->key() == Qt::Key_K && (modifiers == Qt::ControlModifier || modifiers == Qt::MetaModifier)) {
            // Accepting the ShortcutOverride makes Qt deliver the keys as an ordinary KeyPress
            // instead of running a shortcut; that second event closes the palette. Repeats from a
            // held key are swallowed, so holding Ctrl K after opening does not close it at once.
            if (event->type() == QEvent::ShortcutOverride) {
                event->accept();
            } else if (!key->isAutoRepeat()) {
                emit closeRequested();
            }
            return true;
        }
    }
    if (watched == m_query && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            emit closeRequested();
            return true;
        }
        // KeypadModifier is not among these, so Enter on the number pad, which carries it, still
        // opens the highlighted entry.
        const Qt::KeyboardModifiers held =
            key->modifiers() & (Qt::AltModifier | Qt::ShiftModifier | Qt::ControlModifier | Qt::MetaModifier);
        // With text selected or a modifier held, the arrows and Enter are left to the line edit.
        // Returning false lets the event go on to the field.
        if (m_query->hasSelectedText() || held != Qt::NoModifier) {
            return false;
        }
        switch (key->key()) {
        case Qt::Key_Down:
            moveHighlight(+1);
            return true;
        case Qt::Key_Up:
            moveHighlight(-1);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            openHighlighted();
            return true;
        default:
            return false;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void GlobalSearchOverlay::keyPressEvent(QKeyEvent* event)
{
    // Reached when the focus is not in the query field, for instance on the close button after
    // Tab: a key that button does not use travels up to the overlay.
    if (event->key() == Qt::Key_Escape) {
        emit closeRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}

void GlobalSearchOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The alpha follows the entrance: 0 at the start, 32 at a quarter, 128 or about half black at
    // the end.
    painter.fillRect(rect(), QColor(0, 0, 0, qRound(128 * m_reveal)));
}

void GlobalSearchOverlay::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutPanel();
}

void GlobalSearchOverlay::mousePressEvent(QMouseEvent* event)
{
    // Presses that the panel's own widgets do not take travel up to the overlay too, so the
    // position decides: inside the panel nothing closes, outside it the search is asked to close.
    if (!m_panel->geometry().contains(event->position().toPoint())) {
        emit closeRequested();
        return;
    }
    QWidget::mousePressEvent(event);
}

} // namespace bv::shell::search
