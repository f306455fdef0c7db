// The rules of the invoice editor and of the invoices list, apart from their widgets.
#include "screens/invoices/invoice_editor_state.h"

#include "core/errors.h"
#include "core/series.h"
#include "core/tournament.h"
#include "finance/invoices/testing/invoice_fixtures.h"
#include "finance/testing/finance_fixtures.h"
#include "screens/invoices/invoice_list_state.h"

#include <gtest/gtest.h>

#include <ostream>

// Drives the invoice editor's and the invoice list's rules as plain function calls, with no widget
// involved. The start tests feed an in-memory tournament through `EditorSource` into
// `initialEditorFields`; the draft and text tests begin with `completeFields` or a ready draft and
// change the parts under test. Most expectations compare exact user-visible sentences, so
// rewording a message means changing it here too. GoogleTest finds this overload by
// argument-dependent lookup, which is why it stands outside the `bv` namespaces, beside `QString`;
// a failed comparison then prints readable text.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace bv::finance::invoices {
namespace {

using namespace testing;
namespace ff = finance::testing;

// Owns the tournament and series lists that an `InvoiceEditorSource` refers to by pointer. A test
// changes the tournament through the accessors and calls `fields()` again to see the effect, since
// the fields are worked out afresh on every call.
struct EditorSource
{
    EditorSource()
    {
        core::Tournament t(QStringLiteral("Spring Open"));
        t.id = TournamentA;
        // `player()` picks the first entrant, so the name Erdős Pál and the rating 1850 carry the
        // expectations below. The second entrant gives the lookup by library id something to pass
        // over.
        t.players = {ff::entrant(QString::fromUtf8("Erdős Pál"), 1, 1850, QStringLiteral("Vasas")),
                     ff::entrant(QStringLiteral("Anna Kis"), 2, 1500)};
        tournaments = {t};
    }

    core::Tournament& tournament() { return tournaments[0]; }
    const core::TournamentPlayer& player() { return tournaments[0].players[0]; }
    // Creates the organizer record on first use, with a fee schedule already in place. Calling
    // this changes the tournament, so a test of the case without a record must take its fields
    // before the first call.
    core::EventOperations& operations()
    {
        if (!tournament().operations) {
            tournament().operations = core::EventOperations();
            tournament().operations->fees.emplace();
        }
        return *tournament().operations;
    }

    // Runs `initialEditorFields` for the first entrant. Without a draft it starts a new invoice;
    // with one it continues that draft.
    InvoiceEditorFields fields(std::optional<InvoiceDraft> draft = std::nullopt,
                               const core::BillingDetails& sellerDetails = seller())
    {
        InvoiceEditorSource source;
        // Both lists are lent by address and stay owned by this fixture, which outlives the call.
        source.tournaments = &tournaments;
        source.series = &series;
        source.tournamentId = TournamentA;
        source.playerId = player().directoryId;
        source.draft = std::move(draft);
        // A fixed day keeps the expected supply and due dates independent of the clock.
        source.today = QStringLiteral("2025-05-03");
        return initialEditorFields(source, sellerDetails);
    }

    QList<core::Tournament> tournaments;
    QList<core::Series> series;
};

TEST(InvoiceEditorStart, aNewInvoiceIsOneEntryFeeLinePricedFromTheFeeStanding)
{
    // `operations()` has not been called yet, so the tournament has no organizer record and the
    // defaults for currency, time zone and payment method show through.
    EditorSource source;
    // No organizer record: no quote, no registration, an amount of 0.
    InvoiceEditorFields fields = source.fields();
    ASSERT_EQ(fields.rows.size(), 1);
    EXPECT_EQ(fields.rows[0].description, QString::fromUtf8("Entry fee · Spring Open"));
    EXPECT_EQ(fields.rows[0].amount, QStringLiteral("0.00"));
    EXPECT_EQ(fields.rows[0].quantity, QStringLiteral("1"));
    EXPECT_EQ(fields.rows[0].vat, QStringLiteral("0"));
    EXPECT_TRUE(fields.test);
    EXPECT_EQ(fields.supplyDate, QStringLiteral("2025-05-03"));
    EXPECT_EQ(fields.dueDate, QStringLiteral("2025-05-03"));
    EXPECT_EQ(fields.currency, QStringLiteral("EUR"));
    EXPECT_EQ(fields.timeZone, QStringLiteral("UTC"));
    EXPECT_EQ(fields.paymentMethod, core::PaymentMethod::transfer);
    // The buyer is the entrant, in the seller's country.
    EXPECT_EQ(fields.buyer.name, QString::fromUtf8("Erdős Pál"));
    // Nothing is registered for the entrant, so the country comes from the seller's details, here
    // HU.
    EXPECT_EQ(fields.buyer.country, QStringLiteral("HU"));

    // The quoted fee while none is recorded, with the record's currency and time zone.
    source.operations().fees->fixed = 1800;
    // Fees are held in hundredths and formatted with two decimals for HUF as well: 1800 becomes
    // "18.00".
    source.operations().fees->currency = QStringLiteral("HUF");
    source.operations().timeZone = QStringLiteral("Europe/Budapest");
    fields = source.fields();
    EXPECT_EQ(fields.rows[0].amount, QStringLiteral("18.00"));
    EXPECT_EQ(fields.currency, QStringLiteral("HUF"));
    EXPECT_EQ(fields.timeZone, QStringLiteral("Europe/Budapest"));

    // A recorded fee of 25.00 and a charge of 5.00: the total charged, whatever the quote; the
    // registration's buyer and the method of its last payment.
    core::EntryRegistration registration = ff::registration(
        source.player(),
        2500,
        {ff::transaction(core::LedgerKind::charge, 500), ff::transaction(core::LedgerKind::payment, 1000), [] {
             core::LedgerTransaction t = ff::transaction(core::LedgerKind::payment, 500);
             t.method = core::PaymentMethod::card;
             return t;
         }()});
    // The buyer must be set before the insert below, because the map keeps its own copy of the
    // registration.
    registration.buyer.name = QStringLiteral("Vasas SC");
    registration.buyer.country = QStringLiteral("AT");
    source.operations().registrations.insert(registration.playerId, registration);
    fields = source.fields();
    // 2500 recorded plus a 500 charge gives 3000, shown as "30.00". The payments of 1000 and 500
    // are not deducted: the invoice bills what was charged, not what is still owed.
    EXPECT_EQ(fields.rows[0].amount, QStringLiteral("30.00"));
    EXPECT_EQ(fields.buyer.name, QStringLiteral("Vasas SC"));
    EXPECT_EQ(fields.buyer.country, QStringLiteral("AT"));
    // Of the two payments the later one was made by card, and its method wins over the first
    // payment's.
    EXPECT_EQ(fields.paymentMethod, core::PaymentMethod::card);

    // A fee that cannot be quoted (no band for the rating) prices the line at 0.00.
    source.operations().registrations = {};
    // The registration is cleared first because a recorded fee would take precedence over any
    // quote. The band covers 1000 to 1599 and the entrant is rated 1850, so no band fits. The
    // fixed fee of 1800 is still set, and 0.00 shows that it is not used as a fallback.
    source.operations().fees->bands = {ff::band(1000, 1599, 2000)};
    EXPECT_EQ(source.fields().rows[0].amount, QStringLiteral("0.00"));
}

TEST(InvoiceEditorStart, aContinuedDraftKeepsItsOwnFieldsAndAnEmptyBuyerNameBecomesTheEntrant)
{
    EditorSource source;
    // The organizer's currency is made to differ from the draft's EUR, so that the currency check
    // below can tell which of the two was used.
    source.operations().fees->currency = QStringLiteral("HUF");
    InvoiceDraft d = draft();
    d.playerId = source.player().directoryId;
    // This and the next values differ from the defaults of a new invoice, so a field that was
    // reset instead of carried over makes the test fail.
    d.test = false;
    d.note = QStringLiteral("Paid at the desk");
    d.series = QStringLiteral("SPR");
    d.language = QStringLiteral("hu");
    d.paymentMethod = core::PaymentMethod::cash;
    // Name and country are both emptied because they are treated differently: the name is filled
    // in from the entrant, while the country is not taken from the seller as it would be for a new
    // invoice.
    d.buyer.name.clear();
    d.buyer.country.clear();
    d.lines = {line(QStringLiteral("Entry"), 2500, 2, 5.5),
               line(QStringLiteral("Club"), 900, 1, -1, QStringLiteral("AAM"))};
    const InvoiceEditorFields fields = source.fields(d);
    EXPECT_FALSE(fields.test);
    EXPECT_EQ(fields.note, QStringLiteral("Paid at the desk"));
    EXPECT_EQ(fields.series, QStringLiteral("SPR"));
    EXPECT_EQ(fields.language, QStringLiteral("hu"));
    EXPECT_EQ(fields.currency, QStringLiteral("EUR"));
    EXPECT_EQ(fields.paymentMethod, core::PaymentMethod::cash);
    EXPECT_EQ(fields.supplyDate, d.supplyDate);
    EXPECT_EQ(fields.buyer.name, QString::fromUtf8("Erdős Pál"));
    // A continued draft keeps an empty buyer country.
    EXPECT_TRUE(fields.buyer.country.isEmpty());
    ASSERT_EQ(fields.rows.size(), 2);
    // The whole row is compared, key included. 2500 becomes "25.00", the rate 5.5 keeps its
    // decimal, and keys count from 1 in line order.
    EXPECT_EQ(
        fields.rows[0],
        (InvoiceLineRow{
            1, QStringLiteral("Entry"), QStringLiteral("2"), QStringLiteral("25.00"), QStringLiteral("5.5"), {}}));
    EXPECT_TRUE(fields.rows[1].isExempt());
    EXPECT_EQ(fields.rows[1].vat, QStringLiteral("-1"));
    // The two rows hold keys 1 and 2, so the next one is 3.
    EXPECT_EQ(fields.nextRowKey(), 3);
}

TEST(InvoiceEditorStart, aMissingTournamentOrEntrantStopsTheStart)
{
    EditorSource source;
    // The entrant id is valid and the tournament id is not, so the first failure can come only
    // from the tournament lookup.
    InvoiceEditorSource missing;
    missing.tournaments = &source.tournaments;
    missing.tournamentId = TournamentB;
    missing.playerId = source.player().directoryId;
    try {
        initialEditorFields(missing, seller());
        // Reached only if nothing was thrown. Without it, a start that wrongly succeeds would pass
        // unnoticed.
        ADD_FAILURE();
    } catch (const core::StateError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("This tournament is no longer available."));
    }
    // With the tournament found again, the search gets as far as the entrant, whose id now matches
    // nobody.
    missing.tournamentId = TournamentA;
    missing.playerId = uuid(424242);
    try {
        initialEditorFields(missing, seller());
        ADD_FAILURE();
    } catch (const core::StateError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("This player is no longer in this tournament."));
    }
}

// Fields that pass the strict checks: one line of 3 × 12,70 at 27%, which is 38.10 in all. The
// tests spoil one part at a time, so a new required field needs a value here as well. Currency,
// series, time zone and language keep their struct defaults.
InvoiceEditorFields completeFields()
{
    InvoiceEditorFields fields;
    fields.seller = seller();
    fields.buyer = buyer();
    fields.supplyDate = QStringLiteral("2025-05-01");
    fields.dueDate = QStringLiteral("2025-05-15");
    fields.rows = {InvoiceLineRow{
        1, QStringLiteral("Entry fee"), QStringLiteral("3"), QStringLiteral("12,70"), QStringLiteral("27"), {}}};
    return fields;
}

TEST(InvoiceEditorDraft, rowsAsTypedBecomeLinesAndAmountsStayInRange)
{
    InvoiceEditorFields fields = completeFields();
    // A comma is accepted in the rate as well as in the price, and "10" without decimals reads as
    // 1000 cents.
    fields.rows.append(
        {2, QStringLiteral("Rating"), QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("27,5"), {}});
    fields.rows.append({3,
                        QStringLiteral("Club"),
                        QStringLiteral("2"),
                        QStringLiteral("4.5"),
                        QStringLiteral("-1"),
                        QStringLiteral("AAM")});
    // `validate` is left at its default of true, so these rows also have to satisfy the issuing
    // checks.
    const InvoiceDraft d = buildDraftFromEditor(fields, uuid(1), TournamentA, uuid(5001));
    ASSERT_EQ(d.lines.size(), 3);
    EXPECT_EQ(d.lines[0].unitGross, 1270);
    EXPECT_EQ(d.lines[0].quantity, 3);
    EXPECT_EQ(d.lines[0].vatRate, 27);
    EXPECT_EQ(d.lines[0].toJson()["vatRate"], core::Json(27));
    EXPECT_EQ(d.lines[1].vatRate, 27.5);
    EXPECT_EQ(d.lines[2].vatRate, -1);
    EXPECT_EQ(d.lines[2].exemption, QStringLiteral("AAM"));
    EXPECT_EQ(d.id, uuid(1));
    // 3 × 1270 is 3810, 1 × 1000 is 1000 and 2 × 450 is 900, together 5710 cents. Prices are
    // gross, so the tax rates do not change the sum.
    EXPECT_EQ(d.grossTotal(), 3810 + 1000 + 900);
    // The summary's total is worked out from the typed rows, not from the draft, and must agree
    // with it. An empty optional would compare unequal and fail.
    EXPECT_EQ(editorTotalCents(fields.rows), 3810 + 1000 + 900);

    // Gives the message of the error thrown while building, or an empty text when the draft is
    // built, so one comparison covers both refusal and success.
    const auto failure = [](const InvoiceEditorFields& f, bool validate) {
        try {
            buildDraftFromEditor(f, uuid(1), TournamentA, uuid(5001), validate);
        } catch (const core::Error& error) {
            return error.message();
        }
        return QString();
    };
    InvoiceEditorFields big = completeFields();
    // 1000000000 is 100000000000 cents, and two of them take the line out of range. `validate` is
    // false here, so the range is enforced for a saved draft too.
    big.rows[0].amount = QStringLiteral("1000000000");
    big.rows[0].quantity = QStringLiteral("2");
    EXPECT_EQ(failure(big, false), QStringLiteral("Amount is outside the supported range."));
    // Now the sum is what fails: 100000000000 cents plus 1 cent from the second row goes beyond
    // the limit.
    big.rows[0].quantity = QStringLiteral("1");
    big.rows.append({2, QStringLiteral("More"), QStringLiteral("1"), QStringLiteral("0.01"), QStringLiteral("0"), {}});
    EXPECT_EQ(failure(big, false), QStringLiteral("Amount is outside the supported range."));

    // Saving a draft keeps what the issuing check refuses; reviewing does not.
    InvoiceEditorFields incomplete = completeFields();
    incomplete.buyer.address.clear();
    incomplete.rows[0].amount = QStringLiteral("0");
    EXPECT_EQ(failure(incomplete, false), QString());
    // The draft has two faults, a buyer without an address and a total of 0. The buyer is reported
    // first, so the zero total shows up only once the buyer is restored.
    EXPECT_EQ(failure(incomplete, true), QStringLiteral("Billing name, address and country are required."));
    incomplete.buyer = buyer();
    EXPECT_EQ(failure(incomplete, true), QStringLiteral("Invoice total must be positive."));

    // The summary's total waits for every amount and quantity to read.
    for (const auto& [amount, quantity] :
         QList<std::pair<QString, QString>>{{QStringLiteral("12.345"), QStringLiteral("1")},
                                            {QStringLiteral("abc"), QStringLiteral("1")},
                                            {QStringLiteral("1"), QStringLiteral("1.5")},
                                            {QStringLiteral("1"), QString()}}) {
        // Fresh fields for each pair keep one unreadable value from hiding another.
        InvoiceEditorFields f = completeFields();
        f.rows[0].amount = amount;
        f.rows[0].quantity = quantity;
        EXPECT_FALSE(editorTotalCents(f.rows)) << amount.toStdString() << " × " << quantity.toStdString();
    }
}

TEST(InvoiceEditorChecks, fieldMessagesFollowTheLaxAndStrictRules)
{
    // One call and its outcome. The validator has already run when the list is built; an
    // `expected` of nullopt means the text is accepted, otherwise it is the exact message.
    struct Case
    {
        const char* name;
        kit::Validation result;
        std::optional<QString> expected;
    };
    const QString required = QStringLiteral("Required");
    const QString prefix = QString::fromUtf8("Use 1–16 letters or digits, starting with a letter.");
    // Limits are tried from both sides where it matters: a prefix of 16 characters passes and one
    // of 17 fails. A name of two blanks counts as missing under the strict check, and the
    // 200-character limit holds in the lax one too.
    const QList<Case> cases{
        {"name lax", validateBillingName(QString(), false), std::nullopt},
        {"name strict", validateBillingName(QStringLiteral("  "), true), required},
        {"name too long",
         validateBillingName(QString(201, u'x'), false),
         QStringLiteral("Use at most 200 characters.")},
        {"address strict", validateBillingAddress(QString(), true), required},
        {"country lax empty", validateBuyerCountry(QString(), false), std::nullopt},
        {"country strict empty", validateBuyerCountry(QString(), true), QStringLiteral("Use a 2-letter code.")},
        {"country lower case", validateBuyerCountry(QStringLiteral("hu"), true), std::nullopt},
        {"country digits", validateBuyerCountry(QStringLiteral("H1"), false), QStringLiteral("Use a 2-letter code.")},
        {"exemption lax", validateExemptionReason(QString(), false), std::nullopt},
        {"exemption strict", validateExemptionReason(QString(), true), required},
        {"description strict", validateLineDescription(QString(), true), required},
        {"price empty",
         validateUnitPriceText(QString()),
         QStringLiteral("Enter a non-negative amount with at most two decimals.")},
        {"price zero", validateUnitPriceText(QStringLiteral("0")), std::nullopt},
        {"quantity zero",
         validateQuantityText(QStringLiteral("0")),
         QStringLiteral("Enter a whole number from 1 to 10000.")},
        {"quantity fraction",
         validateQuantityText(QStringLiteral("1.5")),
         QStringLiteral("Enter a whole number from 1 to 10000.")},
        {"quantity 10000", validateQuantityText(QStringLiteral("10000")), std::nullopt},
        {"rate with comma", validateTaxRateText(QStringLiteral("27,5")), std::nullopt},
        {"rate four decimals",
         validateTaxRateText(QStringLiteral("27.1234")),
         QStringLiteral("Use at most 3 decimal places.")},
        {"rate 101", validateTaxRateText(QStringLiteral("101")), QStringLiteral("Enter a number from 0 to 100.")},
        {"currency", validateCurrencyText(QStringLiteral("eu")), QStringLiteral("Use a 3-letter code.")},
        {"prefix lower case", validateNumberingPrefix(QStringLiteral("inv2")), std::nullopt},
        {"prefix digit first", validateNumberingPrefix(QStringLiteral("1INV")), prefix},
        {"prefix 17 characters", validateNumberingPrefix(QStringLiteral("A1234567890123456")), prefix},
        {"prefix 16 characters", validateNumberingPrefix(QStringLiteral("A123456789012345")), std::nullopt},
        {"time zone", validateTimeZoneText(QStringLiteral("Europe/Budapest")), std::nullopt},
        {"time zone with blank",
         validateTimeZoneText(QStringLiteral("Europe/New York")),
         QStringLiteral("Use a time zone such as Europe/Budapest.")},
        {"note", validateInvoiceNote(QString(2001, u'n')), QStringLiteral("Use at most 2000 characters.")},
    };
    // `EXPECT_EQ` lets the loop go on after a mismatch, and the streamed name tells which case
    // failed.
    for (const Case& c : cases) {
        EXPECT_EQ(c.result, c.expected) << c.name;
    }
}

TEST(InvoiceEditorTexts, actionNoticeSummaryAndReview)
{
    EXPECT_EQ(editorPrimaryActionLabel(false, true, true), QStringLiteral("Review test invoice"));
    EXPECT_EQ(editorPrimaryActionLabel(false, true, false), QStringLiteral("Review invoice"));
    EXPECT_EQ(editorPrimaryActionLabel(false, false, true), QStringLiteral("Save draft"));
    // Saving takes precedence over the other two flags.
    EXPECT_EQ(editorPrimaryActionLabel(true, true, true), QString::fromUtf8("Saving…"));
    EXPECT_EQ(editorNoticeText(false), QStringLiteral("Sign in to issue invoices. You can save a draft now."));
    EXPECT_EQ(editorNoticeButton(true), QStringLiteral("Edit billing details"));
    core::BillingDetails noCountry = seller();
    // Each condition is broken alone: signed in with incomplete billing details, then complete
    // details without a sign-in. Both are needed.
    noCountry.country.clear();
    EXPECT_FALSE(canIssueInvoices(noCountry, true));
    EXPECT_FALSE(canIssueInvoices(seller(), false));
    EXPECT_TRUE(canIssueInvoices(seller(), true));

    InvoiceLineRow row{1, QString(), QStringLiteral("2"), QStringLiteral("12,5"), QStringLiteral("27"), {}};
    EXPECT_EQ(summaryRowTitle(row), QStringLiteral("New item"));
    // The comma stays as typed; the summary does not normalise the price to "12.50".
    EXPECT_EQ(summaryRowDetail(row, QStringLiteral("EUR")), QString::fromUtf8("2 × 12,5 EUR · 27% tax"));
    row.vat = QStringLiteral("-1");
    EXPECT_EQ(summaryRowDetail(row, QStringLiteral("EUR")), QString::fromUtf8("2 × 12,5 EUR · Tax exempt"));
    EXPECT_EQ(datesSectionSummary(completeFields()), QString::fromUtf8("Due 2025-05-15 · EUR · INV"));
    EXPECT_EQ(sellerSectionSummary(core::BillingDetails{}), QStringLiteral("Billing details not set"));
    // Postal code and city share one line, while the other parts have their own.
    EXPECT_EQ(sellerLines(seller()),
              (QStringList{seller().name,
                           seller().address,
                           QStringLiteral("1011 Budapest"),
                           QStringLiteral("HU"),
                           seller().taxId,
                           seller().bankAccount}));
    EXPECT_EQ(buyerLines(buyer()), (QStringList{buyer().name, buyer().address, QStringLiteral("HU")}));

    InvoiceDraft d = draft();
    d.test = true;
    d.language = QStringLiteral("hu");
    // An exempt line beside the taxed one makes the breakdown cover both kinds.
    d.lines.append(line(QStringLiteral("Club"), 900, 1, -1, QStringLiteral("AAM")));
    d.note = QStringLiteral("Thanks");
    const InvoiceReview review = invoiceReview(d);
    EXPECT_EQ(review.title, QStringLiteral("Review test invoice"));
    EXPECT_EQ(review.action, QStringLiteral("Issue test invoice"));
    EXPECT_EQ(review.testNote, QStringLiteral("Test documents are not valid for tax or payment."));
    ASSERT_EQ(review.lines.size(), 2);
    EXPECT_EQ(review.lines[0].second, QString::fromUtf8("3 × 12.70 EUR · 27% tax"));
    // The review names the exemption reason, where the editor's summary row says "Tax exempt".
    EXPECT_EQ(review.lines[1].second, QString::fromUtf8("1 × 9.00 EUR · AAM"));
    EXPECT_EQ(review.total, QStringLiteral("47.10 EUR"));
    // 38.10 at 27% is 30.00 net and 8.10 tax, since 38.10 / 1.27 = 30.00. The exempt 9.00 goes
    // wholly to net, which gives 39.00, and net plus tax equals the total of 47.10.
    EXPECT_EQ(review.breakdown, QString::fromUtf8("Net: 39.00 EUR · Tax: 8.10 EUR"));
    EXPECT_EQ(review.dates, QStringLiteral("Supply date: 2025-05-01\nDue date: 2025-05-15\nBank transfer"));
    EXPECT_EQ(review.settings, QString::fromUtf8("INV · UTC · Hungarian / English"));
    EXPECT_EQ(review.note, QStringLiteral("Thanks"));
    d.test = false;
    EXPECT_EQ(invoiceReview(d).action, QStringLiteral("Issue invoice"));
    EXPECT_TRUE(invoiceReview(d).testNote.isEmpty());
}

TEST(InvoiceListTexts, rowsStatusesAndAmounts)
{
    EXPECT_EQ(invoiceCountsText(0, 0), QString::fromUtf8("0 drafts · 0 issued"));
    // The counts have one fixed wording with no singular form.
    EXPECT_EQ(invoiceCountsText(1, 1), QString::fromUtf8("1 drafts · 1 issued"));

    InvoiceDraft nameless = draft();
    nameless.buyer.name.clear();
    EXPECT_EQ(draftRowTitle(nameless), QString::fromUtf8("Draft · "));
    EXPECT_EQ(draftRowSubtitle(nameless), QStringLiteral("38.10 EUR"));

    const IssuedInvoice original = issued(draft(), QStringLiteral("INV-0001"));
    IssuedInvoice test = original;
    test.draft.test = true;
    // The cancellation is a document of its own, with its own number and date, that refers back to
    // the original.
    const IssuedInvoice cancellation = cancellationOf(original, 90, QStringLiteral("INV-0002"));
    const QList<IssuedInvoice> list{cancellation, original};
    // Whether an invoice is cancelled depends on the list it is looked up in: the original counts
    // as cancelled because its cancellation is there, while the cancellation itself does not.
    EXPECT_TRUE(isCancelledIn(original, list));
    EXPECT_FALSE(isCancelledIn(cancellation, list));
    EXPECT_EQ(issuedRowSubtitle(original, true), QString::fromUtf8("Erdős Pál · 2025-05-01\nCancelled · EUR"));
    // For a test document "Test only" stands where the currency would be.
    EXPECT_EQ(issuedRowSubtitle(test, false), QString::fromUtf8("Erdős Pál · 2025-05-01\nIssued · Test only"));
    EXPECT_EQ(issuedRowSubtitle(cancellation, false), QString::fromUtf8("Erdős Pál · 2025-05-02\nCancellation · EUR"));
    EXPECT_EQ(issuedRowAmount(cancellation), QStringLiteral("-38.10 EUR"));
    EXPECT_EQ(issuedPageAmount(cancellation), QStringLiteral("-38.10 EUR"));
    EXPECT_EQ(issuedPageStatus(cancellation, false), QString::fromUtf8("2025-05-02 · Cancellation of INV-0001"));
    EXPECT_EQ(issuedPageStatus(original, true), QString::fromUtf8("2025-05-01 · Cancelled"));
    EXPECT_EQ(issuedPageSubtitle(test), QString::fromUtf8("Test invoice · not valid for tax"));
    EXPECT_EQ(issuedPageSubtitle(original), QStringLiteral("Issued invoice"));

    // A stored record whose amounts leave the range shows a dash instead of failing the list.
    IssuedInvoice absurd = original;
    // The largest 64-bit price times the line's quantity of 3 cannot be represented, so the amount
    // has to be checked before it is formatted.
    absurd.draft.lines[0].unitGross = std::numeric_limits<qint64>::max();
    EXPECT_EQ(issuedRowAmount(absurd), QString::fromUtf8("—"));

    const core::TournamentPlayer player =
        ff::entrant(QString::fromUtf8("Erdős Pál"), 1, 1850, QStringLiteral("Vasas SC"));
    EXPECT_TRUE(playerMatchesQuery(player, QString()));
    EXPECT_TRUE(playerMatchesQuery(player, QStringLiteral("vasas")));
    EXPECT_TRUE(playerMatchesQuery(player, QString::fromUtf8("ERDŐS")));
    // The query spans the end of the name and the start of the club, so the two are searched as
    // one text joined by a blank.
    EXPECT_TRUE(playerMatchesQuery(player, QStringLiteral("l V")));
    // The query is not trimmed: " sc" would match, but nothing follows the club to match the
    // trailing blank.
    EXPECT_FALSE(playerMatchesQuery(player, QStringLiteral(" sc ")));
    EXPECT_FALSE(playerMatchesQuery(player, QStringLiteral("Kis")));
}

} // namespace
} // namespace bv::finance::invoices
