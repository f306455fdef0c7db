/*
 * Takes ratings and federations from a fixed-width text list and writes them to a tournament's
 * entrants in two steps. readTxtRatingList has readHeader turn the header into byte columns and
 * one date, then walks the remaining lines and reads fields only where the ID is among the asked
 * ones. applyTxtRatingMatches writes those results to the entrants, and applyTxtRatingList joins
 * both steps. Reading ends before writing starts, so a list refused with a FormatError leaves the
 * tournament as it was.
 */
#include "players/txt_rating_list.h"

#include "core/errors.h"
#include "core/tournament.h"
#include "core/tournament_validation.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace bv::players {
namespace {

// The names are in lower case because they are searched for in the lower-cased header.
constexpr std::array<std::pair<core::RatingCategory, std::string_view>, 3> NamedRatingColumns = {{
    {core::RatingCategory::standard, "srtng"},
    {core::RatingCategory::rapid, "rrtng"},
    {core::RatingCategory::blitz, "brtng"},
}};

[[noreturn]] void fail(const char* sentence)
{
    throw core::FormatError(QString::fromLatin1(sentence));
}

// A fixed ASCII set, unlike std::isspace, does not depend on the locale and accepts the negative
// char values that bytes above 127 can have.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n';
}

// The result is a view into the same bytes, so it lives no longer than they do. A field of blanks
// alone gives an empty view.
std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The next line of the text from the offset, without its end (LF, CR or CR LF); the offset moves
// past the end.
std::string_view nextLine(std::string_view text, std::size_t& offset)
{
    const char* begin = text.data() + offset;
    // The offset must not be above the text's size, or this unsigned subtraction would wrap
    // around.
    const std::size_t rest = text.size() - offset;
    const void* lf = std::memchr(begin, '\n', rest);
    std::size_t length = lf ? std::size_t(static_cast<const char*>(lf) - begin) : rest;
    // A carriage return alone also ends a line; it is rare, so look only inside the found line.
    if (const void* cr = std::memchr(begin, '\r', length)) {
        length = std::size_t(static_cast<const char*>(cr) - begin);
        offset += length + 1;
        // Without this step the LF of a CR LF pair would count as an extra empty line. For
        // "AB\r\n" the length is first 3, then 2 at the CR. The offset moves to 3 and, past the
        // LF, to 4.
        if (offset < text.size() && text[offset] == '\n') {
            ++offset;
        }
        return {begin, length};
    }
    // With no line end left, the offset becomes the text's size, which ends the caller's loop.
    offset += length + (lf ? 1 : 0);
    return {begin, length};
}

// Field starts as byte offsets within a line, taken from the header and used on each data line.
// Once readHeader returns, there is at least one rating column.
struct Layout
{
    std::size_t nameColumn = 0;
    std::size_t federationColumn = 0;
    std::vector<std::pair<core::RatingCategory, std::size_t>> ratingColumns;
    QString observationDate;
};

Layout readHeader(std::string_view headerLine, core::RatingCategory defaultCategory, const QDate& today)
{
    std::string header(headerLine);
    // Byte-order marks (U+FEFF as UTF-8) anywhere in the header do not count as columns.
    for (std::size_t at = header.find("\xEF\xBB\xBF"); at != std::string::npos; at = header.find("\xEF\xBB\xBF", at)) {
        // A mark left at the start would put each header column 3 bytes to the right of its data.
        // The search resumes at the same place because erasing closes the gap.
        header.erase(at, 3);
    }
    // Changing only A to Z keeps the length and the other bytes, so positions found here hold for
    // the data lines.
    std::transform(header.begin(), header.end(), header.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    });

    // One character per byte, so positions in the text are byte positions of the line.
    const QString text = QString::fromLatin1(header.data(), qsizetype(header.size()));
    // The word boundaries require the token to stand alone: "mar26" matches, but "mar26x" does
    // not.
    static const QRegularExpression monthToken(QStringLiteral("\\b(jan|feb|mar|apr|may|jun|jul|aug|sep|oct|nov|dec)(\\d{2})\\b"));
    const QRegularExpressionMatch month = monthToken.match(text);

    Layout layout;
    const std::size_t name = header.find("name");
    const std::size_t federation = header.find("fed");
    for (const auto& [category, column] : NamedRatingColumns) {
        if (const std::size_t at = header.find(column); at != std::string::npos) {
            layout.ratingColumns.emplace_back(category, at);
        }
    }
    // The default category matters only when no named column was found, so a combined list ignores
    // it.
    if (layout.ratingColumns.empty()) {
        if (const std::size_t at = header.find("rtg"); at != std::string::npos) {
            layout.ratingColumns.emplace_back(defaultCategory, at);
        } else if (month.hasMatch()) {
            // A single-category list names its rating column after the list's month.
            layout.ratingColumns.emplace_back(defaultCategory, std::size_t(month.capturedStart()));
        }
    }
    if (name == std::string::npos || federation == std::string::npos || layout.ratingColumns.empty()) {
        fail("Select an official FIDE TXT list with named rating columns, or specify its rating category.");
    }
    layout.nameColumn = name;
    layout.federationColumn = federation;

    if (month.hasMatch()) {
        // The index plus one is the month number, so the order must follow the calendar and the
        // list must hold each name the pattern accepts.
        static const QStringList months{QStringLiteral("jan"), QStringLiteral("feb"), QStringLiteral("mar"),
                                        QStringLiteral("apr"), QStringLiteral("may"), QStringLiteral("jun"),
                                        QStringLiteral("jul"), QStringLiteral("aug"), QStringLiteral("sep"),
                                        QStringLiteral("oct"), QStringLiteral("nov"), QStringLiteral("dec")};
        const int monthNumber = int(months.indexOf(month.captured(1))) + 1;
        const int twoDigits = month.captured(2).toInt();
        int year = 2000 + twoDigits;
        // Next year is still accepted. With today in 2026, 27 stays 2027, while 99 first gives
        // 2099 and falls back to 1999.
        if (year > today.year() + 1) {
            year = 1900 + twoDigits;
        }
        layout.observationDate = QStringLiteral("%1-%2-01").arg(year, 4, 10, QLatin1Char('0')).arg(monthNumber, 2, 10, QLatin1Char('0'));
    } else {
        layout.observationDate = today.toString(QStringLiteral("yyyy-MM-dd"));
    }
    if (!core::isIsoCalendarDate(layout.observationDate)) {
        fail("Invalid rating observation date.");
    }
    return layout;
}

// A rating field: blank reads 0, otherwise a whole number (an optional sign, digits) from 0 to 4000.
qint64 ratingValue(std::string_view field)
{
    field = trimmed(field);
    if (field.empty()) {
        return 0;
    }
    bool negative = false;
    if (field.front() == '+' || field.front() == '-') {
        negative = field.front() == '-';
        field.remove_prefix(1);
    }
    if (field.empty()) {
        fail("Invalid rating-list value.");
    }
    qint64 value = 0;
    for (const char c : field) {
        if (c < '0' || c > '9') {
            fail("Invalid rating-list value.");
        }
        value = value * 10 + (c - '0');
        // Testing after each digit keeps the value at 40009 or less, so even a very long run of
        // digits cannot overflow.
        if (value > 4000) {
            fail("Invalid rating-list value.");
        }
    }
    // Only zero may carry a minus: "-0" reads 0, "-12" is refused.
    if (negative && value != 0) {
        fail("Invalid rating-list value.");
    }
    return value;
}

QString decoded(std::string_view field)
{
    // Bytes that are not valid UTF-8 become replacement characters and raise no error.
    return QString::fromUtf8(field.data(), qsizetype(field.size()));
}

} // namespace

std::optional<core::RatingCategory> ratingCategoryFromFileName(const QString& fileName)
{
    const QString lower = fileName.toLower();
    for (const core::RatingCategory category : core::AllRatingCategories) {
        if (lower.startsWith(core::ratingCategoryName(category) + u'_')) {
            return category;
        }
    }
    return std::nullopt;
}

TxtRatingListMatches readTxtRatingList(QByteArrayView bytes,
                                       const QStringList& fideIds,
                                       core::RatingCategory defaultCategory,
                                       const QDate& today)
{
    const std::string_view text(bytes.data(), std::size_t(bytes.size()));
    if (text.empty()) {
        fail("The rating list is empty.");
    }
    std::size_t offset = 0;
    const Layout layout = readHeader(nextLine(text, offset), defaultCategory, today);

    // The asked IDs as UTF-8 bytes; each line is looked up without copying its ID.
    std::vector<std::string> idBytes;
    idBytes.reserve(std::size_t(fideIds.size()));
    for (const QString& id : fideIds) {
        // An empty ID would otherwise match each line whose ID field is blank.
        if (!id.isEmpty()) {
            idBytes.push_back(id.toStdString());
        }
    }
    // The keys are views into idBytes, so that vector is filled completely first. Adding to it
    // later could move the strings and leave the keys dangling.
    std::unordered_map<std::string_view, QString> wanted;
    wanted.reserve(idBytes.size());
    for (std::size_t i = 0; i < idBytes.size(); ++i) {
        // A repeated ID is kept once, since emplace leaves an existing key alone.
        wanted.emplace(idBytes[i], QString::fromStdString(idBytes[i]));
    }

    // A matching line must reach the end of each field that is read. With the federation at 76 and
    // one rating column at 113, that is the larger of 79 and 117, so 117 bytes.
    std::size_t shortest = layout.federationColumn + 3;
    for (const auto& column : layout.ratingColumns) {
        shortest = std::max(shortest, column.second + 4);
    }

    TxtRatingListMatches matches;
    matches.observationDate = layout.observationDate;
    while (offset < text.size()) {
        const std::string_view line = nextLine(text, offset);
        if (line.size() < layout.nameColumn) {
            continue;
        }
        // Only the line's field is trimmed, so an asked ID with blanks around it finds nothing.
        const auto found = wanted.find(trimmed(line.substr(0, layout.nameColumn)));
        if (found == wanted.end()) {
            continue;
        }
        if (line.size() < shortest) {
            fail("A matching rating-list entry is truncated.");
        }
        TxtRatingUpdate update;
        update.fideId = found->second;
        for (const auto& [category, column] : layout.ratingColumns) {
            // One bad value in a matching line ends the whole read, and the matches gathered so
            // far are dropped.
            update.ratings.append({category, ratingValue(line.substr(column, 4))});
        }
        update.federation = decoded(trimmed(line.substr(layout.federationColumn, 3)));
        matches.updates.append(std::move(update));
    }
    return matches;
}

int applyTxtRatingMatches(core::Tournament& tournament, const TxtRatingListMatches& matches)
{
    if (!tournament.rounds.isEmpty()) {
        throw core::StateError(QStringLiteral("Ratings are frozen after pairing starts."));
    }
    // A later entrant with the same FIDE ID replaces an earlier one.
    QHash<QString, qsizetype> index;
    for (qsizetype i = 0; i < tournament.players.size(); ++i) {
        if (!tournament.players[i].fideId.isEmpty()) {
            index.insert(tournament.players[i].fideId, i);
        }
    }
    int count = 0;
    for (const TxtRatingUpdate& update : matches.updates) {
        const auto found = index.constFind(update.fideId);
        // The matches may have been read for other IDs than this tournament's, and such lines are
        // not counted.
        if (found == index.cend()) {
            continue;
        }
        core::TournamentPlayer& player = tournament.players[*found];
        for (const auto& [category, value] : update.ratings) {
            core::recordPlayerRating(player, category, value, matches.observationDate, QStringLiteral("fide-list"));
        }
        // This lookup must follow the recording above, so that it sees the new value.
        player.rating = player.ratingFor(tournament.ratingCategory);
        player.federation = update.federation;
        ++count;
    }
    return count;
}

int applyTxtRatingList(core::Tournament& tournament,
                       QByteArrayView bytes,
                       core::RatingCategory defaultCategory,
                       const QDate& today)
{
    // Checking before the read refuses a started tournament without going through the bytes, so
    // this error also comes before any complaint about the list.
    if (!tournament.rounds.isEmpty()) {
        throw core::StateError(QStringLiteral("Ratings are frozen after pairing starts."));
    }
    // Empty and repeated IDs may go in, because readTxtRatingList drops them.
    QStringList ids;
    for (const core::TournamentPlayer& player : tournament.players) {
        ids.append(player.fideId);
    }
    return applyTxtRatingMatches(tournament, readTxtRatingList(bytes, ids, defaultCategory, today));
}

} // namespace bv::players
