/*
 * Builds complete chess tournaments in memory as test data, with players, paired rounds, results
 * and an audit log. One generator seeded from the options supplies ratings, then player details,
 * then game results, so an extra draw anywhere shifts whatever is drawn after it. Ids are derived
 * from the seed and a label, and times from a fixed base date. A richer variant starts from a
 * small generated tournament and overwrites chosen fields by position, so it depends on the player
 * and board order produced by the general builder.
 */
#include "core/testing/tournament_fixtures.h"

#include "core/uuid.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

namespace bv::core::fixtures {
namespace {

constexpr std::array<const char*, 16> GivenNames = {"Anna",  "Bence", "Csilla", "Dávid", "Eszter", "Ferenc",
                                                   "Gábor", "Hanna", "Imre",   "Judit", "Kristóf", "Lilla",
                                                   "Márton", "Nóra", "Olivér", "Petra"};
constexpr std::array<const char*, 16> FamilyNames = {"Kovács", "Szabó",   "Tóth",  "Nagy",   "Horváth", "Varga",
                                                    "Kiss",   "Molnár",  "Németh", "Farkas", "Balogh", "Papp",
                                                    "Novák",  "Dvořák",  "Müller", "Schmidt"};
// Repeated entries act as weights for the uniform index draw: HUN comes up three times in eight.
constexpr std::array<const char*, 8> Federations = {"HUN", "HUN", "HUN", "AUT", "CZE", "SVK", "GER", "ROU"};
constexpr std::array<const char*, 6> Clubs = {"Budapest SE", "Debreceni SC", "Szegedi Sakkiskola", "Wiener SK",
                                              "Praha Vinohrady", ""};

// Changing this value changes every id made by fixtureId, including any that a test has stored.
constexpr char FixtureNamespace[] = "1f0c3a52-6f43-4c77-9a0e-2d6f2b1c9e11";

// A version 5 UUID is a hash of namespace and name, so the same seed and label give the same id
// again. With seed 7 and "audit/0" the name is "7/audit/0". Labels must be unique within one
// tournament, or two objects share an id.
QString fixtureId(std::uint32_t seed, const QString& what)
{
    return uuidV5(QString::fromLatin1(FixtureNamespace), QStringLiteral("%1/%2").arg(seed).arg(what));
}

// Thresholds are tested from the top down, so the first match is the highest title: 2450 fails
// 2500 and yields IM. Below 2200 the string is empty.
QString titleFor(qint64 rating)
{
    if (rating >= 2500) {
        return QStringLiteral("GM");
    }
    if (rating >= 2400) {
        return QStringLiteral("IM");
    }
    if (rating >= 2300) {
        return QStringLiteral("FM");
    }
    if (rating >= 2200) {
        return QStringLiteral("CM");
    }
    return {};
}

// Fixed times keep generated documents reproducible.
QString fixtureTime(int dayOffset, int minute)
{
    // Day 0 minute 0 is 08:00 UTC on the start date. Negative offsets go back before it: (-7, 0)
    // is 2025-03-01 at 08:00.
    const UtcTime base = UtcTime::fromMilliseconds(1741420800000); // 2025-03-08T08:00:00Z
    return base.addSeconds(static_cast<std::int64_t>(dayOffset) * 86400 + minute * 60).toText();
}

// The index only feeds the id, so callers must pass a fresh one for each entry. Extra keys are
// added afterwards through audit.back().
Json logEntry(std::uint32_t seed, int index, const QString& at, const QString& action, const QString& detail = {})
{
    Json entry = Json::object();
    entry["id"] = toStdString(fixtureId(seed, QStringLiteral("audit/%1").arg(index)));
    entry["at"] = toStdString(at);
    entry["action"] = toStdString(action);
    entry["detail"] = toStdString(detail);
    return entry;
}

GameResult drawResult(std::mt19937& random, qint64 whiteRating, qint64 blackRating)
{
    // Elo expectation for White: equal ratings give 0.5, and a lead of 400 points gives about
    // 0.909.
    const double expected = 1.0 / (1.0 + std::pow(10.0, static_cast<double>(blackRating - whiteRating) / 400.0));
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // The first draw settles forfeits, one percent for each side. Only the remaining games take a
    // second draw, so the number of values consumed varies from game to game.
    const double roll = unit(random);
    if (roll < 0.01) {
        return GameResult::whiteForfeit;
    }
    if (roll < 0.02) {
        return GameResult::blackForfeit;
    }
    // The draw band is centred on the expectation, which keeps White's average score equal to it
    // while the band fits inside 0 to 1. At 0.5, White wins below 0.35, draws up to 0.65 and loses
    // above. At 0.909 the band passes 1, so Black cannot win.
    const double drawShare = 0.3;
    const double u = unit(random);
    if (u < expected - drawShare / 2) {
        return GameResult::white;
    }
    if (u < expected + drawShare / 2) {
        return GameResult::draw;
    }
    return GameResult::black;
}

} // namespace

// The player count must not be negative, because it is cast to an unsigned size for reserve. Zero
// players gives a tournament without rounds.
Tournament makeTournament(const FixtureOptions& options)
{
    std::mt19937 random(options.seed);
    Tournament t(QStringLiteral("Generated Open %1").arg(options.seed));
    t.id = fixtureId(options.seed, QStringLiteral("tournament"));
    t.city = QStringLiteral("Budapest");
    t.arbiter = QStringLiteral("IA Tóth Gábor");
    t.startDate = QStringLiteral("2025-03-08");
    t.endDate = QStringLiteral("2025-03-16");
    // A positive planned count wins; otherwise the generated count is used, raised to at least 1
    // when no rounds are requested.
    t.plannedRounds = options.plannedRounds > 0 ? options.plannedRounds : std::max(options.rounds, 1);

    int logIndex = 0;
    t.audit.append(logEntry(options.seed, logIndex++, fixtureTime(-7, 0), QStringLiteral("Created tournament")));

    std::normal_distribution<double> ratingSpread(1750.0, 350.0);
    std::vector<qint64> ratings;
    ratings.reserve(static_cast<std::size_t>(options.players));
    for (int i = 0; i < options.players; ++i) {
        ratings.push_back(std::clamp<qint64>(std::llround(ratingSpread(random)), 1000, 2800));
    }
    // Descending order makes pairing number 1 the highest rated. Later lookups rely on
    // ratings[number - 1] belonging to that player.
    std::sort(ratings.begin(), ratings.end(), std::greater<>());

    t.players.reserve(options.players);
    for (int i = 0; i < options.players; ++i) {
        const qint64 number = i + 1;
        const QString name = QStringLiteral("%1, %2")
                                 .arg(QString::fromUtf8(FamilyNames[random() % FamilyNames.size()]),
                                      QString::fromUtf8(GivenNames[random() % GivenNames.size()]));
        TournamentPlayer player(name, number);
        player.rating = ratings[static_cast<std::size_t>(i)];
        // Each seed starts its own block of 10000 numbers: seed 3 with index 4 gives 730004.
        player.fideId = QString::number(700000 + options.seed * 10000 + static_cast<std::uint32_t>(i));
        player.federation = QString::fromLatin1(Federations[random() % Federations.size()]);
        player.title = titleFor(player.rating);
        player.club = QString::fromUtf8(Clubs[random() % Clubs.size()]);
        player.birthDate = QStringLiteral("%1-%2-%3")
                               .arg(1950 + static_cast<int>(random() % 60))
                               .arg(1 + static_cast<int>(random() % 12), 2, 10, QLatin1Char('0'))
                               .arg(1 + static_cast<int>(random() % 28), 2, 10, QLatin1Char('0'));
        player.sex = random() % 4 == 0 ? QStringLiteral("F") : QStringLiteral("M");
        if (options.ratingHistories) {
            recordPlayerRating(player, RatingCategory::standard, player.rating, QStringLiteral("2025-02-01"),
                               QStringLiteral("fide-list"));
            recordPlayerRating(player, RatingCategory::rapid, player.rating - 40, QStringLiteral("2025-02-01"),
                               QStringLiteral("fide-list"));
        }
        t.players.append(player);
        if (options.registrationLog) {
            // Registrations are one minute apart and wrap after a day, so index 1440 gets the same
            // time as index 0.
            t.audit.append(logEntry(options.seed, logIndex++, fixtureTime(-6, i % 1440), QStringLiteral("Added player"),
                                    player.name));
            t.audit.back()["playerNumber"] = number;
            t.audit.back()["playerFederation"] = toStdString(player.federation);
        }
    }

    // Circle method over the pairing numbers: every round meets new opponents, colours alternate.
    const int n = options.players % 2 == 0 ? options.players : options.players + 1;
    std::vector<int> circle(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        circle[static_cast<std::size_t>(i)] = i + 1; // n itself is the bye when the field is odd
    }
    // The n >= 2 test also protects the rotation below, which needs a first and a last element.
    for (int r = 1; r <= options.rounds && n >= 2; ++r) {
        Round round;
        round.number = r;
        const bool draft = options.lastRoundDraft && r == options.rounds;
        round.published = !draft;
        QList<Game> byes;
        for (int i = 0; i < n / 2; ++i) {
            int a = circle[static_cast<std::size_t>(i)];
            int b = circle[static_cast<std::size_t>(n - 1 - i)];
            // Seat 0 swaps colours in even rounds, so player 1 alternates. Odd tables swap in
            // every round. With four players, round 1 gives 1-4 and 3-2, and round 2 gives 3-1 and
            // 2-4.
            if ((i == 0 && r % 2 == 0) || (i > 0 && i % 2 == 1)) {
                std::swap(a, b);
            }
            const bool aBye = a > options.players;
            const bool bBye = b > options.players;
            if (aBye || bBye) {
                Game bye;
                // The real player is always stored as White, whichever side the swap left them on,
                // with 0 as the opponent.
                bye.white = aBye ? b : a;
                bye.black = 0;
                bye.result = GameResult::bye;
                bye.rated = false;
                byes.append(bye);
                continue;
            }
            Game game;
            game.white = a;
            game.black = b;
            // A draft round takes nothing from the generator, and its games stay pending.
            game.result = draft ? GameResult::pending
                                : drawResult(random, ratings[static_cast<std::size_t>(a - 1)],
                                             ratings[static_cast<std::size_t>(b - 1)]);
            round.games.append(game);
        }
        // Each player appears once per round, so the lower numbers are distinct and the order is
        // unambiguous. Byes are appended after sorting and therefore take the last board.
        std::sort(round.games.begin(), round.games.end(), [](const Game& x, const Game& y) {
            return std::min(x.white, x.black) < std::min(y.white, y.black);
        });
        round.games.append(byes);
        for (qsizetype i = 0; i < round.games.size(); ++i) {
            round.games[i].board = i + 1;
        }
        t.rounds.append(round);
        t.audit.append(logEntry(options.seed, logIndex++, fixtureTime(r - 1, 0),
                                QStringLiteral("Paired round %1").arg(r), QStringLiteral("Brevanto Pairing 1.2.2 / Dutch")));
        if (!draft) {
            t.audit.append(logEntry(options.seed, logIndex++, fixtureTime(r - 1, 5), QStringLiteral("Published round %1").arg(r)));
        }
        if (r == 1) {
            t.startedAt = fixtureTime(0, 0);
        }
        // Keep the first seat, turn the others one place.
        std::rotate(circle.begin() + 1, circle.end() - 1, circle.end());
    }
    return t;
}

Tournament makeTournament(int players, int rounds, std::uint32_t seed)
{
    FixtureOptions options;
    options.players = players;
    options.rounds = rounds;
    options.seed = seed;
    return makeTournament(options);
}

// The fixed indices below need these sizes. Nine players give four games and a bye in each round,
// and players[i] has pairing number i + 1.
Tournament makeFeatureRichTournament(std::uint32_t seed)
{
    FixtureOptions options;
    options.players = 9;
    options.rounds = 3;
    options.plannedRounds = 5;
    options.seed = seed;
    options.ratingHistories = true;
    Tournament t = makeTournament(options);

    t.eventId = fixtureId(seed, QStringLiteral("event"));
    t.groupName = QStringLiteral("A");
    t.acceleration = QStringLiteral("baku");
    t.bakuBoundary = 4;
    t.rounds[0].acceleratedPlayers = QList<qint64>{1, 2, 3, 4};
    // Round 2 is assigned an explicitly empty list, while round 3 is left as generated.
    t.rounds[1].acceleratedPlayers = QList<qint64>{};
    t.rounds[2].correctionRevision = 1;
    t.rounds[2].manual = true;
    t.rounds[2].games[0].rated = false;
    t.rounds[2].games[1].result = GameResult::whiteHalf;
    t.registrationClosed = true;
    t.encodedTimeControl = QStringLiteral("5400+30");
    t.deputyArbiters = {QStringLiteral("FA Kiss Judit"), QStringLiteral("Nagy Imre")};
    // One entry for each of the five planned rounds, with the third left blank.
    t.roundDates = {QStringLiteral("2025-03-08"), QStringLiteral("2025-03-09"), QString(),
                    QStringLiteral("2025-03-11"), QStringLiteral("2025-03-12")};
    t.ratingCategory = RatingCategory::rapid;
    t.scoring.win = 3.0;
    t.scoring.draw = 1.0;
    t.scoring.bye = 3.0;
    t.tieBreaks = {QStringLiteral("BH/C1/P"), QStringLiteral("KS/L+4"), QStringLiteral("SB"), QStringLiteral("DE")};
    t.players[4].byes.insert(4, 0.5);
    t.players[5].byes.insert(5, 1.0);
    t.players[6].directoryId = fixtureId(seed, QStringLiteral("library/7"));
    t.players[7].active = false;
    t.pointAdjustments.append(PointAdjustment{-0.5, 2, {3}});
    t.pointAdjustments.append(PointAdjustment{1.5, 0, {}});

    ResultCorrection correction;
    correction.id = fixtureId(seed, QStringLiteral("correction/1"));
    correction.round = 1;
    // The snapshot must be taken before the live game is changed further down, or the earlier
    // result would be lost. For this field, board 1 is player 9 against player 2.
    correction.before = t.rounds[0].games[0].toJson();
    Game corrected = t.rounds[0].games[0];
    corrected.result = GameResult::draw;
    correction.after = corrected.toJson();
    correction.timing = CorrectionTiming::withinDeadline;
    correction.effectiveFromRound = 2;
    correction.reason = QStringLiteral("Scoresheets signed for a draw");
    correction.reportedAt = fixtureTime(0, 240);
    correction.recordedAt = fixtureTime(0, 250);
    correction.actor = QStringLiteral("IA Tóth Gábor");
    t.resultCorrections.append(correction);
    // The live game now agrees with the "after" snapshot.
    t.rounds[0].games[0].result = GameResult::draw;
    t.audit.append(Json::object());
    // A named label replaces the running index, which is local to makeTournament, so this id label
    // cannot coincide with a numbered one.
    t.audit.back()["id"] = toStdString(fixtureId(seed, QStringLiteral("audit/correction")));
    t.audit.back()["at"] = toStdString(correction.recordedAt);
    t.audit.back()["action"] = "Corrected result";
    t.audit.back()["detail"] = "Round 1, board 1";
    t.audit.back()["correctionId"] = toStdString(correction.id);
    t.audit.back()["actor"] = toStdString(correction.actor);
    // The array mixes an integer, a fraction, null and a boolean, so a round trip has to preserve
    // each kind of value.
    t.audit.back()["importedFrom"] = Json{{"tool", "legacy"}, {"lines", Json::array({1, 2.5, nullptr, true})}};

    // This assignment must come first, since the lines below reach through operations to set its
    // members.
    t.operations = EventOperations();
    t.operations->fees.emplace();
    t.operations->venue = QStringLiteral("Hotel Gellért");
    t.operations->roundStarts = {QStringLiteral("2025-03-08T10:00"), QString()};
    return t;
}

} // namespace bv::core::fixtures
