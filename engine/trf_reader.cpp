/*
 * Turns TRF text into a Tournament in two stages. The first walks the lines once, parses the
 * records that matter for pairing by fixed columns or blank-separated words, and parks them in
 * local containers. The second, once the number of players and the round to pair are known,
 * settles which of two competing records counts and builds the round entries, so records of
 * different kinds may stand in any order. The small number parsers return an empty optional for
 * bad text, which readTrf turns into an InputError that names the line.
 */
#include "engine/trf_reader.h"

#include "engine/errors.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>

namespace bv::engine {

namespace {

// A field-level failure; the reader adds the line number.
struct FieldError
{
    // The finished sentence for the user; the catch in readTrf passes it on unchanged as an
    // InputError.
    std::string what;
};

// Returns a view into the same text, so nothing is copied and the result lives no longer than its
// source. A carriage return is dropped at the end alone.
std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return s;
}

// TRF columns count characters, not bytes: a name such as "Kovács" in UTF-8 takes one column per
// letter. A line with bytes beyond ASCII is read through a copy holding one byte per character, the
// characters beyond ASCII (which stand only in names and other text the engine does not read) as '?'.
std::string_view oneBytePerCharacter(std::string_view line, std::string& storage)
{
    // The result points either into the line itself or into storage, so it holds until storage is
    // filled again. readTrf reuses one string for all lines and keeps no view past its line.
    if (std::all_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        return line;
    }
    storage.clear();
    // "Kovács" is 7 bytes and comes out as the 6 characters "Kov?cs", which keeps the columns
    // after it in place.
    for (const char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            storage += c;
        } else if ((byte & 0xC0) != 0x80) {
            storage += '?'; // the lead byte of a character; its continuation bytes are dropped
        }
    }
    return storage;
}

// Columns are 1-based and inclusive; a line cut short by removed trailing blanks reads as blanks.
std::string_view columns(std::string_view line, std::size_t first, std::size_t last)
{
    // On a line of 50 characters, columns 49 to 52 give the 2 characters that exist and columns 81
    // to 84 give an empty view.
    if (line.size() < first) {
        return {};
    }
    return line.substr(first - 1, std::min(last, line.size()) - first + 1);
}

std::optional<long> parseUnsigned(std::string_view s)
{
    s = trim(s);
    // Nine digits at most, so the value fits a 32-bit int and readTrf can narrow it without
    // overflow.
    if (s.empty() || s.size() > 9) {
        return std::nullopt;
    }
    long value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

// Reads a signed decimal into tenths without floating point: "1.5" and "1,50" give 15, ".5" gives
// 5 and "-0.5" gives -5, while "1.55", an empty field and trailing letters are refused.
std::optional<Points> tryParsePoints(std::string_view s)
{
    s = trim(s);
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) {
        return std::nullopt;
    }
    long whole = 0;
    std::size_t i = 0;
    int digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        whole = whole * 10 + (s[i] - '0');
        // Six digits before the point bound the result at 9999999 tenths, well inside a 32-bit
        // int.
        if (++digits > 6) {
            return std::nullopt;
        }
        ++i;
    }
    long tenths = 0;
    if (i < s.size() && (s[i] == '.' || s[i] == ',')) {
        ++i;
        bool first = true;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            if (first) {
                tenths = s[i] - '0';
                first = false;
            } else if (s[i] != '0') {
                return std::nullopt; // finer than tenths cannot be paired exactly
            }
            ++i;
        }
    } else if (digits == 0) {
        return std::nullopt;
    }
    if (i != s.size()) {
        return std::nullopt;
    }
    // The sign is applied last, because a whole part of 0 could not carry it.
    const long value = whole * 10 + tenths;
    return static_cast<Points>(negative ? -value : value);
}

// One round cell as written, before it is known whether its round counts as paired; a blank result
// stands for nothing recorded.
struct CellText
{
    int opponent = 0;
    char colour = '-';
    char result = ' ';
};

struct RawPlayer
{
    // Kept because the players are sorted later and messages still have to name the line they came
    // from.
    int line = 0;
    Player player;
    std::vector<CellText> cells;
};

// Matches by substring whatever the case, so "FIDE_DUTCH" and "dutch" both work; a code with
// neither name is refused, an empty one included. Without a 192 record this is not called and the
// default, Dutch, stays.
PairingSystem systemFromCode(std::string_view code)
{
    std::string upper(code);
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    });
    if (upper.find("DUBOV") != std::string::npos) {
        return PairingSystem::Dubov;
    }
    if (upper.find("DUTCH") != std::string::npos) {
        return PairingSystem::Dutch;
    }
    throw FieldError{"The pairing system \"" + std::string(code) + "\" is not supported; use the Dutch or Dubov system."};
}

} // namespace

// Strict form of tryParsePoints: a bad field becomes an InputError that quotes it and knows no
// line number.
Points parsePoints(std::string_view field)
{
    auto value = tryParsePoints(field);
    if (!value) {
        throw InputError("\"" + std::string(trim(field)) + "\" is not a number of points.");
    }
    return *value;
}

Tournament readTrf(std::string_view text)
{
    Tournament t;
    // In file order until the sort after the loop; from the check that follows it, index + 1 is
    // the pairing number.
    std::vector<RawPlayer> raw;
    std::map<int, std::vector<Points>> accel; // XXA lines by pairing number
    struct Range
    {
        Points points;
        int firstRound, lastRound, firstId, lastId;
    };
    std::vector<Range> ranges; // 250 records
    struct Request
    {
        int line;
        char kind;
        int round;
        std::vector<int> ids;
    };
    std::vector<Request> requests; // 240 records
    // XXR and 142, and likewise XXC and 152, are kept apart so that precedence can be settled
    // after the loop, whichever line comes first.
    std::optional<int> xxr;
    std::optional<int> planned142;
    std::optional<bool> colourXxc;
    std::optional<bool> colour152;
    bool baku = false;
    std::optional<Scoring> scoring162;
    Scoring scoringBb;
    bool anyBb = false;

    int lineNumber = 0;
    std::size_t pos = 0;
    std::string narrowed;
    if (text.find('\0') != std::string_view::npos) {
        throw InputError("The tournament text contains a zero byte.");
    }
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        // With CRLF endings the carriage return would otherwise count as a column.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        line = oneBytePerCharacter(line, narrowed);
        // Skipped lines have been counted already, so messages keep the true line number.
        if (trim(line).empty() || line.size() < 3) {
            continue;
        }
        const std::string_view code = line.substr(0, 3);
        const std::string_view rest = line.size() > 3 ? line.substr(3) : std::string_view{};
        try {
            if (code == "001") {
                RawPlayer rp;
                rp.line = lineNumber;
                auto id = parseUnsigned(columns(line, 5, 8));
                if (!id || *id <= 0) {
                    throw FieldError{"Malformed player record at line " + std::to_string(lineNumber) + "."};
                }
                rp.player.id = static_cast<int>(*id);
                const auto ratingText = trim(columns(line, 49, 52));
                if (!ratingText.empty()) {
                    auto rating = parseUnsigned(ratingText);
                    if (!rating) {
                        throw FieldError{"Malformed player record at line " + std::to_string(lineNumber) + "."};
                    }
                    rp.player.rating = static_cast<int>(*rating);
                }
                const auto pointsText = trim(columns(line, 81, 84));
                if (!pointsText.empty()) {
                    auto pts = tryParsePoints(pointsText);
                    if (!pts) {
                        throw FieldError{"Malformed player record at line " + std::to_string(lineNumber) + "."};
                    }
                    rp.player.points = *pts;
                } else {
                    rp.player.points = -1; // recomputed from the rounds below
                }
                // A cell takes ten columns: for round 1 the opponent in 92-95, the colour in 97
                // and the result in 99, then round 2 from 102. The loop ends with the line, so
                // players may have different numbers of cells.
                for (std::size_t col = 92; col <= line.size(); col += 10) {
                    const auto cell = columns(line, col, col + 7);
                    // Leaving out the entry would shift the later rounds, as a cell's index is its
                    // round minus one.
                    if (trim(cell).empty()) {
                        // A blank cell: the player has nothing recorded for that round.
                        rp.cells.push_back(CellText{0, '-', ' '});
                        continue;
                    }
                    CellText ct;
                    auto opp = parseUnsigned(columns(line, col, col + 3));
                    const auto colour = columns(line, col + 5, col + 5);
                    const auto result = columns(line, col + 7, col + 7);
                    // The opponent must be a number, 0000 standing for none. A missing colour
                    // passes here and is refused later if the game was played.
                    if (!opp || (colour.size() == 1 && colour[0] != 'w' && colour[0] != 'b' && colour[0] != '-'
                                 && colour[0] != ' ')) {
                        throw FieldError{"Malformed round " + std::to_string(rp.cells.size() + 1)
                                         + " entry in the player record at line " + std::to_string(lineNumber)
                                         + "."};
                    }
                    ct.opponent = static_cast<int>(*opp);
                    ct.colour = colour.empty() ? ' ' : colour[0];
                    ct.result = result.empty() ? ' ' : result[0];
                    // The blank is in the list because a cell without an opponent may lack a
                    // result; a cell with an opponent and a blank result is refused later, once
                    // the rounds are built.
                    static const std::string_view letters = "10=WDL+-UHFZ ";
                    if (letters.find(ct.result) == std::string_view::npos) {
                        throw FieldError{"Malformed round " + std::to_string(rp.cells.size() + 1)
                                         + " entry in the player record at line " + std::to_string(lineNumber)
                                         + "."};
                    }
                    rp.cells.push_back(ct);
                }
                raw.push_back(std::move(rp));
            } else if (code == "XXA") {
                auto id = parseUnsigned(columns(line, 5, 8));
                if (!id || *id <= 0) {
                    throw FieldError{"Malformed acceleration record at line " + std::to_string(lineNumber) + "."};
                }
                std::vector<Points> values;
                // Values are four columns wide and start every five: 10-13 for round 1, 15-18 for
                // round 2 and so on. A blank value in between is refused.
                for (std::size_t col = 10; col <= line.size(); col += 5) {
                    auto v = tryParsePoints(columns(line, col, col + 3));
                    if (!v) {
                        throw FieldError{"Malformed acceleration record at line " + std::to_string(lineNumber)
                                         + "."};
                    }
                    values.push_back(*v);
                }
                // A second record for the same pairing number replaces the first.
                accel[static_cast<int>(*id)] = std::move(values);
            } else if (code == "XXR" || code == "142") {
                auto r = parseUnsigned(rest);
                if (!r || *r <= 0 || *r > 999) {
                    throw FieldError{"Malformed number of rounds at line " + std::to_string(lineNumber) + "."};
                }
                (code == "XXR" ? xxr : planned142) = static_cast<int>(*r);
            } else if (code == "XXC" || code == "152") {
                const auto v = trim(rest);
                // Only the first word counts; without a blank, find returns npos and substr takes
                // the whole text.
                const std::string_view word = v.substr(0, v.find(' '));
                if (word == "white1" || word == "W" || word == "w") {
                    (code == "XXC" ? colourXxc : colour152) = true;
                } else if (word == "black1" || word == "B" || word == "b") {
                    (code == "XXC" ? colourXxc : colour152) = false;
                } else if (code == "152" && v.empty()) {
                    // An empty initial-colour record says nothing.
                } else {
                    throw FieldError{"Malformed initial colour at line " + std::to_string(lineNumber) + "."};
                }
            } else if (code == "BBW" || code == "BBD" || code == "BBL" || code == "BBZ" || code == "BBF"
                       || code == "BBU") {
                auto v = tryParsePoints(rest);
                if (!v || *v < 0) {
                    throw FieldError{"Malformed point value at line " + std::to_string(lineNumber) + "."};
                }
                anyBb = true;
                Points* target = code == "BBW"   ? &scoringBb.win
                                 : code == "BBD" ? &scoringBb.draw
                                 : code == "BBL" ? &scoringBb.loss
                                 : code == "BBZ" ? &scoringBb.zeroBye
                                 : code == "BBF" ? &scoringBb.forfeitLoss
                                                 : &scoringBb.pairingBye;
                *target = *v;
            } else if (code == "162") {
                Scoring s;
                std::string_view items = rest;
                std::size_t i = 0;
                // An item is a letter and a value, with or without blanks between: "W 3.0 D1.0"
                // sets 30 and 10. A value runs to the next blank, so a letter glued on behind it
                // makes the record malformed.
                while (i < items.size()) {
                    const char letter = items[i];
                    if (letter == ' ') {
                        ++i;
                        continue;
                    }
                    std::size_t j = i + 1;
                    while (j < items.size() && items[j] == ' ') {
                        ++j;
                    }
                    std::size_t k = j;
                    while (k < items.size() && items[k] != ' ') {
                        ++k;
                    }
                    auto v = tryParsePoints(items.substr(j, k - j));
                    if (!v || *v < 0) {
                        throw FieldError{"Malformed scoring record at line " + std::to_string(lineNumber) + "."};
                    }
                    switch (letter) {
                    case 'W': s.win = *v; break;
                    case 'D': s.draw = *v; break;
                    case 'L': s.loss = *v; break;
                    // One letter sets both kinds of absence, which the BB records give separately
                    // as BBZ and BBF.
                    case 'A': s.zeroBye = s.forfeitLoss = *v; break;
                    case 'P': s.pairingBye = *v; break;
                    default:
                        throw FieldError{"Malformed scoring record at line " + std::to_string(lineNumber) + "."};
                    }
                    i = k;
                }
                scoring162 = s;
            } else if (code == "192") {
                const auto v = trim(rest);
                t.system = systemFromCode(v);
                baku = v.find("BAKU") != std::string_view::npos;
            } else if (code == "240") {
                Request rq;
                rq.line = lineNumber;
                const auto body = trim(rest);
                // At least a letter, a blank and three more characters, as in "H 003"; a record
                // with a round and no players is accepted.
                if (body.size() < 5 || (body[0] != 'F' && body[0] != 'H' && body[0] != 'Z') || body[1] != ' ') {
                    throw FieldError{"Malformed bye record at line " + std::to_string(lineNumber) + "."};
                }
                rq.kind = body[0];
                std::string_view tail = body.substr(2);
                std::vector<long> numbers;
                // Trimming at the start of each pass removes the blanks that the cut at sp left in
                // front, so numbers may be several blanks apart.
                while (!(tail = trim(tail)).empty()) {
                    const auto sp = tail.find(' ');
                    auto v = parseUnsigned(tail.substr(0, sp));
                    if (!v) {
                        throw FieldError{"Malformed bye record at line " + std::to_string(lineNumber) + "."};
                    }
                    numbers.push_back(*v);
                    tail = sp == std::string_view::npos ? std::string_view{} : tail.substr(sp);
                }
                if (numbers.empty()) {
                    throw FieldError{"Malformed bye record at line " + std::to_string(lineNumber) + "."};
                }
                // The first number is the round, the others are pairing numbers. They are compared
                // with the number of players later, when it is known.
                rq.round = static_cast<int>(numbers[0]);
                for (std::size_t i = 1; i < numbers.size(); ++i) {
                    rq.ids.push_back(static_cast<int>(numbers[i]));
                }
                requests.push_back(std::move(rq));
            } else if (code == "250") {
                // The numbers are limited here by the field widths alone; the loops that apply the
                // range clamp it to existing players and rounds.
                auto pts = tryParsePoints(columns(line, 10, 13));
                auto r1 = parseUnsigned(columns(line, 15, 17));
                auto r2 = parseUnsigned(columns(line, 19, 21));
                auto p1 = parseUnsigned(columns(line, 23, 26));
                auto p2 = parseUnsigned(columns(line, 28, 31));
                if (!pts || !r1 || !r2 || !p1 || !p2) {
                    throw FieldError{"Malformed acceleration record at line " + std::to_string(lineNumber) + "."};
                }
                ranges.push_back(Range{*pts, static_cast<int>(*r1), static_cast<int>(*r2), static_cast<int>(*p1),
                                       static_cast<int>(*p2)});
            }
            // Other records (names, dates, tie-breaks, 299 point assignments already in the 001
            // points, comments) do not influence the pairing.
        } catch (const FieldError& e) {
            throw InputError(e.what);
        } catch (const InputError&) {
            throw;
        }
    }

    if (raw.empty()) {
        throw InputError("The tournament has no players.");
    }
    const int n = static_cast<int>(raw.size());
    std::sort(raw.begin(), raw.end(), [](const RawPlayer& a, const RawPlayer& b) { return a.player.id < b.player.id; });
    for (int i = 0; i < n; ++i) {
        // After the sort the first mismatch is either a repeat or a gap: 1, 2, 2 stops at a 2
        // equal to its neighbour, 1, 2, 4 stops with 3 missing. Past this loop a pairing number
        // minus one can index raw directly.
        if (raw[i].player.id != i + 1) {
            const auto& rp = raw[std::min(i, n - 1)];
            if (i > 0 && raw[i].player.id == raw[i - 1].player.id) {
                throw InputError("Pairing number " + std::to_string(rp.player.id) + " is used twice (line "
                                 + std::to_string(rp.line) + ").");
            }
            throw InputError("Pairing number " + std::to_string(i + 1)
                             + " is missing: pairing numbers must run from 1 to the number of players.");
        }
    }

    // The two sources are not mixed: one BB record is enough to set a 162 record aside, and point
    // values without a BB record then keep their defaults.
    if (anyBb) {
        t.scoring = scoringBb;
    } else if (scoring162) {
        t.scoring = *scoring162;
    }
    // 0 means that the number of rounds is unknown, which turns off the check against it below.
    t.plannedRounds = xxr ? *xxr : planned142 ? *planned142 : 0;
    if (colourXxc || colour152) {
        t.initialColourKnown = true;
        t.whiteFirst = colourXxc ? *colourXxc : *colour152;
    }

    // The round to pair follows the last round in which anybody was paired; cells that only
    // record a bye in that next round mark absentees, as some programs write them there.
    int paired = 0;
    for (const auto& rp : raw) {
        for (int r = 0; r < static_cast<int>(rp.cells.size()); ++r) {
            const auto& c = rp.cells[r];
            // With games up to round 4 and some H cells in round 5, paired stays 4 and round 5 is
            // the one to pair. A U cell counts because that bye is itself given by a pairing.
            if (c.opponent != 0 || c.result == 'U') {
                paired = std::max(paired, r + 1);
            }
        }
    }
    t.round = paired + 1;
    if (t.plannedRounds > 0 && t.round > t.plannedRounds) {
        throw InputError("All " + std::to_string(t.plannedRounds) + " rounds have already been paired.");
    }
    if (t.round > 999) {
        throw InputError("The tournament has too many rounds.");
    }
    t.absent.assign(n, false);
    const Scoring& sc = t.scoring;
    for (auto& rp : raw) {
        Player& p = rp.player;
        Points sum = 0;
        for (int r = 0; r < paired; ++r) {
            RoundEntry e;
            // A line with fewer cells is filled up with blanks, which become zero-point byes, so
            // all players end with exactly paired entries. The comparison of both sides relies on
            // that.
            const CellText c = r < static_cast<int>(rp.cells.size()) ? rp.cells[r] : CellText{0, '-', ' '};
            const auto bad = [&]() {
                return InputError("Malformed round " + std::to_string(r + 1) + " entry in the player record at line "
                                  + std::to_string(rp.line) + ".");
            };
            if (c.opponent != 0) {
                // Checked here because the number serves as an index into raw further down.
                if (c.opponent > n || c.opponent == p.id) {
                    throw bad();
                }
                e.opponent = c.opponent;
                switch (c.result) {
                case '1':
                case 'W':
                    e.kind = RoundKind::Played;
                    e.points = sc.win;
                    break;
                case '=':
                case 'D':
                    e.kind = RoundKind::Played;
                    e.points = sc.draw;
                    break;
                case '0':
                case 'L':
                    e.kind = RoundKind::Played;
                    e.points = sc.loss;
                    break;
                case '+':
                    e.kind = RoundKind::ForfeitWin;
                    e.points = sc.win;
                    break;
                case '-':
                    e.kind = RoundKind::ForfeitLoss;
                    e.points = sc.forfeitLoss;
                    break;
                default:
                    throw InputError("Round " + std::to_string(r + 1) + " of the player record at line "
                                     + std::to_string(rp.line) + " has no result.");
                }
                // A forfeit keeps Colour::None whatever its colour column says; a played game must
                // name a side.
                if (e.kind == RoundKind::Played) {
                    if (c.colour != 'w' && c.colour != 'b') {
                        throw bad();
                    }
                    e.colour = c.colour == 'w' ? Colour::White : Colour::Black;
                }
            } else {
                // Without an opponent the same signs mean byes: + a full-point one, = a half-point
                // one. A - scores the forfeit-loss points, while Z, a blank and the remaining
                // letters score as a zero-point bye.
                switch (c.result) {
                case 'U':
                    e.kind = RoundKind::PairingBye;
                    e.points = sc.pairingBye;
                    break;
                case 'F':
                case '+':
                    e.kind = RoundKind::FullBye;
                    e.points = sc.win;
                    break;
                case 'H':
                case '=':
                    e.kind = RoundKind::HalfBye;
                    e.points = sc.draw;
                    break;
                case '-':
                    e.kind = RoundKind::ZeroBye;
                    e.points = sc.forfeitLoss;
                    break;
                default:
                    e.kind = RoundKind::ZeroBye;
                    e.points = sc.zeroBye;
                    break;
                }
            }
            sum += e.points;
            p.rounds.push_back(e);
        }
        // The sum fills in for a blank total; a written one such as 3.5 stays even if the cells
        // add up to something else.
        if (p.points < 0) {
            p.points = sum;
        }
        // Index paired is the cell of the round about to be paired. A blank there leaves the
        // player available, and cells beyond it are not looked at.
        if (static_cast<int>(rp.cells.size()) > paired) {
            const char next = rp.cells[paired].result;
            if (rp.cells[paired].opponent == 0 && (next == 'H' || next == 'Z' || next == 'F' || next == '-')) {
                t.absent[p.id - 1] = true;
            }
        }
        if (auto it = accel.find(p.id); it != accel.end()) {
            p.virtualPoints = it->second;
        }
    }
    // Every game must be recorded the same way on both lines.
    for (const auto& rp : raw) {
        const Player& p = rp.player;
        for (int r = 0; r < paired; ++r) {
            const RoundEntry& e = p.rounds[r];
            if (e.opponent == 0) {
                continue;
            }
            // Needs its own pass, as an opponent with a higher number has no entries yet during
            // the first one. Compared are the opponent, whether the game was played and, if so,
            // that the colours differ; a - on both lines passes as a double forfeit.
            const RoundEntry& o = raw[e.opponent - 1].player.rounds[r];
            const bool consistent = o.opponent == p.id
                                    && (e.kind == RoundKind::Played) == (o.kind == RoundKind::Played)
                                    && (e.kind != RoundKind::Played || e.colour != o.colour);
            if (!consistent) {
                throw InputError("Round " + std::to_string(r + 1) + " of the player record at line "
                                 + std::to_string(rp.line) + " does not match the record of player "
                                 + std::to_string(e.opponent) + ".");
            }
        }
    }
    // Applied after the players have their XXA values, because those win: a player with an XXA
    // record is skipped. Where ranges overlap, the later record stands.
    for (const auto& rg : ranges) {
        for (int id = std::max(1, rg.firstId); id <= std::min(n, rg.lastId); ++id) {
            auto& vp = raw[id - 1].player.virtualPoints;
            if (!accel.count(id)) {
                // Long enough for the plan, the range and the coming round. One point for rounds 1
                // to 2 with 9 planned gives nine values: 10, 10 and seven zeros.
                const int rounds = std::max({t.plannedRounds, rg.lastRound, t.round});
                if (static_cast<int>(vp.size()) < rounds) {
                    vp.resize(rounds, 0);
                }
                for (int r = std::max(1, rg.firstRound); r <= std::min(rounds, rg.lastRound); ++r) {
                    vp[r - 1] = rg.points;
                }
            }
        }
    }
    (void)baku;
    for (const auto& rq : requests) {
        // A request can be matched only now that t.round is known; those for earlier or later
        // rounds have no effect.
        if (rq.round != t.round) {
            continue;
        }
        for (int id : rq.ids) {
            if (id <= 0 || id > n) {
                throw InputError("The bye record at line " + std::to_string(rq.line) + " names player "
                                 + std::to_string(id) + ", who is not registered.");
            }
            // F, H and Z have the same effect here: the player is left out of the round.
            t.absent[id - 1] = true;
        }
    }
    // Moving takes the players out of raw, so this stays last; the sorted order gives each player
    // the index of pairing number minus one.
    for (auto& rp : raw) {
        t.players.push_back(std::move(rp.player));
    }
    return t;
}

} // namespace bv::engine
