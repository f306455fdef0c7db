/*
 * Shows the players of one tournament and keeps that view current. The tournament's id is taken
 * once, at construction; refresh() looks the tournament up again by that id, stores the sample
 * flag and the total, and then runs refreshRows() and refreshStatistics(). refreshRows() filters
 * the entrants, hands them to the list and ends in relayoutToolbar(), because the heading needs
 * the number of rows just shown. Typing in the search field enters at refreshRows(), and a resize
 * only lays out again. Toolbar clicks that open something go through runAction(), which checks
 * afresh what the tournament offers.
 */
#include "screens/players/roster_section.h"

#include "core/entrant_registration.h"
#include "core/tournament.h"
#include "players/roster_rules.h"
#include "players/roster_statistics.h"
#include "screens/players/player_widgets.h"
#include "screens/players/roster_list.h"
#include "shell/kit/entrance_motion.h"
#include "shell/kit/icons.h"
#include "shell/kit/kit_layout.h"
#include "shell/kit/notes.h"
#include "shell/kit/themed_look.h"
#include "shell/refresh_when_shown.h"
#include "shell/shell_host.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/theme_style.h"
#include "store/workspace_controller.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace bv::players {
namespace {

// The toolbar's width limit and the side padding in resizeEvent(), relayoutToolbar() and
// arrangeStatistics() share this value, so the width they calculate with agrees with the width the
// toolbar gets.
constexpr int MaxContentWidth = 1440;

// The colours are read from the theme inside paintEvent() and not stored, so a repaint is enough
// to follow a theme change.
class RosterCard final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        const theme::WorkspaceTheme& t = theme::themeOf();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(t.colors.border, 1));
        p.setBrush(t.colors.card);
        // A one-pixel pen is centred on its path, so the half-pixel inset keeps the whole line
        // inside the widget: at width 200 the path runs from 0.5 to 199.5 and the stroke covers 0
        // to 200.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), t.l(), t.l());
    }
};

} // namespace

RosterSection::RosterSection(shell::ShellHost& shell, SharedOptions options, QWidget* parent)
    : QWidget(parent)
    , m_shell(shell)
    , m_options(std::move(options))
{
    setObjectName(QStringLiteral("players"));
    // Rows that have had their entrance here keep still on a refresh, a filter or a scroll.
    (new kit::EntranceMotionScope(this))->attachTo(this);
    // The id does not follow later changes of the selection; the other methods look the tournament
    // up by it and do nothing once the lookup returns null.
    if (const core::Tournament* tournament = m_shell.controller().selectedTournament()) {
        m_tournamentId = tournament->id;
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 12, 0, 16);
    column->setSpacing(12);
    // This has to come after m_tournamentId is set, because the id is part of the toolbar's object
    // name, which the next line uses to find the toolbar.
    buildToolbar();
    column->addWidget(findChild<QWidget*>(QStringLiteral("roster-toolbar-") + m_tournamentId));

    // The text stays empty until refresh() asks lateEntrantNote() for it; without a late-entrant
    // note the widget is hidden.
    m_note = new kit::InfoNote(QString(), this);
    m_note->setObjectName(QStringLiteral("rosterLateEntrantNote"));
    column->addWidget(m_note);

    // Two pages share this space, the list card and the empty state; refreshRows() picks one by
    // whether a row is left after filtering.
    m_body = new QStackedWidget(this);
    m_listCard = new RosterCard(m_body);
    auto* cardColumn = new QVBoxLayout(m_listCard);
    // One pixel at the sides keeps the list from covering the border that RosterCard paints along
    // its edge.
    cardColumn->setContentsMargins(1, 4, 1, 4);
    m_list = new RosterListView(m_listCard);
    cardColumn->addWidget(m_list);
    m_body->addWidget(m_listCard);
    m_empty = new QWidget(m_body);
    auto* emptyColumn = new QVBoxLayout(m_empty);
    emptyColumn->setContentsMargins(0, 32, 0, 0);
    auto* emptyState = new kit::EmptyState(QStringLiteral("group"), QStringLiteral("No players"), nullptr, m_empty);
    emptyState->setObjectName(QStringLiteral("rosterEmptyState"));
    // Without a name, findChild() returns the first label it meets. refreshRows() writes the title
    // through this pointer without a null check, so the empty state must hold a label and its
    // title must be the first one found.
    m_emptyTitle = emptyState->findChild<QLabel*>();
    emptyColumn->addWidget(emptyState);
    emptyColumn->addStretch(1);
    m_body->addWidget(m_empty);
    column->addWidget(m_body, 1);

    RosterListView::Actions actions;
    actions.open = [this](const core::TournamentPlayer& player) {
        m_shell.openSelectedTournamentPlayer(player.number);
    };
    // The payment route is built from the directory id, while opening an entrant uses the
    // entrant's number; the two are not interchangeable.
    actions.payment = [this](const core::TournamentPlayer& player) {
        m_shell.pushRoute(QStringLiteral("/payment/") + player.directoryId);
    };
    actions.invoice = [this](const core::TournamentPlayer& player) {
        // The handler is optional. When it is set it receives the player; the plain route used
        // otherwise carries no player.
        if (m_options->newInvoice) {
            m_options->newInvoice(m_shell, player);
        } else {
            m_shell.pushRoute(QStringLiteral("/invoice/new"));
        }
    };
    m_list->setActions(std::move(actions));

    // Built but not on show, it catches up when it is shown.
    auto* refreshGate = new shell::RefreshWhenShown(this, [this] { refresh(); });
    connect(
        &m_shell.controller(), &store::WorkspaceController::changed, refreshGate, &shell::RefreshWhenShown::request);
    // This first fill is a direct call, so the widgets have content before the section is shown.
    // The final width is not known yet; resizeEvent() lays the toolbar out again when it arrives.
    refresh();
}

// Stacks three parts: heading and buttons, search and payment filter, statistics card. It runs
// once, before the first refresh(), since the refresh methods use these pointers unchecked. Both
// forms of the payment filter are created here, and relayoutToolbar() decides which of them is
// visible.
void RosterSection::buildToolbar()
{
    auto* toolbar = new QWidget(this);
    toolbar->setObjectName(QStringLiteral("roster-toolbar-") + m_tournamentId);
    toolbar->setMaximumWidth(MaxContentWidth);
    auto* rows = new QVBoxLayout(toolbar);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(12);

    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    auto* headingColumn = new QVBoxLayout;
    headingColumn->setSpacing(2);
    m_title = roleLabel(QStringLiteral("Players"), theme::TextRole::headlineSmall, false, toolbar);
    m_title->setObjectName(QStringLiteral("rosterTitle"));
    m_heading = roleLabel(QString(), theme::TextRole::bodyMedium, true, toolbar);
    m_heading->setObjectName(QStringLiteral("rosterHeadingLine"));
    headingColumn->addWidget(m_title);
    headingColumn->addWidget(m_heading);
    top->addLayout(headingColumn, 1);

    m_statisticsButton = playerButton(QStringLiteral("rosterStatisticsButton"),
                                      QStringLiteral("Player statistics"),
                                      QStringLiteral("icon"),
                                      QStringLiteral("bar_chart"),
                                      toolbar,
                                      true);
    // Qt flips a checkable button by itself on a click. m_statisticsShown remains the real state,
    // and refreshStatistics() sets the button from it, which also keeps the button right when the
    // switch comes from the overflow menu.
    m_statisticsButton->setCheckable(true);
    connect(m_statisticsButton, &QPushButton::clicked, this, &RosterSection::toggleStatistics);
    // The label is only a starting value; relayoutToolbar() swaps between text and a bare icon as
    // the width changes.
    m_myPlayersButton = playerButton(QStringLiteral("add-my-players"),
                                     QStringLiteral("My players"),
                                     QStringLiteral("outline"),
                                     QStringLiteral("contacts"),
                                     toolbar);
    connect(m_myPlayersButton, &QPushButton::clicked, this, [this] { runAction(QStringLiteral("myPlayers")); });
    m_fideButton = playerButton(QStringLiteral("rosterAddFromFideButton"),
                                QStringLiteral("Add from FIDE"),
                                QStringLiteral("outline"),
                                QStringLiteral("person_search"),
                                toolbar);
    connect(m_fideButton, &QPushButton::clicked, this, [this] { runAction(QStringLiteral("fide")); });
    m_addButton = playerButton(QStringLiteral("rosterAddPlayerButton"),
                               QStringLiteral("Add player"),
                               QStringLiteral("primary"),
                               QStringLiteral("add"),
                               toolbar);
    connect(m_addButton, &QPushButton::clicked, this, [this] { runAction(QStringLiteral("add")); });
    m_moreButton = playerButton(QStringLiteral("rosterMoreButton"),
                                QStringLiteral("More player actions"),
                                QStringLiteral("icon"),
                                QStringLiteral("more_vert"),
                                toolbar,
                                true);
    m_moreMenu = new QMenu(m_moreButton);
    m_moreMenu->setObjectName(QStringLiteral("rosterMoreMenu"));
    connect(m_moreButton, &QPushButton::clicked, this, [this] {
        // The point (0, height) is the button's lower left corner, so the menu opens just below
        // it. popup() returns at once and does not wait for a choice.
        m_moreMenu->popup(m_moreButton->mapToGlobal(QPoint(0, m_moreButton->height())));
    });
    for (QPushButton* button : {m_statisticsButton, m_myPlayersButton, m_fideButton, m_addButton, m_moreButton}) {
        top->addWidget(button, 0, Qt::AlignVCenter);
    }
    rows->addLayout(top);

    auto* second = new QHBoxLayout;
    second->setSpacing(8);
    m_search = new QLineEdit(toolbar);
    m_search->setObjectName(QStringLiteral("rosterSearchField"));
    m_search->setPlaceholderText(QStringLiteral("Search players"));
    m_search->setClearButtonEnabled(true);
    kit::setThemedIcon(m_search->addAction(QIcon(), QLineEdit::LeadingPosition),
                       QStringLiteral("search"),
                       &theme::WorkspaceColors::mutedForeground,
                       18);
    // Typing goes to refreshRows() and not to refresh(), because the statistics are computed from
    // the whole tournament and do not depend on the search text.
    connect(m_search, &QLineEdit::textChanged, this, &RosterSection::refreshRows);
    second->addWidget(m_search, 1);

    m_filterField = new QComboBox(toolbar);
    m_filterField->setObjectName(QStringLiteral("rosterPaymentFilter"));
    m_filterField->setAccessibleName(QStringLiteral("Payment status"));
    m_filterField->setToolTip(QStringLiteral("Payment status"));
    for (const PaymentFilterOption& option : paymentFilterOptions()) {
        // The key is stored as item data so that refresh() can find the entry again with
        // findData(), whatever the visible label says.
        m_filterField->addItem(option.label, option.key);
    }
    // activated() is sent only for a choice by the user. With currentIndexChanged(), the
    // setCurrentIndex() call in refresh() could lead back into setPaymentFilter() and start
    // another refresh.
    connect(m_filterField, &QComboBox::activated, this, [this](int index) {
        setPaymentFilter(entryPaymentStatusFromName(m_filterField->itemData(index).toString()));
    });
    second->addWidget(m_filterField);
    m_filterMenuButton = new QToolButton(toolbar);
    m_filterMenuButton->setObjectName(QStringLiteral("rosterPaymentMenuButton"));
    m_filterMenuButton->setToolTip(QStringLiteral("Payment status"));
    m_filterMenuButton->setAccessibleName(QStringLiteral("Payment status"));
    m_filterMenuButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_filterMenuButton->setPopupMode(QToolButton::InstantPopup);
    m_filterMenu = new QMenu(m_filterMenuButton);
    m_filterMenu->setObjectName(QStringLiteral("rosterPaymentMenu"));
    for (const PaymentFilterOption& option : paymentFilterOptions()) {
        QAction* action = m_filterMenu->addAction(option.label);
        // refresh() cuts this prefix off again to recover the key, so the text must be the same in
        // both places.
        action->setObjectName(QStringLiteral("roster-payment-") + option.key);
        // Qt toggles the mark on a click, so choosing the marked entry again would clear it. The
        // refresh() that follows puts the marks back according to m_filter.
        action->setCheckable(true);
        // The status is copied into the lambda because option is a loop reference that is gone by
        // the time the action is triggered.
        connect(action, &QAction::triggered, this, [this, status = option.status] { setPaymentFilter(status); });
    }
    m_filterMenuButton->setMenu(m_filterMenu);
    second->addWidget(m_filterMenuButton);
    rows->addLayout(second);

    m_statistics = new RosterCard(toolbar);
    m_statistics->setObjectName(QStringLiteral("rosterStatisticsPanel"));
    m_statisticsGrid = new QGridLayout(m_statistics);
    m_statisticsGrid->setContentsMargins(16, 14, 16, 14);
    m_statisticsGrid->setHorizontalSpacing(12);
    m_statisticsGrid->setVerticalSpacing(12);
    m_statistics->hide();
    rows->addWidget(m_statistics);
}

// An empty optional means no filter. An unchanged value is not skipped on purpose of speed, since
// the refresh also restores the check marks in the filter menu.
void RosterSection::setPaymentFilter(std::optional<EntryPaymentStatus> filter)
{
    m_filter = filter;
    refresh();
}

void RosterSection::toggleStatistics()
{
    m_statisticsShown = !m_statisticsShown;
    refresh();
}

// Takes the action by its key and asks rosterActions() for the tournament's present state, so a
// click on something no longer offered does nothing. The statistics switch needs no such
// permission, and an unknown key is ignored.
void RosterSection::runAction(const QString& action)
{
    const core::Tournament* tournament = m_shell.controller().listedTournament(m_tournamentId);
    if (tournament == nullptr) {
        return;
    }
    const RosterActions offered = rosterActions(*tournament);
    if (action == u"add" && offered.addPlayer) {
        openTournamentPlayerPage(m_shell, m_tournamentId, std::nullopt);
    } else if (action == u"myPlayers" && offered.addFromMyPlayers) {
        openAddFromMyPlayers(m_shell, *tournament);
    } else if (action == u"fide" && offered.addFromFide) {
        openAddFromFide(m_shell, m_tournamentId);
    } else if (action == u"csv" && offered.importCsv) {
        runCsvImport(m_shell, m_options);
    } else if (action == u"statistics") {
        toggleStatistics();
    }
}

// Sets m_demo and m_total before the rest, as refreshRows() and relayoutToolbar() read them. If
// the tournament is no longer listed, the last state stays on screen.
void RosterSection::refresh()
{
    const core::Tournament* tournament = m_shell.controller().listedTournament(m_tournamentId);
    if (tournament == nullptr) {
        return;
    }
    m_demo = tournament->demo;
    m_total = int(tournament->players.size());
    const std::optional<QString> note = lateEntrantNote(*tournament);
    m_note->setVisible(note.has_value());
    if (note) {
        m_note->setText(*note);
    }
    // This is provisional: refreshRows() below ends in relayoutToolbar(), which also takes the
    // width into account.
    m_filterField->setVisible(!m_demo);
    const int filterIndex =
        m_filterField->findData(m_filter ? entryPaymentStatusName(*m_filter) : QStringLiteral("all"));
    // findData() returns -1 for a key it does not know, and the max turns that into 0, the first
    // entry, so the box is not left blank.
    m_filterField->setCurrentIndex(std::max(filterIndex, 0));
    for (QAction* action : m_filterMenu->actions()) {
        // The prefix is 15 characters long, so "roster-payment-all" gives "all", the key that
        // stands for no filter in the comparison below.
        const QString key = action->objectName().mid(QStringLiteral("roster-payment-").size());
        action->setChecked(key == (m_filter ? entryPaymentStatusName(*m_filter) : QStringLiteral("all")));
    }
    refreshRows();
    refreshStatistics();
}

// Rebuilds the full row list on every call instead of patching it. An entrant stays when
// rosterRowMatches() accepts its search text and payment status against the search field and
// m_filter.
void RosterSection::refreshRows()
{
    const core::Tournament* tournament = m_shell.controller().listedTournament(m_tournamentId);
    if (tournament == nullptr) {
        return;
    }
    const QString search = m_search->text();
    const EntrantPaymentStatuses& payments = m_options->payments;
    // One status per entrant in list order; any other answer leaves the payments untracked.
    QList<EntryPaymentStatus> statuses;
    if (!m_demo && payments) {
        statuses = payments(m_shell.controller(), *tournament);
    }
    // With 12 entrants, 12 statuses are matched by index, while 11 or none leave the status of
    // each row unset. Two empty lists also compare equal, but then the loop below has nothing to
    // index.
    const bool tracked = statuses.size() == tournament->players.size();
    QList<RosterRow> rows;
    rows.reserve(tournament->players.size());
    for (qsizetype i = 0; i < tournament->players.size(); ++i) {
        const core::TournamentPlayer& player = tournament->players[i];
        std::optional<EntryPaymentStatus> status;
        if (tracked) {
            status = statuses[i];
        }
        if (rosterRowMatches(rosterSearchText(player), search, m_filter, status)) {
            rows.append(RosterRow{player, status});
        }
    }
    // The count must be taken before the rows are moved into the list on the next line.
    m_shown = int(rows.size());
    m_list->setRows(std::move(rows), m_demo);
    if (m_shown == 0) {
        m_emptyTitle->setText(rosterEmptyTitle(*tournament));
        m_body->setCurrentWidget(m_empty);
    } else {
        m_body->setCurrentWidget(m_listCard);
    }
    // This comes last because the heading line reports m_shown, which was set just above.
    relayoutToolbar();
}

// While the panel is hidden nothing is computed, and tiles from an earlier showing stay in
// m_statisticTiles until the next visible refresh replaces them.
void RosterSection::refreshStatistics()
{
    m_statistics->setVisible(m_statisticsShown);
    m_statisticsButton->setChecked(m_statisticsShown);
    if (!m_statisticsShown) {
        return;
    }
    const core::Tournament* tournament = m_shell.controller().listedTournament(m_tournamentId);
    if (tournament == nullptr) {
        return;
    }
    const QList<StatisticTile> tiles = rosterStatisticTiles(RosterStatistics::compute(*tournament), *tournament);
    for (QWidget* old : std::as_const(m_statisticTiles)) {
        // deleteLater() only takes effect back in the event loop, so the old tiles are hidden
        // first; otherwise they would share the grid with the new ones until then.
        old->hide();
        old->deleteLater();
    }
    m_statisticTiles.clear();
    for (int i = 0; i < tiles.size(); ++i) {
        auto* tile = new QWidget(m_statistics);
        tile->setObjectName(QStringLiteral("rosterStatistic-%1").arg(i));
        tile->setToolTip(tiles[i].tooltip());
        auto* tileColumn = new QVBoxLayout(tile);
        tileColumn->setContentsMargins(0, 0, 0, 0);
        tileColumn->setSpacing(2);
        tileColumn->addWidget(roleLabel(tiles[i].label, theme::TextRole::labelMedium, true, tile));
        QLabel* value = roleLabel(tiles[i].value, theme::TextRole::titleLarge, false, tile);
        value->setObjectName(QStringLiteral("rosterStatisticValue-%1").arg(i));
        tileColumn->addWidget(value);
        tileColumn->addWidget(roleLabel(tiles[i].caption, theme::TextRole::bodySmall, true, tile));
        m_statisticTiles.append(tile);
    }
    // Zero forces arrangeStatistics() to place the new tiles. With the old count kept, an
    // unchanged number per line would make it return early and leave them out of the grid.
    m_statisticsPerLine = 0;
    arrangeStatistics();
}

// Places the tiles again only when the number per line changes, so most steps of a resize cost no
// grid work.
void RosterSection::arrangeStatistics()
{
    const qreal side = kit::contentSidePadding(width(), MaxContentWidth);
    // The 32 is the panel's left and right content margins, 16 each. At a width of 1000 with a
    // side padding of 24, the tiles get 1000 - 48 - 32 = 920; a very narrow section is held at 0.
    const int perLine = statisticTilesPerLine(std::max<qreal>(width() - 2 * side - 32, 0));
    if (perLine == m_statisticsPerLine) {
        return;
    }
    m_statisticsPerLine = perLine;
    for (QWidget* tile : std::as_const(m_statisticTiles)) {
        // The tiles are taken out before being placed again, because a tile would otherwise keep
        // its old cell as well.
        m_statisticsGrid->removeWidget(tile);
    }
    for (int i = 0; i < m_statisticTiles.size(); ++i) {
        // Fills row by row: with 4 per line, tile 5 lands in row 1, column 1, counting from zero.
        // perLine must be at least 1 here, as it is the divisor.
        m_statisticsGrid->addWidget(m_statisticTiles[i], i / perLine, i % perLine);
    }
}

// Decides what the toolbar shows from the width, the text scale and the actions on offer. It runs
// after a row refresh, a resize and a theme change, and it relies on m_shown, m_total and m_demo
// being current.
void RosterSection::relayoutToolbar()
{
    const core::Tournament* tournament = m_shell.controller().listedTournament(m_tournamentId);
    if (tournament == nullptr) {
        return;
    }
    const qreal side = kit::contentSidePadding(width(), MaxContentWidth);
    const qreal toolbarWidth = std::max<qreal>(width() - 2 * side, 0);
    const RosterToolbarLayout layout = rosterToolbarLayout(toolbarWidth, theme::textScale());
    RosterActions actions = rosterActions(*tournament);
    // Adding from FIDE needs the FIDE screens.
    actions.addFromFide = actions.addFromFide && bool(m_options->fide.pickFidePlayer);
    const RosterToolbarControls controls = rosterToolbarControls(layout, toolbarWidth, actions);
    const bool filtered = !m_search->text().isEmpty() || m_filter.has_value();
    m_heading->setText(rosterHeadingLine(m_shown, m_total, filtered, layout.wide, *tournament));

    m_statisticsButton->setVisible(controls.statisticsButton);
    m_myPlayersButton->setVisible(controls.myPlayers);
    const bool myPlayersLabelled = controls.myPlayersLabelled;
    m_myPlayersButton->setText(myPlayersLabelled ? QStringLiteral("My players") : QString());
    // Without its label the button is only an icon, so the tooltip then carries the name; with the
    // label it would only repeat it.
    m_myPlayersButton->setToolTip(myPlayersLabelled ? QString() : QStringLiteral("Add from My players"));
    m_myPlayersButton->setProperty("buttonKind",
                                   myPlayersLabelled ? QStringLiteral("outline") : QStringLiteral("icon"));
    m_fideButton->setVisible(controls.addFromFideButton);
    m_addButton->setVisible(controls.addPlayer);
    m_addButton->setText(controls.addPlayerLabelled ? QStringLiteral("Add player") : QString());
    m_addButton->setToolTip(controls.addPlayerLabelled ? QString() : QStringLiteral("Add player"));

    // The menu is filled from scratch each time: clear() deletes the actions the menu owns, along
    // with their connections, and the new icons take the current theme's colour.
    m_moreMenu->clear();
    for (RosterToolbarEntry entry : controls.overflow) {
        QAction* action = nullptr;
        const theme::WorkspaceTheme& t = theme::themeOf();
        // There is no default branch, so a new kind of entry needs its own case here; until it has
        // one it adds nothing to the menu.
        switch (entry) {
        case RosterToolbarEntry::addFromFide:
            action = m_moreMenu->addAction(kit::kitIcon(QStringLiteral("person_search"), t.colors.foreground, 18),
                                           QStringLiteral("Add from FIDE"));
            action->setObjectName(QStringLiteral("rosterMenuAddFromFide"));
            connect(action, &QAction::triggered, this, [this] { runAction(QStringLiteral("fide")); });
            break;
        case RosterToolbarEntry::statistics:
            action = m_moreMenu->addAction(kit::kitIcon(QStringLiteral("bar_chart"), t.colors.foreground, 18),
                                           QStringLiteral("Player statistics"));
            action->setObjectName(QStringLiteral("rosterMenuStatistics"));
            connect(action, &QAction::triggered, this, [this] { runAction(QStringLiteral("statistics")); });
            break;
        case RosterToolbarEntry::importCsv:
            action = m_moreMenu->addAction(kit::kitIcon(QStringLiteral("upload"), t.colors.foreground, 18),
                                           QStringLiteral("Import CSV"));
            action->setObjectName(QStringLiteral("rosterMenuImportCsv"));
            connect(action, &QAction::triggered, this, [this] { runAction(QStringLiteral("csv")); });
            break;
        }
    }
    m_moreButton->setVisible(!controls.overflow.isEmpty());

    // A wide layout gets the combo box and a narrow one the menu button, never both; a sample
    // tournament shows neither, as its payments are not read.
    m_filterField->setVisible(!m_demo && layout.wide);
    m_filterMenuButton->setVisible(!m_demo && !layout.wide);
    const theme::WorkspaceTheme& t = theme::themeOf();
    m_filterMenuButton->setIcon(kit::kitIcon(QStringLiteral("filter_list"), t.colors.foreground, 18));
    m_filterMenuButton->setText(m_filter ? paymentStatusLabel(*m_filter) : QString());
    if (m_filter) {
        QColor tint = t.colors.primary;
        tint.setAlphaF(0.09);
        // HexArgb keeps the transparency in the colour string: an alpha of 0.09 is about 23 of
        // 255, so the string starts with "#17". The default name() would drop it and paint the
        // solid colour.
        m_filterMenuButton->setStyleSheet(
            QStringLiteral("QToolButton { background: %1; border-radius: %2px; padding: 4px 8px; }")
                .arg(tint.name(QColor::HexArgb))
                .arg(t.r()));
    } else {
        m_filterMenuButton->setStyleSheet(QString());
    }
}

// The button icons are redone one by one, while relayoutToolbar() covers the menu icons and the
// tint of the filter button, which also hold theme colours.
void RosterSection::restyle()
{
    for (QPushButton* button : {m_statisticsButton, m_myPlayersButton, m_fideButton, m_addButton, m_moreButton}) {
        restyleButtonIcon(button);
    }
    relayoutToolbar();
}

void RosterSection::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int side = qRound(kit::contentSidePadding(width(), MaxContentWidth));
    // The side margins change with the width; 12 and 16 repeat the top and bottom margins set in
    // the constructor and should change together with them.
    layout()->setContentsMargins(side, 12, side, 16);
    relayoutToolbar();
    // Called separately because relayoutToolbar() does not touch the tiles. If there are none yet,
    // only the count per line is stored, and refreshStatistics() resets it before placing new
    // ones.
    arrangeStatistics();
}

void RosterSection::changeEvent(QEvent* event)
{
    if (theme::isThemeChange(event)) {
        restyle();
    }
    QWidget::changeEvent(event);
}

} // namespace bv::players
