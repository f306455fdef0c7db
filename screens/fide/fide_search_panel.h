#pragma once

#include "players/fide/fide_records.h"
#include "players/fide/search_timer.h"

#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QToolButton;
class QGridLayout;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace bv::kit {
class PlayerSortControl;
class RatingColumnsHeader;
class LabeledField;
} // namespace bv::kit

namespace bv::screens {
class FederationPicker;
}

namespace bv::players::fide {

class FideDirectoryClient;
class FideListStatusLine;
class FideResultList;
class FideSearchController;
class OfflineListButton;
class ThemedText;

// The search of the public FIDE list by name or FIDE ID: the query and federation fields, the
// source of the list with the offline-list button, the sort control and "Clear filters", the busy
// strip, the error with "Retry", "Showing a–b", the rows (model/view), the empty panel, paging and
// the list status line. Every input is one call of its FideSearchController; the panel repaints on
// its changes. Choosing a row hands its record to the choose callback.
class FideSearchPanel final : public QWidget
{
    Q_OBJECT

public:
    using ChooseCallback = std::function<void(const FidePlayerRecord&)>;

    FideSearchPanel(FideDirectoryClient& client,
                    ChooseCallback choose,
                    QString initialQuery = {},
                    QSet<QString> savedFideIds = {},
                    std::unique_ptr<SearchTimer> timer = nullptr,
                    QWidget* parent = nullptr);
    ~FideSearchPanel() override;

    FideSearchController& controller() const { return *m_controller; }
    FideResultList* resultList() const { return m_list; }

    void refresh();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrangeFields();
    void rebuildSortControl();

    std::unique_ptr<FideSearchController> m_controller;
    ChooseCallback m_choose;
    QGridLayout* m_fields;
    kit::LabeledField* m_queryField;
    QLineEdit* m_query;
    QToolButton* m_clearQuery;
    screens::FederationPicker* m_federation;
    ThemedText* m_source;
    OfflineListButton* m_offlineButton;
    QWidget* m_sortHolder;
    kit::PlayerSortControl* m_sort = nullptr;
    QPushButton* m_clearFilters;
    QProgressBar* m_busy;
    QWidget* m_errorRow;
    ThemedText* m_error;
    QPushButton* m_retry;
    ThemedText* m_showing;
    kit::RatingColumnsHeader* m_columns;
    QWidget* m_empty;
    ThemedText* m_emptyTitle;
    ThemedText* m_emptyText;
    QPushButton* m_emptyClear;
    FideResultList* m_list;
    QWidget* m_paging;
    QPushButton* m_previous;
    ThemedText* m_pageText;
    QPushButton* m_next;
    FideListStatusLine* m_status;
    std::vector<core::Json> m_shownRecords;
    QSet<QString> m_shownSaved;
    int m_pickerGeneration = 0;
    int m_sortShown = -1;
    bool m_descendingShown = false;
    bool m_wideFields = true;
};

} // namespace bv::players::fide
