/*
 * Builds a column of widgets once and from then on mirrors the state of one FideSearchController
 * in it. Edits, clicks and picks become calls on the controller; its changed signal runs refresh,
 * which writes texts, visibility and enabled states from the controller's getters. The widgets
 * decide nothing about the search themselves. The panel remembers what it last showed (records,
 * saved IDs, sort, picker generation) so that a refresh rebuilds those parts only when they
 * differ. A chosen row leaves the panel through the choose callback.
 */
#include "screens/fide/fide_search_panel.h"

#include "players/fide/fide_directory_client.h"
#include "players/fide/fide_search_controller.h"
#include "players/fide/offline_fide_list_controller.h"
#include "screens/common/federation_picker.h"
#include "screens/fide/fide_result_list.h"
#include "screens/fide/fide_views.h"
#include "screens/fide/offline_list_button.h"
#include "shell/kit/fields.h"
#include "shell/kit/flow_layout.h"
#include "shell/kit/icons.h"
#include "shell/kit/player_list_controls.h"
#include "shell/kit/themed_look.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace bv::players::fide {

namespace {

// Panel width from which the two fields share a row: at 700 they stand side by side, at 699 they
// stack.
constexpr int WideFieldsWidth = 700;

} // namespace

// The controller is made first and takes over initialQuery and savedFideIds, so the query field
// below reads its text back from the controller. The widgets must all exist before the connections
// and the first refresh, because refresh touches nearly every one of them without a null check.
FideSearchPanel::FideSearchPanel(FideDirectoryClient& client,
                                 ChooseCallback choose,
                                 QString initialQuery,
                                 QSet<QString> savedFideIds,
                                 std::unique_ptr<SearchTimer> timer,
                                 QWidget* parent)
    : QWidget(parent)
    , m_controller(std::make_unique<FideSearchController>(
          client, std::move(initialQuery), std::move(savedFideIds), std::move(timer)))
    , m_choose(std::move(choose))
{
    setObjectName(QStringLiteral("fideSearchPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    // 1. The query and the federation filter.
    m_query = new QLineEdit(m_controller->query());
    m_query->setObjectName(QStringLiteral("fideSearchField"));
    m_query->setPlaceholderText(QStringLiteral("Search the FIDE database"));
    // The line edit cuts typed or pasted text at the limit itself, so the controller is not handed
    // a longer query from the field.
    m_query->setMaxLength(FideSearchController::MaximumQueryLength);
    m_query->setAccessibleName(QStringLiteral("Name or FIDE ID"));
    // The object name has to be set by now: the clear button's name is built from it, giving
    // "fideSearchFieldClear".
    m_clearQuery = decorateSearchField(m_query);
    m_queryField = new kit::LabeledField(QStringLiteral("Name or FIDE ID"), m_query);
    // The filter reports the code once the text names a federation ("" once it is emptied).
    FideSearchController* controller = m_controller.get();
    screens::FederationPicker::Options federation;
    federation.key = QStringLiteral("fideFederationField");
    // A code the controller already holds goes no further. After the filters are cleared, for
    // instance, the controller holds "", so a "" reported by the picker would not count as a new
    // choice.
    federation.onChanged = [controller](const QString& code) {
        if (code != controller->federation()) {
            controller->onFederationChosen(code);
        }
    };
    m_federation = new screens::FederationPicker(federation);
    m_federation->setObjectName(QStringLiteral("fideFederationFilter"));
    m_fields = new QGridLayout;
    m_fields->setHorizontalSpacing(16);
    m_fields->setVerticalSpacing(12);
    column->addLayout(m_fields);
    // Needs the grid and both fields. The width is still provisional here; resizeEvent corrects
    // the arrangement once the panel gets its real size.
    arrangeFields();

    // 2. Source, offline list, sort and "Clear filters".
    auto* tools = new QWidget;
    tools->setObjectName(QStringLiteral("fideSearchTools"));
    auto* flow = new kit::FlowLayout(tools, 12, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    m_source = new ThemedText(QString(), theme::TextRole::bodySmall, TextTone::muted, QStringLiteral("fideSourceText"));
    // ThemedText wraps by default; here and in the page text wrapping is turned off to keep the
    // short text on one line.
    m_source->setWordWrap(false);
    m_source->setMinimumHeight(36);
    flow->addWidget(m_source);
    m_offlineButton = new OfflineListButton(client.offlineList());
    flow->addWidget(m_offlineButton);
    // The sort control is replaced whenever the sort changes. The holder stays in the flow, so
    // each new control appears in the same place between the offline button and "Clear filters".
    m_sortHolder = new QWidget;
    auto* sortRow = new QHBoxLayout(m_sortHolder);
    sortRow->setContentsMargins(0, 0, 0, 0);
    flow->addWidget(m_sortHolder);
    m_clearFilters = fideTextButton(
        QStringLiteral("Clear filters"), QStringLiteral("clearFideFiltersButton"), QStringLiteral("ghost"));
    kit::setThemedIcon(m_clearFilters, QStringLiteral("filter_alt_off"), &theme::WorkspaceColors::primary, 18);
    flow->addWidget(m_clearFilters);
    column->addWidget(tools);

    // 3. The busy strip, 8 high whether or not the bar shows.
    auto* strip = new QWidget;
    strip->setFixedHeight(8);
    auto* stripRow = new QVBoxLayout(strip);
    // 2 above, the bar's 4 and 2 below fill the strip's 8. The strip stays when the bar is hidden,
    // so the rows beneath do not jump when a search starts or ends.
    stripRow->setContentsMargins(0, 2, 0, 2);
    m_busy = new QProgressBar;
    m_busy->setObjectName(QStringLiteral("fideSearchBusy"));
    // An empty range makes Qt draw a moving bar without a percentage.
    m_busy->setRange(0, 0);
    m_busy->setTextVisible(false);
    m_busy->setFixedHeight(4);
    stripRow->addWidget(m_busy);
    column->addWidget(strip);

    // 4. The error and "Retry".
    m_errorRow = new QWidget;
    auto* errorRow = new QHBoxLayout(m_errorRow);
    errorRow->setContentsMargins(0, 0, 0, 0);
    m_error =
        new ThemedText(QString(), theme::TextRole::bodyMedium, TextTone::error, QStringLiteral("fideSearchError"));
    m_retry =
        fideTextButton(QStringLiteral("Retry"), QStringLiteral("fideSearchRetryButton"), QStringLiteral("outline"));
    errorRow->addWidget(m_error, 1);
    // Keeps "Retry" beside the first line when a long error wraps.
    errorRow->addWidget(m_retry, 0, Qt::AlignTop);
    column->addWidget(m_errorRow);

    // 5. The page.
    m_showing =
        new ThemedText(QString(), theme::TextRole::bodySmall, TextTone::muted, QStringLiteral("fideShowingText"));
    column->addWidget(m_showing);
    m_columns = new kit::RatingColumnsHeader;
    column->addWidget(m_columns);

    m_empty = new QWidget;
    m_empty->setObjectName(QStringLiteral("fideEmptyState"));
    auto* emptyColumn = new QVBoxLayout(m_empty);
    emptyColumn->setContentsMargins(16, 32, 16, 32);
    emptyColumn->setSpacing(0);
    auto* emptyIcon = new QLabel;
    // The colour is painted into the pixmap, so a change of theme needs a newly drawn one.
    theme::followTheme(emptyIcon, [emptyIcon] {
        emptyIcon->setPixmap(
            kit::iconPixmap(QStringLiteral("person_search"), theme::themeOf().colors.mutedForeground, 28));
    });
    emptyIcon->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(emptyIcon);
    emptyColumn->addSpacing(12);
    m_emptyTitle =
        new ThemedText(QString(), theme::TextRole::titleMedium, TextTone::normal, QStringLiteral("fideEmptyTitle"));
    m_emptyTitle->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(m_emptyTitle);
    emptyColumn->addSpacing(6);
    m_emptyText =
        new ThemedText(QString(), theme::TextRole::bodySmall, TextTone::muted, QStringLiteral("fideEmptyText"));
    m_emptyText->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(m_emptyText);
    emptyColumn->addSpacing(12);
    m_emptyClear = fideTextButton(
        QStringLiteral("Clear filters"), QStringLiteral("fideEmptyClearFiltersButton"), QStringLiteral("outline"));
    emptyColumn->addWidget(m_emptyClear, 0, Qt::AlignHCenter);
    column->addWidget(m_empty);

    m_list = new FideResultList;
    column->addWidget(m_list);

    m_paging = new QWidget;
    m_paging->setObjectName(QStringLiteral("fidePaging"));
    auto* pagingRow = new QHBoxLayout(m_paging);
    pagingRow->setContentsMargins(0, 0, 0, 0);
    pagingRow->setSpacing(12);
    m_previous =
        fideTextButton(QStringLiteral("Previous"), QStringLiteral("fidePreviousPageButton"), QStringLiteral("outline"));
    m_pageText =
        new ThemedText(QString(), theme::TextRole::bodyMedium, TextTone::normal, QStringLiteral("fidePageText"));
    m_pageText->setWordWrap(false);
    m_next = fideTextButton(QStringLiteral("Next"), QStringLiteral("fideNextPageButton"), QStringLiteral("outline"));
    pagingRow->addStretch(1);
    pagingRow->addWidget(m_previous);
    pagingRow->addWidget(m_pageText);
    pagingRow->addWidget(m_next);
    pagingRow->addStretch(1);
    column->addWidget(m_paging);

    m_status = new FideListStatusLine;
    column->addWidget(m_status);
    column->addStretch(1);

    // The lambdas below capture the controller object that c refers to, not the local name, so
    // they stay valid after the constructor returns.
    FideSearchController& c = *m_controller;
    // textEdited comes from typing and from the field's clear button, which emits it by hand.
    connect(m_query, &QLineEdit::textEdited, this, [&c](const QString& text) { c.onQueryTextChanged(text); });
    connect(m_query, &QLineEdit::returnPressed, this, [&c] { c.onQuerySubmitted(); });
    auto clearFilters = [&c] {
        c.onClearFilters();
    };
    connect(m_clearFilters, &QPushButton::clicked, this, clearFilters);
    connect(m_emptyClear, &QPushButton::clicked, this, clearFilters);
    connect(m_retry, &QPushButton::clicked, this, [&c] { c.onRetry(); });
    connect(m_previous, &QPushButton::clicked, this, [&c] { c.onPreviousPage(); });
    connect(m_next, &QPushButton::clicked, this, [&c] { c.onNextPage(); });
    // Rows can be visible while the controller has them disabled, so its state is asked again at
    // the moment of choosing. An empty callback is accepted and makes choosing a row do nothing.
    connect(m_list, &FideResultList::chosen, this, [this](const FidePlayerRecord& record) {
        if (m_controller->areRowsEnabled() && m_choose) {
            m_choose(record);
        }
    });
    connect(m_controller.get(), &FideSearchController::changed, this, &FideSearchPanel::refresh);
    // Taken over before the first refresh, which would otherwise treat a generation other than 0
    // as a request to restart the new picker.
    m_pickerGeneration = c.pickerGeneration();
    // Paints the starting state first. show() comes last, when changed is already connected, so
    // whatever it changes reaches the widgets.
    refresh();
    c.show();
}

FideSearchPanel::~FideSearchPanel()
{
    // Runs while the controller, the members and the child widgets still exist, so a changed
    // signal raised by hide() would still find everything refresh uses.
    m_controller->hide();
}

// Can be called at any time and any number of times: it derives everything from the controller's
// present state and does not depend on what changed.
void FideSearchPanel::refresh()
{
    const FideSearchController& c = *m_controller;
    if (m_query->text() != c.query()) {
        // setText tells textChanged (the clear button follows it), not textEdited, so the
        // controller hears nothing back.
        m_query->setText(c.query());
    }
    // A counter is compared and not the federation code, because a half-typed name may have no
    // code yet: clearing then leaves the code as it was, but the text still has to go. The new
    // value is stored before the restart, so a refresh nested in it would not restart the picker
    // again.
    if (c.pickerGeneration() != m_pickerGeneration) {
        m_pickerGeneration = c.pickerGeneration();
        m_federation->restart(QString());
    }
    m_source->setText(c.sourceText());
    rebuildSortControl();
    m_clearFilters->setVisible(c.isFiltered());
    m_busy->setVisible(c.isLoading());

    m_errorRow->setVisible(c.errorText().has_value());
    m_error->setText(c.errorText().value_or(QString()));

    const std::optional<FideSearchPage>& page = c.page();
    // False both without a page and for a page without players; the heading, the column header and
    // the list then hide together.
    const bool hasRows = page && !page->players.isEmpty();
    m_showing->setVisible(hasRows);
    m_showing->setText(c.showingText());
    m_columns->setVisible(hasRows);
    const std::optional<FideSearchEmptyState> empty = c.emptyState();
    m_empty->setVisible(empty.has_value());
    if (empty) {
        m_emptyTitle->setText(empty->title);
        m_emptyText->setText(empty->text);
        m_emptyClear->setVisible(c.isFiltered());
    }
    // Only a new page or a new set of saved players resets the rows (keeping hover and focus
    // across the panel's other changes).
    std::vector<core::Json> shown;
    // Whole JSON records are compared, not just IDs, so a changed rating or title of the same
    // player also counts as new rows. No page and an empty page both give an empty vector.
    if (page) {
        for (const FidePlayerRecord& record : page->players) {
            shown.push_back(record.json);
        }
    }
    if (shown != m_shownRecords || c.savedFideIds() != m_shownSaved) {
        m_shownRecords = std::move(shown);
        m_shownSaved = c.savedFideIds();
        m_list->setRecords(page ? page->players : QList<FidePlayerRecord>(), c.savedFideIds());
    }
    m_list->setVisible(hasRows);
    m_list->setEnabled(c.areRowsEnabled());
    m_paging->setVisible(c.isPagingVisible());
    m_previous->setEnabled(c.isPreviousEnabled());
    m_next->setEnabled(c.isNextEnabled());
    m_pageText->setText(c.pageText());
    const QString status = c.statusLineText();
    m_status->setVisible(!status.isEmpty());
    m_status->setText(status);
}

// The control gets its sort and direction in its constructor, so a change of either means a new
// control. The first call builds one whatever the remembered values are, because m_sort is still
// null.
void FideSearchPanel::rebuildSortControl()
{
    const FideSearchController& c = *m_controller;
    if (m_sort != nullptr && m_sortShown == int(c.sort()) && m_descendingShown == c.isDescending()) {
        return;
    }
    m_sortShown = int(c.sort());
    m_descendingShown = c.isDescending();
    if (m_sort != nullptr) {
        // The old control may be the one whose menu or button is reporting right now.
        m_sort->hide();
        // Being hidden, the old control takes no room in the row while it waits for the event loop
        // to delete it.
        m_sort->deleteLater();
    }
    FideSearchController* controller = m_controller.get();
    m_sort = new kit::PlayerSortControl(
        c.sort(),
        c.isDescending(),
        [controller](core::PlayerLibrarySort sort) { controller->onSortChosen(sort); },
        [controller] { controller->onDirectionToggled(); },
        m_sortHolder);
    m_sortHolder->layout()->addWidget(m_sort);
}

void FideSearchPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Acts only when the width crosses the limit: 1000 to 800 changes nothing, 700 to 699 stacks
    // the fields.
    if ((width() >= WideFieldsWidth) != m_wideFields) {
        arrangeFields();
    }
}

void FideSearchPanel::arrangeFields()
{
    m_wideFields = width() >= WideFieldsWidth;
    // Taking a widget out of the grid neither hides nor deletes it. On the first call neither
    // field is in the grid yet and both removals do nothing.
    m_fields->removeWidget(m_queryField);
    m_fields->removeWidget(m_federation);
    if (m_wideFields) {
        m_fields->addWidget(m_queryField, 0, 0);
        m_fields->addWidget(m_federation, 0, 1);
        m_fields->setColumnStretch(0, 2);
        m_fields->setColumnStretch(1, 1);
    } else {
        m_fields->addWidget(m_queryField, 0, 0);
        m_fields->addWidget(m_federation, 1, 0);
        m_fields->setColumnStretch(0, 1);
        // Resets the stretch of the wide arrangement; otherwise the now empty second column would
        // go on claiming a share of the width.
        m_fields->setColumnStretch(1, 0);
    }
}

} // namespace bv::players::fide
