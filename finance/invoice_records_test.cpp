/*
 * Checks the arithmetic, the validation and the JSON form of the invoice records. Small builders
 * make a draft that passes the check, and the tests then change parts of it and look at the totals
 * or at the sentence of the refusal. Net amounts are compared with hand-computed values and with a
 * separate calculation in GMP rationals, so the integer code is not measured against itself. The
 * JSON test compares the written text whole, because key order, defaults and number form belong to
 * the stored format. The tests share no mutable state, so their order does not matter.
 */
#include "finance/invoice_records.h"

#include "core/errors.h"
#include "core/event_operations_validation.h"
#include "core/json.h"
#include "finance/testing/finance_fixtures.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>

namespace bv::finance {
namespace {

using testing::uuidFor;

// Sets a description that is not blank, so a line built here can fail the line check only through
// its numbers, its rate or its exemption.
InvoiceLine line(qint64 unitGross, qint64 quantity, double vatRate, const QString& exemption = {})
{
    InvoiceLine l;
    l.description = QStringLiteral("Entry fee");
    l.unitGross = unitGross;
    l.quantity = quantity;
    l.vatRate = vatRate;
    l.exemption = exemption;
    return l;
}

// Fills just what the strict party check asks for: a name, an address and a country of two capital
// letters. The other fields keep their defaults, which pass.
core::BillingDetails party(const char* name)
{
    core::BillingDetails details;
    details.name = QString::fromUtf8(name);
    details.address = QStringLiteral("Fő utca 1.");
    details.country = QStringLiteral("HU");
    return details;
}

// The starting point of the draft tests, accepted as it stands (the "valid" case below proves it).
// The ids are UUIDs because the check refuses a playerId such as "7"; series, time zone, language
// and payment method come from the record's own defaults. The one line of 12700 at 27 % splits
// into 10000 net and 2700 tax.
InvoiceDraft draft()
{
    InvoiceDraft d;
    d.id = uuidFor(1);
    d.tournamentId = uuidFor(2);
    d.playerId = uuidFor(3);
    d.seller = party("Chess Club");
    d.buyer = party("Anna Kovács");
    d.lines = {line(12700, 1, 27)};
    d.currency = QStringLiteral("HUF");
    d.supplyDate = QStringLiteral("2025-05-01");
    d.dueDate = QStringLiteral("2025-05-15");
    return d;
}

// Returns the sentence of the refusal, or an empty string when the draft passes. Only
// core::FormatError is caught: an exception of an unrelated type leaves the function and fails the
// test, so validation has to turn an overflow of the sums into a format error of its own.
QString refusal(const InvoiceDraft& d)
{
    try {
        validateInvoiceDraft(d);
    } catch (const core::FormatError& error) {
        return error.message();
    }
    return {};
}

// Empty when the billing record passes, else the sentence of its format error: the loose check of
// core's records, or the strict one of an invoice's parties.
std::string billingRefusal(const core::BillingDetails& details, bool strict)
{
    try {
        if (strict) {
            validateInvoiceParty(details);
        } else {
            core::validateBillingDetails(details);
        }
    } catch (const core::FormatError& error) {
        // An empty result stands for "passed", so an error that carries no sentence gets a marker
        // text and cannot be mistaken for a pass.
        return error.message().isEmpty() ? std::string("<no sentence>") : core::toStdString(error.message());
    }
    return {};
}

// The net by exact rational arithmetic: gross / (1 + rate/100), rounded half up to a whole cent.
qint64 referenceNet(qint64 gross, qint64 thousandths)
{
    // Dividing by 1 + rate/100 equals multiplying by 100000 and dividing by 100000 plus the
    // thousandths: 1000 at 27000 gives 100000000 / 127000, about 787.40. The numbers travel as
    // decimal text because mpz_class takes no long long.
    mpq_class exact(mpz_class(std::to_string(gross)) * 100000, mpz_class(std::to_string(100000 + thousandths)));
    // A rational built from two integers is not reduced, and GMP expects operands in canonical
    // form before it calculates with them.
    exact.canonicalize();
    // Adding one half and then taking the floor rounds half up: 1 cent at 100 % is exactly 1/2,
    // which is raised to 1 and stays 1.
    const mpq_class raised = exact + mpq_class(1, 2);
    const mpz_class rounded = raised.get_num() / raised.get_den(); // floor: both are positive
    // The net cannot exceed the gross for a rate of zero or more, so it fits in 64 bits whenever
    // the gross did.
    return std::stoll(rounded.get_str());
}

TEST(InvoiceLine, extractsTheNetExactlyAndRoundsHalfUp)
{
    // The rows cover both directions of rounding and the exact tie. 1000 at 27 % is 787.40 and
    // goes down to 787, 1000 at 5.5 % is 947.87 and goes up to 948, and 3 at 100 % is 1.5 and
    // becomes 2. Exempt and 0 % lines give back the gross unchanged.
    const struct
    {
        qint64 gross;
        double rate;
        qint64 net;
    } cases[] = {
        {12700, 27, 10000},
        {1000, 27, 787},
        {635, 27, 500},
        {1000, 5.5, 948},
        {1000, -1, 1000},
        {1000, 0, 1000},
        {0, 27, 0},
        {1, 100, 1},
        {3, 100, 2},
        {777, 27.125, 611},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(line(c.gross, 1, c.rate).netAmount(c.gross), c.net) << c.gross << " at " << c.rate;
    }
    EXPECT_EQ(line(0, 1, 27).rateThousandths(), 27000);
    EXPECT_EQ(line(0, 1, 5.5).rateThousandths(), 5500);
    EXPECT_EQ(line(0, 1, 27.125).rateThousandths(), 27125);
    // Exact beyond what a double holds: the largest gross there is.
    const qint64 max = std::numeric_limits<qint64>::max();
    // Near this value neighbouring doubles lie 1024 apart, and the gross times 100000 no longer
    // fits in 64 bits, so neither floating point nor a plain 64-bit product would give the right
    // cent.
    EXPECT_EQ(line(max, 1, 27).netAmount(max), referenceNet(max, 27000));
    EXPECT_THROW(line(1, 1, 27).netAmount(-1), core::RangeError);
    // The rate is finite, but its thousandths (1e303) are far beyond a 64-bit integer, so the
    // conversion has to be refused before it is made.
    EXPECT_THROW(line(1, 1, 1e300).netAmount(100), core::RangeError);
}

TEST(InvoiceDraft, roundsEachLineOnItsOwnAndTaxIsWhatTheNetLeaves)
{
    InvoiceDraft d = draft();
    // Two equal lines tell the two ways of rounding apart: 787 + 787 is 1574, while the net of the
    // combined 2000 would be 1574.80 and round to 1575.
    d.lines = {line(1000, 1, 27), line(1000, 1, 27)};
    EXPECT_EQ(d.grossTotal(), 2000);
    EXPECT_EQ(d.netTotal(), 1574);
    EXPECT_EQ(d.taxTotal(), 426);
    // The first line has a gross of 1500 and a net of 1181 (1181.10 rounded), which leaves 319
    // tax. The exempt line adds 5000 to gross and net alike and nothing to the tax.
    d.lines = {line(500, 3, 27), line(2500, 2, -1, QStringLiteral("Exempt under section 85"))};
    EXPECT_EQ(d.grossTotal(), 6500);
    EXPECT_EQ(d.netTotal(), 1181 + 5000);
    EXPECT_EQ(d.taxTotal(), 319);
}

// Random invoices against the exact rational reference: every line's net is the rounded exact
// quotient, and net plus tax is always the gross.
TEST(InvoiceDraft, randomInvoicesAgreeWithExactRationalArithmetic)
{
    // The seed is fixed and the standard defines the output of this generator, so a failing
    // invoice number can be reproduced on another run.
    std::mt19937_64 random(42);
    const double rates[] = {-1, 0, 5, 5.5, 18, 27, 27.125, 7.7, 0.001, 99.999, 100};
    for (int n = 0; n < 2000; ++n) {
        InvoiceDraft d = draft();
        d.lines.clear();
        const int lines = 1 + int(random() % 8);
        qint64 net = 0;
        qint64 gross = 0;
        for (int i = 0; i < lines; ++i) {
            // Odd rounds draw unit prices below 10000000 and even rounds below 100000. With a
            // quantity of at most 10000 the line stays under 100000000000, so it passes the line
            // check made at the end of this loop.
            const qint64 unit = qint64(random() % (n % 2 ? 100000000000ULL / 10000 : 100000ULL));
            const qint64 quantity = 1 + qint64(random() % 10000);
            const double rate = rates[random() % std::size(rates)];
            const InvoiceLine l = line(unit, quantity, rate, QStringLiteral("Exempt"));
            d.lines.append(l);
            const qint64 lineGross = unit * quantity;
            gross += lineGross;
            // The thousandths are rounded here on their own instead of being taken from
            // rateThousandths(), so a mistake in that method would show up as a difference.
            // Rounding also removes the binary error of rates such as 7.7.
            net += rate < 0 ? lineGross : referenceNet(lineGross, std::llround(rate * 1000));
            // Throws, and so fails the test, if a drawn line is not valid. The draft check is not
            // used because several large lines may add up to more than its limit, and a draft of
            // zero prices would be refused as well.
            validateInvoiceLine(l);
        }
        ASSERT_EQ(d.grossTotal(), gross);
        ASSERT_EQ(d.netTotal(), net) << n;
        ASSERT_EQ(d.netTotal() + d.taxTotal(), d.grossTotal());
        // Rounding up can bring the net to the gross but not past it: 1 cent at 0.001 % has a net
        // of 1 and a tax of 0.
        ASSERT_GE(d.taxTotal(), 0);
    }
}

TEST(InvoiceDraft, totalsOfUnboundedRecordsFailClearlyInsteadOfOverflowing)
{
    InvoiceDraft d = draft();
    const qint64 max = std::numeric_limits<qint64>::max();
    // Half the maximum plus one is 2^62, and twice that is 2^63, one more than a qint64 holds. The
    // product of a single line overflows here, before there is a sum.
    d.lines = {line(max / 2 + 1, 2, 27)};
    EXPECT_THROW(d.grossTotal(), core::RangeError);
    // Both products fit this time, and only adding the second line to the first passes the limit,
    // so this reaches the check on the sum.
    d.lines = {line(max, 1, 27), line(1, 1, 27)};
    try {
        d.grossTotal();
        ADD_FAILURE() << "no failure";
    } catch (const core::RangeError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Amount is outside the supported range."));
    }
    EXPECT_THROW(d.taxTotal(), core::RangeError);
    // The check says the same to the organizer.
    EXPECT_EQ(refusal(d), QStringLiteral("Amount is outside the supported range."));
    // The product is -1. The amount is judged before the quantity, so the sentence is about the
    // range; a quantity of 0, whose product is 0, gets the line sentence in the table below.
    d.lines = {line(1, -1, 27)};
    EXPECT_EQ(refusal(d), QStringLiteral("Amount is outside the supported range."));
}

TEST(InvoiceDraft, validationNamesTheFirstFailingRule)
{
    // The sentences reach the organizer as written, so the table compares them whole. Limits are
    // tested in pairs, one value that is accepted and the next that is not, such as a series of 16
    // and 17 characters or a note of 2000 and 2001.
    const QString fields = QStringLiteral("Complete the invoice fields, currency and numbering prefix.");
    const QString lineRule = QStringLiteral("Check invoice line, quantity and tax treatment.");
    const struct
    {
        const char* name;
        std::function<void(InvoiceDraft&)> change;
        QString message;
    } cases[] = {
        {"valid", [](InvoiceDraft&) {}, QString()},
        {"series INV", [](InvoiceDraft& d) { d.series = QStringLiteral("INV"); }, QString()},
        {"series A1", [](InvoiceDraft& d) { d.series = QStringLiteral("A1"); }, QString()},
        {"series in lower case", [](InvoiceDraft& d) { d.series = QStringLiteral("inv"); }, fields},
        {"series starting with a digit", [](InvoiceDraft& d) { d.series = QStringLiteral("1A"); }, fields},
        {"empty series", [](InvoiceDraft& d) { d.series.clear(); }, fields},
        {"17-character series", [](InvoiceDraft& d) { d.series = QStringLiteral("A").repeated(17); }, fields},
        {"16-character series", [](InvoiceDraft& d) { d.series = QStringLiteral("A").repeated(16); }, QString()},
        {"currency in lower case", [](InvoiceDraft& d) { d.currency = QStringLiteral("eur"); }, fields},
        {"no UUID", [](InvoiceDraft& d) { d.playerId = QStringLiteral("7"); }, fields},
        {"impossible date", [](InvoiceDraft& d) { d.dueDate = QStringLiteral("2025-02-30"); }, fields},
        {"empty time zone", [](InvoiceDraft& d) { d.timeZone.clear(); }, fields},
        {"language de", [](InvoiceDraft& d) { d.language = QStringLiteral("de"); }, fields},
        {"language hu", [](InvoiceDraft& d) { d.language = QStringLiteral("hu"); }, QString()},
        {"no lines", [](InvoiceDraft& d) { d.lines.clear(); }, fields},
        {"100 lines", [](InvoiceDraft& d) { d.lines = QList<InvoiceLine>(100, line(100, 1, 27)); }, QString()},
        {"101 lines", [](InvoiceDraft& d) { d.lines = QList<InvoiceLine>(101, line(100, 1, 27)); }, fields},
        {"note of 2000", [](InvoiceDraft& d) { d.note = QString(2000, u'n'); }, QString()},
        {"note of 2001", [](InvoiceDraft& d) { d.note = QString(2001, u'n'); }, fields},
        {"seller without address",
         [](InvoiceDraft& d) { d.seller.address = QStringLiteral("  "); },
         QStringLiteral("Billing name, address and country are required.")},
        {"buyer without country",
         [](InvoiceDraft& d) { d.buyer.country.clear(); },
         QStringLiteral("Invalid billing details.")},
        {"rate with three decimals", [](InvoiceDraft& d) { d.lines = {line(100, 1, 27.125)}; }, QString()},
        {"rate with four decimals", [](InvoiceDraft& d) { d.lines = {line(100, 1, 27.1255)}; }, lineRule},
        {"exempt without a reason",
         [](InvoiceDraft& d) { d.lines = {line(100, 1, -1, QStringLiteral(" "))}; },
         lineRule},
        {"exempt with a reason",
         [](InvoiceDraft& d) { d.lines = {line(100, 1, -1, QStringLiteral("AAM"))}; },
         QString()},
        {"rate 100", [](InvoiceDraft& d) { d.lines = {line(100, 1, 100)}; }, QString()},
        {"rate 100.5", [](InvoiceDraft& d) { d.lines = {line(100, 1, 100.5)}; }, lineRule},
        {"rate -0.5", [](InvoiceDraft& d) { d.lines = {line(100, 1, -0.5)}; }, lineRule},
        {"rate not a number", [](InvoiceDraft& d) { d.lines = {line(100, 1, std::nan(""))}; }, lineRule},
        {"quantity 0", [](InvoiceDraft& d) { d.lines = {line(100, 0, 27)}; }, lineRule},
        {"quantity 10001", [](InvoiceDraft& d) { d.lines = {line(100, 10001, 27)}; }, lineRule},
        {"quantity 10000", [](InvoiceDraft& d) { d.lines = {line(100, 10000, 27)}; }, QString()},
        {"blank description", [](InvoiceDraft& d) { d.lines[0].description = QStringLiteral(" "); }, lineRule},
        {"unit above the range",
         [](InvoiceDraft& d) { d.lines = {line(100000000001, 1, 27)}; },
         QStringLiteral("Amount is outside the supported range.")},
        {"line above the range",
         [](InvoiceDraft& d) { d.lines = {line(100000000, 1001, 27)}; },
         QStringLiteral("Amount is outside the supported range.")},
        {"total above the range",
         [](InvoiceDraft& d) {
             // 100000000 × 1000 is 100000000000, and the one cent of the second line takes the
             // total past the range.
             d.lines = {line(100000000, 1000, 27), line(1, 1, 27)};
         },
         QStringLiteral("Amount is outside the supported range.")},
        {"zero total",
         [](InvoiceDraft& d) { d.lines = {line(0, 1, 27)}; },
         QStringLiteral("Invoice total must be positive.")},
    };
    for (const auto& c : cases) {
        // A fresh draft for each row keeps the change of one case out of the next, so a refusal
        // can be traced to the single change named.
        InvoiceDraft d = draft();
        c.change(d);
        EXPECT_EQ(refusal(d), c.message) << c.name;
    }
}

TEST(EventOperationsValidation, billingDetailsLooseAndStrict)
{
    struct Case
    {
        const char* name;
        std::function<void(core::BillingDetails&)> change;
        bool strict;
        const char* message;
    };
    // Shared by two rows; the blank-name row captures it by reference, so it has to be declared
    // before the table and outlive it.
    const auto complete = [](core::BillingDetails& d) {
        d.name = QStringLiteral("Chess Club");
        d.address = QStringLiteral("Fő utca 1");
        d.country = QStringLiteral("HU");
    };
    const Case cases[] = {
        {"empty, loose", [](core::BillingDetails&) {}, false, ""},
        {"empty, strict", [](core::BillingDetails&) {}, true, "Invalid billing details."},
        {"complete, strict", complete, true, ""},
        {"blank name, strict",
         [&](core::BillingDetails& d) {
             // The record is completed first, so it passes the format rules and the blank name is
             // what gets refused. The empty record never gets that far under the strict check: its
             // missing country already fails the format rule.
             complete(d);
             d.name = QStringLiteral("  ");
         },
         true,
         "Billing name, address and country are required."},
        {"lower-case country",
         [](core::BillingDetails& d) { d.country = QStringLiteral("hu"); },
         false,
         "Invalid billing details."},
        {"postal code too long",
         [](core::BillingDetails& d) { d.postalCode = QString(11, QLatin1Char('1')); },
         false,
         "Invalid billing details."},
        {"tax id too long",
         [](core::BillingDetails& d) { d.taxId = QString(41, QLatin1Char('1')); },
         false,
         "Invalid billing details."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::BillingDetails details;
        c.change(details);
        EXPECT_EQ(billingRefusal(details, c.strict), std::string(c.message));
    }
}

TEST(InvoiceRecords, readDefaultsAndWriteEveryKeyInOrder)
{
    // Leaves out timeZone, language and note and sets series and one exemption to null, because an
    // optional key has to yield its default in both situations.
    const core::Json stored = core::parseJson(
        R"({"id":"00000000-0000-4000-8000-000000000001","tournamentId":"t","playerId":"p",)"
        R"("seller":{"name":"Club"},"buyer":{},"lines":[{"description":"Fee","unitGross":12700,"quantity":1,"vatRate":27},)"
        R"({"description":"Book","unitGross":500,"quantity":2,"vatRate":5.5,"exemption":null}],"currency":"HUF",)"
        R"("series":null,"supplyDate":"2025-05-01","dueDate":"2025-05-15","paymentMethod":"card","test":true})");
    const InvoiceDraft read = InvoiceDraft::fromJson(stored);
    EXPECT_EQ(read.series, QStringLiteral("INV"));
    EXPECT_EQ(read.timeZone, QStringLiteral("UTC"));
    EXPECT_EQ(read.language, QStringLiteral("en"));
    EXPECT_EQ(read.note, QString());
    EXPECT_EQ(read.paymentMethod, core::PaymentMethod::card);
    EXPECT_EQ(read.lines[1].exemption, QString());
    // An empty buyer comes back with its keys all written as empty strings, and the rate 27 is
    // written without a decimal point while 5.5 keeps its fraction.
    EXPECT_EQ(
        read.toJson().dump(),
        R"({"id":"00000000-0000-4000-8000-000000000001","tournamentId":"t","playerId":"p",)"
        R"("seller":{"name":"Club","address":"","taxId":"","email":"","country":"","bankAccount":"","postalCode":"","city":""},)"
        R"("buyer":{"name":"","address":"","taxId":"","email":"","country":"","bankAccount":"","postalCode":"","city":""},)"
        R"("lines":[{"description":"Fee","unitGross":12700,"quantity":1,"vatRate":27,"exemption":""},)"
        R"({"description":"Book","unitGross":500,"quantity":2,"vatRate":5.5,"exemption":""}],"currency":"HUF",)"
        R"("series":"INV","timeZone":"UTC","language":"en","supplyDate":"2025-05-01","dueDate":"2025-05-15",)"
        R"("paymentMethod":"card","note":"","test":true})");
    EXPECT_EQ(InvoiceDraft::fromJson(read.toJson()), read);
    EXPECT_EQ(line(1, 1, -1).toJson()["vatRate"].dump(), "-1");

    // Required keys fail when absent, null or of another type; so does an unknown method.
    for (const char* key : {"id", "seller", "lines", "currency", "supplyDate", "paymentMethod", "test"}) {
        // Works on a copy, so each key is removed from, or nulled in, an otherwise complete
        // record.
        core::Json missing = stored;
        missing.erase(key);
        EXPECT_THROW(InvoiceDraft::fromJson(missing), core::TypeError) << key;
        core::Json null = stored;
        null[key] = nullptr;
        EXPECT_THROW(InvoiceDraft::fromJson(null), core::TypeError) << key;
    }
    core::Json method = stored;
    // The value is a string as required, so the type check passes and it is the lookup of the name
    // that fails, with a different error type.
    method["paymentMethod"] = "cheque";
    EXPECT_THROW(InvoiceDraft::fromJson(method), core::InvalidArgumentError);
    core::Json badLine = stored;
    // The list itself has the right type, but its first element is a number, so the failure has to
    // come from reading the line.
    badLine["lines"][0] = 5;
    EXPECT_THROW(InvoiceDraft::fromJson(badLine), core::TypeError);
    core::Json textRate = stored;
    // Text that looks like a number is not converted.
    textRate["lines"][0]["vatRate"] = "27";
    EXPECT_THROW(InvoiceDraft::fromJson(textRate), core::TypeError);

    // An issued invoice: the draft's keys, then its own; a plain invoice cancels nothing.
    core::Json issued = stored;
    issued["number"] = "INV-2025-0001";
    issued["issuedAt"] = "2025-05-01T10:00:00Z";
    issued["issueDate"] = "2025-05-01";
    const IssuedInvoice invoice = IssuedInvoice::fromJson(issued);
    EXPECT_EQ(invoice.originalId, QString());
    EXPECT_EQ(invoice.originalNumber, QString());
    EXPECT_FALSE(invoice.isCancellation());
    const core::Json written = invoice.toJson();
    // originalNumber was absent from the input and is still written, as the last key and an empty
    // string.
    EXPECT_EQ(written.back().dump(), "\"\"");
    QStringList keys;
    for (auto it = written.begin(); it != written.end(); ++it) {
        keys.append(QString::fromStdString(it.key()));
    }
    // The draft writes 15 keys, id to test, so the invoice's own begin at index 15.
    EXPECT_EQ(keys.mid(15),
              (QStringList{QStringLiteral("number"),
                           QStringLiteral("issuedAt"),
                           QStringLiteral("issueDate"),
                           QStringLiteral("originalId"),
                           QStringLiteral("originalNumber")}));
    core::Json cancellation = issued;
    // A filled originalId is what turns the record into a cancellation; the number beside it is
    // not consulted.
    cancellation["originalId"] = uuidFor(9).toStdString();
    cancellation["originalNumber"] = "INV-2025-0000";
    const IssuedInvoice cancelling = IssuedInvoice::fromJson(cancellation);
    EXPECT_TRUE(cancelling.isCancellation());
    EXPECT_EQ(IssuedInvoice::fromJson(cancelling.toJson()), cancelling);
    issued.erase("number");
    EXPECT_THROW(IssuedInvoice::fromJson(issued), core::TypeError);
}

} // namespace
} // namespace bv::finance
