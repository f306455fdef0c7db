#pragma once

// The "App downloads" tile: installer downloads per platform for the period and in total, and the
// state of the App Store reporting, collapsed at first. Its content is shown only while it is
// open. Object names: "app-downloads" (the tile), "app-downloads-header", "app-downloads-status",
// "open-app-store-connect".

#include "admin/admin_records.h"
#include "screens/admin/admin_card.h"

#include <QList>
#include <QUrl>

#include <functional>

namespace bv::admin {

class AdminLabel;
class ExpandableTile;

class AppDownloadsCard final : public AdminCard
{
    Q_OBJECT

public:
    // openUrl opens the App Store Connect trends page (trendsUrl) in the browser.
    AppDownloadsCard(QUrl trendsUrl, std::function<bool(const QUrl&)> openUrl, QWidget* parent = nullptr);

    void setReport(const DownloadsReport& downloads, const QString& periodLabel);
    ExpandableTile* tile() const { return m_tile; }

private:
    QUrl m_trendsUrl;
    std::function<bool(const QUrl&)> m_openUrl;
    ExpandableTile* m_tile;
    AdminLabel* m_periodHeader;
    QList<AdminLabel*> m_cells; // four rows of platform, period, total
    AdminLabel* m_status;
};

} // namespace bv::admin
