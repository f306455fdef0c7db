/*
 * Imports an individual tournament from a report text and hands team texts to importTeamTrf.
 * FirstPass reads the lines once: header values, players and point assignments go into the
 * tournament, while round cells, byes, accelerations and declared scores wait in TrfImportTables.
 * Its finish() must follow the last line, since it settles what depends on several records:
 * tie-breaks, player counts and scoring. buildImportedRounds then takes the tournament and the
 * tables together. An unknown record code, or a conflict among the records that are checked for
 * one, stops the import with core::FormatError.
 */
#include "files/trf/trf_reader.h"

#include "core/errors.h"
#include "core/json.h"
#include "core/schema_versions.h"
#include "core/tie_break_code.h"
#include "core/tournament.h"
#include "core/tournament_validation.h"
#include "files/trf/team_trf_reader.h"
#include "files/trf/trf_fields.h"
#include "files/trf/trf_import_tables.h"
#include "files/trf/trf_probes.h"
#include "files/trf/white_space.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <cmath>

namespace bv::files {
namespace {

using core::Tournament;

// Compared with QString::size(), so it counts UTF-16 code units, not bytes; a text of exactly this
// length is still accepted.
constexpr qsizetype MaxTextLength = 4'000'000;
const QLatin1StringView HistoryMarker("### Brevanto: historical-ranking-corrections");
const QLatin1StringView BakuBoundaryPrefix("### Brevanto BakuBoundary: ");

[[noreturn]] void fail(const QString& message)
{
    throw core::FormatError(message);
}

[[noreturn]] void fail(const char* message)
{
    fail(QString::fromUtf8(message));
}

// TRF dates are YYYY/MM/DD; many programs write the day first (DD/MM/YYYY or DD.MM.YYYY), which
// reads as the same calendar date. Any other text keeps its digits with dashes for slashes.
QString dashedDate(const QString& slashed)
{
    static const QRegularExpression dayFirst(QStringLiteral("^([0-9]{2})[/.]([0-9]{2})[/.]([0-9]{4})$"));
    // "05.03.2024" becomes "2024-03-05". When the calendar check refuses the swapped form, the
    // text falls through to the plain replacement below.
    if (const QRegularExpressionMatch match = dayFirst.match(slashed); match.hasMatch()) {
        const QString iso = match.captured(3) + u'-' + match.captured(2) + u'-' + match.captured(1);
        if (core::isIsoCalendarDate(iso)) {
            return iso;
        }
    }
    // "2024/03/05" becomes "2024-03-05"; an empty field stays empty.
    QString date = slashed;
    return date.replace(u'/', u'-');
}

// The first pass: header fields, players and point assignments go straight into the tournament,
// everything else into the tables.
class FirstPass
{
public:
    // Both objects are held by reference and must outlive the pass.
    FirstPass(Tournament& tournament, TrfImportTables& tables)
        : m_t(tournament)
        , m_tables(tables)
    {
    }

    void read(const TrfLine& line);
    void finish(const TrfImportOptions& options);

private:
    void readPlannedRounds(const QString& value);
    void readInitialColour(const QString& value);
    void setScoringValue(const char* key, double value);
    void readScoringItems(const TrfLine& line);
    void readSystemCode(const QString& value);
    void readTieBreaks(const QString& value);
    void readStandingsDefinition(const QString& value);
    void readPlayer(const TrfLine& line);
    void readAccelerationList(const TrfLine& line, const QString& value);
    void readAccelerationRange(const TrfLine& line);
    void readRequestedBye(const TrfLine& line, const QString& value);
    void readPointAssignment(const TrfLine& line);

    Tournament& m_t;
    TrfImportTables& m_tables;
    // Player number to index in m_t.players; its keys serve the duplicate check.
    QHash<qint64, qsizetype> m_playerIndex;
    // This count and the next come from records 062 and 072; finish() compares them with the
    // players read, and skips the comparison for one left unset.
    std::optional<qint64> m_declaredPlayers;
    std::optional<qint64> m_declaredRated;
    // Kept apart from m_t.plannedRounds, so that the first declaration is not compared with a
    // value the tournament already had.
    std::optional<qint64> m_plannedRounds;
    // Text of record 182, examined only in finish() because the record may come after the
    // tie-break list it affects.
    QString m_engineText;
    // Unset when neither 202 nor 212 was read. An empty list is different: a record was read and
    // named no tie-breaks.
    std::optional<QStringList> m_rankingList;
    // Key -> value of the scoring records, in the order first read.
    InsertionOrderedMap<QString, double> m_scoring;
};

void FirstPass::read(const TrfLine& line)
{
    const QStringView trimmed = trimWhiteSpace(line.text());
    // This marker and the boundary prefix below begin with "###" themselves, so both must be
    // tested before the branch that drops such lines.
    if (trimmed == HistoryMarker) {
        m_t.logActivity(QStringLiteral("Historical ranking corrections"));
        return;
    }
    if (line.startsWith(BakuBoundaryPrefix)) {
        m_tables.bakuBoundary = parseTrfInt(trimWhiteSpace(QStringView(line.text()).sliced(BakuBoundaryPrefix.size())));
        return;
    }
    if (trimmed.isEmpty() || line.startsWith(QLatin1StringView("###"))) {
        return;
    }
    const QString code = readTrfField(line, 1, 3);
    const QString value = readTrfValue(line);
    if (code == u"012") {
        m_t.name = value;
    } else if (code == u"022") {
        m_t.city = value;
    } else if (code == u"032") {
        m_t.federation = value;
    } else if (code == u"042") {
        m_t.startDate = dashedDate(value);
    } else if (code == u"052") {
        m_t.endDate = dashedDate(value);
    } else if (code == u"062") {
        m_declaredPlayers = parseTrfInt(value);
    } else if (code == u"072") {
        m_declaredRated = parseTrfInt(value);
    } else if (code == u"082") {
        // An empty or zero count is harmless in an individual file. Team files normally leave
        // through isTeamTrf; this refuses a nonzero count that did not, such as one on a first
        // line behind a byte-order mark.
        if (!value.isEmpty() && parseTrfInt(value) != 0) {
            fail("Team tournaments cannot be imported as individual events.");
        }
    } else if (code == u"092") {
        // Free text: a type with neither phrase leaves the system as it was. Record 192 writes the
        // same field, so when both name a system the later line wins.
        const QString type = value.toLower();
        if (type.contains(u"round robin")) {
            m_t.system = QStringLiteral("roundRobin");
        } else if (type.contains(u"dubov")) {
            m_t.system = QStringLiteral("dubov");
        }
    } else if (code == u"102") {
        m_t.arbiter = value;
    } else if (code == u"112") {
        m_t.deputyArbiters.append(value);
    } else if (code == u"122") {
        m_t.timeControl = value;
    } else if (code == u"132") {
        m_tables.roundDateLines.append(line.text());
    } else if (code == u"142" || code == u"XXR" || code == u"TNR") {
        readPlannedRounds(value);
    } else if (code == u"152" || code == u"XXC") {
        readInitialColour(value);
    } else if (code == u"BBW") {
        setScoringValue("win", parseTrfDecimal(value));
    } else if (code == u"BBD") {
        setScoringValue("draw", parseTrfDecimal(value));
    } else if (code == u"BBL") {
        setScoringValue("loss", parseTrfDecimal(value));
    } else if (code == u"BBZ" || code == u"BBF") {
        // Both codes set the same key, so a file that has both must give equal values.
        setScoringValue("absence", parseTrfDecimal(value));
    } else if (code == u"BBU") {
        setScoringValue("bye", parseTrfDecimal(value));
    } else if (code == u"162") {
        readScoringItems(line);
    } else if (code == u"172") {
        const QList<QStringView> words = splitAtWhiteSpace(value);
        // The first word may be in any case, but an empty value is refused as well.
        if (words.isEmpty() || words.first().toString().toUpper() != u"FIDE") {
            fail("National-rating ranking methods are not supported.");
        }
    } else if (code == u"182") {
        m_engineText = value;
    } else if (code == u"192") {
        readSystemCode(value);
    } else if (code == u"202") {
        readTieBreaks(value);
    } else if (code == u"212") {
        readStandingsDefinition(value);
    } else if (code == u"222") {
        if (!core::isValidEncodedTimeControl(value)) {
            fail("Invalid encoded time control.");
        }
        m_t.encodedTimeControl = value;
    } else if (code == u"001") {
        readPlayer(line);
    } else if (code == u"XXA") {
        readAccelerationList(line, value);
    } else if (code == u"250") {
        readAccelerationRange(line);
    } else if (code == u"240") {
        readRequestedBye(line, value);
    } else if (code == u"299") {
        readPointAssignment(line);
    } else {
        fail(QStringLiteral("Unsupported TRF record ") + code
             + QStringLiteral("; import cannot preserve its meaning."));
    }
}

void FirstPass::readPlannedRounds(const QString& value)
{
    const qint64 planned = parseTrfInt(value);
    // A repeat is accepted when it agrees: "142 9" then "XXR 9" passes, "142 9" then "XXR 11"
    // throws.
    if (m_plannedRounds && *m_plannedRounds != planned) {
        fail("Conflicting planned-round counts.");
    }
    m_plannedRounds = planned;
    m_t.plannedRounds = planned;
    m_tables.plannedRoundsDeclared = true;
}

void FirstPass::readInitialColour(const QString& value)
{
    const QString colour = value.toUpper();
    if (colour != u"W" && colour != u"B" && colour != u"WHITE1" && colour != u"BLACK1") {
        fail("Invalid initial colour.");
    }
    // Just four spellings get this far, so false here means B or BLACK1.
    m_t.initialWhite = colour == u"W" || colour == u"WHITE1";
    m_tables.initialColourDeclared = true;
}

void FirstPass::setScoringValue(const char* key, double value)
{
    const QString name = QString::fromLatin1(key);
    // The BBW family and record 162 share these keys. BBW with 1.0 followed by a W item of 1.0 is
    // accepted; a W item of 3.0 would throw.
    if (const double* present = m_scoring.find(name)) {
        // Both NaN count as different: a NaN equals nothing.
        if (!(*present == value)) {
            fail("Conflicting scoring records.");
        }
        return;
    }
    m_scoring.obtain(name, value);
}

void FirstPass::readScoringItems(const TrfLine& line)
{
    // Items are nine columns apart: letters in 6, 15, 24 and so on, each followed by a four-column
    // value, as in 7 to 10 for the first. A blank letter skips its item without ending the loop.
    for (qsizetype position = 6; position <= line.length(); position += 9) {
        const QString letter = readTrfField(line, position, 1).toUpper();
        if (letter.isEmpty()) {
            continue;
        }
        const char* key = nullptr;
        if (letter == u"W") {
            key = "win";
        } else if (letter == u"D") {
            key = "draw";
        } else if (letter == u"L") {
            key = "loss";
        } else if (letter == u"A" || letter == u"Z") {
            key = "absence";
        } else if (letter == u"P") {
            key = "bye";
        } else if (letter == u"X") {
            // Not passed on as a scoring rule: finish() takes this key out and only checks it
            // against the draw value.
            key = "unknown";
        } else {
            fail(QStringLiteral("Unsupported scoring symbol: ") + letter);
        }
        setScoringValue(key, parseTrfDecimal(readTrfField(line, position + 1, 4)));
    }
}

void FirstPass::readSystemCode(const QString& value)
{
    const QString code = value.toUpper();
    if (code == u"FIDE_DUTCH" || code == u"FIDE_DUTCH_2025" || code == u"FIDE_DUTCH_BAKU"
        || code == u"FIDE_DUTCH_2025_BAKU") {
        m_t.system = QStringLiteral("dutch");
        // A code without the suffix sets the acceleration back to none, so FIDE_DUTCH after
        // FIDE_DUTCH_BAKU leaves no Baku acceleration. CUSTOM_ROUNDROBIN does not touch it.
        m_t.acceleration = code.endsWith(u"_BAKU") ? QStringLiteral("baku") : QStringLiteral("none");
    } else if (code == u"FIDE_DUBOV" || code == u"FIDE_DUBOV_BAKU") {
        m_t.system = QStringLiteral("dubov");
        m_t.acceleration = code.endsWith(u"_BAKU") ? QStringLiteral("baku") : QStringLiteral("none");
    } else if (code == u"CUSTOM_ROUNDROBIN") {
        m_t.system = QStringLiteral("roundRobin");
    } else {
        fail(QStringLiteral("Unsupported pairing system: ") + value);
    }
}

void FirstPass::readTieBreaks(const QString& value)
{
    // Records 202 and 212 fill the same list, so a second one of either kind is refused even when
    // it says the same.
    if (m_rankingList) {
        fail("Repeated ranking definition.");
    }
    QStringList list;
    // Splitting an empty string gives one empty part, not none; the test keeps a blank record an
    // empty list.
    if (!value.isEmpty()) {
        for (const QString& part : value.split(u',')) {
            list.append(trimmedText(part));
        }
    }
    m_rankingList = list;
}

void FirstPass::readStandingsDefinition(const QString& value)
{
    if (m_rankingList) {
        fail("Repeated ranking definition.");
    }
    QStringList parts;
    for (const QString& part : value.split(u',')) {
        parts.append(trimmedText(part).toUpper());
    }
    // split() returns at least one part, so first() is valid even for an empty value, which is
    // then refused. The search from index 1 refuses a second PTS further on.
    if (parts.first() != u"PTS" || parts.indexOf(QStringLiteral("PTS"), 1) >= 0) {
        fail("Only points-first individual standings are supported.");
    }
    QStringList list;
    // The leading PTS is implied and left out, and blank parts are dropped: "PTS,BH,,SB" gives BH
    // and SB.
    for (qsizetype i = 1; i < parts.size(); ++i) {
        if (!parts[i].isEmpty()) {
            list.append(parts[i]);
        }
    }
    m_rankingList = list;
}

void FirstPass::readPlayer(const TrfLine& line)
{
    const QString numberField = readTrfField(line, 5, 4);
    const qint64 number = parseTrfInt(numberField);
    core::TournamentPlayer player(readTrfField(line, 15, 33), number);
    player.rating = readTrfInt(line, 49, 4);
    player.fideId = readTrfField(line, 58, 11);
    player.federation = readTrfField(line, 54, 3);
    player.title = trfTitle(readTrfField(line, 11, 3));
    player.sex = readTrfField(line, 10, 1);
    player.birthDate = dashedDate(readTrfField(line, 70, 10));
    if (m_playerIndex.contains(number)) {
        fail("Duplicate player number.");
    }
    // The size before the append is the index the player is about to get; after the append it
    // would be one too high.
    m_playerIndex.insert(number, m_t.players.size());
    m_t.players.append(player);

    const QString score = readTrfField(line, 81, 4);
    if (!score.isEmpty()) {
        const double declared = parseTrfDecimal(score);
        if (!std::isfinite(declared)) {
            fail("Invalid declared player score.");
        }
        // A blank score leaves no entry, which keeps "not declared" distinct from a declared 0.
        m_tables.declaredScores.obtain(number, declared);
    }

    // One row is added per player line, even without round cells, so row i belongs to
    // m_t.players[i]. The reference stays valid because no further row is added while it is in
    // use.
    std::vector<std::optional<TrfRoundCell>>& cells = m_tables.roundCells.emplace_back();
    for (qsizetype r = 1; 92 + 10 * (r - 1) <= line.length(); ++r) {
        const qsizetype column = 92 + 10 * (r - 1);
        const QString opponent = readTrfField(line, column, 4);
        const QString colour = readTrfField(line, column + 5, 1).toLower();
        const QString result = readTrfField(line, column + 7, 1).toUpper();
        // A blank block stores nothing. With rounds 1 and 3 filled, the row has three entries and
        // the second is empty; blank blocks at the end do not lengthen it.
        if (opponent.isEmpty() && colour.isEmpty() && result.isEmpty()) {
            continue;
        }
        TrfRoundCell cell;
        // A blank opponent and a written 0000 both become 0.
        cell.opponent = opponent.isEmpty() ? 0 : parseTrfInt(opponent);
        if (!colour.isEmpty() && colour != u"-" && colour != u"w" && colour != u"b") {
            fail("Invalid game colour.");
        }
        cell.colour = colour;
        cell.result = result;
        // r only rises within a line, so this can lengthen the row but never cut off an earlier
        // cell.
        cells.resize(static_cast<std::size_t>(r));
        cells[static_cast<std::size_t>(r - 1)] = cell;
    }
}

void FirstPass::readAccelerationList(const TrfLine& line, const QString& value)
{
    const QList<QStringView> parts = splitAtWhiteSpace(value);
    const qint64 number = parseTrfInt(parts.isEmpty() ? QStringView() : parts.first());
    if (m_tables.accelerations.hasList(number)) {
        fail("Conflicting acceleration records.");
    }
    // The fixed columns of the writer: the number in 5-8, then four-column values from column 10.
    bool fixed = line.length() >= 9 && trimWhiteSpace(line.columns(9, 1)).isEmpty();
    // A blank column 9 alone could be chance in a freely spaced line, so columns 5 to 8 must also
    // hold the same number as the first word. A field that does not parse just means the layout is
    // not the fixed one.
    if (fixed) {
        try {
            fixed = parseTrfInt(trimWhiteSpace(line.columns(5, 4))) == number;
        } catch (const core::FormatError&) {
            fixed = false;
        }
    }
    std::vector<double> values;
    // Reading by column keeps blank blocks as 0. With 1.0 in columns 10 to 13, nothing in 15 to 18
    // and 0.5 in 20 to 23, the values are 1.0, 0 and 0.5; splitting at white space would move the
    // 0.5 to second place.
    for (qsizetype column = 10; fixed && column <= line.length(); column += 5) {
        // Columns 14, 19, 24 and so on separate the values; text in one of them shows that the
        // line is freely spaced.
        if (column + 4 <= line.length() && !trimWhiteSpace(line.columns(column + 4, 1)).isEmpty()) {
            fixed = false;
            break;
        }
        const QStringView block = trimWhiteSpace(line.columns(column, 4));
        try {
            values.push_back(block.isEmpty() ? 0.0 : parseTrfDecimal(block));
        } catch (const core::FormatError&) {
            // Clearing the flag also ends the loop, as its condition tests it.
            fixed = false;
        }
    }
    if (!fixed) {
        // Values gathered before the layout was given up must go, or they would stand twice. In
        // this second reading a word that does not parse is no longer caught and stops the import.
        values.clear();
        for (qsizetype i = 1; i < parts.size(); ++i) {
            values.push_back(parseTrfDecimal(parts[i]));
        }
    }
    m_tables.accelerations.addList(number, std::move(values));
}

void FirstPass::readAccelerationRange(const TrfLine& line)
{
    const QString matchPointsField = readTrfField(line, 5, 4);
    const double matchPoints = matchPointsField.isEmpty() ? 0.0 : parseTrfDecimal(matchPointsField);
    const double points = parseTrfDecimal(readTrfField(line, 10, 4));
    const qint64 firstRound = readTrfInt(line, 15, 3);
    const qint64 lastRound = readTrfInt(line, 19, 3);
    const qint64 firstPlayer = readTrfInt(line, 23, 4);
    const qint64 lastPlayer = readTrfInt(line, 28, 4);
    // The finite test is needed beside the limits: a NaN compares false with both 0 and 99.9 and
    // would pass them.
    if (matchPoints != 0 || !std::isfinite(points) || points <= 0 || points > 99.9 || firstRound < 1
        || firstRound > lastRound || lastRound > 99 || firstPlayer < 1 || firstPlayer > lastPlayer
        || lastPlayer > 9999) {
        fail("Invalid individual acceleration range.");
    }
    // Players come before rounds in this call, the reverse of the column order read above; all
    // four are integers, so a swap would still compile.
    m_tables.accelerations.addRange(firstPlayer, lastPlayer, firstRound, lastRound, points);
}

void FirstPass::readRequestedBye(const TrfLine& line, const QString& value)
{
    const QString type = readTrfField(line, 5, 1).toUpper();
    const qint64 round = readTrfInt(line, 7, 3);
    if ((type != u"F" && type != u"H" && type != u"Z") || round < 1 || round > 99) {
        fail("Invalid requested-bye record.");
    }
    // The numbers follow the type and the round: column 11 in the writer's layout.
    const QList<QStringView> parts = splitAtWhiteSpace(TrfLine(value).from(7));
    if (parts.isEmpty()) {
        fail("A bye record must name a player.");
    }
    // Several records for one round add to the same map, so conflicts are found across lines as
    // well as within one.
    InsertionOrderedMap<qint64, QString>& byes = m_tables.requestedByes.obtain(round);
    for (const QStringView part : parts) {
        const qint64 number = parseTrfInt(part);
        // Naming a player twice with the same type is accepted; F on one line and H on another for
        // the same round is not.
        if (const QString* present = byes.find(number)) {
            if (*present != type) {
                fail("Conflicting requested-bye records.");
            }
            continue;
        }
        byes.obtain(number, type);
    }
}

void FirstPass::readPointAssignment(const TrfLine& line)
{
    const char* const refusal = "Individual record 299 requires blank assignment type and no match points.";
    if (!readTrfField(line, 5, 1).isEmpty()) {
        fail(refusal);
    }
    const QString matchPoints = readTrfField(line, 8, 4);
    if (!matchPoints.isEmpty()) {
        // Starting from a nonzero value makes match points that do not parse end in the same
        // refusal as real ones; "0" and "0.0" pass.
        double value = 1.0;
        try {
            value = parseTrfDecimal(matchPoints);
        } catch (const core::FormatError&) {
        }
        if (value != 0) {
            fail(refusal);
        }
    }
    const QString pointsField = readTrfField(line, 14, 4);
    core::PointAdjustment adjustment;
    adjustment.points = pointsField.isEmpty() ? 0.0 : parseTrfDecimal(pointsField);
    adjustment.round = readTrfInt(line, 20, 3);
    // Player numbers stand in four-column blocks at 24, 29, 34 and so on, and a blank block is
    // skipped.
    for (qsizetype column = 24; column <= line.length(); column += 5) {
        const QString block = readTrfField(line, column, 4);
        if (!block.isEmpty()) {
            adjustment.players.append(parseTrfInt(block));
        }
    }
    // Number 0 stands for everyone and must be alone. It is stored as an empty list, the same form
    // that a record naming nobody gets.
    if (adjustment.players.contains(0)) {
        if (adjustment.players.size() > 1) {
            fail("A global point assignment cannot also name players.");
        }
        adjustment.players.clear();
    }
    m_t.pointAdjustments.append(adjustment);
}

void FirstPass::finish(const TrfImportOptions& options)
{
    if (m_rankingList) {
        QStringList list = *m_rankingList;
        // Codes from this engine version are migrated first, since the loop below parses them in
        // their present form.
        if (m_engineText.startsWith(u"Brevanto 0.1.0")) {
            list = core::migrateTieBreakCodes(list);
        }
        for (QString& option : list) {
            // Parsing and formatting again replaces the file's spelling with the one
            // formatTieBreakOption gives.
            option = core::formatTieBreakOption(core::parseTieBreakOption(option));
        }
        m_t.tieBreaks = list;
    } else if (m_t.system == u"roundRobin") {
        // Buchholz and its kin do not rank a round robin: without a ranking record (TRF16 has none)
        // its tie-breaks are the round robin's own.
        m_t.tieBreaks = {QStringLiteral("SB"), QStringLiteral("WON"), QStringLiteral("KS")};
    }

    // Rated means a rating above 0, so a player with rating 0 counts for record 062 but not for
    // 072.
    const qint64 rated =
        std::count_if(m_t.players.cbegin(), m_t.players.cend(), [](const auto& player) { return player.rating > 0; });
    if ((m_declaredPlayers && *m_declaredPlayers != m_t.players.size())
        || (m_declaredRated && *m_declaredRated != rated)) {
        fail("TRF player counts do not match the player records.");
    }

    std::optional<double> unknown;
    core::Json values = core::Json::object();
    for (const auto& [key, value] : m_scoring.entries()) {
        // Taken out here so that it reaches neither fromJson nor the comparison with the supplied
        // rules.
        if (key == u"unknown") {
            unknown = value;
        } else {
            values[core::toStdString(key)] = value;
        }
    }
    // Rules supplied by the caller take precedence; the values from the file are then used for
    // checking only.
    const core::ScoringRules scoring = options.scoring ? *options.scoring : core::ScoringRules::fromJson(values);
    // An X item is accepted only if it equals the draw value in force: X 0.5 passes with a draw of
    // 0.5, X 0 does not. Writing it as a negated equality makes a NaN fail too.
    if (unknown && !(*unknown == scoring.draw)) {
        fail("Nondefault unknown-result scoring is unsupported.");
    }
    if (options.scoring) {
        const core::Json supplied = options.scoring->toJson();
        // Just the keys the file states are compared. A file with only W 1.0 accepts any supplied
        // draw value, but throws if the supplied win is 3.
        for (const auto& [key, value] : values.items()) {
            if (!(value.get<double>() == supplied[key].get<double>())) {
                fail("Supplied scoring conflicts with explicit TRF scoring.");
            }
        }
    }
    m_t.scoring = scoring;
}

} // namespace

core::Tournament importTrf(const QString& text, const TrfImportOptions& options)
{
    // Comes first, so the length and round checks below apply to individual files only.
    if (isTeamTrf(text)) {
        return importTeamTrf(text, options);
    }
    if (text.size() > MaxTextLength) {
        fail("TRF file exceeds 4 MB.");
    }
    // An unset option passes; 1 and 99 are both allowed.
    if (options.plannedRounds && (*options.plannedRounds < 1 || *options.plannedRounds > 99)) {
        fail("Choose between 1 and 99 planned rounds.");
    }
    Tournament tournament(QStringLiteral("Imported tournament"));
    // Cleared, like the time control, so that a file without record 032 or 122 leaves them blank
    // instead of showing what the constructor set.
    tournament.federation.clear();
    tournament.timeControl.clear();

    TrfImportTables tables;
    FirstPass pass(tournament, tables);
    // The lines below are views into this string, so it has to live until the loop ends.
    const QString content = removeFirstByteOrderMark(text);
    for (const QStringView line : splitTrfLines(content)) {
        pass.read(TrfLine(line.toString()));
    }
    // Must come before the rounds are built, so that these start from a tournament whose scoring
    // is set and whose player counts have been checked.
    pass.finish(options);
    buildImportedRounds(tournament, tables, options);
    return tournament;
}

} // namespace bv::files
