/*
 * Builds the administrator's page once and then mirrors an AdminDashboardState into it. The
 * constructor creates the widgets, connects their signals to calls on the state, fills them with
 * refresh() and starts the state last. User actions go to the state rather than to other widgets;
 * its changed signal runs refresh(), which sets texts, visibility and enabled flags anew.
 * relayout() derives the arrangement from the available width and calls refresh() when the
 * accounts switch between table and cards, two views of one model.
 */
#include "screens/admin/admin_dashboard_page.h"

#include "admin/accounts_list_texts.h"
#include "screens/admin/account_card_list.h"
#include "screens/admin/account_details_panel.h"
#include "screens/admin/account_stat_cards.h"
#include "screens/admin/accounts_list_model.h"
#include "screens/admin/accounts_table.h"
#include "screens/admin/admin_card.h"
#include "screens/admin/admin_dashboard_state.h"
#include "screens/admin/admin_icon_button.h"
#include "screens/admin/admin_label.h"
#include "screens/admin/admin_notice.h"
#include "screens/admin/admin_text_button.h"
#include "screens/admin/dashboard_layout.h"
#include "screens/admin/usage_insights_section.h"
#include "screens/common/choice_chip.h"
#include "shell/kit/fields.h"
#include "shell/kit/flow_layout.h"
#include "shell/kit/icons.h"
#include "shell/theme/theme_style.h"
#include "store/account_services.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

namespace bv::admin {

using theme::ButtonKind;
using theme::TextRole;

namespace {

// Puts the margins in a widget of their own, so that hiding the wrapper removes the gap together
// with the child. refresh() therefore shows and hides the parentWidget() of the notices made this
// way.
QWidget* wrapped(QWidget* child, QMargins margins)
{
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(margins);
    layout->addWidget(child);
    return box;
}

// The search field paints its search icon itself, centred on the text line, and holds its clear
// button at the end: the line edit's own side actions sit off centre under the theme's padding.
class SearchField final : public QLineEdit
{
public:
    SearchField()
        : m_clear(new AdminIconButton(
            QStringLiteral("close"), QStringLiteral("Clear search"), QStringLiteral("clear-search"), 16, this))
    {
        // The right margin of 34 px keeps the text clear of the button, which takes at most 28 px
        // plus a 4 px gap.
        setTextMargins(26, 0, 34, 0);
        // The button lies inside the line edit and would otherwise inherit its text cursor.
        m_clear->setCursor(Qt::ArrowCursor);
    }

    QToolButton* clearButton() const { return m_clear; }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // The base class paints first, as its background would cover the icon.
        QLineEdit::paintEvent(event);
        QPainter painter(this);
        const QRectF icon(12, (height() - 16) / 2.0, 16, 16);
        kit::paintIcon(painter, icon, QStringLiteral("search"), theme::themeOf().colors.mutedForeground);
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QLineEdit::resizeEvent(event);
        // The button shrinks with a low field. At 300 by 40 px it is 28 px wide and stands at x =
        // 268, y = 6; at a height of 28 it is 24 px.
        const int side = std::min(28, height() - 4);
        m_clear->setGeometry(width() - side - 4, (height() - side) / 2, side, side);
    }

private:
    QToolButton* m_clear;
};

// Each entry shows the label and carries the value as its data. The page reads and selects entries
// by that data, so labels can change without touching the state.
QComboBox* choiceBox(const QList<FilterChoice>& choices, const QString& key)
{
    auto* box = new QComboBox;
    box->setObjectName(key);
    for (const FilterChoice& choice : choices) {
        box->addItem(choice.label, choice.value);
    }
    // The width follows the minimum length of 8 characters instead of the longest label, so long
    // entries do not widen the filter row.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(8);
    return box;
}

} // namespace

// The state takes its timer from m_seams, since the seams argument has already been moved from;
// m_seams must therefore be declared before m_state, as members are initialised in declaration
// order. Without a searchTimer factory the state gets a null timer.
AdminDashboardPage::AdminDashboardPage(store::AccountActivityTracker& tracker, AdminScreenSeams seams, QWidget* parent)
    : kit::PageFrame(parent)
    , m_tracker(tracker)
    , m_seams(std::move(seams))
    , m_state(std::make_unique<AdminDashboardState>(tracker, m_seams.searchTimer ? m_seams.searchTimer() : nullptr))
    , m_refresh(new AdminIconButton(
          QStringLiteral("refresh"), QStringLiteral("Refresh dashboard"), QStringLiteral("refresh-dashboard")))
    , m_stack(new QStackedWidget)
    , m_scroll(new QScrollArea)
    , m_content(new QWidget)
    , m_statCards(new AccountStatCards([this](const QString& key) { m_state->selectStatistic(key); }))
    , m_model(new AccountsListModel(this))
{
    setObjectName(QStringLiteral("admin-dashboard"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* headerBar = new QWidget;
    auto* headerLayout = new QVBoxLayout(headerBar);
    headerLayout->setContentsMargins(16, 8, 16, 8);
    headerLayout->addWidget(
        new kit::PageHeader({QStringLiteral("Admin dashboard"), {}, nullptr, m_refresh, new kit::BackButton, {}}));
    column->addWidget(headerBar);
    column->addWidget(m_stack, 1);

    auto* access =
        new AdminLabel(QStringLiteral("Administrator access is required. Sign in with your verified admin account."),
                       TextRole::bodyLarge,
                       AdminLabel::Tone::muted,
                       QStringLiteral("admin-access-required"));
    access->setAlignment(Qt::AlignCenter);
    access->setContentsMargins(24, 24, 24, 24);
    // The stack's order is fixed: this notice is index 0 and the scroll area added later is index
    // 1. refresh() switches between them by number.
    m_stack->addWidget(access);

    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setObjectName(QStringLiteral("admin-dashboard-body"));
    auto* frame = new QWidget;
    auto* frameLayout = new QHBoxLayout(frame);
    // These margins last until the first relayout(), which replaces them with values that suit the
    // width.
    frameLayout->setContentsMargins(28, 28, 28, 28);
    frameLayout->addWidget(m_content, 1);
    m_content->setMaximumWidth(DashboardMaxContentWidth);
    m_scroll->setWidget(frame);
    m_stack->addWidget(m_scroll);

    auto* body = new QVBoxLayout(m_content);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    auto* brand =
        new AdminLabel(QStringLiteral("BREVANTO / ADMINISTRATION"), TextRole::labelSmall, AdminLabel::Tone::muted);
    QFont brandFont = brand->font();
    brandFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.6);
    brand->setFont(brandFont);
    body->addWidget(brand);
    body->addSpacing(16);
    body->addWidget(m_statCards);
    // The slot stays empty until refresh() has a first accounts page and creates the usage
    // insights in it.
    m_insightsSlot = new QVBoxLayout;
    m_insightsSlot->setContentsMargins(0, 16, 0, 28);
    body->addLayout(m_insightsSlot);

    m_accountsHeading = new QWidget;
    m_accountsHeading->setObjectName(QStringLiteral("accounts-heading"));
    auto* heading = new QHBoxLayout(m_accountsHeading);
    heading->setContentsMargins(0, 0, 0, 0);
    heading->addWidget(new AdminLabel(QStringLiteral("Registered users"), TextRole::titleLarge), 1);
    m_exportPage = new AdminTextButton(
        exportPageButtonText(false), QStringLiteral("export-page"), ButtonKind::outline, QStringLiteral("download"));
    connect(m_exportPage, &QAbstractButton::clicked, this, [this] { exportCsv(false); });
    heading->addWidget(m_exportPage);
    body->addWidget(m_accountsHeading);
    body->addSpacing(12);

    buildFilterPanel(body);
    buildList(body);
    // Takes up the spare height, so a short page keeps its content at the top instead of spreading
    // it out.
    body->addStretch(1);

    // The drawer belongs to no layout. It is a direct child of the page that placeDetails()
    // positions over the content.
    m_details = new AccountDetailsPanel(m_seams.copyText, this);
    m_details->hide();
    connect(m_details, &AccountDetailsPanel::closeRequested, this, [this] { m_state->closeDetailsPanel(); });

    auto* refreshAction = new QAction(this);
    refreshAction->setObjectName(QStringLiteral("actionRefreshDashboard"));
    refreshAction->setShortcut(QKeySequence::Refresh);
    // The shortcut works while the focus is in this page or one of its children, and leaves other
    // pages alone.
    refreshAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Going through click() makes the shortcut obey the button: while refresh() has it disabled,
    // click() does nothing.
    connect(refreshAction, &QAction::triggered, m_refresh, &QAbstractButton::click);
    addAction(refreshAction);
    connect(m_refresh, &QAbstractButton::clicked, this, [this] { m_state->loadAdminAccounts(false, true); });

    connect(m_state.get(), &AdminDashboardState::changed, this, &AdminDashboardPage::refresh);
    connect(
        m_state.get(), &AdminDashboardState::scrollToAccountsRequested, this, &AdminDashboardPage::scrollToAccounts);
    connect(m_state.get(), &AdminDashboardState::messageRequested, this, [this](const QString& text) {
        if (m_seams.showMessage) {
            m_seams.showMessage(text);
        }
    });
    // A tick in either list goes to the state first and returns to the model through refresh(), so
    // the selection has a single source.
    connect(m_model, &AccountsListModel::toggled, this, [this](const AdminAccount& account, bool selected) {
        m_state->setAccountSelected(account, selected);
    });
    // The first refresh() gives the still empty labels and buttons a valid look before start().
    // The connections are made earlier so that changes reported during start() are not lost.
    refresh();
    m_state->start();
}

// Defined here, where AdminDashboardState is a complete type, as std::unique_ptr needs that to
// delete it.
AdminDashboardPage::~AdminDashboardPage() = default;

// Stacks three rows in one card: the quick views, the search field with its buttons, and the
// activity and sort boxes. The last two rows are kept as box layouts because relayout() turns
// their direction.
void AdminDashboardPage::buildFilterPanel(QBoxLayout* body)
{
    auto* panel = new QWidget;
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* views = new QWidget;
    auto* flow = new kit::FlowLayout(views, 8, 8);
    for (const FilterChoice& view : quickViewChoices()) {
        // No page has arrived yet, so the text is made without one; refresh() writes it again with
        // the page's data.
        auto* chip =
            new screens::ChoiceChip(quickViewText(view, nullptr), QStringLiteral("Open this view across all accounts"));
        chip->setObjectName(QStringLiteral("admin-view-") + view.value);
        // The lambda outlives the loop, so it keeps its own copy of the value.
        const QString value = view.value;
        connect(chip, &QAbstractButton::clicked, this, [this, value] { m_state->resetAccountFilters(value); });
        flow->addWidget(chip);
        // The chips are kept in the order of quickViewChoices(), because refresh() matches the two
        // by index.
        m_quickViews.append(chip);
    }
    column->addWidget(views);

    m_searchRow = new QWidget;
    m_searchLayout = new QBoxLayout(QBoxLayout::LeftToRight, m_searchRow);
    m_searchLayout->setContentsMargins(0, 0, 0, 0);
    m_searchLayout->setSpacing(12);
    auto* field = new SearchField;
    m_search = field;
    m_search->setObjectName(QStringLiteral("search-users"));
    m_search->setPlaceholderText(QStringLiteral("Name or email"));
    m_search->setMaxLength(254);
    m_search->setAccessibleName(QStringLiteral("Search users"));
    // The line edit's built-in clear button stays off, as SearchField brings its own.
    m_search->setClearButtonEnabled(false);
    m_clearSearch = field->clearButton();
    connect(m_clearSearch, &QAbstractButton::clicked, this, [this] { m_state->clearSearch(); });
    // textEdited is emitted for the user's input but not for setText(), so text written by
    // refresh() does not come back as a new search.
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString& text) { m_state->setSearchText(text); });
    connect(m_search, &QLineEdit::returnPressed, this, [this] { m_state->submitSearch(); });
    m_searchLayout->addWidget(new kit::LabeledField(QStringLiteral("Search users"), m_search), 1);

    auto* buttons = new QWidget;
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(8);
    m_toggleFilters = new AdminTextButton(
        QStringLiteral("Filters"), QStringLiteral("toggle-filters"), ButtonKind::outline, QStringLiteral("tune"));
    connect(m_toggleFilters, &QAbstractButton::clicked, this, [this] { m_state->toggleFiltersExpanded(); });
    m_resetFilters = new AdminTextButton(QStringLiteral("Reset filters"), QStringLiteral("reset-filters"));
    connect(m_resetFilters, &QAbstractButton::clicked, this, [this] { m_state->resetAccountFilters(); });
    buttonRow->addWidget(m_toggleFilters);
    buttonRow->addWidget(m_resetFilters);
    buttonRow->addStretch(1);
    m_searchLayout->addWidget(buttons, 0, Qt::AlignBottom);
    column->addWidget(m_searchRow);

    m_filterFields = new QWidget;
    m_filterFieldsLayout = new QBoxLayout(QBoxLayout::LeftToRight, m_filterFields);
    m_filterFieldsLayout->setContentsMargins(0, 0, 0, 0);
    m_filterFieldsLayout->setSpacing(12);
    m_activity = choiceBox(activityChoices(), QStringLiteral("activity-filter"));
    m_sort = choiceBox(sortChoices(), QStringLiteral("sort-filter"));
    m_activityField = new kit::LabeledField(QStringLiteral("Activity"), m_activity);
    m_sortField = new kit::LabeledField(QStringLiteral("Sort by"), m_sort);
    m_filterFieldsLayout->addWidget(m_activityField);
    m_filterFieldsLayout->addWidget(m_sortField);
    m_filterFieldsLayout->addStretch(1);
    // activated reports a choice by the user, unlike currentIndexChanged, which would also answer
    // to refresh() setting the index.
    connect(m_activity, &QComboBox::activated, this, [this](int index) {
        m_state->setActivityFilter(m_activity->itemData(index).toString());
    });
    connect(m_sort, &QComboBox::activated, this, [this](int index) {
        m_state->setSortOrder(m_sort->itemData(index).toString());
    });
    column->addWidget(m_filterFields);

    // The 16 px on the left and right are the 32 px that relayout() subtracts to get the width of
    // the filter rows; change both together.
    auto* card = new AdminCard(panel, QMargins(16, 16, 16, 16));
    card->setObjectName(QStringLiteral("accounts-filters"));
    body->addWidget(card);
    body->addSpacing(12);
}

// Creates the parts of the accounts area from top to bottom, including those that exclude one
// another, such as the table, the cards and the empty notice. They all stay in the layout, and
// refresh() decides which are visible.
void AdminDashboardPage::buildList(QBoxLayout* body)
{
    m_progress = new QProgressBar;
    m_progress->setObjectName(QStringLiteral("accounts-progress"));
    // Equal limits turn the bar into a busy indicator, as the length of a load is not known.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(2);
    body->addWidget(m_progress);

    auto* errorBody = new QWidget;
    auto* errorColumn = new QVBoxLayout(errorBody);
    errorColumn->setContentsMargins(0, 0, 0, 0);
    errorColumn->setSpacing(4);
    m_errorText =
        new AdminLabel({}, TextRole::bodyMedium, AdminLabel::Tone::normal, QStringLiteral("accounts-error-text"));
    m_errorHint =
        new AdminLabel(QStringLiteral("The last successful results remain shown. Refresh them before exporting."),
                       TextRole::bodySmall,
                       AdminLabel::Tone::muted,
                       QStringLiteral("accounts-error-hint"));
    m_tryAgain = new AdminTextButton(QStringLiteral("Try again"), QStringLiteral("accounts-try-again"));
    connect(m_tryAgain, &QAbstractButton::clicked, this, [this] { m_state->loadAdminAccounts(); });
    errorColumn->addWidget(m_errorText);
    errorColumn->addWidget(m_errorHint);
    errorColumn->addWidget(m_tryAgain, 0, Qt::AlignLeft);
    m_error = new AdminNotice(QStringLiteral("error"), errorBody);
    m_error->setObjectName(QStringLiteral("accounts-error"));
    body->addWidget(wrapped(m_error, QMargins(0, 12, 0, 0)));

    auto* selectionBody = new QWidget;
    auto* selectionRow = new kit::FlowLayout(selectionBody, 12, 8);
    m_selectionCount =
        new AdminLabel({}, TextRole::bodyMedium, AdminLabel::Tone::normal, QStringLiteral("selection-count"));
    m_selectionCount->setCustomFont(theme::themeOf().textStyle(TextRole::bodyMedium).size, 600);
    m_selectionCount->setWordWrap(false);
    m_exportSelected = new AdminTextButton(QStringLiteral("Export selected"),
                                           QStringLiteral("export-selected"),
                                           ButtonKind::outline,
                                           QStringLiteral("download"));
    connect(m_exportSelected, &QAbstractButton::clicked, this, [this] { exportCsv(true); });
    m_clearSelection = new AdminTextButton(QStringLiteral("Clear selection"), QStringLiteral("clear-selection"));
    connect(m_clearSelection, &QAbstractButton::clicked, this, [this] { m_state->clearSelection(); });
    selectionRow->addWidget(m_selectionCount);
    selectionRow->addWidget(m_exportSelected);
    selectionRow->addWidget(m_clearSelection);
    m_selectionBar = new AdminNotice(QStringLiteral("info"), selectionBody);
    m_selectionBar->setObjectName(QStringLiteral("selection-bar"));
    body->addWidget(wrapped(m_selectionBar, QMargins(0, 12, 0, 0)));
    body->addSpacing(12);

    // The table and the cards share one model, so rows and ticks stay the same when the width
    // switches between them.
    m_table = new AccountsTable(m_model);
    m_tableCard = new AdminCard(m_table, QMargins(6, 6, 6, 6));
    m_tableCard->setObjectName(QStringLiteral("accounts-list-card"));
    // The list reports a row number, which is turned into an account at once, while the model
    // still holds the rows that were shown.
    connect(m_table, &AccountsTable::openRequested, this, [this](int row) {
        m_state->openAccountDetails(m_model->account(row));
    });
    connect(m_table, &AccountsTable::selectAllRequested, this, [this](bool checked) { m_state->selectAll(checked); });
    body->addWidget(m_tableCard);
    m_cards = new AccountCardList(m_model);
    connect(m_cards, &AccountCardList::openRequested, this, [this](int row) {
        m_state->openAccountDetails(m_model->account(row));
    });
    body->addWidget(m_cards);

    auto* emptyBody = new QWidget;
    auto* emptyColumn = new QVBoxLayout(emptyBody);
    emptyColumn->setContentsMargins(0, 12, 0, 12);
    emptyColumn->setSpacing(8);
    auto* icon = new QLabel;
    // A pixmap has its colour fixed when it is made, so it is produced inside the theme callback
    // rather than set once.
    theme::followTheme(icon, [icon] {
        icon->setPixmap(kit::iconPixmap(QStringLiteral("person_search"), theme::themeOf().colors.mutedForeground, 32));
    });
    icon->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(icon);
    m_emptyTitle =
        new AdminLabel({}, TextRole::titleMedium, AdminLabel::Tone::normal, QStringLiteral("accounts-empty-title"));
    m_emptyTitle->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(m_emptyTitle);
    auto* hint = new AdminLabel(
        QStringLiteral("Try a different name, email or account status."), TextRole::bodySmall, AdminLabel::Tone::muted);
    hint->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(hint);
    m_emptyReset = new AdminTextButton(QStringLiteral("Reset filters"), QStringLiteral("empty-reset-filters"));
    connect(m_emptyReset, &QAbstractButton::clicked, this, [this] { m_state->resetAccountFilters(); });
    emptyColumn->addWidget(m_emptyReset, 0, Qt::AlignHCenter);
    m_empty = new AdminCard(emptyBody);
    m_empty->setObjectName(QStringLiteral("accounts-empty"));
    body->addWidget(m_empty);

    m_loadingText = new AdminLabel(QStringLiteral("Loading accounts\u2026"),
                                   TextRole::bodyMedium,
                                   AdminLabel::Tone::muted,
                                   QStringLiteral("accounts-loading"));
    m_loadingText->setAlignment(Qt::AlignCenter);
    m_loadingText->setContentsMargins(24, 24, 24, 24);
    body->addWidget(m_loadingText);

    m_footer = new QWidget;
    auto* footer = new QHBoxLayout(m_footer);
    footer->setContentsMargins(0, 12, 0, 0);
    footer->setSpacing(8);
    m_range = new AdminLabel({}, TextRole::bodySmall, AdminLabel::Tone::muted, QStringLiteral("accounts-range"));
    m_range->setWordWrap(false);
    // The stretch lets the range text take the free width and pushes the page buttons to the end
    // of the row.
    footer->addWidget(m_range, 1);
    m_selectPage = new AdminTextButton(QStringLiteral("Select page"), QStringLiteral("select-page"));
    connect(m_selectPage, &QAbstractButton::clicked, this, [this] { m_state->selectPage(); });
    m_previous = new AdminIconButton(
        QStringLiteral("chevron_left"), QStringLiteral("Previous page"), QStringLiteral("previous-page"));
    connect(m_previous, &QAbstractButton::clicked, this, [this] { m_state->previousPage(); });
    m_next =
        new AdminIconButton(QStringLiteral("chevron_right"), QStringLiteral("Next page"), QStringLiteral("next-page"));
    connect(m_next, &QAbstractButton::clicked, this, [this] { m_state->nextPage(); });
    footer->addWidget(m_selectPage);
    footer->addWidget(m_previous);
    footer->addWidget(m_next);
    body->addWidget(m_footer);
    m_updated = new AdminLabel({}, TextRole::bodySmall, AdminLabel::Tone::muted, QStringLiteral("accounts-updated"));
    body->addSpacing(8);
    body->addWidget(m_updated);
}

// Brings the widgets in line with the state without looking at what changed, so it may run at any
// time and repeatedly. Nothing here should report back to the state: widgets that would signal a
// programmatic change are blocked while they are set.
void AdminDashboardPage::refresh()
{
    const AdminDashboardState& s = *m_state;
    const bool admin = s.isAdministrator();
    // Most actions are offered only while the state is idle, so that a second one cannot start
    // during a load or an export.
    const bool idle = s.isIdle();
    const bool clean = !s.errorText().has_value();
    const std::optional<AdminAccountsPage>& page = s.accountsPage();

    m_refresh->setEnabled(idle && admin);
    m_stack->setCurrentIndex(admin ? 1 : 0);

    m_statCards->setVisible(page.has_value());
    if (page) {
        m_statCards->setSummary(page->summary);
        m_statCards->setEnabled(idle);
        // The usage insights appear with the first accepted page and stay while pages follow.
        if (!m_insights) {
            m_insights = new UsageInsightsSection(m_tracker, m_seams);
            m_insightsSlot->addWidget(m_insights);
        }
    } else if (m_insights) {
        // The page is emptied only when access is lost: the report of the old access goes with
        // it, so regained access starts afresh (30 days, a new request) instead of showing it.
        // Later, not now: the loss may be reported from inside the report's own load.
        m_insights->hide();
        // The old section leaves the page at once although its deletion waits for the event loop.
        // Clearing the pointer is what lets the next accepted page create a new one.
        m_insights->setParent(nullptr);
        m_insights->deleteLater();
        m_insights = nullptr;
    }

    m_exportPage->setText(exportPageButtonText(s.isExporting()));
    m_exportPage->setEnabled(s.canExportPage());

    for (int i = 0; i < m_quickViews.size(); ++i) {
        const FilterChoice& view = quickViewChoices()[i];
        m_quickViews[i]->setText(quickViewText(view, page ? &*page : nullptr));
        m_quickViews[i]->setAccessibleName(m_quickViews[i]->text());
        m_quickViews[i]->setChecked(s.quickView() == view.value);
        m_quickViews[i]->setEnabled(idle);
        // The text may have become longer or shorter, so the flow layout must ask for the chip's
        // size again.
        m_quickViews[i]->updateGeometry();
    }
    // Written only when it differs, as setText() moves the cursor to the end. Someone correcting a
    // letter in the middle of a name would otherwise lose their place at each refresh.
    if (m_search->text() != s.searchText()) {
        const QSignalBlocker blocker(m_search);
        m_search->setText(s.searchText());
    }
    // Unlike the other filters, the search stays usable during a load, so typing is not
    // interrupted by the results of an earlier search; only an export locks it.
    m_search->setEnabled(!s.isExporting());
    m_clearSearch->setVisible(!s.searchText().isEmpty());
    m_clearSearch->setEnabled(!s.isExporting());
    m_toggleFilters->setText(filtersButtonText(s.activityFilter(), s.sortOrder()));
    static_cast<AdminTextButton*>(m_toggleFilters)
        ->setIconName(s.filtersExpanded() ? QStringLiteral("keyboard_arrow_up") : QStringLiteral("tune"));
    // Offered only when there is something to reset.
    m_resetFilters->setVisible(s.accountFiltersActive());
    m_resetFilters->setEnabled(idle);
    m_filterFields->setVisible(s.filtersExpanded());
    {
        // The blockers last until the end of this block and keep both boxes silent while they
        // follow the state.
        const QSignalBlocker activity(m_activity);
        const QSignalBlocker sort(m_sort);
        // findData() gives -1 for a value that is not in the list, and the box then shows no
        // entry.
        m_activity->setCurrentIndex(m_activity->findData(s.activityFilter()));
        m_sort->setCurrentIndex(m_sort->findData(s.sortOrder()));
    }
    m_activity->setEnabled(idle);
    m_sort->setEnabled(idle);

    // The bar already runs while a typed search waits to be sent, so the user sees that the
    // results are about to change.
    m_progress->setVisible(s.isLoading() || s.isSearchPending());
    // Shows or hides the wrapper, which takes the 12 px gap above the notice with it.
    m_error->parentWidget()->setVisible(s.errorText().has_value());
    m_errorText->setText(s.errorText().value_or(QString()));
    // The hint speaks of results that remain shown, which holds only if a page was loaded before
    // the error.
    m_errorHint->setVisible(page.has_value());
    m_tryAgain->setEnabled(!s.isLoading());

    m_selectionBar->parentWidget()->setVisible(!s.selectedEmails().isEmpty());
    m_selectionCount->setText(selectionCountText(s.selectedEmails().size()));
    // After a failed load the shown results may be out of date, so exporting waits for a
    // successful one, as the error hint says.
    m_exportSelected->setEnabled(idle && clean);
    m_clearSelection->setEnabled(idle);

    const bool hasAccounts = page && !page->users.isEmpty();
    // Without a page the model is emptied, so no accounts stay behind in the lists when access is
    // lost.
    m_model->setAccounts(page ? page->users : QList<AdminAccount>(), s.selectedEmails(), s.isInteractive());
    // At most one of the two lists is visible; m_wideList comes from relayout().
    m_tableCard->setVisible(hasAccounts && m_wideList);
    m_cards->setVisible(hasAccounts && !m_wideList);
    // The number of rows may have changed, so the layout has to ask both lists for their size
    // again.
    m_table->updateGeometry();
    m_cards->updateGeometry();
    // The empty notice needs a loaded page without users, while the loading text needs that there
    // is no page yet, so the two never appear together.
    m_empty->setVisible(page && page->users.isEmpty());
    if (page) {
        m_emptyTitle->setText(emptyAccountsTitle(*page));
    }
    m_emptyReset->setVisible(s.accountFiltersActive());
    m_emptyReset->setEnabled(idle);
    m_loadingText->setVisible(!page && s.isLoading());

    m_footer->setVisible(page.has_value());
    m_updated->setVisible(page.has_value());
    if (page) {
        m_range->setText(accountsRangeText(*page, s.shownOffset()));
        m_updated->setText(accountsUpdatedText(*page));
    }
    m_selectPage->setEnabled(s.canSelectPage());
    m_previous->setEnabled(s.canGoToPreviousPage());
    m_next->setEnabled(s.canGoToNextPage());

    // The account is filled in before the drawer is shown, so it does not open with the previous
    // account. This also updates an open drawer after a reload.
    if (s.detailsAccount() && admin) {
        m_details->setAccount(*s.detailsAccount());
    }
    // Losing administrator access closes the drawer even if the state still holds an account.
    const bool showDetails = s.isDetailsPanelOpen() && s.detailsAccount() && admin;
    if (showDetails != m_details->isVisible()) {
        // The keyboard follows the drawer in and, when it closes, goes back to the list.
        const bool focusInside = m_details->isAncestorOf(QApplication::focusWidget());
        m_details->setVisible(showDetails);
        if (showDetails) {
            // The drawer is placed on opening and raised above the page's other widgets, which it
            // overlaps.
            placeDetails();
            m_details->raise();
            if (auto* close = m_details->findChild<QWidget*>(QStringLiteral("close-details"))) {
                // The close button takes the focus, so the drawer can be left again from the
                // keyboard straight away.
                close->setFocus(Qt::OtherFocusReason);
            }
        } else if (focusInside) {
            (m_wideList ? static_cast<QWidget*>(m_table) : static_cast<QWidget*>(m_cards))
                ->setFocus(Qt::OtherFocusReason);
        }
    }
}

// The drawer has no layout to move it, so it is placed again whenever the page changes size.
void AdminDashboardPage::resizeEvent(QResizeEvent* event)
{
    kit::PageFrame::resizeEvent(event);
    relayout();
    placeDetails();
}

// Measures again on showing, as the width seen before that need not be the final one.
void AdminDashboardPage::showEvent(QShowEvent* event)
{
    kit::PageFrame::showEvent(event);
    relayout();
}

void AdminDashboardPage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), theme::themeOf().colors.background);
}

// Derives margins, row directions and the form of the accounts list from the viewport's width. The
// viewport is measured rather than the page, so the width of a visible scroll bar is already taken
// off.
void AdminDashboardPage::relayout()
{
    const int available = m_scroll->viewport()->width();
    const int margin = dashboardMargin(available);
    // If the margin were 28 and the largest width 1200, a viewport of 1600 would give a content
    // width of 1200 and side margins of (1600 - 1200) / 2 = 200; one of 800 would give 744 and
    // side margins of 28.
    const int contentWidth = std::min(DashboardMaxContentWidth, available - 2 * margin);
    // The content is centred once the page is wider than its largest width.
    const int side = std::max(margin, (available - contentWidth) / 2);
    m_scroll->widget()->layout()->setContentsMargins(side, margin, side, margin);
    const bool wide = accountsListIsWide(contentWidth);
    // The filter rows lie inside a card with 16 px of padding on both sides.
    const int panelWidth = contentWidth - 32;
    m_searchLayout->setDirection(filterRowIsWide(panelWidth) ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    const bool sideBySide = filterFieldsSideBySide(panelWidth);
    m_filterFieldsLayout->setDirection(sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    for (QWidget* field : {m_activityField, m_sortField}) {
        if (sideBySide) {
            field->setFixedWidth(filterFieldWidth(panelWidth));
        } else {
            // setFixedWidth() sets the minimum and the maximum, so both must be undone before a
            // field can fill the narrow, stacked arrangement.
            field->setMinimumWidth(0);
            field->setMaximumWidth(QWIDGETSIZE_MAX);
        }
    }
    // The new form is stored first because refresh() reads it to choose the list. refresh() does
    // not call relayout(), so this cannot loop, and the check spares a full refresh for each pixel
    // of a resize.
    if (wide != m_wideList) {
        m_wideList = wide;
        refresh();
    }
}

// The drawer covers the full height at the trailing edge. A drawer 400 px wide in a page of 1000
// starts at x = 600, or at 0 when the layout runs from right to left.
void AdminDashboardPage::placeDetails()
{
    const int width = detailsPanelWidth(this->width());
    const int x = layoutDirection() == Qt::RightToLeft ? 0 : this->width() - width;
    m_details->setGeometry(x, 0, width, height());
}

void AdminDashboardPage::scrollToAccounts()
{
    // Nothing is scrolled while the heading is not on screen, for instance when the access notice
    // is shown instead.
    if (!m_accountsHeading->isVisible()) {
        return;
    }
    // The position is taken within the scrolled widget, so it does not depend on the current
    // scroll offset. A heading at y = 900 gives 892, which leaves 8 px above it, or 700 if the bar
    // ends there.
    const int target = std::min(m_scroll->verticalScrollBar()->maximum(),
                                m_accountsHeading->mapTo(m_scroll->widget(), QPoint(0, 0)).y() - 8);
    // Without a reduceMotion seam the scrolling is animated.
    const bool reduce = m_seams.reduceMotion && m_seams.reduceMotion();
    if (reduce) {
        m_scroll->verticalScrollBar()->setValue(target);
        return;
    }
    // No start value is set, so the movement begins at the bar's current position. The animation
    // deletes itself when it stops, and the page as its parent deletes it if it goes first.
    auto* animation = new QPropertyAnimation(m_scroll->verticalScrollBar(), "value", this);
    animation->setDuration(180);
    animation->setEndValue(target);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void AdminDashboardPage::exportCsv(bool selectedOnly)
{
    // Without a dialogs seam the export buttons do nothing, since the state needs the dialogs by
    // reference.
    if (!m_seams.dialogs) {
        return;
    }
    m_state->exportAccountsCsv(*m_seams.dialogs, selectedOnly);
}

} // namespace bv::admin
