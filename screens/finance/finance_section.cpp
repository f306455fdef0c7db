/*
 * Shows one tournament's finance page: a title row, summary tiles, search with filter chips, and
 * the entrant list. refresh() takes players and standings from the workspace controller into
 * members; applyContent() then derives the visible rows from those copies, the search text and
 * m_filter. Layout is a separate path: relayout() places the widgets that already exist according
 * to m_layout, which depends on width, text scale and the number of tiles. Typing or filtering
 * therefore reruns only applyContent(), while a change in the store reruns everything. Payments,
 * fees and expenses open as pages on the shell, and invoices go through callbacks in m_options.
 */
#include "screens/finance/finance_section.h"

#include "core/tournament.h"
#include "finance/entry_fees.h"
#include "finance/entry_registrations.h"
#include "finance/finance_csv.h"
#include "finance/money.h"
#include "platform/file_dialogs.h"
#include "screens/finance/entry_fees_screen.h"
#include "screens/finance/expenses_screen.h"
#include "screens/finance/finance_entrant_list.h"
#include "screens/finance/payment_dialog.h"
#include "shell/kit/badges.h"
#include "shell/kit/choices.h"
#include "shell/kit/icons.h"
#include "shell/kit/notes.h"
#include "shell/kit/surfaces.h"
#include "shell/kit/themed_look.h"
#include "shell/kit/toolbar.h"
#include "shell/refresh_when_shown.h"
#include "shell/shell_host.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/workspace_theme.h"
#include "store/service_client.h"
#include "store/workspace_controller.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace bv::screens {
namespace {

// The key becomes the object name. An empty icon name gives a button with text alone, as the
// Expenses button uses.
QPushButton* headerButton(const QString& key, const QString& label, const QString& icon, QWidget* parent)
{
    auto* button = new QPushButton(label, parent);
    button->setObjectName(key);
    button->setProperty("buttonKind", QStringLiteral("outline"));
    button->setCursor(Qt::PointingHandCursor);
    if (!icon.isEmpty()) {
        kit::setThemedIcon(button, icon, &theme::WorkspaceColors::foreground, 18);
        button->setIconSize(QSize(18, 18));
    }
    return button;
}

// The column titles of the table, over the same columns as the rows.
class FinanceTableHeader final : public QWidget
{
public:
    // The fixed vertical policy together with the 36 pixel size hint keeps the strip from growing
    // when the column has height to spare.
    explicit FinanceTableHeader(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("finance-table-header"));
        setMinimumHeight(36);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override { return {600, 36}; }

    // The demo flag is an input to the column geometry in paintEvent, so a change needs a repaint.
    void setDemo(bool demo)
    {
        m_demo = demo;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const theme::WorkspaceTheme& t = theme::themeOf();
        // The strip of a toolbar panel, closing the rows' outline at the top.
        p.setRenderHint(QPainter::Antialiasing);
        // Radii above 2 grow by 2, so 8 becomes 10, while 2 or less stays as it is and square
        // themes keep their square look.
        const qreal r = t.r() > 2 ? t.r() + 2 : t.r();
        QPainterPath strip;
        // The path runs past the bottom of the widget so that its lower rounded corners fall
        // outside the clip, leaving only the top ones. With r = 10 and a height of 36 it ends at
        // 45.5. The half pixel insets put the 1 pixel pen on whole pixels.
        strip.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, r - 0.5), r, r);
        p.save();
        p.setClipRect(rect());
        p.fillPath(strip, t.colors.muted);
        p.setPen(QPen(t.colors.border, 1));
        p.drawPath(strip);
        // Drops the clip, and also resets the pen, so the text colour is set after this point.
        p.restore();
        p.setFont(t.font(theme::TextRole::labelMedium));
        p.setPen(t.colors.mutedForeground);
        const FinanceColumns columns = financeTableColumns(QRectF(rect()), m_demo);
        p.drawText(columns.player, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Player"));
        p.drawText(columns.fee, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Entry fee"));
        p.drawText(columns.received, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Received"));
        p.drawText(columns.remaining, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Remaining"));
        p.drawText(columns.status, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Status"));
    }

private:
    bool m_demo = false;
};

} // namespace

// Builds the widgets once; later updates refill or rearrange them, and only the tiles, the chips
// and the menu entries are made anew. The callbacks in m_options are called further down without a
// check, so completeFinanceOptions must return them all callable. The order matters near the end:
// refresh() touches nearly every widget made here, so it has to come after them.
FinanceSection::FinanceSection(shell::ShellHost& shell,
                               const QString& tournamentId,
                               FinanceScreensOptions options,
                               QWidget* parent)
    : QWidget(parent)
    , m_shell(shell)
    , m_tournamentId(tournamentId)
    , m_options(completeFinanceOptions(std::move(options)))
{
    setObjectName(QStringLiteral("finance-section"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("finance-") + tournamentId);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // With no horizontal scrolling the content has to fit the viewport's width, which is why
    // relayout() rearranges it for narrow windows.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Created without a parent; setWidget() below hands it to the scroll area, which then owns it.
    m_content = new QWidget;
    m_content->setAutoFillBackground(false);
    m_column = new QVBoxLayout(m_content);
    m_column->setSpacing(16);

    // Header line.
    auto* header = new QWidget(m_content);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(8);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    m_title = new QLabel(QStringLiteral("Finance"), header);
    m_title->setObjectName(QStringLiteral("finance-title"));
    kit::setThemedFont(m_title, theme::TextRole::headlineSmall);
    m_subtitle = new QLabel(header);
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setObjectName(QStringLiteral("finance-subtitle"));
    m_subtitle->setForegroundRole(QPalette::PlaceholderText);
    kit::setThemedFont(m_subtitle, theme::TextRole::bodyMedium);
    titles->addWidget(m_title);
    titles->addWidget(m_subtitle);
    headerRow->addLayout(titles);
    m_demoBadge = new kit::LabelBadge(QStringLiteral("Demo · read-only"), {}, header);
    m_demoBadge->setObjectName(QStringLiteral("finance-demo-badge"));
    headerRow->addWidget(m_demoBadge, 0, Qt::AlignVCenter);
    headerRow->addStretch(1);
    m_expensesButton = headerButton(QStringLiteral("finance-expenses-button"), QStringLiteral("Expenses"), {}, header);
    m_invoicesButton = headerButton(
        QStringLiteral("finance-invoices-button"), QStringLiteral("Invoices"), QStringLiteral("receipt_long"), header);
    m_feesButton = headerButton(
        QStringLiteral("finance-fees-button"), QStringLiteral("Set entry fees"), QStringLiteral("tune"), header);
    connect(m_expensesButton, &QPushButton::clicked, this, &FinanceSection::openExpenses);
    connect(m_invoicesButton, &QPushButton::clicked, this, &FinanceSection::openInvoices);
    connect(m_feesButton, &QPushButton::clicked, this, &FinanceSection::openFees);
    headerRow->addWidget(m_expensesButton, 0, Qt::AlignVCenter);
    headerRow->addWidget(m_invoicesButton, 0, Qt::AlignVCenter);
    headerRow->addWidget(m_feesButton, 0, Qt::AlignVCenter);
    m_moreButton = new QToolButton(header);
    m_moreButton->setObjectName(QStringLiteral("finance-more-button"));
    m_moreButton->setToolTip(QStringLiteral("More options"));
    m_moreButton->setAccessibleName(QStringLiteral("More options"));
    kit::setThemedIcon(m_moreButton, QStringLiteral("more_horiz"), &theme::WorkspaceColors::foreground, 20);
    m_moreButton->setIconSize(QSize(20, 20));
    m_moreButton->setAutoRaise(true);
    m_moreButton->setCursor(Qt::PointingHandCursor);
    // InstantPopup opens the menu on press, so the button needs no clicked handler. relayout()
    // fills the menu.
    m_moreButton->setPopupMode(QToolButton::InstantPopup);
    m_moreMenu = new QMenu(m_moreButton);
    m_moreMenu->setObjectName(QStringLiteral("finance-more-menu"));
    m_moreButton->setMenu(m_moreMenu);
    headerRow->addWidget(m_moreButton, 0, Qt::AlignVCenter);
    m_column->addWidget(header);

    m_errorNote = new kit::ErrorNote(QString(), m_content);
    m_errorNote->setObjectName(QStringLiteral("finance-error"));
    m_errorNote->hide();
    m_column->addWidget(m_errorNote);

    // Summary.
    m_summaryBox = new QWidget(m_content);
    m_summaryBox->setObjectName(QStringLiteral("finance-summary"));
    m_summaryGrid = new QGridLayout(m_summaryBox);
    m_summaryGrid->setContentsMargins(0, 0, 0, 0);
    m_summaryGrid->setSpacing(8);
    // Creates the tiles but does not place them; relayout() puts them into the grid, and rebuilds
    // them if the width calls for compact ones.
    buildTiles(false);
    m_column->addWidget(m_summaryBox);

    // Search and filter.
    m_searchBar = new QWidget(m_content);
    m_searchGrid = new QGridLayout(m_searchBar);
    m_searchGrid->setContentsMargins(0, 0, 0, 0);
    m_searchGrid->setHorizontalSpacing(16);
    m_searchGrid->setVerticalSpacing(12);
    m_search = new QLineEdit(m_searchBar);
    m_search->setObjectName(QStringLiteral("finance-search"));
    m_search->setPlaceholderText(QStringLiteral("Find player"));
    m_search->setAccessibleName(QStringLiteral("Find player"));
    QAction* find = m_search->addAction(QIcon(), QLineEdit::LeadingPosition);
    kit::setThemedIcon(find, QStringLiteral("search"), &theme::WorkspaceColors::mutedForeground, 18);
    QAction* clear = m_search->addAction(QIcon(), QLineEdit::TrailingPosition);
    kit::setThemedIcon(clear, QStringLiteral("close"), &theme::WorkspaceColors::mutedForeground, 18);
    clear->setObjectName(QStringLiteral("finance-search-clear"));
    clear->setToolTip(QStringLiteral("Clear search"));
    clear->setVisible(false);
    connect(clear, &QAction::triggered, m_search, &QLineEdit::clear);
    // Every text change lands here, including the one made by the clear action and by
    // showFeesNeedingReview(), so those need not call applyContent() themselves when the text
    // really changes.
    connect(m_search, &QLineEdit::textChanged, this, [this, clear](const QString& text) {
        clear->setVisible(!text.isEmpty());
        applyContent();
    });
    m_chipsHolder = new QWidget(m_searchBar);
    m_chipsLayout = new QHBoxLayout(m_chipsHolder);
    m_chipsLayout->setContentsMargins(0, 0, 0, 0);
    m_column->addWidget(m_searchBar);

    // The table header, the empty text and the rows.
    m_empty = new QLabel(m_content);
    m_empty->setTextFormat(Qt::PlainText);
    m_empty->setObjectName(QStringLiteral("finance-empty"));
    m_empty->setForegroundRole(QPalette::PlaceholderText);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setMinimumHeight(80);
    auto* rows = new QWidget(m_content);
    auto* rowsColumn = new QVBoxLayout(rows);
    rowsColumn->setContentsMargins(0, 0, 0, 0);
    rowsColumn->setSpacing(0);
    m_tableHeader = new FinanceTableHeader(rows);
    rowsColumn->addWidget(m_tableHeader);
    rowsColumn->addWidget(m_empty);
    m_list = new FinanceEntrantList(rows);
    connect(m_list, &FinanceEntrantList::paymentRequested, this, &FinanceSection::openPayment);
    connect(m_list, &FinanceEntrantList::invoiceRequested, this, &FinanceSection::openInvoice);
    connect(m_list, &FinanceEntrantList::menuRequested, this, &FinanceSection::showRowMenu);
    // Keeps the current row in view when it moves. The rectangle is in the list's coordinates and
    // is mapped to the scrolled content first. The target is the row's middle with a margin of
    // half its height plus 8: a 60 pixel row at y = 500 gives the point 530 and a margin of 38, so
    // 492 to 568 is brought into view.
    connect(m_list, &FinanceEntrantList::currentRowMoved, this, [this](const QRect& rect) {
        const QPoint top = m_list->mapTo(m_content, rect.topLeft());
        m_scroll->ensureVisible(top.x(), top.y() + rect.height() / 2, 0, rect.height() / 2 + 8);
    });
    rowsColumn->addWidget(m_list);
    m_column->addWidget(rows);
    m_column->addStretch(1);

    m_scroll->setWidget(m_content);
    m_scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(m_scroll);

    // Store changes go through m_refresh rather than straight to refresh(). The direct call below
    // fills the page once during construction.
    m_refresh = new shell::RefreshWhenShown(this, [this] { refresh(); });
    connect(&shell.controller(), &store::WorkspaceController::changed, this, [this] { m_refresh->request(); });
    refresh();
    relayout();
}

FinanceSection::~FinanceSection() = default;

// Replaces all four tiles, since the compact form is fixed when a tile is constructed. The first
// call comes from the constructor, so the four pointers must start out null for the delete to be
// harmless. New tiles read 0.00 and sit in no grid cell, so a later caller has to run fillTiles()
// and then place them, as relayout() does.
void FinanceSection::buildTiles(bool compact)
{
    for (kit::MetricTile* old : {m_outstandingTile, m_receivedTile, m_reviewTile, m_creditTile}) {
        delete old;
    }
    // relayout() compares this with the wanted form and rebuilds only on a difference.
    m_tilesCompact = compact;
    const auto tile = [this, compact](const QString& label, std::function<void()> onTap = {}) {
        auto* metric = new kit::MetricTile(label, QStringLiteral("0.00"), {}, std::move(onTap), compact, m_summaryBox);
        metric->setObjectName(QStringLiteral("finance-summary-") + label);
        return metric;
    };
    m_outstandingTile = tile(QStringLiteral("Outstanding"));
    m_receivedTile = tile(QStringLiteral("Received"));
    // The one tile with a tap action. It also needs the focus policy to be reachable with Tab, and
    // the event filter so that eventFilter() can turn key presses into the same action. Both are
    // lost with the old tile and must be set on each rebuild.
    m_reviewTile = tile(QStringLiteral("Needs review"), [this] { showFeesNeedingReview(); });
    m_reviewTile->setToolTip(QStringLiteral("Show fees needing review"));
    m_reviewTile->setFocusPolicy(Qt::StrongFocus);
    m_reviewTile->setAccessibleName(QStringLiteral("Needs review"));
    m_reviewTile->installEventFilter(this);
    m_creditTile = tile(QStringLiteral("Credit balances"));
}

void FinanceSection::fillTiles()
{
    // When allInReview is set a dash is shown, because a figure would read as a real balance.
    // Otherwise the amount leaves out unreviewed fees, and the tooltip says so as soon as one is
    // waiting.
    m_outstandingTile->setValue(m_summary.allInReview ? QStringLiteral("—")
                                                      : finance::formatCents(m_summary.outstanding));
    m_outstandingTile->setToolTip(m_summary.needsReview >= 1 ? QStringLiteral("Unreviewed entry fees are excluded.")
                                                             : QString());
    m_receivedTile->setValue(finance::formatCents(m_summary.received));
    m_reviewTile->setValue(QString::number(m_summary.needsReview));
    m_creditTile->setValue(finance::formatCents(m_summary.creditBalances));
    // The credit tile appears only for a positive total. relayout() and relayoutIfChanged() use
    // the same condition to count three or four tiles, so the three places must change together.
    m_creditTile->setVisible(m_summary.creditBalances > 0);
}

// Reloads everything from the store, then updates the tiles, the layout and the rows in that
// order. The layout depends on the new summary, since a credit balance adds a tile.
void FinanceSection::refresh()
{
    store::WorkspaceController& controller = m_shell.controller();
    const core::Tournament* tournament = controller.listedTournament(m_tournamentId);
    // A null result means the tournament is not listed now. The page then stays up with empty
    // lists and without the demo state, while m_currency keeps its last value.
    m_found = tournament != nullptr;
    if (tournament) {
        m_demo = tournament->demo;
        m_currency = finance::feeCurrency(*tournament);
        m_players = tournament->players;
        // applyContent() uses one index for both lists, so the standings must hold one entry for
        // each player in the same order. Always replace the two together.
        m_standings = finance::EntryFeeStandings(*tournament, controller.series(), controller.tournaments()).all();
    } else {
        m_demo = false;
        m_players.clear();
        m_standings.clear();
    }
    // If the totals cannot be computed, the tiles fall back to a default summary and the message
    // goes to the error note. The rows are still shown, as they need only m_standings.
    try {
        m_summary = financeSummary(m_standings);
    } catch (const core::Error& error) {
        m_summary = FinanceSummary{};
        setError(error.message());
    }
    fillTiles();

    m_demoBadge->setVisible(m_demo);
    m_invoicesButton->setVisible(!m_demo && !m_layout.narrowHeader);
    m_feesButton->setVisible(!m_demo && !m_layout.narrowHeader);
    // The member is a plain widget pointer because the header class is local to this source. The
    // cast holds as long as the constructor creates that class here.
    static_cast<FinanceTableHeader*>(m_tableHeader)->setDemo(m_demo);
    relayout();
    applyContent();
}

// Rebuilds the subtitle, chips and rows from the members alone, without asking the store.
// content.shown holds indexes into m_players, not entrants, and the filter chips get their counts
// from the same result.
void FinanceSection::applyContent()
{
    const FinanceContent content = buildFinanceContent(m_players, m_standings, m_search->text(), m_filter);
    // Either a search text or a filter other than all makes the list count as filtered, even if it
    // happens to match everyone.
    const bool filtered = !m_search->text().isEmpty() || m_filter != FinanceFilter::all;
    m_subtitle->setText(financeHeaderLine(int(m_players.size()), int(content.shown.size()), filtered, m_currency));
    rebuildChips(content.counts);

    QList<FinanceRow> rows;
    rows.reserve(content.shown.size());
    for (const int i : content.shown) {
        rows.append({m_players[i], m_standings[i], QString()});
    }
    // The keys come from the tournament's player list, where unnumbered entrants have a place.
    for (qsizetype r = 0; r < rows.size(); ++r) {
        // Entrants without a directory id are named by their place in the full list, so the key
        // stays the same under a filter. The entrant at index 4 is finance-player-entry-5 even
        // when it is the only row shown.
        const int i = content.shown[r];
        rows[r].key = m_players[i].directoryId.isEmpty()
                          ? QStringLiteral("finance-player-entry-") + QString::number(i + 1)
                          : QStringLiteral("finance-player-") + m_players[i].directoryId;
    }
    m_list->setRows(std::move(rows));
    const bool none = content.shown.isEmpty();
    // An empty tournament and a search without matches need different advice, so the text depends
    // on m_players and not on the shown rows.
    m_empty->setText(m_players.isEmpty() ? QStringLiteral("Add players to track entry fees.")
                                         : QStringLiteral("No players match. Try another name or filter."));
    m_empty->setVisible(none);
    m_list->setVisible(!none);
}

// Makes a new chip row when the selection, the offered filters or a count has changed, and
// otherwise keeps the old one. Replacing the widget loses its focus and its place in the tab
// order, so both are restored at the end.
void FinanceSection::rebuildChips(const QMap<FinanceFilter, int>& counts)
{
    // The signature joins the selected filter and each offered filter with its count. With filters
    // a and b, a selected and counts 5 and 2, it reads "a a=5 b=2"; an unchanged string means the
    // chips would look the same.
    QString signature = financeFilterValue(m_filter);
    for (const FinanceFilter f : offeredFinanceFilters(m_filter)) {
        signature += QLatin1Char(' ') + financeFilterValue(f) + QLatin1Char('=') + QString::number(counts.value(f));
    }
    if (signature == m_chipsSignature && m_chips) {
        return;
    }
    m_chipsSignature = signature;
    // Must be read before the old chips are deleted, because the focus goes with them.
    const bool hadFocus = m_chips && m_chips->isAncestorOf(QApplication::focusWidget());
    kit::KitChoiceChips::Options options;
    options.title = QStringLiteral("Payment status");
    for (const FinanceFilter f : offeredFinanceFilters(m_filter)) {
        options.options.append({financeFilterValue(f), financeFilterLabel(f)});
        options.counts.insert(financeFilterValue(f), counts.value(f));
    }
    options.selected = financeFilterValue(m_filter);
    options.key = [](const QString& value) {
        return QStringLiteral("finance-filter-") + value;
    };
    options.onChanged = [this](const QString& value) {
        if (const std::optional<FinanceFilter> f = financeFilterFromValue(value)) {
            // Deferred: the chip that was clicked is replaced by the change.
            QMetaObject::invokeMethod(
                this, [this, f] { setFilter(*f); }, Qt::QueuedConnection);
        }
    };
    auto* chips = new kit::KitChoiceChips(options, m_chipsHolder);
    chips->setObjectName(QStringLiteral("finance-filter-chips"));
    if (m_chips) {
        // A chip's click reaches here only through a queued call, so none of them is running now.
        m_chipsLayout->replaceWidget(m_chips, chips);
        delete m_chips;
    } else {
        m_chipsLayout->addWidget(chips);
    }
    m_chips = chips;
    // A child created under a parent that is already visible starts hidden.
    chips->show();
    // New chips would otherwise come last in the tab order, after the rows.
    QWidget* previous = m_search;
    for (kit::KitChoiceTab* tab : chips->tabs()) {
        QWidget::setTabOrder(previous, tab);
        previous = tab;
    }
    QWidget::setTabOrder(previous, m_list);
    // Only a user who was on the chips gets the focus back, on the checked one. Typing in the
    // search field also rebuilds the chips and must not lose the cursor.
    if (hadFocus) {
        for (kit::KitChoiceTab* tab : chips->tabs()) {
            if (tab->isChecked()) {
                tab->setFocus(Qt::TabFocusReason);
            }
        }
    }
}

void FinanceSection::setFilter(FinanceFilter filter)
{
    if (filter == m_filter) {
        return;
    }
    m_filter = filter;
    applyContent();
}

// The filter is assigned directly, not through setFilter(), so that it is in place before the
// search text goes. clear() emits textChanged and so applies both changes in a single pass; with
// an already empty field it emits nothing, hence the direct call.
void FinanceSection::showFeesNeedingReview()
{
    m_filter = FinanceFilter::unpriced;
    if (m_search->text().isEmpty()) {
        applyContent();
    } else {
        m_search->clear(); // applies the content
    }
}

// Places the existing widgets for the current width, text scale, demo state and tile count. It can
// run any number of times, because each grid is emptied and its stretches reset before widgets are
// added again.
void FinanceSection::relayout()
{
    const int tiles = m_summary.creditBalances > 0 ? 4 : 3;
    m_layout = financeLayout(width(), theme::textScale(), tiles);
    const int padding = int(m_layout.sidePadding);
    m_column->setContentsMargins(padding, 20, padding, 24);

    // In a demo the invoice and fee buttons stay hidden at any width, while Expenses depends on
    // the width alone. refresh() applies the same rule to the first two.
    m_invoicesButton->setVisible(!m_demo && !m_layout.narrowHeader);
    m_feesButton->setVisible(!m_demo && !m_layout.narrowHeader);
    m_expensesButton->setVisible(!m_layout.narrowHeader);

    // The menu's entries follow the header.
    m_moreMenu->clear();
    for (const FinanceMenuEntry& entry : financeMenuEntries(m_layout.narrowHeader, m_demo)) {
        if (entry.isDivider()) {
            m_moreMenu->addSeparator();
            continue;
        }
        QAction* action = m_moreMenu->addAction(entry.label);
        action->setObjectName(QStringLiteral("finance-menu-") + entry.value);
        // The value is copied into the handler because the entry belongs to a temporary list that
        // ends with the loop.
        connect(action, &QAction::triggered, this, [this, value = entry.value] { runMenuAction(value); });
    }

    // Summary tiles: compact ones on a narrow summary.
    if (m_layout.compactTiles != m_tilesCompact) {
        buildTiles(m_layout.compactTiles);
        // Freshly built tiles show 0.00 until the stored summary is written into them.
        fillTiles();
    }
    QList<kit::MetricTile*> shownTiles{m_outstandingTile, m_receivedTile, m_reviewTile};
    if (m_summary.creditBalances > 0) {
        shownTiles.append(m_creditTile);
    }
    for (kit::MetricTile* t : {m_outstandingTile, m_receivedTile, m_reviewTile, m_creditTile}) {
        m_summaryGrid->removeWidget(t);
    }
    // Stretches outlast the widgets. Going from four tiles a line to two would otherwise leave
    // columns 2 and 3 taking half the width while empty.
    for (int c = 0; c < 4; ++c) {
        m_summaryGrid->setColumnStretch(c, 0);
    }
    // The lower bound of 1 protects the division and remainder below. With four tiles and two a
    // line, tile 3 goes to row 1, column 1.
    const int perLine = std::max(1, m_layout.tilesPerLine);
    for (int i = 0; i < shownTiles.size(); ++i) {
        m_summaryGrid->addWidget(shownTiles[i], i / perLine, i % perLine);
        m_summaryGrid->setColumnStretch(i % perLine, 1);
    }

    // Search bar: chips first and the search at the end of one line, or the search above.
    m_searchGrid->removeWidget(m_search);
    m_searchGrid->removeWidget(m_chipsHolder);
    m_searchGrid->setColumnStretch(0, 0);
    m_searchGrid->setColumnStretch(1, 0);
    // On one line the search is capped at 320 pixels and the chips take the remaining width.
    // Stacked, the cap has to be lifted again, or the field would stay narrow.
    if (m_layout.searchInline) {
        m_search->setMaximumWidth(320);
        m_searchGrid->addWidget(m_chipsHolder, 0, 0);
        m_searchGrid->addWidget(m_search, 0, 1, Qt::AlignRight | Qt::AlignVCenter);
        m_searchGrid->setColumnStretch(0, 1);
    } else {
        m_search->setMaximumWidth(QWIDGETSIZE_MAX);
        m_searchGrid->addWidget(m_search, 0, 0);
        m_searchGrid->addWidget(m_chipsHolder, 1, 0);
        m_searchGrid->setColumnStretch(0, 1);
    }

    m_tableHeader->setVisible(m_layout.table);
    m_list->setPresentation(m_layout.table, m_demo);
}

void FinanceSection::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayoutIfChanged();
}

// Window resizing sends many events, so the rearranging runs only when one of the compared layout
// values differs, not for every pixel. m_layout still holds the values last applied.
void FinanceSection::relayoutIfChanged()
{
    const FinanceLayout before = m_layout;
    const FinanceLayout now = financeLayout(width(), theme::textScale(), m_summary.creditBalances > 0 ? 4 : 3);
    if (now.narrowHeader != before.narrowHeader || now.table != before.table || now.searchInline != before.searchInline
        || now.tilesPerLine != before.tilesPerLine || now.sidePadding != before.sidePadding) {
        relayout();
    }
}

// Return, Enter and Space act like a tap. Returning true ends the event here, so the tile does not
// handle the key as well; other keys pass through.
bool FinanceSection::eventFilter(QObject* watched, QEvent* event)
{
    // The review tile is tapped from the keyboard too.
    if (watched == m_reviewTile && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            showFeesNeedingReview();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FinanceSection::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        // The rows are painted on the viewport, so it is the viewport that has to be updated.
        m_list->viewport()->update();
        // A new text size moves the breakpoints.
        relayoutIfChanged();
    }
}

// Opens the actions for one row of the list's model. popup() returns at once and the menu deletes
// itself when closed, so nothing here may depend on the menu staying alive or on the row staying
// where it is.
void FinanceSection::showRowMenu(int row, const QPoint& globalPosition)
{
    if (m_demo || row < 0 || row >= m_list->entrantModel()->rows().size()) {
        return;
    }
    const FinanceRow& entrant = m_list->entrantModel()->rows()[row];
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("finance-row-menu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setToolTip(QStringLiteral("Actions for ") + entrant.player.name);
    // Copied because a refresh while the menu is open may replace the model's rows, and the
    // reference above would no longer hold.
    const QString playerId = entrant.player.directoryId;
    for (const FinanceMenuEntry& entry : financeRowMenuEntries(entrant.standing)) {
        QAction* action = menu->addAction(entry.label);
        action->setObjectName(QStringLiteral("finance-row-menu-") + entry.value);
        connect(action, &QAction::triggered, this, [this, playerId, value = entry.value] {
            if (value == u"invoice") {
                openInvoice(playerId);
            } else {
                // Any value other than invoice opens the payment page, so a new kind of entry
                // needs its own branch here.
                openPayment(playerId);
            }
        });
    }
    menu->popup(globalPosition);
}

// Runs an entry of the More menu by its value and shows the outcome in the error note: success
// clears it, failure fills it. The outer try catches what is thrown while an action starts; a
// failure during the CSV saving arrives later through the future and is handled by done. An
// unlisted tournament or an unknown value does nothing.
void FinanceSection::runMenuAction(const QString& value)
{
    const core::Tournament* tournament = m_shell.controller().listedTournament(m_tournamentId);
    if (!tournament) {
        return;
    }
    // Guards the callbacks that run later, when the section may already be gone.
    QPointer<FinanceSection> self(this);
    const auto done = [self](QFuture<void> future) {
        if (!self) {
            return;
        }
        try {
            // The future has already finished when a continuation receives it, so this does not
            // block. It is called because it rethrows an exception stored in the future.
            future.waitForFinished();
            self->setError(QString());
        } catch (...) {
            self->setError(store::userErrorMessage(std::current_exception()));
        }
    };
    try {
        if (value == u"fees") {
            openFees();
            setError(QString());
        } else if (value == u"invoices") {
            openInvoices();
            setError(QString());
        } else if (value == u"expenses") {
            openExpenses();
            setError(QString());
        } else if (value == u"schedule") {
            m_options.schedule(m_shell, m_tournamentId).then(this, [self](QFuture<QVariant>) {
                if (self) {
                    self->setError(QString());
                }
            });
        } else if (value == u"registrations" || value == u"transactions") {
            const std::shared_ptr<platform::FileDialogs> dialogs = m_options.dialogs(this);
            // The last argument picks the export: true for transactions, false for registrations.
            QFuture<void> saving = finance::saveFinanceCsv(*dialogs, *tournament, value == u"transactions");
            // The dialogs live until the file is written or the choice is cancelled.
            saving.then(this, [dialogs, done](QFuture<void> future) { done(future); });
        }
    } catch (...) {
        setError(store::userErrorMessage(std::current_exception()));
    }
}

// An empty text clears the message and hides the note, which is how a successful action removes an
// earlier error.
void FinanceSection::setError(const QString& error)
{
    m_error = error;
    m_errorNote->setText(error);
    m_errorNote->setVisible(!error.isEmpty());
}

// Payments are recorded under the player's directory id, which also forms the page path. An
// entrant without one gets a message instead of a page.
void FinanceSection::openPayment(const QString& playerId)
{
    if (m_demo) {
        return;
    }
    if (playerId.isEmpty()) {
        setError(QStringLiteral("Save the player before recording registration details."));
        return;
    }
    m_shell.pushPage(QStringLiteral("/payment/") + playerId,
                     new PaymentDialog(m_shell, m_tournamentId, playerId, m_options));
}

void FinanceSection::openInvoice(const QString& playerId)
{
    if (m_demo) {
        return;
    }
    m_options.newInvoice(m_shell, m_tournamentId, playerId);
}

void FinanceSection::openFees()
{
    if (m_demo) {
        return;
    }
    m_shell.pushPage(QStringLiteral("/fees"), new EntryFeesScreen(m_shell, m_tournamentId));
}

// Unlike the other open methods this one has no demo check, in line with relayout(), which keeps
// its button in a demo.
void FinanceSection::openExpenses()
{
    m_shell.pushPage(QStringLiteral("/expenses"), new ExpensesScreen(m_shell, m_tournamentId));
}

void FinanceSection::openInvoices()
{
    if (m_demo) {
        return;
    }
    m_options.invoices(m_shell, m_tournamentId);
}

} // namespace bv::screens
