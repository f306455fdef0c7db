#pragma once

// The one access of the invoice screens to invoices: the drafts and the issued invoices kept in two
// stores of the workspace database, the organizer's billing profile cached in the settings, and the
// invoice endpoints of the maker's web service. Invoice numbers exist only on the service; drafts,
// issued invoices and their PDFs work offline.
//
// Issuing can be repeated safely: the draft is stored before it is sent, its id travels as the
// request id, and a retry sends the same id, so the service recognises a repeated request. A refresh
// that lists the id removes the draft.

#include "core/event_operations.h"
#include "core/json.h"
#include "finance/invoice_records.h"

#include <QFuture>
#include <QList>
#include <QString>

#include <optional>

namespace bv::store {
class AccountClient;
class AccountSession;
struct AccountProfile;
} // namespace bv::store

namespace bv::finance::invoices {

// The stores and the setting of the invoices.
inline constexpr char DraftsStore[] = "invoiceDrafts";
inline constexpr char IssuedStore[] = "issuedInvoices";
inline constexpr char BillingProfileSetting[] = "profileBilling";

inline constexpr char SignInToInvoiceMessage[] =
    "Sign in to issue or refresh invoices. Drafts and cached PDFs work offline.";
inline constexpr char InvoiceServiceUnavailableMessage[] =
    "Invoice service unavailable. The draft is saved; retry uses the same request ID.";

// The most invoices a refresh accepts for one tournament: an open of 2,000 entrants, each invoiced,
// cancelled and invoiced again, lists 6,000. A longer list comes from a broken service and is
// refused whole, before it can hold the device's storage for minutes.
inline constexpr int MaxListedInvoices = 10000;

// The records of one tournament read from a store. A stored record of the tournament that cannot be
// read is left out and counted, so one damaged record never hides the others.
template <typename Record>
struct StoredInvoices
{
    QList<Record> items;
    int unreadable = 0;
};
using StoredDrafts = StoredInvoices<InvoiceDraft>;
using StoredIssuedInvoices = StoredInvoices<IssuedInvoice>;

// The sentence about records left out: "1 saved invoice record could not be read and is not
// shown." (or "N saved invoice records ... are not shown."); empty for none.
QString unreadableInvoicesNote(int count);

// Holds nothing but the session (which reaches the workspace database, the HTTP client, the service
// address and the token): any number of them may work on the same stores at once. Every operation
// is asynchronous and completes on the UI thread; its failures carry the sentences to show.
class InvoiceService
{
public:
    explicit InvoiceService(store::AccountSession& session);

    store::AccountSession& session() const { return *m_session; }
    // The session holds a bearer token.
    bool isSignedIn() const;

    // One call of the service: GET without a body, POST with one, at most 20 s. Gives the decoded
    // answer of a 2xx status. Fails with core::StateError: the sign-in sentence without a token
    // (nothing is sent); the session check's sentences (a changed account, 401); for another status
    // the answer's "detail" text, else InvoiceServiceUnavailableMessage. A connection failure or the
    // time limit fails with the session client's errors ("Connection unavailable. Please try
    // again."). The path's segments and query values must already be encoded.
    QFuture<core::Json> request(const QString& path, std::optional<core::Json> body = std::nullopt) const;

    // Stores the draft under its id, replacing an earlier version.
    QFuture<void> saveDraft(const InvoiceDraft& draft) const;
    // The tournament's drafts in the store's key order (ascending id), read off the UI thread.
    QFuture<StoredDrafts> loadDrafts(const QString& tournamentId) const;
    // The tournament's issued invoices, newest first (by issuedAt as text). With refresh it first
    // asks the service for them and stores each, removing the draft of the same id, all in one
    // transaction off the UI thread; items that name another tournament, or whose id is held by
    // another tournament's record, are refused (neither stored nor allowed to remove a draft). The
    // tournament id must be a UUID (core::FormatError "Invalid workspace record id."). A reply that
    // is not a list of invoices fails the operation; what was stored before the bad item stays. A
    // list of more than MaxListedInvoices fails with core::FormatError and stores nothing. The
    // stored records are read off the UI thread too.
    QFuture<StoredIssuedInvoices> loadIssuedInvoices(const QString& tournamentId, bool refresh) const;
    // Checks the draft (its core::FormatError ends the operation before anything is stored or sent),
    // stores it, posts it under its id, stores the issued invoice and removes the draft. A failed
    // post leaves the draft stored under the same id for the retry. An answer that is not the
    // invoice of this draft (another id or tournament) is refused with core::FormatError
    // "The invoice service sent another invoice. Refresh the invoices list.".
    QFuture<IssuedInvoice> issueInvoice(const InvoiceDraft& draft) const;
    // The request id of the invoice's cancellation: the one kept with the stored invoice since an
    // earlier attempt, else a new UUID, kept with it now. It stays with the invoice, across pages
    // and runs, until the service answers with the cancellation invoice (or a refresh lists it), so
    // every retry after a lost answer sends the same id, as an issue's retry sends its draft's id.
    QFuture<QString> cancellationRequestId(const IssuedInvoice& invoice) const;
    // Keeps the request id with the invoice, asks the service for the cancellation invoice under it
    // (a UUID, best the one of cancellationRequestId) with the organizer's reason, stores it and
    // lets the kept id go. The cancelled invoice's record is otherwise not changed.
    QFuture<IssuedInvoice>
    cancelInvoice(const IssuedInvoice& invoice, const QString& requestId, const QString& reason) const;

    // The seller of the invoices: with refresh the billing details of the account profile (cached on
    // the way; an absent billing gives empty details), else the cached copy (all empty when none),
    // which needs no session.
    QFuture<core::BillingDetails> loadBillingProfile(bool refresh = false) const;
    // Caches the billing profile.
    QFuture<void> saveBillingProfile(const core::BillingDetails& details) const;

private:
    store::AccountSession* m_session;
};

// Sends the billing profile to the account service ("auth/profile/billing") and gives the updated
// profile; fails as the account client's calls do.
QFuture<store::AccountProfile> sendBillingProfile(store::AccountClient& client, const core::BillingDetails& details);

// The billing details of an account profile (all empty when it has none).
core::BillingDetails billingDetailsOf(const store::AccountProfile& profile);

// Whether the profile has billing details that pass the strict billing check: name and address
// given, a two-letter country, every length within its limit.
bool isBillingProfileReady(const store::AccountProfile& profile);
// The same check of a seller's details.
bool isSellerComplete(const core::BillingDetails& seller);

} // namespace bv::finance::invoices
