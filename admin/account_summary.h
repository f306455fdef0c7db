#pragma once

// What the account details panel shows of an account and the plain-text support summary that an
// administrator copies into a support reply. Both read leniently (account_fields.h): they never
// throw, whatever the service sent.

#include "admin/admin_records.h"

#include <QList>
#include <QString>
#include <QTimeZone>

namespace bv::admin {

struct DetailsRow
{
    QString label;
    QString value;
};

// The rows of the panel's "Account & activity" section, in their order.
QList<DetailsRow> accountDetailsRows(const AdminAccount& account, const QTimeZone& zone = QTimeZone::systemTimeZone());

// "3 tournaments · 41 players" (no singular forms).
QString syncedWorkspaceText(const AdminAccount& account);

// The ten lines of the support summary joined by line feeds, none after the last.
QString buildSupportSummary(const AdminAccount& account, const QTimeZone& zone = QTimeZone::systemTimeZone());

} // namespace bv::admin
