#pragma once

#include <QHash>
#include <QString>

#include <optional>

namespace bv::publishing {

// The public page link of a tournament: the service's base address without trailing slashes, then
// "/t/?id=" and the tournament id, percent-encoded so that an id read from a file or from the
// service can never change where the link leads.
QString publicPageLink(const QString& baseUrl, const QString& tournamentId);

// The application's map of tournament id to public page link, which the printed reports read (they
// print the link as a QR code). The publication controller installs it whenever its records change.
// Safe to read from any thread.
void setPublicPageLinks(QHash<QString, QString> links);
// The link of a published tournament, or none.
std::optional<QString> publicPageLinkFor(const QString& tournamentId);

} // namespace bv::publishing
