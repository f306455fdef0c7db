#pragma once

// The rating-report checklist of the Reports section: a collapsible group titled "Rating report
// data", collapsed at first, whose subtitle counts what is still missing before the FIDE rating
// report can be exported, listing each missing item with an information icon. Object names:
// "rating-report-checklist", its header "rating-report-checklist-header", the items
// "rating-report-item".

#include <QAbstractButton>
#include <QStringList>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace bv::screens {

class RatingReportChecklist final : public QWidget
{
    Q_OBJECT

public:
    explicit RatingReportChecklist(QWidget* parent = nullptr);

    // Shows the items (hidden when there are none), keeping the open or closed state.
    void setItems(const QStringList& items);
    QStringList items() const { return m_items; }
    bool isExpanded() const;
    void setExpanded(bool expanded);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList m_items;
    QAbstractButton* m_header;
    QWidget* m_list;
    QVBoxLayout* m_listLayout;
};

} // namespace bv::screens
