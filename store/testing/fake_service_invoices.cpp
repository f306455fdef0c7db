// The stand-in's billing profiles and invoices: the numbering and the issued invoices it keeps.

#include "store/testing/fake_service.h"

#include "store/testing/fake_service_bodies.h"

#include <QDateTime>

#include <algorithm>

namespace bv::store::testing {

using core::Json;
using fake::detail;
using fake::dump;
using fake::parseBody;
using fake::queryParameters;
using fake::textOf;

// No profile removes the entry altogether, so billing() then finds none, as for an account that
// never had one.
void FakeService::setBilling(const QString& email, const std::optional<Json>& billing)
{
    if (billing) {
        m_billing.insert(email, *billing);
    } else {
        m_billing.remove(email);
    }
}

std::optional<Json> FakeService::billing(const QString& email) const
{
    const auto it = m_billing.constFind(email);
    return it == m_billing.constEnd() ? std::nullopt : std::optional<Json>(*it);
}

// Completes a draft into an invoice but does not store it: the caller appends the result. Each
// call uses up a number of the series, so it is called only after all checks have passed.
Json FakeService::issueInvoice(const Json& draft)
{
    Json invoice = draft;
    // A missing, empty or non-text series is numbered as INV. The invoice's own "series" field
    // stays as the draft had it.
    const QString series = textOf(draft, "series").isEmpty() ? QStringLiteral("INV") : textOf(draft, "series");
    // Each series counts for itself. A series not seen before starts from 0, so its first invoice
    // gets number 1.
    const int number = ++m_invoiceNumbers[series];
    // The time is derived, not read from a clock: each invoice already stored adds a minute. With
    // two stored, the third is issued 120 seconds after m_invoiceTime. The result therefore
    // depends on the new invoice not being appended yet.
    const QDateTime at =
        QDateTime::fromString(m_invoiceTime, Qt::ISODateWithMs).toUTC().addSecs(60 * qint64(m_invoices.size()));
    // Four digits are a minimum width: 7 in series INV gives "INV-0007", and 12345 gives
    // "INV-12345".
    invoice["number"] = QStringLiteral("%1-%2").arg(series).arg(number, 4, 10, QLatin1Char('0')).toStdString();
    invoice["issuedAt"] = at.toString(Qt::ISODateWithMs).toStdString();
    invoice["issueDate"] = at.date().toString(Qt::ISODate).toStdString();
    // An empty originalId marks an ordinary invoice; the cancel branch of handleInvoices relies on
    // this to tell the two kinds apart.
    invoice["originalId"] = "";
    invoice["originalNumber"] = "";
    return invoice;
}

FakeService::Answer FakeService::handleInvoices(const Request& request, const QString&)
{
    // The pointer leads into m_invoices and must not be used after an append, which may move the
    // items.
    const auto find = [this](const QString& id) -> Json* {
        for (Json& invoice : m_invoices) {
            if (textOf(invoice, "id") == id) {
                return &invoice;
            }
        }
        return nullptr;
    };
    if (request.path == u"invoices" && request.method == "GET") {
        const QString tournament = queryParameters(request.encodedQuery).value(QStringLiteral("tournamentId"));
        Json list = Json::array();
        for (const Json& invoice : m_invoices) {
            if (textOf(invoice, "tournamentId") == tournament) {
                list.push_back(invoice);
            }
        }
        return Answer{200, dump(list), {}};
    }
    // Listing was the only GET, so everything below needs a POST with a JSON object as its body.
    const std::optional<Json> body = parseBody(request.body);
    if (request.method != "POST" || !body || !body->is_object()) {
        return Answer{400, dump(detail("The invoice request cannot be read.")), {}};
    }
    if (request.path == u"invoices") {
        const QString id = textOf(*body, "id");
        if (id.isEmpty() || textOf(*body, "tournamentId").isEmpty() || !body->contains("lines")
            || !(*body)["lines"].is_array() || (*body)["lines"].empty()) {
            return Answer{400, dump(detail("The invoice draft is incomplete.")), {}};
        }
        // The draft's id is the request id: a repeated request gets the invoice it already made.
        if (const Json* issued = find(id)) {
            return Answer{200, dump(*issued), {}};
        }
        m_invoices.append(issueInvoice(*body));
        return Answer{200, dump(m_invoices.last()), {}};
    }
    const QStringList parts = request.path.split(u'/');
    if (parts.size() != 3 || parts[2] != u"cancel") {
        return Answer{404, dump(detail("Not found")), {}};
    }
    // For "invoices/abc/cancel" the middle part, "abc", is the invoice to cancel.
    const QString originalId = parts[1];
    const QString requestId = textOf(*body, "id");
    if (requestId.isEmpty() || textOf(*body, "reason").trimmed().isEmpty()) {
        return Answer{400, dump(detail("Enter a cancellation reason.")), {}};
    }
    // This check has to precede the one for an earlier cancellation. Otherwise a repeated request
    // would be refused because of the cancellation it made itself. The same id used for another
    // invoice, ordinary or cancelling, is a conflict.
    if (const Json* done = find(requestId)) {
        if (textOf(*done, "originalId") == originalId) {
            return Answer{200, dump(*done), {}};
        }
        return Answer{409, dump(detail("This request id is already used.")), {}};
    }
    const Json* original = find(originalId);
    if (!original) {
        return Answer{404, dump(detail("Invoice not found.")), {}};
    }
    if (!textOf(*original, "originalId").isEmpty()) {
        return Answer{409, dump(detail("A cancellation invoice cannot be cancelled.")), {}};
    }
    for (const Json& invoice : m_invoices) {
        if (textOf(invoice, "originalId") == originalId) {
            return Answer{409, dump(detail("This invoice is already cancelled.")), {}};
        }
    }
    // The cancellation starts as a copy, so the lines keep their amounts and the series stays the
    // same. Cancelling INV-0001 as the next step in that series gives INV-0002.
    Json draft = *original;
    for (const char* key : {"number", "issuedAt", "issueDate", "originalId", "originalNumber"}) {
        draft.erase(key);
    }
    draft["id"] = requestId.toStdString();
    Json cancellation = issueInvoice(draft);
    // Set after issueInvoice, which empties both fields. The original pointer is still valid here
    // because nothing is appended until the next lines.
    cancellation["originalId"] = originalId.toStdString();
    cancellation["originalNumber"] = (*original)["number"];
    cancellation["reason"] = textOf(*body, "reason").toStdString();
    m_invoices.append(cancellation);
    return Answer{200, dump(cancellation), {}};
}

} // namespace bv::store::testing
