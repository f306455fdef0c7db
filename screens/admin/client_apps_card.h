#pragma once

// The "Web & native apps" card: active accounts by last observed client as one stacked bar and a
// legend of every client with its users and share. Object names: "clients-bar", "clients-legend".

#include "admin/admin_records.h"
#include "screens/admin/admin_card.h"

#include <QList>

namespace bv::admin {

class AdminLabel;
class ChartLegendItem;
class StackedShareBar;

class ClientAppsCard final : public AdminCard
{
    Q_OBJECT

public:
    explicit ClientAppsCard(QWidget* parent = nullptr);

    void setSegments(const QList<AudienceSegment>& clients);
    StackedShareBar* bar() const { return m_bar; }
    QList<ChartLegendItem*> legendItems() const { return m_legend; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    QList<AudienceSegment> m_clients;
    StackedShareBar* m_bar;
    AdminLabel* m_empty;
    QWidget* m_legendBox;
    QList<ChartLegendItem*> m_legend;
};

} // namespace bv::admin
