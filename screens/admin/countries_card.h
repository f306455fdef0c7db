#pragma once

// The "Countries" card: active accounts by connection country (a network estimate) or by the
// billing profile's country, the first six with the rest grouped unless all are asked for, and
// the accounts of unknown country last. Its two choices live as long as the card. Object names:
// "countries-network", "countries-billing", "countries-list", "countries-toggle".

#include "admin/admin_records.h"
#include "screens/admin/admin_card.h"

class QAbstractButton;
class QPushButton;

namespace bv::admin {

class AdminLabel;
class SegmentListModel;
class SegmentListView;

class CountriesCard final : public AdminCard
{
    Q_OBJECT

public:
    explicit CountriesCard(QWidget* parent = nullptr);

    void setSegments(const QList<AudienceSegment>& countries, const QList<AudienceSegment>& billingCountries);

    bool useBillingCountries() const { return m_useBilling; }
    bool showAllCountries() const { return m_showAll; }
    void setUseBillingCountries(bool billing);
    void setShowAllCountries(bool all);
    SegmentListModel* model() const { return m_model; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    QList<AudienceSegment> m_countries;
    QList<AudienceSegment> m_billing;
    bool m_useBilling = false;
    bool m_showAll = false;

    AdminLabel* m_coverage;
    QAbstractButton* m_network;
    QAbstractButton* m_billingChip;
    AdminLabel* m_empty;
    SegmentListModel* m_model;
    SegmentListView* m_list;
    QPushButton* m_toggle;
    AdminLabel* m_note;
};

} // namespace bv::admin
