#pragma once

#include "core/directory_player.h"
#include "players/fide/fide_records.h"
#include "players/fide/search_timer.h"

#include <QMetaObject>
#include <QObject>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

namespace bv::players::fide {

class FideDirectoryClient;

// The empty-result panel of a search.
struct FideSearchEmptyState
{
    QString title;
    QString text;
};

// The state of the FIDE search panel: search as the user types after a 350 ms pause, answers of
// older requests dropped, pages of 50, retry from the failed offset, and a new search from the first
// page when the signed-in account or the downloaded list changes. The panel's view reads it and
// calls one handler per user action; changed() follows every change. A plain object on the UI thread:
// the view creates it when the panel is shown and calls hide() (or destroys it) when the panel goes.
class FideSearchController final : public QObject
{
    Q_OBJECT

public:
    static constexpr int PageSize = 50;
    static constexpr int MaximumQueryLength = 100;
    static constexpr std::chrono::milliseconds Debounce{350};

    FideSearchController(FideDirectoryClient& client,
                         QString initialQuery = {},
                         QSet<QString> savedFideIds = {},
                         std::unique_ptr<SearchTimer> timer = nullptr,
                         QObject* parent = nullptr);
    ~FideSearchController() override;

    // The panel is shown: listens to the session and the downloaded list, refreshes the list's
    // status and searches the first page (also for an empty query).
    void show();
    // The panel is gone: stops listening and cancels the pending search; later answers are dropped.
    void hide();
    bool isShown() const { return m_shown; }

    // The view's handlers.
    void onQueryTextChanged(const QString& text);
    void onQuerySubmitted();
    void onClearText();
    void onClearFilters();
    void onFederationChosen(const QString& code);
    void onSortChosen(core::PlayerLibrarySort sort);
    void onDirectionToggled();
    void onNextPage();
    void onPreviousPage();
    void onRetry();

    // The search itself, at the given offset or the current one.
    void runFideSearch(std::optional<int> offset = std::nullopt);
    // Clears the shown page and searches again after the typing pause.
    void debounceFideSearch();

    const QString& query() const { return m_query; }
    const QString& federation() const { return m_federation; }
    core::PlayerLibrarySort sort() const { return m_sort; }
    bool isDescending() const { return m_descending; }
    int requestCounter() const { return m_requestCounter; }
    int offset() const { return m_offset; }
    int pickerGeneration() const { return m_pickerGeneration; }
    bool isLoading() const { return m_loading; }
    const std::optional<QString>& errorText() const { return m_error; }
    const std::optional<int>& failedOffset() const { return m_failedOffset; }
    const std::optional<FideSearchPage>& page() const { return m_page; }
    const QSet<QString>& savedFideIds() const { return m_saved; }
    bool isSaved(const QString& fideId) const { return m_saved.contains(fideId); }
    void setSavedFideIds(QSet<QString> ids);

    // What the view derives.
    // A query (as typed, spaces included) or a federation narrows the list.
    bool isFiltered() const;
    // "Showing 51–100" (digits grouped), with " · Filtered results" when filtered; empty without rows.
    QString showingText() const;
    bool isPreviousEnabled() const;
    bool isNextEnabled() const;
    bool isPagingVisible() const;
    // "Page " and the page number.
    QString pageText() const;
    // Rows react only while no search runs.
    bool areRowsEnabled() const { return !m_loading; }
    // The empty panel when a page came back without rows from a list that has players.
    std::optional<FideSearchEmptyState> emptyState() const;
    // The source of the shown page's list, "Public FIDE records" before the first answer.
    QString sourceText() const;
    // The list status line under the rows; empty before the first answer.
    QString statusLineText() const;

signals:
    void changed();

private:
    void onSessionChanged();
    void onOfflineListChanged();

    FideDirectoryClient& m_client;
    std::unique_ptr<SearchTimer> m_timer;
    QString m_query;
    QString m_federation;
    core::PlayerLibrarySort m_sort = core::PlayerLibrarySort::name;
    bool m_descending = false;
    int m_requestCounter = 0;
    int m_offset = 0;
    int m_pickerGeneration = 0;
    bool m_loading = false;
    std::optional<QString> m_error;
    std::optional<int> m_failedOffset;
    std::optional<FideSearchPage> m_page;
    std::optional<QString> m_listKey;
    qint64 m_sessionGeneration = 0;
    QSet<QString> m_saved;
    bool m_shown = false;
    QMetaObject::Connection m_sessionConnection;
    QMetaObject::Connection m_offlineConnection;
};

// The line under a FIDE record or page: the count of players with their source, " · Local copy" for
// offline answers and a note when the list is stale; a sentence of its own while the service's
// first synchronization has not completed.
QString fideListStatusLine(const FideListStatus& status, const core::UtcTime& now);

} // namespace bv::players::fide
