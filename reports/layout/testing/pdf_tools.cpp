/*
 * Answers questions about a PDF or an image by saving it in a temporary folder, running a command
 * line tool on it and parsing what the tool prints. A function that is given PDF bytes either
 * holds a PdfFile for the whole call, so that the file exists while the tool reads it, or goes
 * through pdfInfo(). The tools are started by run(), whose empty text on failure passes through
 * the parsers as an empty map, list or size. Calls share no files, and each one waits for its tool
 * to end.
 */
#include "reports/layout/testing/pdf_tools.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace bv::reports::testing {
namespace {

// Blocks for up to 60 seconds. A program that cannot be started or does not end in time gives an
// empty string; in the second case the process object kills it when it is destroyed on return.
// Only standard output is returned.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000)) {
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

struct PdfFile
{
    // The local QFile is flushed and closed when the constructor ends, so a tool started
    // afterwards reads the complete bytes.
    explicit PdfFile(const QByteArray& pdf)
    {
        QFile file(path());
        if (file.open(QIODevice::WriteOnly)) {
            file.write(pdf);
        }
    }
    QString path() const { return dir.filePath(QStringLiteral("report.pdf")); }
    // Owns the folder: its destructor deletes the PDF and whatever a tool wrote beside it, so
    // results must be read before the PdfFile goes out of scope.
    QTemporaryDir dir;
};

} // namespace

QMap<QString, QString> pdfInfo(const QByteArray& pdf)
{
    PdfFile file(pdf);
    QMap<QString, QString> info;
    for (const QString& line : run(QStringLiteral("pdfinfo"), {file.path()}).split(QLatin1Char('\n'))) {
        // Only the first colon separates key and value, so a time such as "10:20:30" stays whole
        // in the value. Lines without a colon or with nothing before it are skipped.
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon > 0) {
            info.insert(line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
        }
    }
    return info;
}

QSizeF pdfPageSize(const QByteArray& pdf)
{
    // A missing entry splits into one empty field, which fails the size check and gives an invalid
    // QSizeF. Field 1 is the "x" between the two numbers.
    const QStringList fields = pdfInfo(pdf).value(QStringLiteral("Page size")).split(QLatin1Char(' '));
    return fields.size() >= 3 ? QSizeF(fields[0].toDouble(), fields[2].toDouble()) : QSizeF();
}

QStringList pdfFonts(const QByteArray& pdf)
{
    PdfFile file(pdf);
    QStringList fonts;
    const QStringList lines = run(QStringLiteral("pdffonts"), {file.path()}).split(QLatin1Char('\n'));
    // The first two lines are the column headings and the dashes below them.
    for (qsizetype i = 2; i < lines.size(); ++i) {
        // The font type can be one word or several, so the later columns have no fixed index from
        // the left. In "Name TrueType WinAnsi yes yes no 8 0" there are 8 fields, and index 8 - 5
        // = 3 is the "emb" column.
        const QStringList fields = lines[i].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.size() < 5) {
            continue;
        }
        QString name = fields.first();
        name.remove(QRegularExpression(QStringLiteral("^[A-Z]{6}\\+")));
        // name, type words, encoding, emb, sub, uni, object, id: "emb" is the fifth field from the end.
        const bool embedded = fields.size() >= 7 && fields[fields.size() - 5] == u"yes";
        fonts.append(embedded ? name + QStringLiteral(" emb") : name);
    }
    return fonts;
}

QStringList pdfLinks(const QByteArray& pdf)
{
    PdfFile file(pdf);
    QStringList links;
    const QStringList lines =
        run(QStringLiteral("pdfinfo"), {QStringLiteral("-url"), file.path()}).split(QLatin1Char('\n'));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList fields = lines[i].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.size() >= 3) {
            links.append(fields[0] + QLatin1Char(' ') + fields[2]);
        }
    }
    return links;
}

QString pdfText(const QByteArray& pdf, int page)
{
    PdfFile file(pdf);
    QStringList arguments{QStringLiteral("-layout")};
    // Giving the same number as first and last page limits the output to that page; without both
    // options the tool covers the whole document.
    if (page > 0) {
        arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    }
    // The final "-" sends the text to standard output, where run() picks it up, instead of to a
    // file.
    arguments << file.path() << QStringLiteral("-");
    return run(QStringLiteral("pdftotext"), arguments);
}

std::optional<PdfWord> PdfPageWords::find(const QString& text) const
{
    for (const PdfWord& word : words) {
        if (word.text == text) {
            return word;
        }
    }
    return std::nullopt;
}

PdfPageWords pdfWords(const QByteArray& pdf, int page)
{
    PdfFile file(pdf);
    const QString html = run(QStringLiteral("pdftotext"),
                             {QStringLiteral("-bbox"),
                              QStringLiteral("-f"),
                              QString::number(page),
                              QStringLiteral("-l"),
                              QString::number(page),
                              file.path(),
                              QStringLiteral("-")});
    PdfPageWords result;
    static const QRegularExpression pagePattern(QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\""));
    const QRegularExpressionMatch size = pagePattern.match(html);
    if (size.hasMatch()) {
        result.pageSize = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());
    }
    static const QRegularExpression wordPattern(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    for (auto it = wordPattern.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString text = m.captured(5);
        // "&amp;" has to be replaced last: the word "&lt;" arrives as "&amp;lt;" and must end as
        // "&lt;", whereas replacing the ampersand first would turn it into "<".
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&apos;"), QStringLiteral("'"))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        // The box is built from two corners, not from a corner and a size: 10, 20, 40, 32 gives a
        // box 30 wide and 12 high.
        result.words.append({text,
                             QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                    QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return result;
}

QImage pdfPage(const QByteArray& pdf, int page, int dpi)
{
    PdfFile file(pdf);
    // The tool adds ".png" to this prefix, and -singlefile keeps it from adding a page number, so
    // the name of the result is known beforehand. The image is loaded before the folder is
    // deleted; without a result it is null.
    const QString prefix = file.dir.filePath(QStringLiteral("page"));
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-png"),
         QStringLiteral("-r"),
         QString::number(dpi),
         QStringLiteral("-singlefile"),
         QStringLiteral("-f"),
         QString::number(page),
         QStringLiteral("-l"),
         QString::number(page),
         file.path(),
         prefix});
    return QImage(prefix + QStringLiteral(".png"));
}

QStringList qrCodesIn(const QImage& image)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("code.png"));
    // The ".png" suffix selects the image format. A null image cannot be saved and gives no codes.
    if (!image.save(path)) {
        return {};
    }
    QStringList codes;
    for (const QString& line : run(QStringLiteral("zbarimg"), {QStringLiteral("-q"), path}).split(QLatin1Char('\n'))) {
        // Other barcode types carry another prefix and are left out; the prefix removed here is 8
        // characters long.
        if (line.startsWith(QStringLiteral("QR-Code:"))) {
            codes.append(line.mid(8));
        }
    }
    return codes;
}

} // namespace bv::reports::testing
