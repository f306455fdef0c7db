/*
 * Completes a written PDF by an incremental update: the given bytes stay as they are, and changed
 * or new objects, another cross-reference section and a trailer are appended. PdfObjects finds
 * objects through the last cross-reference table, and walking the page tree gives the pages in
 * document order, so that page p meets entry p of the completion's links and sizes. completePdf()
 * first gathers every object by number, taking new numbers from one counter, and writes them
 * afterwards, because the offsets, the table and /Size depend on the finished set. Structure it
 * cannot find ends in core::FormatError.
 */
#include "reports/layout/pdf_update.h"

#include "core/errors.h"

#include <QHash>
#include <QMap>
#include <QRegularExpression>

#include <cmath>
#include <optional>
#include <utility>

namespace bv::reports::layout {
namespace {

[[noreturn]] void fail()
{
    throw core::FormatError(QStringLiteral("The PDF could not be completed."));
}

// Latin-1 maps each byte to one character and back, so positions in the string equal byte
// positions and toLatin1() later restores the same bytes.
QString latin1(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes);
}

struct Reference
{
    int number = 0;
    int generation = 0;
};

// The objects of the PDF by number, found through its cross-reference table.
class PdfObjects
{
public:
    // Keeps a reference to the bytes, not a copy, so they must outlive this object.
    explicit PdfObjects(const QByteArray& pdf)
        : m_pdf(pdf)
    {
        // Searched from the end, because the last startxref is the one in force. The number on the
        // line after the 9-letter keyword is the byte offset of the table.
        const qsizetype startxref = pdf.lastIndexOf("startxref");
        if (startxref < 0) {
            fail();
        }
        bool ok = false;
        m_previousXref = pdf.mid(startxref + 9, 32).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
        if (!ok || m_previousXref <= 0 || m_previousXref >= pdf.size()) {
            fail();
        }
        // Needs m_previousXref, which has just been checked to lie inside the file.
        readXref();
        const qsizetype trailer = pdf.lastIndexOf("trailer");
        if (trailer < 0) {
            fail();
        }
        m_trailer = latin1(pdf.mid(trailer, startxref - trailer));
    }

    qint64 previousXref() const { return m_previousXref; }
    const QString& trailer() const { return m_trailer; }

    // What stands between "N G obj" and "endobj".
    QString body(int number) const
    {
        // Objects absent from the table, free ones included, make this fail instead of returning
        // an empty body.
        const auto offset = m_offsets.constFind(number);
        if (offset == m_offsets.constEnd()) {
            fail();
        }
        const qsizetype start = m_pdf.indexOf("obj", *offset);
        const qsizetype end = m_pdf.indexOf("endobj", *offset);
        if (start < 0 || end < start) {
            fail();
        }
        return latin1(m_pdf.mid(start + 3, end - start - 3));
    }

    // The inside of the object's dictionary, between its outer "<<" and ">>".
    QString dictionary(int number) const
    {
        const QString object = body(number);
        // First opening and last closing brackets, so dictionaries nested inside stay in the
        // result.
        const qsizetype open = object.indexOf(QStringLiteral("<<"));
        const qsizetype close = object.lastIndexOf(QStringLiteral(">>"));
        if (open < 0 || close < open) {
            fail();
        }
        return object.mid(open + 2, close - open - 2);
    }

private:
    // Fills m_offsets from the table. A line of two fields opens a subsection and gives its first
    // object number; a line of three fields is the entry of the next number. After "0 3", the
    // three entries belong to objects 0, 1 and 2.
    void readXref()
    {
        const qsizetype end = m_pdf.indexOf("trailer", m_previousXref);
        if (!m_pdf.mid(m_previousXref, 4).startsWith("xref") || end < 0) {
            fail();
        }
        const QList<QByteArray> lines = m_pdf.mid(m_previousXref + 4, end - m_previousXref - 4).split('\n');
        int next = -1;
        for (const QByteArray& raw : lines) {
            const QList<QByteArray> fields = raw.simplified().split(' ');
            if (fields.size() == 2) {
                next = fields[0].toInt();
            } else if (fields.size() == 3 && next >= 0) {
                // Free entries ("f") are not stored but still use up a number, so the count goes
                // on for them too.
                if (fields[2] == "n") {
                    m_offsets.insert(next, fields[0].toLongLong());
                }
                ++next;
            }
        }
    }

    const QByteArray& m_pdf;
    qint64 m_previousXref = 0;
    QString m_trailer;
    QHash<int, qint64> m_offsets;
};

// The value of a key such as "/Root 1 0 R", or nothing when the key is missing or its value is not
// an indirect reference. The key goes into the pattern unescaped, so it must hold no special
// characters.
std::optional<Reference> referenceOf(const QString& dictionary, const QString& key)
{
    const QRegularExpression pattern(QStringLiteral("/%1\\s+(\\d+)\\s+(\\d+)\\s+R").arg(key));
    const QRegularExpressionMatch match = pattern.match(dictionary);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    return Reference{match.captured(1).toInt(), match.captured(2).toInt()};
}

QList<Reference> referencesIn(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("(\\d+)\\s+(\\d+)\\s+R"));
    QList<Reference> references;
    for (auto it = pattern.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        references.append({match.captured(1).toInt(), match.captured(2).toInt()});
    }
    return references;
}

// The page objects in document order, walking the page tree from the catalog.
void collectPages(const PdfObjects& objects, int node, QList<int>& pages, int depth)
{
    // Ends the recursion if a node of the tree leads back to itself.
    if (depth > 32) {
        fail();
    }
    const QString dictionary = objects.dictionary(node);
    if (dictionary.contains(QStringLiteral("/Type /Pages"))) {
        const qsizetype kids = dictionary.indexOf(QStringLiteral("/Kids"));
        const qsizetype open = dictionary.indexOf(QLatin1Char('['), kids);
        const qsizetype close = dictionary.indexOf(QLatin1Char(']'), open);
        if (kids < 0 || open < 0 || close < 0) {
            fail();
        }
        for (const Reference& kid : referencesIn(dictionary.mid(open + 1, close - open - 1))) {
            collectPages(objects, kid.number, pages, depth + 1);
        }
    } else {
        // Whatever is not an inner node counts as a page; pages are appended in the order of
        // /Kids, which is the reading order.
        pages.append(node);
    }
}

// A PDF text string in UTF-16BE with its byte-order mark, written in hexadecimal.
QByteArray textString(const QString& text)
{
    QByteArray bytes("<FEFF");
    // Goes by UTF-16 code units, so a character outside the basic plane comes out as its two
    // surrogates. Each unit takes four digits: "é" gives <FEFF00E9>.
    for (const QChar c : text) {
        bytes += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    }
    return bytes + '>';
}

// An ASCII literal string with its delimiters escaped.
QByteArray asciiString(const QByteArray& ascii)
{
    QByteArray escaped;
    for (const char c : ascii) {
        if (c == '(' || c == ')' || c == '\\') {
            escaped += '\\';
        }
        escaped += c;
    }
    return '(' + escaped + ')';
}

// Fixed notation with three decimals, as PDF numbers allow no exponent: 841.8898 becomes
// "841.890".
QByteArray number(qreal value)
{
    return QByteArray::number(value, 'f', 3);
}

// The position refers to the string it was matched in, so it holds only until that string is
// edited.
struct MediaBox
{
    QRectF box;
    qsizetype start = 0;
    qsizetype length = 0;
};

// The page's media box (x from the left, y from the bottom, as the file writes it) and where its
// entry stands in the dictionary.
MediaBox mediaBoxOf(const QString& page)
{
    static const QRegularExpression pattern(
        QStringLiteral("/MediaBox\\s*\\[\\s*([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)\\s*\\]"));
    const QRegularExpressionMatch match = pattern.match(page);
    if (!match.hasMatch()) {
        fail();
    }
    // With y counted from the bottom, the rectangle's top() is the lower edge of the page and
    // bottom() the upper one.
    const QPointF low(match.captured(1).toDouble(), match.captured(2).toDouble());
    const QPointF high(match.captured(3).toDouble(), match.captured(4).toDouble());
    return {QRectF(low, high), match.capturedStart(0), match.capturedLength(0)};
}

} // namespace

QByteArray completePdf(const QByteArray& pdf, const PdfCompletion& completion)
{
    const PdfObjects objects(pdf);
    const QString& trailer = objects.trailer();
    static const QRegularExpression sizePattern(QStringLiteral("/Size\\s+(\\d+)"));
    const QRegularExpressionMatch size = sizePattern.match(trailer);
    const std::optional<Reference> root = referenceOf(trailer, QStringLiteral("Root"));
    if (!size.hasMatch() || !root) {
        fail();
    }
    // /Size is one more than the highest object number in use, so it is the first free number.
    int nextNumber = size.captured(1).toInt();

    // Objects of the update by number: the replaced pages and the new annotations and information.
    QMap<int, QByteArray> written;

    const std::optional<Reference> pagesRoot = referenceOf(objects.dictionary(root->number), QStringLiteral("Pages"));
    if (!pagesRoot) {
        fail();
    }
    QList<int> pages;
    collectPages(objects, pagesRoot->number, pages, 0);
    for (qsizetype p = 0; p < pages.size(); ++p) {
        // Empty for a page beyond the end of the list; such a page is rewritten only if its size
        // changes.
        const QList<PdfLink> links = completion.links.value(p);
        QString page = objects.dictionary(pages[p]);
        const MediaBox media = mediaBoxOf(page);
        // The writer draws from the top of its box down; the box's top edge stays where it is.
        qreal top = media.box.bottom();
        bool resized = false;
        if (p < completion.pageSizes.size()) {
            const QSizeF exact = completion.pageSizes[p];
            // Half a unit of the third decimal, the last one number() writes; smaller differences
            // leave the page alone.
            resized = std::abs(exact.width() - media.box.width()) > 0.0005
                      || std::abs(exact.height() - media.box.height()) > 0.0005;
            if (resized) {
                // The box starts at the origin, as readers and printers expect; a transformation in
                // front of the page's drawing moves it by the difference, so that what the layout
                // placed at the top-left corner stays there.
                const QPointF origin = media.box.topLeft();
                // The difference in height. For A4 written as 842 points high and laid out at
                // 841.89, the shift is -0.110: the drawing moves down with the top edge.
                const qreal shift = origin.y() + exact.height() - media.box.bottom();
                page.replace(media.start,
                             media.length,
                             QString::fromLatin1("/MediaBox [" + number(origin.x()) + ' ' + number(origin.y()) + ' '
                                                 + number(origin.x() + exact.width()) + ' '
                                                 + number(origin.y() + exact.height()) + ']'));
                // The link rectangles below are measured from the new top edge.
                top = origin.y() + exact.height();
                const int prefix = nextNumber++;
                const QByteArray move = "1 0 0 1 0 " + number(shift) + " cm\n";
                // /Length counts the line break that ends the operator, so "endstream" can follow
                // directly.
                written.insert(
                    prefix, "<<\n/Length " + QByteArray::number(move.size()) + "\n>>\nstream\n" + move + "endstream");
                static const QRegularExpression contents(
                    QStringLiteral("/Contents\\s*(\\[[^\\]]*\\]|\\d+\\s+\\d+\\s+R)"));
                // Matched after the media box was replaced, since that may have moved the entry
                // within the string.
                const QRegularExpressionMatch found = contents.match(page);
                if (!found.hasMatch()) {
                    fail();
                }
                // A page's content streams run as one, so the transformation in the first applies
                // to all that follow. "/Contents 5 0 R" becomes "/Contents [12 0 R 5 0 R]" when
                // the new stream is object 12; an array loses its brackets to be merged the same
                // way.
                QString streams = found.captured(1);
                streams.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
                page.replace(found.capturedStart(0),
                             found.capturedLength(0),
                             QStringLiteral("/Contents [%1 0 R %2]").arg(prefix).arg(streams.trimmed()));
            }
        }
        if (links.isEmpty()) {
            if (resized) {
                written.insert(pages[p], "<<" + page.toLatin1() + ">>");
            }
            continue;
        }
        QByteArray annotations;
        // Links the writer made itself stay; an indirect array is read and inlined.
        static const QRegularExpression existing(QStringLiteral("/Annots\\s*(\\[[^\\]]*\\]|\\d+\\s+\\d+\\s+R)"));
        const QRegularExpressionMatch old = existing.match(page);
        if (old.hasMatch()) {
            QString value = old.captured(1);
            if (!value.startsWith(QLatin1Char('['))) {
                value = objects.body(referencesIn(value).value(0).number);
            }
            value.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
            annotations += value.toLatin1() + ' ';
            // The old entry goes, so that the dictionary ends up with a single /Annots key.
            page.remove(old.capturedStart(0), old.capturedLength(0));
        }
        for (const PdfLink& link : links) {
            const int annotation = nextNumber++;
            const QRectF& a = link.area;
            // Link areas count y downwards from the top of the page, PDF upwards from the bottom,
            // so the edges change places: with a top of 841.89, an area from 100 to 120 spans
            // 721.89 to 741.89. The encoded address is plain ASCII, which asciiString() needs.
            written.insert(annotation,
                           "<<\n/Type /Annot\n/Subtype /Link\n/Rect [" + number(a.left()) + ' '
                               + number(top - a.bottom()) + ' ' + number(a.right()) + ' ' + number(top - a.top())
                               + "]\n/Border [0 0 0]\n/A <<\n/Type /Action\n/S /URI\n/URI "
                               + asciiString(link.address.toEncoded()) + "\n>>\n>>");
            annotations += QByteArray::number(annotation) + " 0 R ";
        }
        // Written under the page's own number, so this version replaces the earlier one and the
        // page tree can stay unchanged. The outer brackets that dictionary() cut off are put back.
        written.insert(pages[p], "<<" + page.toLatin1() + "/Annots [ " + annotations + "]\n>>");
    }

    // The writer's producer and creation date are kept.
    const std::optional<Reference> info = referenceOf(trailer, QStringLiteral("Info"));
    // Stays empty when the trailer names no information dictionary; the new one then holds only
    // the completion's entries.
    QByteArray kept;
    if (info) {
        const QString old = objects.dictionary(info->number);
        static const QRegularExpression keptEntries(
            QStringLiteral("/(Producer|CreationDate)\\s*(\\([^)]*\\)|<[^>]*>)"));
        for (auto it = keptEntries.globalMatch(old); it.hasNext();) {
            kept += it.next().captured(0).toLatin1() + '\n';
        }
    }
    QByteArray entries;
    for (const auto& [key, value] : {std::pair{"Title", &completion.title},
                                     std::pair{"Author", &completion.author},
                                     std::pair{"Subject", &completion.subject},
                                     std::pair{"Creator", &completion.creator}}) {
        // A document without a subject has no subject entry rather than an empty one.
        if (!value->isEmpty()) {
            entries += '/' + QByteArray(key) + ' ' + textString(*value) + '\n';
        }
    }
    // The last number handed out, which makes nextNumber the /Size of the new trailer.
    const int infoNumber = nextNumber++;
    written.insert(infoNumber, "<<\n" + entries + kept + ">>");

    // The update is added behind the original bytes, so the offsets in the earlier table stay
    // valid.
    QByteArray out = pdf;
    if (!out.endsWith('\n')) {
        out += '\n';
    }
    QMap<int, qint64> offsets;
    for (auto it = written.constBegin(); it != written.constEnd(); ++it) {
        // Taken before the object is appended: the table needs the byte where "N 0 obj" begins,
        // counted from the start of the file.
        offsets.insert(it.key(), out.size());
        out += QByteArray::number(it.key()) + " 0 obj\n" + it.value() + "\nendobj\n";
    }
    const qint64 xref = out.size();
    out += "xref\n";
    // One subsection per run of consecutive numbers.
    for (auto it = offsets.constBegin(); it != offsets.constEnd();) {
        auto end = it;
        int count = 0;
        // Relies on the map's ascending order. Objects 4, 12 and 13 give the subsections "4 1" and
        // "12 2".
        while (end != offsets.constEnd() && end.key() == it.key() + count) {
            ++end;
            ++count;
        }
        out += QByteArray::number(it.key()) + ' ' + QByteArray::number(count) + '\n';
        for (; it != end; ++it) {
            // The format fixes an entry at 20 bytes: ten digits of offset, five of generation, the
            // letter and the separators, which is why a space stands before the line break.
            out += QByteArray::number(it.value()).rightJustified(10, '0') + " 00000 n \n";
        }
    }
    // /Prev leads readers to the earlier table for all objects not replaced here, and the last
    // startxref leads them to this one first.
    out += "trailer\n<<\n/Size " + QByteArray::number(nextNumber) + "\n/Root " + QByteArray::number(root->number) + ' '
           + QByteArray::number(root->generation) + " R\n/Info " + QByteArray::number(infoNumber) + " 0 R\n/Prev "
           + QByteArray::number(objects.previousXref()) + "\n>>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

} // namespace bv::reports::layout
