/*
 * Turns the bytes of a spreadsheet export into tournament players and registers them. The bytes
 * are decoded as UTF-8, the text is split into rows, the header row becomes a map from normalized
 * name to column index, and each later row is read through that map. Ratings are gathered row by
 * row and enter the history in a second pass, after all rows have passed their checks. The first
 * bad row throws, so a caller gets a complete list or none. A tournament is touched only in the
 * last step, when the parsed list is registered.
 */
#include "files/player_csv.h"

#include "core/entrant_registration.h"
#include "core/errors.h"
#include "core/tournament.h"
#include "core/tournament_player.h"
#include "files/csv_reader.h"
#include "files/trf/trf_fields.h"
#include "files/trf/white_space.h"

#include <QHash>
#include <QStringDecoder>

#include <algorithm>
#include <optional>

namespace bv::files {
namespace {

using core::FormatError;
using core::RatingCategory;

// "Standard Rating" and "standardRating" both become "standardrating", so the names used for
// lookups below must be written in lower case without blanks.
QString normalizedHeader(const QString& cell)
{
    QString header = removeFirstByteOrderMark(cell);
    header = trimmedText(header).toLower();
    QString compact;
    compact.reserve(header.size());
    for (const QChar c : header) {
        if (!isWhiteSpace(c.unicode())) {
            compact += c;
        }
    }
    return compact;
}

// A semicolon anywhere makes ";" the candidate, but a comma reading of the header that yields a
// cell equal to "name" overrules it. The header "name;rating;club" reads as one cell with commas,
// so ";" stays; "name,club" above a value "SK; Budapest" gives the cell "name", so "," is chosen.
QChar detectSeparator(const QString& text)
{
    if (!text.contains(u';')) {
        return u',';
    }
    const qsizetype lineEnd = text.indexOf(u'\n');
    const QStringView firstLine = lineEnd < 0 ? QStringView(text) : QStringView(text).first(lineEnd);
    // A quoted header cell may hold line feeds: then only a reading of the whole text finds its end.
    const QList<QStringList> rows = readCsvRows(firstLine.contains(u'"') ? QStringView(text) : firstLine, u',');
    if (!rows.isEmpty()) {
        for (const QString& cell : rows.first()) {
            if (normalizedHeader(cell) == QLatin1String("name")) {
                return u',';
            }
        }
    }
    return u';';
}

// Keep the order in step with the numeric values of RatingCategory, which categoryColumn uses as
// indexes. The entries are in the form that normalizedHeader produces.
const char* const CategoryColumns[] = {"standardrating", "rapidrating", "blitzrating"};

const char* categoryColumn(RatingCategory category)
{
    return CategoryColumns[static_cast<int>(category)];
}

// Keeps references to the header map and to the row's values, so it must not outlive either;
// parsePlayerCsv makes one for each row inside its loop.
class CsvRow
{
public:
    CsvRow(const QHash<QString, qsizetype>& columns, const QStringList& values)
        : m_columns(columns)
        , m_values(values)
    {
    }

    // The trimmed value of a column; empty for a column the header lacks or the row does not reach.
    QString value(const char* column) const
    {
        const auto it = m_columns.constFind(QLatin1String(column));
        if (it == m_columns.cend() || *it >= m_values.size()) {
            return {};
        }
        return trimmedText(m_values[*it]);
    }

    // The fallback stands in for an absent or empty cell, not for a bad one: 0 and 4000 pass,
    // while 4001, -5 and 1850.5 throw. The message shows the column in its normalized form, as in
    // "Invalid standardrating for Anna."
    qint64 rating(const char* column, qint64 fallback) const
    {
        const QString text = value(column);
        if (text.isEmpty()) {
            return fallback;
        }
        // A failed parse leaves the optional empty, so it ends in the same message, with column
        // and player, as a number out of range.
        std::optional<qint64> rating;
        try {
            rating = parseTrfInt(text);
        } catch (const FormatError&) {
        }
        if (!rating || *rating < 0 || *rating > 4000) {
            throw FormatError(QStringLiteral("Invalid %1 for %2.").arg(QLatin1String(column), value("name")));
        }
        return *rating;
    }

private:
    const QHash<QString, qsizetype>& m_columns;
    const QStringList& m_values;
};

} // namespace

QString decodePlayerCsvFile(const QByteArray& bytes)
{
    // Checked before decoding, so a file that is too large is refused without building its text.
    // Exactly 4,000,000 bytes still pass.
    if (bytes.size() > MaxPlayerCsvBytes) {
        throw FormatError(QStringLiteral("CSV exceeds 4 MB."));
    }
    // Stateless makes a sequence cut off at the end of the bytes an error instead of a state kept
    // for a further call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion to QString is what runs the decoder, so hasError has a meaning only after
    // this line.
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        throw FormatError(QStringLiteral("Save the CSV file as UTF-8 and choose it again."));
    }
    return text;
}

QList<core::TournamentPlayer>
parsePlayerCsv(const QString& input, RatingCategory category, qint64 firstNumber, const QDate& today)
{
    // Dropped before the rows are read, so a text holding nothing but the mark counts as empty.
    QString text = input.startsWith(QChar(0xFEFF)) ? input.mid(1) : input;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));

    const QChar separator = detectSeparator(text);
    bool unclosed = false;
    const QList<QStringList> rows = readCsvRows(text, separator, &unclosed);
    if (unclosed) {
        // The lenient reading closes the value at the very end, so its last row is where it begins.
        const qsizetype row = readCsvRows(text + u'"', separator).size();
        // The number counts CSV rows, not text lines: after a header and a quoted value that spans
        // two lines, a quote left open on the fourth line is reported as row 3.
        throw FormatError(QStringLiteral("CSV row %1 is missing a closing double quote.").arg(row));
    }
    if (rows.isEmpty()) {
        throw FormatError(QStringLiteral("The CSV file is empty."));
    }

    QHash<QString, qsizetype> columns;
    const QStringList& header = rows.first();
    for (qsizetype i = 0; i < header.size(); ++i) {
        // The first of two equal headers wins.
        const QString key = normalizedHeader(header[i]);
        if (!columns.contains(key)) {
            columns.insert(key, i);
        }
    }
    if (!columns.contains(QStringLiteral("name"))) {
        throw FormatError(QStringLiteral("The CSV needs a name column. Optional: standardRating, rapidRating, "
                                         "blitzRating, rating, fideId, federation, title, club, birthDate, sex."));
    }
    // One category column anywhere in the header is enough for every player to get an entry in all
    // categories.
    const bool categoryColumns = std::any_of(std::begin(CategoryColumns),
                                             std::end(CategoryColumns),
                                             [&](const char* c) { return columns.contains(QLatin1String(c)); });

    QList<core::TournamentPlayer> players;
    for (qsizetype r = 1; r < rows.size(); ++r) {
        // The header counts as row 1, so the first player row, at index 1, is reported as row 2.
        const qsizetype rowNumber = r + 1;
        const QStringList& values = rows[r];
        // Blank cells beyond the header are tolerated, as trailing separators produce them. A
        // filled one has no column to go to and would be lost without notice.
        for (qsizetype i = header.size(); i < values.size(); ++i) {
            if (!trimmedText(values[i]).isEmpty()) {
                throw FormatError(QStringLiteral("Extra value in CSV row %1. Quote values containing the separator or "
                                                 "add a column header.")
                                      .arg(rowNumber));
            }
        }
        const CsvRow row(columns, values);
        const QString name = row.value("name");
        if (name.isEmpty()) {
            // A nameless row is skipped only if all its cells are blank; with any other value in
            // it, data would vanish.
            const bool blank = std::all_of(
                values.cbegin(), values.cend(), [](const QString& value) { return trimmedText(value).isEmpty(); });
            if (blank) {
                continue;
            }
            throw FormatError(QStringLiteral("Enter a player name in CSV row %1.").arg(rowNumber));
        }
        // Read and checked even where a category column takes precedence, so a bad plain rating
        // refuses the list in either case.
        const qint64 rating = row.rating("rating", 0);
        // Counts the players accepted so far rather than the rows, so skipped rows leave no gap in
        // the numbers.
        core::TournamentPlayer player(name, firstNumber + players.size());
        player.rating = rating;
        if (categoryColumns) {
            for (const RatingCategory c : core::AllRatingCategories) {
                // The plain rating steps in for the tournament's category only. In a rapid
                // tournament, rating 1700 and blitzRating 1500 give standard 0, rapid 1700 and
                // blitz 1500.
                player.ratings.insert(c, row.rating(categoryColumn(c), c == category ? rating : 0));
            }
        } else if (category != RatingCategory::standard) {
            player.ratings.insert(category, rating);
        }
        player.fideId = row.value("fideid");
        player.federation = row.value("federation").toUpper();
        player.title = row.value("title").toUpper();
        player.club = row.value("club");
        player.birthDate = row.value("birthdate");
        player.sex = row.value("sex");
        players.append(player);
    }
    if (players.isEmpty()) {
        throw FormatError(QStringLiteral("Add at least one player to the CSV file."));
    }

    const QString date = today.toString(Qt::ISODate);
    for (core::TournamentPlayer& player : players) {
        // A standard tournament without category columns keeps the plain rating, without history.
        if (player.ratings.isEmpty()) {
            continue;
        }
        // Walks a copy, so that the loop does not depend on what recordPlayerRating does to the
        // player it is handed.
        const core::OrderedMap<RatingCategory, qint64> ratings = player.ratings;
        for (const auto& [c, value] : ratings) {
            // Zero stands for no rating and leaves no history entry.
            if (value >= 1) {
                core::recordPlayerRating(player, c, value, date, QStringLiteral("csv"));
            }
        }
        // The tournament's category decides the final rating: a blitz player with only a standard
        // rating of 2100 ends at 0.
        const qint64* current = player.ratings.find(category);
        player.rating = current ? *current : 0;
    }
    return players;
}

void importParsedPlayers(core::Tournament& tournament, const QList<core::TournamentPlayer>& players)
{
    // Registration comes first, so a refusal leaves no log entry for an import that did not
    // happen.
    core::registerEntrants(tournament, players);
    tournament.logActivity(QStringLiteral("Imported players"), QStringLiteral("%1 CSV entries").arg(players.size()));
}

} // namespace bv::files
