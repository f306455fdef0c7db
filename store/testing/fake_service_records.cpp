// The stand-in's stored records and publications: the sync endpoints and the public pages.

#include "store/testing/fake_service.h"

#include "store/testing/fake_service_bodies.h"

#include <QUrlQuery>

#include <algorithm>

namespace bv::store::testing {

using core::Json;
using fake::detail;
using fake::dump;
using fake::parseBody;
using fake::textOf;

std::optional<FakeService::Publication> FakeService::publication(const QString& tournamentId) const
{
    const auto it = m_publications.find(tournamentId);
    return it == m_publications.end() ? std::nullopt : std::optional<Publication>(it->second);
}

// Stores the page as given, replacing an earlier one, without the version check that an uploaded
// publication has to pass in handlePublication.
void FakeService::setPublication(const QString& tournamentId, const Publication& publication)
{
    m_publications[tournamentId] = publication;
}

// "publications" alone lists the pages without their views; a longer path publishes or withdraws
// one page, depending on "visible".
FakeService::Answer FakeService::handlePublication(const Request& request)
{
    auto pageJson = [](const QString& id, const Publication& page) {
        Json item = Json::object();
        item["id"] = id.toStdString();
        item["sourceVersion"] = page.sourceVersion;
        item["format"] = page.format;
        item["updatedAt"] = page.updatedAt.toStdString();
        return item;
    };
    if (request.path == u"publications") {
        if (request.method != "GET") {
            return Answer{405, dump(detail("Method not allowed")), {}};
        }
        Json list = Json::array();
        for (const auto& [id, page] : m_publications) {
            list.push_back(pageJson(id, page));
        }
        return Answer{200, dump(list), {}};
    }
    // Drops the first and the last part of the path: "publications/abc/page" gives "abc". A path
    // of only two parts gives an empty id and is refused, as is one whose middle part still
    // contains a slash.
    const QString id = request.path.section(u'/', 1, -2);
    const std::optional<Json> body = parseBody(request.body);
    if (request.method != "PUT" || id.isEmpty() || id.contains(u'/') || !body || !body->is_object()
        || !body->contains("visible") || !(*body)["visible"].is_boolean()) {
        return Answer{400, dump(detail("Malformed publication.")), {}};
    }
    // Withdrawing needs neither a version nor a view. It answers the same when nothing was
    // published, so it can be repeated.
    if (!(*body)["visible"].get<bool>()) {
        m_publications.erase(id);
        return Answer{200, dump(Json{{"visible", false}}), {}};
    }
    if (!body->contains("baseVersion") || !(*body)["baseVersion"].is_number_integer() || !body->contains("view")
        || !(*body)["view"].is_object()) {
        return Answer{400, dump(detail("Malformed publication.")), {}};
    }
    // The page shows the service's copy of the tournament, so it must be the copy the view was built from.
    const auto& tournaments = m_records["tournaments"];
    const auto record = tournaments.find(id);
    const qint64 baseVersion = (*body)["baseVersion"].get<qint64>();
    // A tournament that was never uploaded, one that is deleted and one at another version are all
    // refused alike. With the record at version 3, a view built from version 2 gets a 409.
    if (record == tournaments.end() || record->second.deleted || record->second.version != baseVersion) {
        return Answer{409, dump(detail("The tournament changed on the service.")), {}};
    }
    // Reached only after every check, so a refused request leaves the earlier page as it was. The
    // entry is created on first publication and overwritten in full later.
    Publication& page = m_publications[id];
    page.sourceVersion = baseVersion;
    page.format = 1;
    page.updatedAt = m_publicationTime;
    page.view = (*body)["view"];
    return Answer{200, dump(pageJson(id, page)), {}};
}

FakeService::Answer FakeService::handleRecords(const Request& request, const QString&)
{
    const QString collection = request.path.section(u'/', 0, 0);
    // The path's first part names the collection. One not seen before is created empty here, so
    // reading it gives an empty list and not an error.
    auto& records = m_records[collection];
    auto recordJson = [](const QString& id, const Record& record) {
        Json item = Json::object();
        item["id"] = id.toStdString();
        item["version"] = record.version;
        item["document"] = record.document;
        item["deleted"] = record.deleted;
        return item;
    };

    if (request.method == "GET") {
        const QUrlQuery query(request.query);
        // A missing or unreadable offset becomes 0, the first page.
        const int offset = query.queryItemValue(QStringLiteral("offset")).toInt();
        const bool includeDeleted = query.queryItemValue(QStringLiteral("includeDeleted")) == u"true";
        Json page = Json::array();
        int index = 0;
        for (const auto& [id, record] : records) {
            if (record.deleted && !includeDeleted) {
                continue;
            }
            // A page holds up to 100 records: offset 100 gives the 101st to the 200th. The index
            // counts only records that pass the deleted filter, so a caller must keep
            // includeDeleted the same from page to page. The map is ordered by id, which keeps the
            // order steady between requests.
            if (index >= offset && index < offset + 100) {
                page.push_back(recordJson(id, record));
            }
            ++index;
        }
        return Answer{200, dump(page), {}};
    }
    if (request.method == "PUT") {
        const QString id = request.path.section(u'/', 1);
        const std::optional<Json> body = parseBody(request.body);
        if (id.isEmpty() || id.contains(u'/') || !body || !body->is_object() || !body->contains("baseVersion")
            || !(*body)["baseVersion"].is_number_integer() || !body->contains("document")) {
            return Answer{400, dump(detail("Malformed upload.")), {}};
        }
        const QString operationId = textOf(*body, "operationId");
        // A repeated upload gets its first answer again and changes nothing. This must come before
        // the version check: the first attempt raised the version, so the repeat's baseVersion no
        // longer fits and would be refused.
        if (const auto done = m_operations.constFind(operationId); done != m_operations.constEnd()) {
            return Answer{200, *done, {}};
        }
        // A record that does not exist counts as version 0, so a first upload must send
        // baseVersion 0 and creates version 1. The count comes first because records[id] alone
        // would insert an empty record.
        const qint64 current = records.count(id) ? records[id].version : 0;
        if ((*body)["baseVersion"].get<qint64>() != current) {
            // The conflict answer carries the stored record, so the caller can compare it with its
            // own; without a stored record it is an empty object.
            if (!records.count(id)) {
                return Answer{409, QByteArray("{}"), {}};
            }
            return Answer{409, dump(Json{{"current", recordJson(id, records[id])}}), {}};
        }
        // A deletion is an upload too: the record stays, with its document and a raised version,
        // and only the flag hides it from a plain listing.
        Record& record = records[id];
        record.version = current + 1;
        record.document = (*body)["document"];
        record.deleted = body->value("deleted", false);
        const QByteArray answer = dump(Json{{"version", record.version}});
        // Only accepted uploads are remembered. One refused with a 409 may be sent again under the
        // same operationId with a newer baseVersion.
        m_operations.insert(operationId, answer);
        return Answer{200, answer, {}};
    }
    return Answer{404, dump(detail("Not found")), {}};
}

} // namespace bv::store::testing
