#pragma once

#include "core/rules_test_fixtures.h"
#include "core/tournament.h"

// Small hand-made tournaments shared by the tests of the TRF writer and readers.
namespace bv::files::testing {

using core::GameResult;
using core::Tournament;
using core::TournamentPlayer;
using core::testing::makeRound;

inline TournamentPlayer player(qint64 number,
                               const char* name,
                               qint64 rating,
                               const char* federation,
                               const char* fideId,
                               const char* title,
                               const char* sex,
                               const char* birthDate)
{
    TournamentPlayer p(QString::fromUtf8(name), number);
    p.rating = rating;
    p.federation = QString::fromUtf8(federation);
    p.fideId = QString::fromUtf8(fideId);
    p.title = QString::fromUtf8(title);
    p.sex = QString::fromUtf8(sex);
    p.birthDate = QString::fromUtf8(birthDate);
    return p;
}

// Five entrants, two of three rounds played: a pairing-allocated bye, an unrated draw, a forfeit, a
// half-point bye, a point assignment, an unrated player, round dates with a gap and requested byes.
inline Tournament springOpen()
{
    Tournament t(QStringLiteral("Spring Open"));
    t.city = QStringLiteral("Budapest");
    t.startDate = QStringLiteral("2025-04-05");
    t.endDate = QStringLiteral("2025-04-07");
    t.arbiter = QStringLiteral("IA Kiss Judit");
    t.deputyArbiters = {QStringLiteral("FA Nagy Imre")};
    t.plannedRounds = 3;
    t.tieBreaks = {QStringLiteral("BH/C1"), QStringLiteral("ARO"), QStringLiteral("SB")};
    t.roundDates = {QStringLiteral("2025-04-05"), QString(), QStringLiteral("2025-04-07")};
    t.players = {
        player(1, "Kovács, Anna", 2105, "HUN", "700001", "WFM", "F", "1990-05-17"),
        player(2, "Szabó, Bence", 1980, "HUN", "700002", "", "M", "1985-01-02"),
        player(3, "Tóth, Csilla", 0, "AUT", "", "", "F", ""),
        player(4, "Nagy, Dávid", 1750, "HUN", "700004", "", "M", "2001-12-31"),
        player(5, "Horváth, Eszter", 1600, "GER", "700005", "", "F", ""),
    };
    t.rounds.append(makeRound(1, {{1, 2, GameResult::white}, {3, 4, GameResult::draw}, {5, 0, GameResult::bye}}));
    t.rounds[0].games[1].rated = false;
    t.rounds.append(
        makeRound(2, {{2, 5, GameResult::blackForfeit}, {4, 1, GameResult::black}, {3, 0, GameResult::halfBye}}));
    t.pointAdjustments.append(core::PointAdjustment{0.5, 2, {5}});
    t.players[3].byes.insert(3, 0.5);
    t.players[1].active = false;
    return t;
}

// Eight entrants, five planned rounds with Baku acceleration (rounds 1 to 3), round 1 played.
inline Tournament bakuOpen()
{
    Tournament t = core::testing::makeTournament(8, 5);
    t.acceleration = QStringLiteral("baku");
    t.bakuBoundary = 4;
    t.rounds.append(makeRound(
        1,
        {{1, 5, GameResult::white}, {6, 2, GameResult::draw}, {3, 7, GameResult::white}, {8, 4, GameResult::black}}));
    t.rounds[0].acceleratedPlayers = QList<qint64>{1, 2, 3, 4};
    return t;
}

} // namespace bv::files::testing
