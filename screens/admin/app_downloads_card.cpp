/*
 * Builds a collapsible card with a table of download figures per platform, a note on how they are
 * counted, a status line and a button that opens the trends page. The constructor lays out the
 * fixed parts and leaves the figures blank. setReport() then fills in the subtitle, the period
 * heading, the cells and the status, and can be called again for another report or period without
 * rebuilding widgets.
 */
#include "screens/admin/app_downloads_card.h"

#include "admin/audience_breakdown.h"
#include "screens/admin/admin_label.h"
#include "screens/admin/admin_text_button.h"
#include "screens/admin/expandable_tile.h"
#include "shell/theme/theme_style.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace bv::admin {

using theme::TextRole;

AppDownloadsCard::AppDownloadsCard(QUrl trendsUrl, std::function<bool(const QUrl&)> openUrl, QWidget* parent)
    : AdminCard(nullptr, QMargins(16, 12, 16, 12), parent)
    , m_trendsUrl(std::move(trendsUrl))
    , m_openUrl(std::move(openUrl))
    , m_tile(new ExpandableTile(QStringLiteral("App downloads"), {}, false, QStringLiteral("app-downloads")))
    , m_periodHeader(new AdminLabel({}, TextRole::labelMedium, AdminLabel::Tone::muted))
    , m_status(new AdminLabel({}, TextRole::bodySmall, AdminLabel::Tone::muted, QStringLiteral("app-downloads-status")))
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(4, 0, 4, 8);
    column->setSpacing(12);
    auto* table = new QGridLayout;
    table->setHorizontalSpacing(12);
    table->setVerticalSpacing(8);
    // The columns share the width 3:2:2, so the platform names get three sevenths of it.
    table->setColumnStretch(0, 3);
    table->setColumnStretch(1, 2);
    table->setColumnStretch(2, 2);
    auto* platformHeader = new AdminLabel(QStringLiteral("Platform"), TextRole::labelMedium, AdminLabel::Tone::muted);
    auto* allHeader = new AdminLabel(QStringLiteral("All recorded"), TextRole::labelMedium, AdminLabel::Tone::muted);
    table->addWidget(platformHeader, 0, 0);
    table->addWidget(m_periodHeader, 0, 1, Qt::AlignRight);
    table->addWidget(allHeader, 0, 2, Qt::AlignRight);
    // Grid row 0 holds the headings, so the figures start at row 1. The cells are appended row by
    // row, three to a row, and setReport() relies on that order to find them.
    for (int row = 1; row <= 4; ++row) {
        for (int cellColumn = 0; cellColumn < 3; ++cellColumn) {
            auto* cell = new AdminLabel({}, TextRole::bodyMedium);
            // AdminLabel turns wrapping on by itself; here each figure has to stay on one line.
            cell->setWordWrap(false);
            if (cellColumn > 0) {
                cell->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            table->addWidget(cell, row, cellColumn);
            m_cells.append(cell);
        }
    }
    column->addLayout(table);
    column->addWidget(
        new AdminLabel(QStringLiteral("Windows and Linux count installer download starts, including repeats. "
                                      "Apple counts first-time App Store downloads. Both include people who "
                                      "use the app offline without signing in."),
                       TextRole::bodySmall,
                       AdminLabel::Tone::muted));
    column->addWidget(m_status);
    auto* open = new AdminTextButton(QStringLiteral("Open App Store Connect"),
                                     QStringLiteral("open-app-store-connect"),
                                     theme::ButtonKind::ghost,
                                     QStringLiteral("open_in_new"));
    connect(open, &QPushButton::clicked, this, [this] {
        // Calling an empty std::function would throw, so without an opener the click does nothing.
        if (m_openUrl) {
            m_openUrl(m_trendsUrl);
        }
    });
    column->addWidget(open, 0, Qt::AlignLeft);
    m_tile->setContent(content);
    setChild(m_tile);
}

void AppDownloadsCard::setReport(const DownloadsReport& downloads, const QString& periodLabel)
{
    m_tile->setSubtitle(downloadsSubtitle(downloads));
    m_periodHeader->setText(periodLabel);
    const QList<DownloadsRow> rows = downloadsRows(downloads);
    // The table has room for four rows, so further ones are not shown. Cell indexes count from the
    // first figure row: row 2 fills m_cells[6] to m_cells[8], which sit in grid row 3 under the
    // headings.
    for (int row = 0; row < rows.size() && row < 4; ++row) {
        m_cells[row * 3]->setText(rows[row].platform);
        m_cells[row * 3 + 1]->setText(rows[row].period);
        m_cells[row * 3 + 2]->setText(rows[row].total);
    }
    m_status->setText(appleReportingStatus(downloads));
}

} // namespace bv::admin
