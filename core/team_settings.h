#pragma once

#include "core/game_result.h"
#include "core/json.h"
#include "core/ordered_map.h"

#include <QList>
#include <QString>

#include <optional>

namespace bv::core {

// One board of a team match. The result is in White and Black terms: the home player is White
// exactly when homeWhite is true.
struct MatchBoard
{
    qint64 board = 1;
    qint64 homePlayer = 0; // 0: empty board
    qint64 awayPlayer = 0;
    GameResult result = GameResult::pending;
    bool rated = true;
    bool homeWhite = true;

    MatchBoard() = default;
    // homeWhite defaults to the alternating colours of team chess: home has White on odd boards.
    MatchBoard(qint64 board,
               qint64 homePlayer,
               qint64 awayPlayer,
               GameResult result = GameResult::pending,
               bool rated = true,
               std::optional<bool> homeWhite = std::nullopt);

    Json toJson() const;
    // Throws TypeError on a missing or mistyped key, InvalidArgumentError on an unknown result name.
    static MatchBoard fromJson(const Json& json);

    friend bool operator==(const MatchBoard&, const MatchBoard&) = default;
};

// One match of a team round; away 0 is a bye or absence match without opponent.
struct TeamMatch
{
    qint64 home = 0;
    qint64 away = 0;
    QList<MatchBoard> boards;
    std::optional<QString> byeType;   // "U", "H", "F" or "Z"
    std::optional<QString> forfeited; // "home", "away" or "both"

    TeamMatch() = default;
    TeamMatch(qint64 home,
              qint64 away,
              QList<MatchBoard> boards = {},
              std::optional<QString> byeType = std::nullopt,
              std::optional<QString> forfeited = std::nullopt);

    Json toJson() const;
    static TeamMatch fromJson(const Json& json);

    friend bool operator==(const TeamMatch&, const TeamMatch&) = default;
};

struct TeamRound
{
    qint64 number = 1;
    QList<TeamMatch> matches;
    bool published = false;
    // Absent and empty differ: absent means the round was paired without acceleration.
    std::optional<QList<qint64>> acceleratedTeams;
    std::optional<qint64> correctionRevision;

    Json toJson() const;
    static TeamRound fromJson(const Json& json);

    friend bool operator==(const TeamRound&, const TeamRound&) = default;
};

TeamRound createTeamRound(qint64 number,
                          QList<TeamMatch> matches = {},
                          bool published = false,
                          std::optional<QList<qint64>> acceleratedTeams = std::nullopt,
                          std::optional<qint64> correctionRevision = std::nullopt);

struct Team
{
    qint64 number = 0;
    qint64 strength = 0; // 0: the roster's ratings are used
    QString name;
    QString nickname;
    bool active = true;
    QList<qint64> roster;             // player numbers in board order; beyond boardCount are reserves
    OrderedMap<qint64, QString> byes; // round number to "H", "Z" or "F"

    Team() = default;
    Team(qint64 number, QString name);

    Json toJson() const;
    // Throws TypeError on a missing or mistyped key, FormatError on a bye round that is not a
    // decimal integer.
    static Team fromJson(const Json& json);

    friend bool operator==(const Team&, const Team&) = default;
};

// A team point assignment: a plain bonus or penalty (empty type), or the points that replace what a
// match outcome ("W", "D", "L", "F", "H", "Z", "+", "-") would award.
struct TeamPointAdjustment
{
    QString type;
    double matchPoints = 0;
    double gamePoints = 0;
    qint64 round = 0; // 0: the whole event
    QList<qint64> teams;

    Json toJson() const;
    static TeamPointAdjustment fromJson(const Json& json);

    friend bool operator==(const TeamPointAdjustment&, const TeamPointAdjustment&) = default;
};

// The team competition of a team Swiss tournament, kept in the tournament under "teamEvent".
struct TeamSettings
{
    qint64 boardCount = 4;
    QString primaryScore = QStringLiteral("MP");    // "MP" or "GP"
    QString colorPreference = QStringLiteral("A");  // "A", "B" or "none"
    QString colorSequence = QStringLiteral("WBWB"); // home colour per board
    bool useSecondaryForColor = true;
    bool fixedBoardOrder = true;
    double matchWin = 2;
    double matchDraw = 1;
    double matchLoss = 0;
    double byeMatchPoints = 1;
    double byeGamePoints = 2;
    std::optional<qint64> bakuBoundary;
    QList<TeamPointAdjustment> adjustments;
    QList<Team> teams;
    QList<TeamRound> rounds;
    QList<QString> tieBreaks = defaultTieBreaks();

    // The colour sequence and bye game points follow the board count given here once; later changes
    // of boardCount do not move them.
    explicit TeamSettings(qint64 boardCount = 4);

    static QString defaultColorSequence(qint64 boardCount);
    static QList<QString> defaultTieBreaks();

    Json toJson() const;
    // Throws TypeError, FormatError or InvalidArgumentError as the records inside it do.
    static TeamSettings fromJson(const Json& json);

    friend bool operator==(const TeamSettings&, const TeamSettings&) = default;
};

// The first team with the number. Throws StateError when there is none: callers look up teams they
// know to be registered.
const Team& findTeamByNumber(const TeamSettings& settings, qint64 number);
Team& findTeamByNumber(TeamSettings& settings, qint64 number);

} // namespace bv::core
