/*
 * Builds the widgets of one tournament's overview from facts worked out elsewhere, and keeps them
 * fitted to the width. refresh() makes a complete new content tree and swaps it into the scroll
 * area; arrange() then only moves the finished cards between one and two columns, and fitBoards()
 * sets the height of the boards list. Changes of the controller and later themes ask for a refresh
 * through a gate, while a resize adjusts margins, columns and heights without a rebuild. The
 * pointers to content, cards and boards belong to the latest tree, so refresh() must replace or
 * clear each of them.
 */
#include "screens/tournaments/tournament_overview.h"

#include "core/errors.h"
#include "core/scoring.h"
#include "screens/common/federation_flag.h"
#include "screens/common/progress_line_chart.h"
#include "screens/rounds/board_list_view.h"
#include "screens/rounds/board_rows.h"
#include "screens/tournaments/tournament_status.h"
#include "shell/eliding_label.h"
#include "shell/kit/badges.h"
#include "shell/kit/entrance_motion.h"
#include "shell/kit/kit_layout.h"
#include "shell/kit/list_row.h"
#include "shell/kit/notes.h"
#include "shell/kit/page.h"
#include "shell/kit/surfaces.h"
#include "shell/refresh_when_shown.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"
#include "store/workspace_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace bv::screens {
namespace {

// Used between the cards in both arrangements and between the tiles and the cards.
constexpr int CardGap = 12;

// Each card title carries the same object name, so a search by that name finds them all. The font
// is taken from the theme once, when the label is made; a later theme reaches it only through a
// rebuild.
QLabel* sectionTitle(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(QStringLiteral("overview-card-title"));
    label->setFont(theme::themeOf().font(theme::TextRole::titleMedium));
    return label;
}

// A card: a surface holding a column of its heading and its body.
kit::KitSurface* card(const QString& key, const QString& title, QWidget* body)
{
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(sectionTitle(title, inner));
    // The layout makes body a child of inner. The stretch gives spare height to the body and
    // leaves the heading at its own.
    column->addWidget(body, 1);
    auto* surface = new kit::KitSurface(inner, QMargins(16, 16, 16, 12));
    surface->setObjectName(key);
    return surface;
}

// One standings line: the rank badge in a 36-pixel column, flag and name (one line, elided) and
// the points.
QWidget* standingLine(const standings::StandingRow& row)
{
    const theme::WorkspaceTheme& t = theme::themeOf();
    auto* line = new QWidget;
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->setSpacing(8);
    auto* rank = new kit::RankCell(row.rank, row.points, line);
    // The fixed width lets flags and names begin at the same position in each row, whatever the
    // number of digits in the rank.
    rank->setFixedWidth(36);
    layout->addWidget(rank);
    layout->addWidget(new FederationFlag(row.player.federation, 20, line));
    auto* name = new shell::ElidingLabel(line);
    name->setObjectName(QStringLiteral("overview-standing-name"));
    name->setFullText(row.player.name);
    // Starts from the theme's body style and changes only size and weight. The points copy this
    // style in turn, so both texts keep the rest in common.
    theme::TextStyle nameStyle = t.textStyle(theme::TextRole::bodyMedium);
    nameStyle.size = 14;
    nameStyle.weight = 500;
    name->setFont(t.font(nameStyle));
    // The name alone stretches: it takes the width left by rank, flag and points, and is cut short
    // when that is too little.
    layout->addWidget(name, 1);
    auto* points = new QLabel(core::formatPoints(row.points), line);
    points->setTextFormat(Qt::PlainText);
    points->setObjectName(QStringLiteral("overview-standing-points"));
    theme::TextStyle pointsStyle = nameStyle;
    pointsStyle.size = 15;
    pointsStyle.weight = 600;
    points->setFont(t.font(pointsStyle));
    points->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(points);
    return line;
}

} // namespace

// Takes the tiles over as children, so they are deleted with this widget. The parameter has been
// moved from by the time the body runs, which is why the loop goes over m_tiles. No layout object
// is used: place() sets the geometry of each tile by hand.
OverviewTiles::OverviewTiles(QList<kit::MetricTile*> tiles, QWidget* parent)
    : QWidget(parent)
    , m_tiles(std::move(tiles))
{
    setObjectName(QStringLiteral("overview-tiles"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    for (kit::MetricTile* tile : m_tiles) {
        tile->setParent(this);
    }
}

// Adds up the tallest tile of each row and closes a row at its last column or at the last tile. It
// must break rows just as place() does, or the parent layout reserves the wrong height. Three
// tiles 70, 80 and 75 high at width 200 and scale 1 stand two a row with a gap of 6: 80 + 6 + 75 =
// 161.
int OverviewTiles::heightForWidth(int width) const
{
    const OverviewTileLayout layout = overviewTileLayout(width, theme::textScale());
    int height = 0;
    int rowHeight = 0;
    for (int j = 0; j < m_tiles.size(); ++j) {
        rowHeight = std::max(rowHeight, m_tiles[j]->sizeHint().height());
        if ((j + 1) % layout.perRow == 0 || j + 1 == m_tiles.size()) {
            // The gap is added only when a row is already counted, so none stands above the first.
            height += rowHeight + (height > 0 ? int(layout.gap) : 0);
            rowHeight = 0;
        }
    }
    return height;
}

QSize OverviewTiles::sizeHint() const
{
    // The width is nominal; the height is the one that belongs to it. The real height comes from
    // heightForWidth() once the layout knows the width.
    return QSize(480, heightForWidth(480));
}

void OverviewTiles::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place(width());
}

void OverviewTiles::place(int width)
{
    // Stored here for tileLayout(). heightForWidth() works on a local copy instead, so a layout
    // asking about trial widths does not disturb the form in use.
    m_layout = overviewTileLayout(width, theme::textScale());
    qreal y = 0;
    int rowHeight = 0;
    for (int j = 0; j < m_tiles.size(); ++j) {
        const int column = j % m_layout.perRow;
        // A new row starts below the tallest tile of the row before it, so tiles of unequal height
        // do not overlap.
        if (column == 0 && j > 0) {
            y += rowHeight + m_layout.gap;
            rowHeight = 0;
        }
        const int height = m_tiles[j]->sizeHint().height();
        // Left edge and width are rounded separately from the exact share, so rounding does not
        // add up along the row. At width 500 and scale 1 the share is (500 - 12) / 3 = 162.67: the
        // tiles start at 0, 169 and 337, each 163 wide, and the last ends at 500.
        m_tiles[j]->setGeometry(qRound(column * (m_layout.tileWidth + m_layout.gap)), qRound(y), qRound(m_layout.tileWidth), height);
        rowHeight = std::max(rowHeight, height);
    }
}

TournamentOverviewSection::TournamentOverviewSection(store::WorkspaceController& controller,
                                                     Actions actions,
                                                     QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_actions(std::move(actions))
    , m_entrances(new kit::EntranceMotionScope(this))
{
    setObjectName(QStringLiteral("overview"));
    // The scope belongs to the section, not to the content, so it outlives each rebuild. It is
    // attached before the first refresh() creates the entrances of the standings rows.
    m_entrances->attachTo(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("overview-page"));
    // The content takes the width of the viewport. With no horizontal bar, whatever is put in it
    // has to fit that width; only the height scrolls.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(m_scroll);
    // Built but not on show, it catches up when it is shown.
    auto* refreshGate = new shell::RefreshWhenShown(this, [this] { refresh(); });
    connect(&m_controller, &store::WorkspaceController::changed, refreshGate, &shell::RefreshWhenShown::request);
    // The first build runs at once and not through the gate, so the content exists when the
    // constructor returns, provided a suitable tournament is selected.
    refresh();
    // Built from the theme (fonts, colours, the tiles' and cards' forms by text size), the content
    // is built again after each later theme.
    theme::followTheme(this, [refreshGate, built = false]() mutable {
        // exchange() returns the former value: false on the first call, which only sets the flag
        // because refresh() has just run, and true on later ones. The lambda is mutable so that
        // the flag lasts between calls.
        if (std::exchange(built, true)) {
            refreshGate->request();
        }
    });
}

void TournamentOverviewSection::refresh()
{
    const core::Tournament* tournament = m_controller.selectedTournament();
    // With no selection, or with a team event, the present content and facts stay as they are. If
    // that happens on the first call there is no content at all, which is why arrange(),
    // fitBoards() and resizeEvent() test their pointers.
    if (tournament == nullptr || tournament->teamEvent) {
        return;
    }
    try {
        m_facts = overviewFacts(*tournament);
    } catch (const core::Error&) {
        // Stored tournaments hold only options the standings read; without a ranking the
        // standings card stays empty.
        m_facts = OverviewFacts();
    }
    // Read while the old content is still in the scroll area, as its removal changes the bar's
    // range.
    const int scrolled = m_scroll->verticalScrollBar()->value();
    const theme::WorkspaceTheme& t = theme::themeOf();

    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("overview-content"));
    auto* column = new QVBoxLayout(m_content);
    column->setSpacing(8);
    // Measured from the section, because the new content has no size yet. resizeEvent() repeats
    // this calculation and must stay in step with it.
    const int side = qRound(kit::contentSidePadding(width(), 1440));
    column->setContentsMargins(side, 16, side, 24);

    kit::PageHeader::Options header;
    header.title = tournament->displayName();
    header.subtitle = m_facts.subtitle;
    auto* pageHeader = new kit::PageHeader(header, m_content);
    pageHeader->setObjectName(QStringLiteral("overview-header"));
    column->addWidget(pageHeader);
    column->addWidget(new TournamentBadges(*tournament, m_content), 0, Qt::AlignLeft);
    if (tournament->demo) {
        auto* note = new QLabel(
            QStringLiteral("Demo: pair rounds and enter results here. The demo's players, settings and finance are read-only."),
            m_content);
        note->setObjectName(QStringLiteral("overview-demo-note"));
        note->setWordWrap(true);
        note->setFont(t.font(theme::TextRole::bodySmall));
        note->setForegroundRole(QPalette::PlaceholderText);
        column->addWidget(note);
    }
    column->addSpacing(8);

    // Passed to the tiles when they are made, before OverviewTiles has a width of its own, so the
    // width of the section decides it.
    const bool compact = overviewTileLayout(width(), theme::textScale()).compact;
    auto* tiles = new OverviewTiles(
        {new kit::MetricTile(QStringLiteral("Players"), QString::number(m_facts.players), QStringLiteral("group"), {}, compact),
         new kit::MetricTile(QStringLiteral("Round"), m_facts.roundTile, QStringLiteral("grid_view"), {}, compact),
         new kit::MetricTile(QStringLiteral("Results"), m_facts.resultsTile, QStringLiteral("fact_check"), {}, compact)},
        m_content);
    column->addWidget(tiles);
    // The column already puts 8 pixels between neighbours; 4 more make the 12 of CardGap.
    column->addSpacing(CardGap - 8);

    // The boards card.
    QWidget* boardsBody = nullptr;
    // The former list goes with the old content below, so the pointer must not survive a refresh
    // without rounds. Null tells fitBoards() that there is no list.
    m_boards = nullptr;
    if (tournament->rounds.isEmpty()) {
        auto* empty = new kit::EmptyState(QStringLiteral("grid_view"), QStringLiteral("No pairings"));
        empty->setObjectName(QStringLiteral("overview-no-pairings"));
        boardsBody = empty;
    } else {
        m_boards = new BoardListView;
        m_boards->setObjectName(QStringLiteral("overview-boards"));
        // fitBoards() makes the list as tall as its rows, so the page does the scrolling.
        m_boards->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // m_facts.boards holds positions in the games of the last round, so it must be paired with
        // that same round here.
        m_boards->setRows(
            buildBoardRows(*tournament, tournament->rounds.last(), m_facts.boards, std::nullopt, false, true));
        connect(m_boards, &BoardListView::playerActivated, this, [this](qint64 number) {
            if (m_actions.onOpenPlayer) {
                m_actions.onOpenPlayer(number);
            }
        });
        // The height is summed from the rows' size hints, so it is worked out again when the list
        // reports another row width.
        connect(m_boards, &BoardListView::rowWidthChanged, this, &TournamentOverviewSection::fitBoards);
        boardsBody = m_boards;
    }
    m_boardsCard = card(QStringLiteral("overview-boards-card"), m_facts.boardsHeading, boardsBody);

    // The standings card.
    auto* standingsBody = new QWidget;
    auto* rows = new QVBoxLayout(standingsBody);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (int j = 0; j < m_facts.top.size(); ++j) {
        const standings::StandingRow& row = m_facts.top[j];
        // Made from the pairing number and not from the rank, so a player keeps the same key when
        // a rebuild puts the row elsewhere.
        const QString key = QStringLiteral("overview-standing-%1").arg(row.player.number);
        kit::ListRowOptions look;
        look.minHeight = 48;
        look.verticalPadding = 6;
        look.key = key;
        // Copied for the lambda: row refers into m_facts, which the next refresh() replaces.
        const qint64 number = row.player.number;
        look.onTap = [this, number] {
            if (m_actions.onOpenPlayer) {
                m_actions.onOpenPlayer(number);
            }
        };
        auto* listRow = new kit::KitListRow(standingLine(row), look);
        listRow->setObjectName(key);
        rows->addWidget(new kit::StaggeredEntrance(listRow, j, key, standingsBody));
    }
    m_standingsCard = card(QStringLiteral("overview-standings-card"), QStringLiteral("Standings"), standingsBody);

    // The chart of recorded results, from two charted rounds on.
    m_resultsCard = nullptr;
    if (m_facts.chart.size() >= 2) {
        auto* chart = new ProgressLineChart(m_facts.chart, QStringLiteral("Recorded results"), true);
        chart->setObjectName(QStringLiteral("overview-results-chart"));
        chart->setMinimumHeight(160);
        m_resultsCard = card(QStringLiteral("overview-results-card"), QStringLiteral("Results by round"), chart);
    }

    m_cards = new QWidget(m_content);
    m_cards->setObjectName(QStringLiteral("overview-cards"));
    column->addWidget(m_cards);
    column->addStretch(1);
    // The new m_cards has no layout yet and the cards are not in it. Clearing the flag makes
    // arrange() run in full even when the number of columns is the same as before.
    m_arranged = false;
    arrange();

    // takeWidget() hands the old content over to the caller, so it has to be deleted here, once
    // the new one is in place. On the first build it returns null, and deleting null does nothing.
    QWidget* old = m_scroll->takeWidget();
    m_scroll->setWidget(m_content);
    delete old;
    // setValue() limits the old position to the range the bar has now, so shorter content does not
    // scroll past its end.
    m_scroll->verticalScrollBar()->setValue(scrolled);
    fitBoards();
}

// Puts the finished cards into one or two columns. It runs on each resize, but does its work only
// when the column count changes or refresh() has made new cards.
void TournamentOverviewSection::arrange()
{
    if (m_cards == nullptr) {
        return;
    }
    const bool two = overviewHasTwoColumns(width());
    if (m_arranged && two == m_twoColumns) {
        return;
    }
    m_twoColumns = two;
    m_arranged = true;
    // A widget holds one layout at a time, so the old one must go before another is installed.
    // Deleting a layout removes its nested layouts but not the widgets, so the cards remain
    // children of m_cards and are used again.
    delete m_cards->layout();
    QList<QWidget*> right;
    if (m_resultsCard) {
        right.append(m_resultsCard);
    }
    right.append(m_standingsCard);
    if (two) {
        // The boards card takes three fifths; the chart stands above the standings in the rest.
        auto* row = new QHBoxLayout(m_cards);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(CardGap);
        // Aligned to the top, the boards card keeps its own height when the other column is
        // taller.
        row->addWidget(m_boardsCard, 3, Qt::AlignTop);
        auto* side = new QVBoxLayout;
        side->setSpacing(CardGap);
        for (QWidget* card : right) {
            side->addWidget(card);
        }
        side->addStretch(1);
        row->addLayout(side, 2);
    } else {
        // In one column the chart comes last, after the standings, whereas side by side it stands
        // above them.
        auto* stack = new QVBoxLayout(m_cards);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(CardGap);
        stack->addWidget(m_boardsCard);
        stack->addWidget(m_standingsCard);
        if (m_resultsCard) {
            stack->addWidget(m_resultsCard);
        }
    }
}

void TournamentOverviewSection::fitBoards()
{
    // The boards list shows all its rows (at most six) without scrolling of its own.
    if (m_boards == nullptr) {
        return;
    }
    int height = 0;
    for (int j = 0; j < m_boards->model()->rowCount(); ++j) {
        height += m_boards->sizeHintForRow(j);
    }
    // The frame counts twice, for top and bottom: six rows of 50 and a frame of 1 give 302.
    m_boards->setFixedHeight(height + 2 * m_boards->frameWidth());
}

void TournamentOverviewSection::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Null when no overview has been built so far; the two calls below test their own pointers.
    if (m_content != nullptr) {
        const int side = qRound(kit::contentSidePadding(width(), 1440));
        m_content->layout()->setContentsMargins(side, 16, side, 24);
    }
    arrange();
    fitBoards();
}

} // namespace bv::screens
