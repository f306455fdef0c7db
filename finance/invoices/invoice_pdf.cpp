/*
 * Lays out an invoice, a cancellation or a draft as an A4 PDF and hands it over for saving or
 * printing. The document kind follows from the issued record alone and decides the title, the
 * banner and the sign of the amounts; the stored amounts are not changed, only negated when
 * formatted. Parties, lines and totals are read from the draft argument, while the number, the
 * issue date and the original number come from the issued record, so a caller has to pass two that
 * belong together. Validation runs before anything is laid out, and the table and total code
 * relies on it.
 */
#include "finance/invoices/invoice_pdf.h"

#include "core/errors.h"
#include "finance/money.h"
#include "reports/layout/elements.h"
#include "reports/layout/pdf_output.h"
#include "reports/layout/table_element.h"
#include "reports/report_actions.h"

#include <QList>

#include <algorithm>
#include <utility>

namespace bv::finance::invoices {
namespace {

using namespace reports::layout;

const QColor DarkBlue(0x17, 0x29, 0x43);
const QColor Grey(0x60, 0x71, 0x8A);
const QColor RuleColor(0xDF, 0xE6, 0xEF);
const QColor TableHead(0xED, 0xF2, 0xF8);
const QColor Banner(0xEE, 0xEE, 0xEE);

// The body text that nothing else styles.
const TextStyle Default{FontRole::text, 12, Qt::black};

TextStyle regular(qreal size, const QColor& color = Qt::black)
{
    return {FontRole::text, size, color};
}

TextStyle bold(qreal size, const QColor& color = Qt::black)
{
    return {FontRole::bold, size, color};
}

// The labels of one document, in its language.
class Labels
{
public:
    explicit Labels(bool bilingual)
        : m_bilingual(bilingual)
    {
    }
    bool bilingual() const { return m_bilingual; }
    // The literals contain accented letters, so they are decoded as UTF-8. A bilingual document
    // gets "Nettó / Net", another one only "Net".
    QString operator()(const char* hungarian, const char* english) const
    {
        return bilingualLabel(QString::fromUtf8(hungarian), QString::fromUtf8(english), m_bilingual);
    }

private:
    bool m_bilingual;
};

QString paymentMethodLabel(core::PaymentMethod method, const Labels& label)
{
    // There is no default case, so a compiler can warn when a new payment method is not handled.
    // The return after the switch covers a value outside the enumerators.
    switch (method) {
    case core::PaymentMethod::cash:
        return label("Készpénz", "Cash");
    case core::PaymentMethod::transfer:
        return label("Átutalás", "Bank transfer");
    case core::PaymentMethod::card:
        return label("Bankkártya", "Card");
    case core::PaymentMethod::other:
        return label("Egyéb", "Other");
    }
    return label("Egyéb", "Other");
}

ElementPtr partyBlock(const QString& heading, const core::BillingDetails& party, const Labels& label)
{
    QStringList lines;
    // Trimming removes the joining space when one part is missing: postal code "1011" without a
    // city gives "1011". With both missing the text is empty and the line is left out, so no blank
    // line appears above the address.
    const QString place = (party.postalCode + QLatin1Char(' ') + party.city).trimmed();
    if (!place.isEmpty()) {
        lines.append(place);
    }
    lines.append(party.address);
    lines.append(party.country);
    QList<ElementPtr> children{text(heading, regular(10, Grey)),
                               space(8),
                               text(party.name, bold(12)),
                               space(5),
                               text(lines.join(QLatin1Char('\n')), regular(10))};
    // Tax id and bank account are optional in a valid party, so their captions appear only with a
    // value.
    if (!party.taxId.isEmpty()) {
        children.append(text(label("Adóazonosító", "Tax ID") + QStringLiteral(": ") + party.taxId, regular(10)));
    }
    if (!party.bankAccount.isEmpty()) {
        children.append(text(label("Bankszámla", "Bank") + QStringLiteral(": ") + party.bankAccount, regular(10)));
    }
    return column(children);
}

// The gap at the end belongs to the block, so another one can follow directly, as the payment
// method does below the row of dates.
ElementPtr labelledValue(const QString& labelText, const QString& value)
{
    return column({text(labelText, regular(8, Grey)), space(3), text(value, regular(10)), space(5)});
}

// The style both tables share: no bands, dark text on a light or no header.
TableStyle plainTableStyle(qreal fontSize, qreal padding)
{
    // Header fill and rule width are not set here; both tables set them on the style they get
    // back.
    TableStyle style;
    style.cellPadding = QMarginsF(padding, padding, padding, padding);
    style.headerVerticalPadding = padding;
    style.fontSize = fontSize;
    style.headerFontSize = fontSize;
    style.ink = Qt::black;
    style.headerText = Qt::black;
    style.rule = RuleColor;
    style.banded = false;
    return style;
}

// Columns 2 onwards as wide as their content and right-aligned; the first takes what is left, its
// header centred and its cells at the top left.
void alignAmountColumns(TableSpec& spec, int columns, qreal firstShare)
{
    spec.widths.insert(0, ColumnWidth::flex(firstShare));
    spec.headerAlignment.insert(0, Qt::AlignHCenter);
    spec.cellAlignment.insert(0, Qt::AlignLeft | Qt::AlignTop);
    // The first column was set above, so the loop begins at 1. The column count has to match the
    // number of headers (7 for the lines, 3 for the tax summary), or some columns would miss their
    // width and alignment.
    for (int c = 1; c < columns; ++c) {
        spec.widths.insert(c, ColumnWidth::content());
        spec.headerAlignment.insert(c, Qt::AlignRight);
        spec.cellAlignment.insert(c, Qt::AlignRight | Qt::AlignTop);
    }
}

// Binds the document's currency and sign, so the tables and the totals cannot format the same
// cents differently. It holds a reference to the draft and must not outlive it; invoiceBody keeps
// it as a local.
struct Amounts
{
    const InvoiceDraft& draft;
    int sign;
    QString operator()(qint64 cents) const { return formatInvoiceAmount(cents, sign, draft.currency); }
};

ElementPtr lineTable(const InvoiceDraft& draft, const Amounts& amount, const Labels& label)
{
    TableSpec spec;
    // "Tax" heads two columns, first the rate and then the amount. The bilingual unit heading
    // breaks into two lines instead of using " / ", which keeps its content-wide column narrower.
    spec.headers = {label("Megnevezés", "Item"),
                    label("Db", "Qty"),
                    label.bilingual() ? QStringLiteral("Nettó egységár\nNet unit") : QStringLiteral("Net unit"),
                    label("Adó", "Tax"),
                    label("Nettó", "Net"),
                    label("Adó", "Tax"),
                    label("Bruttó", "Gross")};
    for (const InvoiceLine& line : draft.lines) {
        // The net is taken from the gross of the whole line and the tax is the remainder, so the
        // amounts of a row add up exactly and agree with the draft's totals.
        const qint64 gross = line.grossAmount();
        const qint64 net = line.netAmount(gross);
        const QString rate = line.isExempt() ? (label.bilingual() ? QStringLiteral("Mentes") : QStringLiteral("Exempt"))
                                             : invoiceRateText(line.vatRate);
        spec.rows.append({line.description,
                          QString::number(line.quantity),
                          amount(line.netAmount(line.unitGross)),
                          rate,
                          amount(net),
                          amount(gross - net),
                          amount(gross)});
    }
    alignAmountColumns(spec, 7, 3);
    spec.style = plainTableStyle(8, 7);
    spec.style.headerFill = TableHead;
    spec.style.ruleWidth = 1;
    return table(spec);
}

// Adds up the nets already rounded per line instead of extracting a net from the sum, so the rows
// add up to the totals printed below: two lines of 1000 at 27 % give 1574 net and 426 tax. Rows
// appear in the order in which their rates first occur.
ElementPtr taxSummaryTable(const InvoiceDraft& draft, const Amounts& amount, const Labels& label)
{
    struct RateRow
    {
        qint64 key;
        QString label;
        qint64 net = 0;
        qint64 tax = 0;
    };
    QList<RateRow> rates;
    for (const InvoiceLine& line : draft.lines) {
        // Rates that are numerically equal (27 and 27.0) share a row; every exempt line shares one.
        const qint64 key = line.isExempt() ? -1000 : line.rateThousandths();
        auto it = std::find_if(rates.begin(), rates.end(), [key](const RateRow& r) { return r.key == key; });
        if (it == rates.end()) {
            rates.append({key, line.isExempt() ? label("Mentes", "Exempt") : invoiceRateText(line.vatRate)});
            // Appending may move the list's storage and invalidate the iterator, so it is fetched
            // again and points at the new row.
            it = rates.end() - 1;
        }
        const qint64 gross = line.grossAmount();
        const qint64 net = line.netAmount(gross);
        it->net = addCents(it->net, net);
        it->tax = addCents(it->tax, gross - net);
    }
    TableSpec spec;
    spec.headers = {label("Adó összesítő", "Tax summary"), label("Nettó", "Net"), label("Adó", "Tax")};
    for (const RateRow& r : rates) {
        spec.rows.append({r.label, amount(r.net), amount(r.tax)});
    }
    alignAmountColumns(spec, 3, 2);
    spec.style = plainTableStyle(9, 5);
    spec.style.headerFill = QColor(Qt::transparent);
    spec.style.ruleWidth = 0;
    return table(spec);
}

// Builds the content from top to bottom in printing order. The draft must have passed
// validateInvoiceDraft, because the line amounts and totals throw for rates and sums out of range.
QList<ElementPtr> invoiceBody(const InvoiceDraft& draft, const std::optional<IssuedInvoice>& issued)
{
    const InvoiceDocumentKind kind = invoiceDocumentKind(issued);
    const Labels label(draft.language == u"hu");
    // A cancellation repeats the amounts of its record with the opposite sign: a stored gross of
    // 12700 is formatted as -12700.
    const Amounts amount{draft, kind == InvoiceDocumentKind::cancellation ? -1 : 1};
    QList<ElementPtr> body;

    QString title;
    switch (kind) {
    case InvoiceDocumentKind::draft:
        title = label("SZÁMLATERVEZET", "INVOICE DRAFT");
        break;
    case InvoiceDocumentKind::invoice:
        title = label("SZÁMLA", "INVOICE");
        break;
    case InvoiceDocumentKind::cancellation:
        title = label("SZTORNÓ SZÁMLA", "CANCELLATION INVOICE");
        break;
    }
    body.append(text(title, bold(23, DarkBlue)));
    body.append(space(8));
    body.append(text(issued ? issued->number : label("Nincs számlaszám", "No invoice number"), bold(16)));

    // A draft, or an issued test invoice, must never pass for a valid invoice.
    std::optional<QString> banner;
    // The draft banner takes precedence, so a test draft shows only that one. A cancellation
    // flagged as a test gets the test banner like an ordinary invoice.
    if (kind == InvoiceDocumentKind::draft) {
        banner = label("TERVEZET – NEM SZÁMLA", "DRAFT – NOT AN INVOICE");
    } else if (draft.test) {
        banner = label("TESZT – ADÓÜGYI ELSZÁMOLÁSRA NEM ALKALMAS", "TEST – NOT VALID FOR TAX OR PAYMENT");
    }
    if (banner) {
        PanelStyle style;
        style.padding = QMarginsF(12, 12, 12, 12);
        style.fill = Banner;
        body.append(space(16));
        body.append(panel(text(*banner, bold(12)), style));
        body.append(space(16));
    }
    // This kind exists only when there is an issued record, so reading through the optional is
    // valid here.
    if (kind == InvoiceDocumentKind::cancellation) {
        body.append(
            text(label("Eredeti számla", "Original invoice") + QStringLiteral(": ") + issued->originalNumber, Default));
    }

    body.append(space(18));
    body.append(row({RowItem::flex(partyBlock(label("Eladó", "Seller"), draft.seller, label)),
                     RowItem::gap(30),
                     RowItem::flex(partyBlock(label("Vevő", "Buyer"), draft.buyer, label))}));
    body.append(space(24));
    // Only an issued record has an issue date; a draft shows a dash in its place.
    body.append(row(
        {RowItem::flex(labelledValue(label("Kelte", "Issue date"), issued ? issued->issueDate : QStringLiteral("—"))),
         RowItem::flex(labelledValue(label("Teljesítés", "Supply date"), draft.supplyDate)),
         RowItem::flex(labelledValue(label("Fizetési határidő", "Due date"), draft.dueDate))}));
    body.append(labelledValue(label("Fizetési mód", "Payment method"), paymentMethodLabel(draft.paymentMethod, label)));

    body.append(space(16));
    body.append(lineTable(draft, amount, label));
    body.append(space(18));
    body.append(taxSummaryTable(draft, amount, label));

    body.append(space(18));
    // The totals come from the draft's own methods, where tax is gross minus net, so the three
    // printed figures agree to the cent. The sign is applied only in formatting, which keeps that
    // true for a cancellation.
    body.append(
        text(label("Nettó", "Net") + QStringLiteral(": ") + amount(draft.netTotal()), Default, {Qt::AlignRight}));
    body.append(space(5));
    body.append(text(label("Adó", "Tax") + QStringLiteral(": ") + amount(draft.taxTotal()), Default, {Qt::AlignRight}));
    body.append(space(8));
    body.append(text(label("Összesen", "Total") + QStringLiteral(": ") + amount(draft.grossTotal()),
                     bold(16, DarkBlue),
                     {Qt::AlignRight}));

    QStringList exemptions;
    for (const InvoiceLine& line : draft.lines) {
        // Several lines with the same reason print it once, in the order of first use. The
        // comparison is exact, so "AAM" and "aam" would both appear.
        if (line.isExempt() && !exemptions.contains(line.exemption)) {
            exemptions.append(line.exemption);
        }
    }
    for (const QString& exemption : exemptions) {
        body.append(space(16));
        body.append(text(label("Mentesség jogcíme", "Exemption") + QStringLiteral(": ") + exemption, regular(10)));
    }
    if (!draft.note.isEmpty()) {
        body.append(space(20));
        body.append(text(draft.note, regular(10)));
    }
    body.append(space(20));
    body.append(
        text(label("A számla kiállítása nem igazolja a befizetést.", "Issuing an invoice does not record payment."),
             regular(9, Grey)));
    return body;
}

// The same in both languages: the number (or "DRAFT") and "page / pages" under a rule.
ElementPtr invoiceFooter(const std::optional<IssuedInvoice>& issued, const PageNumber& number)
{
    const TextStyle style = regular(8, Grey);
    return column(
        {space(12),
         rule(1, RuleColor),
         space(4),
         row({RowItem::natural(text(issued ? issued->number : QStringLiteral("DRAFT"), style)),
              RowItem::spring(),
              RowItem::natural(text(QStringLiteral("%1 / %2").arg(number.page).arg(number.pageCount), style))})});
}

} // namespace

InvoiceDocumentKind invoiceDocumentKind(const std::optional<IssuedInvoice>& issued)
{
    if (!issued) {
        return InvoiceDocumentKind::draft;
    }
    // Decided by originalId; an original number without that id still counts as an ordinary
    // invoice.
    return issued->isCancellation() ? InvoiceDocumentKind::cancellation : InvoiceDocumentKind::invoice;
}

QString bilingualLabel(const QString& hungarian, const QString& english, bool bilingual)
{
    return bilingual ? hungarian + QStringLiteral(" / ") + english : english;
}

// A negative sign negates the cents before formatting, and any other value, 0 included, leaves
// them as they are.
QString formatInvoiceAmount(qint64 cents, int sign, const QString& currency)
{
    return formatMoney(sign < 0 ? subtractCents(0, cents) : cents, currency);
}

// Fifteen significant digits hide the binary error of a double (7.7 would read 7.7000000000000002
// with seventeen), and the 'g' form drops trailing zeros: 27 gives "27%" and 5.5 gives "5.5%". The
// decimal point is a dot in both languages, because QString::number ignores the locale.
QString invoiceRateText(double vatRate)
{
    return QString::number(vatRate, 'g', 15) + QLatin1Char('%');
}

// Removes what file systems reserve, without a replacement: "INV/2025/7" becomes "INV20257". The
// result may be empty, and the caller has to provide a name for that case.
QString fileSafeInvoiceNumber(const QString& number)
{
    QString safe;
    safe.reserve(number.size());
    for (const QChar c : number) {
        // The category catches what the list of characters cannot: control codes, line separators
        // and invisible format marks, among them the direction overrides that make a name display
        // differently from what it is. Accented letters are kept.
        const QChar::Category category = c.category();
        if (c == u'/' || c == u'\\' || c == u':' || c == u'*' || c == u'?' || c == u'"' || c == u'<' || c == u'>'
            || c == u'|' || category == QChar::Other_Control || category == QChar::Other_Format
            || category == QChar::Separator_Line || category == QChar::Separator_Paragraph) {
            continue;
        }
        safe.append(c);
    }
    // A name of dots alone would name a folder.
    safe = safe.trimmed();
    // This has to come after the removal and the trimming, since they can leave only dots behind:
    // "/ .." turns into ".." and is then cleared.
    if (!safe.isEmpty() && safe.count(u'.') == safe.size()) {
        safe.clear();
    }
    return safe;
}

QString invoicePdfFileName(const std::optional<IssuedInvoice>& issued)
{
    if (!issued) {
        return QStringLiteral("invoice-draft.pdf");
    }
    const QString number = fileSafeInvoiceNumber(issued->number);
    // A number made up of removed characters alone would otherwise give a file called just ".pdf".
    return (number.isEmpty() ? QStringLiteral("invoice") : number) + QStringLiteral(".pdf");
}

// Used by the layout and by the save job alike, so a change of margins here reaches both.
PageFormat invoicePageFormat()
{
    return a4Portrait(QMarginsF(36, 36, 36, 36));
}

std::shared_ptr<const ReportLayout>
layoutInvoicePdf(const InvoiceDraft& draft, const std::optional<IssuedInvoice>& issued, const ReportFonts& fonts)
{
    // Throws core::FormatError before any element is built. It is repeated here although the
    // export checks too, because this function and buildInvoicePdf can be called directly.
    validateInvoiceDraft(draft);
    PageFlow flow;
    flow.format = invoicePageFormat();
    // The footer captures its own copy of the issued record, so it does not depend on how long the
    // caller's argument lives.
    flow.footer = [issued](const PageNumber& number) {
        return invoiceFooter(issued, number);
    };
    flow.content = invoiceBody(draft, issued);
    DocumentInfo info;
    info.title = issued ? issued->number : QStringLiteral("Invoice draft");
    info.author = draft.seller.name;
    info.creator = QStringLiteral("Brevanto");
    return ReportLayout::build(fonts, {flow}, info);
}

QByteArray
buildInvoicePdf(const InvoiceDraft& draft, const std::optional<IssuedInvoice>& issued, const ReportFonts& fonts)
{
    // The temporary shared pointer lives until the end of the full expression, so the layout stays
    // valid while it is being written.
    return writePdf(*layoutInvoicePdf(draft, issued, fonts));
}

// Reports a refused draft through the returned future instead of throwing, and does so before a
// job is made, so no file or print step starts for an invalid invoice. The layout function
// validates again when the job calls it.
QFuture<void> exportInvoicePdf(const reports::ReportServices& services,
                               const InvoiceDraft& draft,
                               const std::optional<IssuedInvoice>& issued,
                               bool print)
{
    try {
        validateInvoiceDraft(draft);
    } catch (const core::Error& error) {
        return QtFuture::makeExceptionalFuture(error);
    }
    reports::ReportJob job;
    job.fileName = invoicePdfFileName(issued);
    job.saveFormat = invoicePageFormat();
    job.printFormat = a4Portrait(twoCentimetreMargins());
    // The invoice keeps its own A4 layout whatever paper the print preview shows (on a smaller
    // sheet the printer scales it down).
    job.layout = [draft, issued](const PageFormat&, const ReportFonts& fonts) {
        return layoutInvoicePdf(draft, issued, fonts);
    };
    // Only one branch of the conditional is evaluated, so the job is moved once.
    return print ? reports::printReport(services, std::move(job)) : reports::saveReport(services, std::move(job));
}

} // namespace bv::finance::invoices
