#pragma once

// The texts and choices of the accounts list: the quick views and filters with their labels, the
// range line, the buttons that change with the state and the empty state.

#include "admin/admin_records.h"

#include <QList>
#include <QString>

namespace bv::admin {

struct FilterChoice
{
    QString value; // as the request carries it
    QString label;
};

// In their order; the first is the start value.
const QList<FilterChoice>& quickViewChoices();
const QList<FilterChoice>& activityChoices();
const QList<FilterChoice>& sortChoices();
QString choiceLabel(const QList<FilterChoice>& choices, const QString& value);

// "All users  12": a quick view's label, two blanks and its count from the page's summary.
QString quickViewText(const FilterChoice& view, const AdminAccountsPage* page);
// "Filters", or "Filters · active" while the activity filter or the sort differs from the start.
QString filtersButtonText(const QString& activityFilter, const QString& sortOrder);
// "26–40 of 40 users", or "0 users".
QString accountsRangeText(const AdminAccountsPage& page, qint64 shownOffset);
// "No registered users yet." without any account, else "No users match these filters.".
QString emptyAccountsTitle(const AdminAccountsPage& page);
// "3 selected".
QString selectionCountText(qint64 count);
// "Updated 7 Mar 2025 · 14:05".
QString accountsUpdatedText(const AdminAccountsPage& page);
// The CSV control: "Export page", or "Preparing CSV…" while an export runs.
QString exportPageButtonText(bool exporting);

} // namespace bv::admin
