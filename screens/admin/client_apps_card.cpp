/*
 * Shows how active accounts divide among clients, as a stacked bar with a legend below it. The
 * constructor builds the fixed widgets, and setSegments stores a list that refresh turns into
 * colours, bar parts and legend entries. A theme change runs refresh again on the stored list, so
 * the caller need not send the data twice.
 */
#include "screens/admin/client_apps_card.h"

#include "admin/audience_breakdown.h"
#include "screens/admin/admin_colors.h"
#include "screens/admin/admin_label.h"
#include "screens/admin/chart_legend_item.h"
#include "screens/admin/stacked_share_bar.h"
#include "shell/kit/flow_layout.h"
#include "shell/theme/theme_style.h"

#include <QEvent>
#include <QVBoxLayout>

namespace bv::admin {

using theme::TextRole;

ClientAppsCard::ClientAppsCard(QWidget* parent)
    : AdminCard(nullptr, QMargins(20, 20, 20, 20), parent)
    , m_bar(new StackedShareBar)
    , m_empty(new AdminLabel(
          QStringLiteral("No signed-in activity in this period."), TextRole::bodyMedium, AdminLabel::Tone::muted))
    , m_legendBox(new QWidget)
{
    setObjectName(QStringLiteral("clients-card"));
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new AdminLabel(QStringLiteral("Web & native apps"), TextRole::titleMedium));
    column->addWidget(new AdminLabel(
        QStringLiteral("Last observed client \u00b7 active users"), TextRole::bodySmall, AdminLabel::Tone::muted));
    column->addSpacing(4);
    column->addWidget(m_bar);
    column->addWidget(m_empty);
    m_legendBox->setObjectName(QStringLiteral("clients-legend"));
    new kit::FlowLayout(m_legendBox, 20, 6);
    column->addWidget(m_legendBox);
    setChild(body);
    // Run once with no clients, so the card starts with the empty message and no bar.
    refresh();
}

void ClientAppsCard::setSegments(const QList<AudienceSegment>& clients)
{
    m_clients = clients;
    refresh();
}

// Colours, clients and legend entries are matched by index, so all three must keep the same order
// and length.
void ClientAppsCard::refresh()
{
    const theme::WorkspaceTheme& t = theme::themeOf();
    const qint64 total = segmentTotal(m_clients);
    QList<QColor> colors;
    for (const AudienceSegment& segment : m_clients) {
        colors.append(clientColor(segment.key, t));
    }
    m_bar->setSegments(m_clients, colors);
    // Visibility follows the total and not the list: clients that all have 0 users bring up the
    // message, yet keep their legend entries.
    m_bar->setVisible(total >= 1);
    m_empty->setVisible(total == 0);
    // One entry per client: the entries already built are filled again, missing ones added.
    while (m_legend.size() < m_clients.size()) {
        auto* item = new ChartLegendItem({}, {});
        // Adding the entry to the layout makes the legend box its parent and owner.
        m_legendBox->layout()->addWidget(item);
        m_legend.append(item);
    }
    while (m_legend.size() > m_clients.size()) {
        // The entry leaves the list before it is deleted, so m_legend holds no dangling pointer;
        // deleting the widget also takes it out of the layout.
        delete m_legend.takeLast();
    }
    for (int i = 0; i < m_clients.size(); ++i) {
        m_legend[i]->setColor(colors[i]);
        m_legend[i]->setText(clientLegendText(m_clients[i], total));
    }
}

void ClientAppsCard::changeEvent(QEvent* event)
{
    AdminCard::changeEvent(event);
    if (theme::isThemeChange(event)) {
        refresh();
    }
}

} // namespace bv::admin
