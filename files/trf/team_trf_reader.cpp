/*
 * Builds a team tournament from the text of a report file. importTeamTrf cuts the text into
 * non-blank lines and reads the team settings straight from them, while individualText rewrites
 * the same lines so that importTrf can supply the header and the players. The settings must be
 * attached to that tournament before reconstructTeamHistory runs, because it takes teams, board
 * count and colour sequence from there. Individual rounds are rebuilt next, then the whole is
 * validated, and the totals the file declares are compared with the computed standings last. A
 * failed check throws, so the caller gets a complete tournament or none.
 */
#include "files/trf/team_trf_reader.h"

#include "core/errors.h"
#include "core/team_settings.h"
#include "core/team_validation.h"
#include "core/tournament.h"
#include "core/tournament_validation.h"
#include "files/trf/team_history.h"
#include "files/trf/trf_probes.h"
#include "files/trf/white_space.h"
#include "standings/team_standings_calculator.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <cmath>
#include <optional>

namespace bv::files {
namespace {

using core::Tournament;

// Compared with QString::size(), so it counts UTF-16 units, not bytes. A text of exactly 4,000,000
// units still passes.
constexpr qsizetype MaxTextLength = 4'000'000;
// Columns count from 1 and the cell of round 1 starts at column 92, so these 91 columns are
// everything in a player line before its rounds.
constexpr qsizetype PlayerLinePrefix = 91;
const QLatin1StringView FreeBoardOrder("### Brevanto team board order: free");
const QLatin1StringView BakuBoundaryPrefix("### Brevanto team BakuBoundary: ");

[[noreturn]] void fail(const QString& message)
{
    throw core::FormatError(message);
}

[[noreturn]] void fail(const char* message)
{
    fail(QString::fromUtf8(message));
}

// The blank in column 4 (index 3) belongs to the test, and the size check keeps at(3) inside the
// text. A line holding just the three digits is therefore not taken as the record.
bool startsWithRecord(const TrfLine& line, const char* code)
{
    return line.startsWith(QLatin1StringView(code)) && line.text().size() > 3 && line.text().at(3) == u' ';
}

QString recordCode(const TrfLine& line)
{
    return readTrfField(line, 1, 3);
}

// The team records, and the individual ones the individual reader does not read from a team file.
const QSet<QString>& teamRecordCodes()
{
    // Built once on first use and handed out by reference. The codes 192, 202 and 212 are listed
    // because individualText appends its own 192 and 202 in their place.
    static const QSet<QString> codes = {QStringLiteral("013"),
                                        QStringLiteral("310"),
                                        QStringLiteral("320"),
                                        QStringLiteral("330"),
                                        QStringLiteral("300"),
                                        QStringLiteral("352"),
                                        QStringLiteral("362"),
                                        QStringLiteral("240"),
                                        QStringLiteral("250"),
                                        QStringLiteral("299"),
                                        QStringLiteral("801"),
                                        QStringLiteral("802"),
                                        QStringLiteral("192"),
                                        QStringLiteral("202"),
                                        QStringLiteral("212")};
    return codes;
}

// A point assignment of players rather than teams, in the layout of the individual record: each
// pairing number in four digits (0000 for every player), where a team number (at most 999) stands
// right-aligned with a blank before it. So the first number block tells the two forms apart.
bool isPlayerPointAssignment(const TrfLine& line)
{
    // A type letter in column 5 settles it for the team form, whatever the number block looks
    // like.
    if (!readTrfField(line, 5, 1).isEmpty()) {
        return false;
    }
    // std::all_of is true for an empty range, so the size test is what keeps a line ending before
    // column 24 from counting as a player assignment. "0005" is the player form, "   5" the team
    // form.
    const QStringView block = line.columns(24, 4);
    return block.size() == 4 && std::all_of(block.begin(), block.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Reads a number of the given width at first, first + step and so on; a roster at 74 with step 5
// and width 4 lies in columns 74-77, 79-82 and onwards. A block reading 0 is skipped without
// ending the list, so an index in the result need not match the block's place in the line.
// Negative numbers are kept.
QList<qint64> numberBlocks(const TrfLine& line, qsizetype first, qsizetype step, qsizetype width)
{
    QList<qint64> numbers;
    for (qsizetype column = first; column <= line.length(); column += step) {
        const qint64 number = readTrfInt(line, column, width);
        if (number != 0) {
            numbers.append(number);
        }
    }
    return numbers;
}

// The lines of an older file turned into 310 lines: the k-th 013 record is team k.
QList<TrfLine> legacyTeamLines(const QList<TrfLine>& lines)
{
    QList<TrfLine> teams;
    for (const TrfLine& line : lines) {
        if (!startsWithRecord(line, "013")) {
            continue;
        }
        const QList<qint64> roster = numberBlocks(line, 37, 5, 4);
        // The last of n blocks ends at column 72 + 5n, so 73 + 5n columns hold them: two players
        // need columns 74-77 and 79-82 of 83.
        TrfLineBuffer buffer = newTrfLineBuffer(73 + 5 * roster.size());
        placeTeamTrfField(buffer, 1, 3, QStringLiteral("310"));
        // The size is read before the new line is appended, which makes the first 013 record team
        // 1.
        placeTeamTrfField(buffer, 5, 3, QString::number(teams.size() + 1), true);
        placeTeamTrfField(buffer, 9, 32, readTrfField(line, 5, 32));
        for (qsizetype i = 0; i < roster.size(); ++i) {
            placeTeamTrfField(buffer, 74 + 5 * i, 4, QString::number(roster[i]), true);
        }
        teams.append(TrfLine(buffer.text()));
    }
    return teams;
}

// The board count of an older file: the common roster size, when the rosters agree and some round
// holds a game that both players' lines tell alike.
std::optional<qint64> legacyBoardCount(const QString& text, const QList<TrfLine>& lines, const QList<TrfLine>& teams)
{
    std::optional<qsizetype> size;
    QList<qint64> members;
    for (const TrfLine& team : teams) {
        QList<qint64> positive;
        for (const qint64 number : numberBlocks(team, 74, 5, 4)) {
            if (number > 0) {
                positive.append(number);
            }
        }
        // The first team sets the size and each later one must match it. Rosters of 2, 2 and 3
        // give no answer, and the caller then asks for an explicit count.
        if (size && *size != positive.size()) {
            return std::nullopt;
        }
        size = positive.size();
        members += positive;
    }
    if (!size || *size == 0) {
        return std::nullopt;
    }
    // The values point into lines, which must stay unchanged while the map is used. When a pairing
    // number occurs twice, the first line counts.
    QHash<qint64, const TrfLine*> playerLines;
    for (const TrfLine& line : lines) {
        if (startsWithRecord(line, "001")) {
            const qint64 number = readTrfInt(line, 5, 4);
            if (!playerLines.contains(number)) {
                playerLines.insert(number, &line);
            }
        }
    }
    // The cell of round r starts at column 92 + 10(r - 1), so round 2 is read at 102. A number
    // without a player line gets a null pointer from the hash and yields 0, meaning no opponent.
    const auto opponent = [&playerLines](qint64 player, qint64 round) -> qint64 {
        const TrfLine* line = playerLines.value(player);
        return line ? readTrfInt(*line, 92 + 10 * (round - 1), 4) : 0;
    };
    const qint64 played = countTrfRoundsPlayed(text);
    for (qint64 round = 1; round <= played; ++round) {
        for (const qint64 p : members) {
            const qint64 q = opponent(p, round);
            // One pair naming each other is enough: if player 1's cell says 3 and player 3's says
            // 1, the common roster size is returned. The test for 0 keeps byes from being looked
            // up as a player.
            if (q != 0 && opponent(q, round) == p) {
                return *size;
            }
        }
    }
    return std::nullopt;
}

// colorPreference is "A", "B" or "none", and primaryScore is "MP" or "GP". useSecondaryForColor is
// set when the code names a second score.
struct SystemCode
{
    QString colorPreference;
    QString primaryScore;
    bool useSecondaryForColor = false;
    bool baku = false;
};

SystemCode readSystemCode(const QList<TrfLine>& lines)
{
    // Without a 192 record this default applies; it expands below to type A with match points
    // first and game points second.
    QString code = QStringLiteral("FIDE_TEAM");
    for (const TrfLine& line : lines) {
        if (startsWithRecord(line, "192")) {
            code = readTrfField(line, 5, 200).toUpper();
            break;
        }
    }
    QString expanded = code;
    if (code == u"FIDE_TEAM") {
        expanded = QStringLiteral("FIDE_TEAM_TYPEA_MP_GP");
    } else if (code == u"FIDE_TEAM_BAKU") {
        expanded = QStringLiteral("FIDE_TEAM_TYPEA_MP_GP_BAKU");
    }
    // A score is mandatory here, which is why the two short codes are expanded first.
    // FIDE_TEAM_TYPEB_GP gives type B, primary GP, no second score and no Baku.
    static const QRegularExpression pattern(QStringLiteral("^FIDE_TEAM(?:_TYPE([AB]))?_(MP|GP)(?:_(MP|GP))?(_BAKU)?$"));
    const QRegularExpressionMatch match = pattern.match(expanded);
    // The pattern alone would accept MP_MP, so a second score equal to the first is refused
    // separately. The message quotes the file's code in upper case, not its expanded form.
    if (!match.hasMatch() || (match.hasCaptured(3) && match.captured(3) == match.captured(2))) {
        fail(QStringLiteral("Unsupported team pairing system: ") + code);
    }
    SystemCode system;
    system.colorPreference = match.hasCaptured(1) ? match.captured(1) : QStringLiteral("none");
    system.primaryScore = match.captured(2);
    system.useSecondaryForColor = match.hasCaptured(3);
    system.baku = match.hasCaptured(4);
    return system;
}

void readTeamTieBreaks(const QList<TrfLine>& lines, core::TeamSettings& settings)
{
    const TrfLine* definition = nullptr;
    for (const TrfLine& line : lines) {
        // 202 and 212 count together, so one of each is already a repetition. With neither, the
        // tie-breaks keep the value TeamSettings gave them.
        if (startsWithRecord(line, "202") || startsWithRecord(line, "212")) {
            if (definition) {
                fail("Repeated team ranking definition.");
            }
            definition = &line;
        }
    }
    if (!definition) {
        return;
    }
    QStringList parts;
    for (const QString& part : definition->from(5).toString().split(u',')) {
        parts.append(trimmedText(part));
    }
    if (startsWithRecord(*definition, "212")) {
        // split returns at least one part even for an empty text, so first() has an element. "212
        // PTS, BH:MP" ends up as the single tie-break BH:MP, while a 202 list is taken as it
        // stands.
        if (parts.first().toUpper() != u"PTS") {
            fail("Team ranking must start with primary points.");
        }
        parts.removeFirst();
    }
    settings.tieBreaks = parts;
}

void readMatchScoring(const QList<TrfLine>& lines, core::TeamSettings& settings)
{
    for (const TrfLine& line : lines) {
        if (!startsWithRecord(line, "362")) {
            continue;
        }
        // Each block is nine columns: a two-letter code, then a value of width 4. In "362 TW 3.0
        // TD 1.0" TW stands at column 5 with its value in 7-10, and TD at column 14. A code that
        // is not given leaves its setting unchanged, and a block with a blank code is passed over.
        for (qsizetype column = 5; column <= line.length(); column += 9) {
            const QString code = readTrfField(line, column, 2);
            if (code.isEmpty()) {
                continue;
            }
            const double value = readTeamTrfDecimal(line, column + 2, 4);
            if (code == u"TW") {
                settings.matchWin = value;
            } else if (code == u"TD") {
                settings.matchDraw = value;
            } else if (code == u"TL") {
                settings.matchLoss = value;
            } else {
                fail("Unknown match scoring code.");
            }
        }
    }
}

// The text the individual reader takes: the header records and the players without their round cells.
QString individualText(const QList<TrfLine>& lines)
{
    QStringList kept;
    kept.reserve(lines.size() + 2);
    for (const TrfLine& line : lines) {
        const QString code = recordCode(line);
        if (teamRecordCodes().contains(code) || line.startsWith(QLatin1StringView("### Brevanto team"))) {
            continue;
        } else if (code == u"082") {
            // The individual text has no teams, so the count becomes 0 here; importTeamTrf
            // compares the declared number with the roster lines itself.
            kept.append(QStringLiteral("082 0"));
        } else if (code == u"001") {
            TrfLineBuffer buffer = newTrfLineBuffer(PlayerLinePrefix);
            placeTrfField(buffer, 1, PlayerLinePrefix, line.columns(1, PlayerLinePrefix).toString(), false);
            // The rounds come from the team records: no round cells, no rank, no points yet.
            placeTrfField(buffer, 81, 4, QStringLiteral("0.0"), true);
            placeTrfField(buffer, 86, 4, QString(), false);
            kept.append(buffer.text());
        } else {
            kept.append(line.text());
        }
    }
    // These replace the dropped team pairing and ranking records. importTeamTrf overwrites the
    // system and acceleration afterwards, but not the tie-break list.
    kept.append(QStringLiteral("192 FIDE_DUTCH"));
    kept.append(QStringLiteral("202 TPN"));
    return kept.join(u'\n');
}

// An empty optional means the field was blank and is not compared, whereas a written 0.0 is a
// claim that must agree with the results.
struct DeclaredTotals
{
    qint64 team = 0;
    std::optional<double> matchPoints;
    std::optional<double> gamePoints;
};

} // namespace

double readTeamTrfDecimal(const TrfLine& line, qsizetype first, qsizetype width)
{
    const QString field = readTrfField(line, first, width);
    if (field.isEmpty()) {
        return 0.0;
    }
    const double value = parseTrfDecimal(field);
    // A NaN total would slip through the comparison in importTeamTrf, because NaN > 0.001 is
    // false. It has to be stopped here.
    if (!std::isfinite(value)) {
        fail("Non-finite team TRF number.");
    }
    return value;
}

Tournament importTeamTrf(const QString& text, const TrfImportOptions& options)
{
    if (text.size() > MaxTextLength) {
        fail("TRF file exceeds 4 MB.");
    }
    QList<TrfLine> lines;
    // The split yields views, so the text they are cut from is held in a variable; each kept line
    // is copied into its own TrfLine.
    const QString content = removeFirstByteOrderMark(text);
    for (const QStringView view : splitTrfLines(content)) {
        if (!trimWhiteSpace(view).isEmpty()) {
            lines.append(TrfLine(view.toString()));
        }
    }
    // 192 and 352 are read from their first line only, so a second one would be ignored silently
    // without this check.
    for (const char* code : {"320", "362", "352", "192", "152", "142", "082"}) {
        const auto count = std::count_if(
            lines.cbegin(), lines.cend(), [code](const TrfLine& line) { return startsWithRecord(line, code); });
        if (count > 1) {
            fail(QStringLiteral("Repeated team TRF record %1.").arg(QLatin1StringView(code)));
        }
    }

    QList<TrfLine> teamLines;
    for (const TrfLine& line : lines) {
        if (startsWithRecord(line, "310")) {
            teamLines.append(line);
        }
    }
    // 013 records count only when there is no 310 record; a file with both takes its teams from
    // 310.
    const bool legacy = teamLines.isEmpty() && std::any_of(lines.cbegin(), lines.cend(), [](const TrfLine& line) {
                            return startsWithRecord(line, "013");
                        });
    if (legacy) {
        teamLines = legacyTeamLines(lines);
    }
    if (teamLines.isEmpty()) {
        fail("No team roster records were found.");
    }

    QString boardRecord;
    for (const TrfLine& line : lines) {
        if (startsWithRecord(line, "352")) {
            boardRecord = line.text();
            break;
        }
    }
    if (boardRecord.isEmpty()) {
        if (!legacy) {
            fail("Team TRF26 must declare board colours and board count in record 352.");
        }
        // A count given in the options wins over the one inferred from rosters and games. The
        // limit of 100 matches the longest sequence the pattern below accepts.
        const std::optional<qint64> boards =
            options.teamBoardCount ? options.teamBoardCount : legacyBoardCount(content, lines, teamLines);
        if (!boards || *boards < 1 || *boards > 100) {
            fail("Legacy team TRF has no board count. Choose the number of match boards before importing "
                 "(teamBoardCount / --boards).");
        }
        boardRecord = QStringLiteral("352 ");
        for (qint64 i = 0; i < *boards; ++i) {
            // Three boards give "352 WBW", which then passes the same checks as a record from the
            // file.
            boardRecord += i % 2 == 0 ? u'W' : u'B';
        }
    }
    QString sequence = readTrfField(TrfLine(boardRecord), 5, 100).toUpper();
    static const QRegularExpression sequencePattern(QStringLiteral("^[WB]{1,100}$"));
    if (!sequencePattern.match(sequence).hasMatch()) {
        fail("Invalid team board colour sequence.");
    }
    if (sequence.startsWith(u'B')) {
        // The sequence gives the home team's colours; the home team has White on board 1.
        for (QChar& c : sequence) {
            c = c == u'W' ? u'B' : u'W';
        }
    }
    // The board count is the length of the sequence, so "WB" means two boards.
    core::TeamSettings settings(sequence.size());
    settings.colorSequence = sequence;

    const SystemCode system = readSystemCode(lines);
    settings.colorPreference = system.colorPreference;
    settings.primaryScore = system.primaryScore;
    settings.useSecondaryForColor = system.useSecondaryForColor;
    readTeamTieBreaks(lines, settings);
    readMatchScoring(lines, settings);

    // Only these two options concern the individual reader; the board count has been used up
    // above.
    TrfImportOptions individualOptions;
    individualOptions.plannedRounds = options.plannedRounds;
    individualOptions.scoring = options.scoring;
    Tournament tournament = importTrf(individualText(lines), individualOptions);
    tournament.system = QStringLiteral("teamSwiss");
    tournament.acceleration = system.baku ? QStringLiteral("baku") : QStringLiteral("none");

    for (const TrfLine& line : lines) {
        if (startsWithRecord(line, "082") && readTrfInt(line, 5, 10) != teamLines.size()) {
            fail("Declared team count differs from team records.");
        }
    }

    // The set spans the teams, so a number repeated inside one roster is refused as well.
    QSet<qint64> rostered;
    QList<DeclaredTotals> declared;
    for (const TrfLine& line : teamLines) {
        core::Team team(readTrfInt(line, 5, 3), readTrfField(line, 9, 32));
        team.nickname = readTrfField(line, 42, 5);
        team.strength = readTrfInt(line, 48, 6);
        for (const qint64 number : numberBlocks(line, 74, 5, 4)) {
            if (rostered.contains(number)) {
                fail("A player belongs to more than one team.");
            }
            rostered.insert(number);
            team.roster.append(number);
        }
        DeclaredTotals totals{team.number, std::nullopt, std::nullopt};
        // The blank test is needed because readTeamTrfDecimal returns 0 for a blank field. Lines
        // built from 013 records leave both fields blank, so nothing is compared for them.
        if (!readTrfField(line, 55, 6).isEmpty()) {
            totals.matchPoints = readTeamTrfDecimal(line, 55, 6);
        }
        if (!readTrfField(line, 62, 6).isEmpty()) {
            totals.gamePoints = readTeamTrfDecimal(line, 62, 6);
        }
        declared.append(totals);
        settings.teams.append(team);
    }

    for (const TrfLine& line : lines) {
        if (!startsWithRecord(line, "299")) {
            continue;
        }
        if (isPlayerPointAssignment(line)) {
            // A team tournament holds point assignments per team only; reading the pairing numbers
            // as team numbers would hand a player's points to whichever team has that number.
            fail("Player point assignments cannot be kept in a team tournament. Enter them as team point "
                 "assignments.");
        }
        core::TeamPointAdjustment adjustment;
        adjustment.type = readTrfField(line, 5, 1).toUpper();
        adjustment.matchPoints = readTeamTrfDecimal(line, 8, 4);
        adjustment.gamePoints = readTeamTrfDecimal(line, 14, 4);
        adjustment.round = readTrfInt(line, 20, 3);
        adjustment.teams = numberBlocks(line, 24, 5, 4);
        settings.adjustments.append(adjustment);
    }

    // Only the exact free-order line, blanks around it ignored, turns this off; otherwise the
    // fixed order is the starting value.
    settings.fixedBoardOrder = std::none_of(lines.cbegin(), lines.cend(), [](const TrfLine& line) {
        return trimWhiteSpace(line.text()) == FreeBoardOrder;
    });
    for (const TrfLine& line : lines) {
        if (line.startsWith(BakuBoundaryPrefix)) {
            // The prefix itself ends in ": ", so the search finds a match and colon + 2 is the
            // start of the number. If the line occurs several times, the last one stands.
            const qsizetype colon = line.text().lastIndexOf(QStringLiteral(": "));
            settings.bakuBoundary = parseTrfInt(trimWhiteSpace(QStringView(line.text()).sliced(colon + 2)));
        }
    }
    // This stores a copy, so settings must be complete here; a later change to the local variable
    // would not reach the tournament.
    tournament.teamEvent = settings;

    // A count from the options or from one of these three records is binding. Without any,
    // reconstructTeamHistory may raise the planned rounds to what the file holds.
    const bool plannedDeclared =
        options.plannedRounds || std::any_of(lines.cbegin(), lines.cend(), [](const TrfLine& l) {
            const QString code = recordCode(l);
            return code == u"142" || code == u"XXR" || code == u"TNR";
        });
    reconstructTeamHistory(tournament, lines, !plannedDeclared);

    // individualText left out the round cells, so the individual rounds have to be derived from
    // the team matches before the tournament is validated.
    core::rebuildIndividualRounds(tournament);
    core::validateTournament(tournament);

    const standings::TeamStandingsCalculator calculator(tournament);
    for (const DeclaredTotals& totals : declared) {
        // An undeclared total never differs. The tolerance of 0.001 absorbs rounding in sums of
        // decimal scores.
        const auto differs = [&](const std::optional<double>& value, const char* kind) {
            return value
                   && std::fabs(
                          *value
                          - calculator.teamScoreThroughRound(totals.team, std::nullopt, QString::fromLatin1(kind)))
                          > 0.001;
        };
        if (differs(totals.matchPoints, "MP") || differs(totals.gamePoints, "GP")) {
            fail("Declared team totals disagree with match results.");
        }
    }

    if (legacy) {
        tournament.logActivity(
            QStringLiteral("Imported legacy team data"),
            QStringLiteral("Team pairing numbers follow source roster order. Missing board colours use alternating "
                           "colours; missing pairing settings use current FIDE Team Swiss defaults. Confirm the "
                           "original event settings before continuing."));
        // back() is the entry just logged, so the two marks must be set before anything else is
        // added to the audit.
        tournament.audit.back()["historicalPairingDataChanged"] = true;
        tournament.audit.back()["legacyTeamMetadataInferred"] = true;
    }
    return tournament;
}

} // namespace bv::files
