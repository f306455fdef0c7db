/*
 * Holds the rules behind setting up a tournament: reading time controls, checking entered text,
 * changing settings that depend on each other and deriving groups of one event. The validate
 * functions return a message for the user, or nullopt when the text is accepted, and store
 * nothing. The warnings advise and block nothing. The functions that take a non-const Tournament
 * change it in place, and of these changeRatingCategory alone refuses once rounds exist.
 */
#include "core/setup_rules.h"

#include "core/date_parsing.h"
#include "core/errors.h"
#include "core/group_names.h"
#include "core/text_validators.h"
#include "core/tournament.h"
#include "core/tournament_validation.h"
#include "core/uuid.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace bv::core {
namespace {

QString dayWord(qint64 days)
{
    return days == 1 ? QStringLiteral("day") : QStringLiteral("days");
}

// Drops the time of day, so the span between two dates is counted in calendar days.
std::optional<QDate> readDate(const QString& text)
{
    const std::optional<QDateTime> value = tryParseDateTime(text.trimmed());
    if (!value) {
        return std::nullopt;
    }
    return value->date();
}

} // namespace

// Returns the minutes a player gets for 60 moves. An increment of n seconds over 60 moves adds n
// minutes, so the two numbers can simply be added: "90+30" gives 90 + 30 = 120.
std::optional<int> timeControlMinutes(const QString& text)
{
    // Group 1 is the base in minutes, group 2 the optional increment in seconds. Units may be left
    // out, so "15", "15 min + 10 sec" and "90'+30" all match. Three digits at most keep both
    // numbers well within int. Static, so the pattern is built once.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*([0-9]{1,3})\s*(?:'|min)?\s*(?:\+\s*([0-9]{1,3})\s*(?:"|sec|s)?\s*)?$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const int base = match.captured(1).toInt();
    const int increment = match.captured(2).isEmpty() ? 0 : match.captured(2).toInt();
    // "0+0" is refused, so a returned value is at least 1 and timeControlWarnings can divide by
    // it.
    if (base == 0 && increment == 0) {
        return std::nullopt;
    }
    return base + increment;
}

// Both limits belong to the outer classes: "5+5" is 10 and blitz, "10+5" is 15 and rapid, "45+15"
// is 60 and standard.
std::optional<RatingCategory> timeControlCategory(const QString& text)
{
    const std::optional<int> minutes = timeControlMinutes(text);
    if (!minutes) {
        return std::nullopt;
    }
    if (*minutes <= 10) {
        return RatingCategory::blitz;
    }
    return *minutes >= 60 ? RatingCategory::standard : RatingCategory::rapid;
}

// Hours appear just for whole hours: 120 gives "2 hours", while 90 stays "90 minutes". Rounding
// comes first, so 59.5 becomes 60 and reads "1 hour".
QString formatPlayDuration(double minutes)
{
    const qint64 whole = std::llround(minutes);
    if (whole < 60 || whole % 60 != 0) {
        return QString::number(whole) + QStringLiteral(" minutes");
    }
    const qint64 hours = whole / 60;
    return QString::number(hours) + (hours == 1 ? QStringLiteral(" hour") : QStringLiteral(" hours"));
}

QList<QString> timeControlWarnings(const Tournament& tournament)
{
    QList<QString> warnings;
    const QString control = tournament.timeControl.trimmed();
    const std::optional<int> minutes = timeControlMinutes(control);
    const std::optional<RatingCategory> category = timeControlCategory(control);
    // A category exists only when the minutes were read, so *minutes holds a value inside this
    // branch.
    if (category && *category != tournament.ratingCategory) {
        warnings.append(QStringLiteral("%1 gives each player %2 for 60 moves, which FIDE classifies as %3. "
                                       "The rating category is %4.")
                            .arg(control,
                                 formatPlayDuration(*minutes),
                                 ratingCategoryLabel(*category),
                                 ratingCategoryLabel(tournament.ratingCategory)));
    }
    const std::optional<QDate> start = readDate(tournament.startDate);
    const std::optional<QDate> end = readDate(tournament.endDate);
    // The schedule check needs a readable control and both dates in order. Without them the
    // category warning, if there is one, is still returned.
    if (!minutes || !start || !end || *end < *start) {
        return warnings;
    }
    // Both end days count, so an event that starts and ends on one day has 1 day.
    const qint64 days = start->daysTo(*end) + 1;
    // A round can last twice one player's time, and 720 minutes are allowed per day. With "90+30"
    // a round takes 240 minutes, so 3 fit in a day and 6 in two days; 7 planned rounds then give
    // the warning. Division rounds down, and the lower bound keeps one round a day when a round is
    // longer than 720 minutes.
    const qint64 perDay = std::clamp<qint64>(720 / (2 * *minutes), 1, 1000);
    const qint64 fit = perDay * days;
    if (fit < tournament.plannedRounds) {
        warnings.append(QStringLiteral("%1 rounds of %2 over %3 %4: a round can take up to %5, so about %6 %7. "
                                       "Check the dates or the number of rounds.")
                            .arg(QString::number(tournament.plannedRounds),
                                 control,
                                 QString::number(days),
                                 dayWord(days),
                                 formatPlayDuration(2.0 * *minutes),
                                 QString::number(fit),
                                 fit == 1 ? QStringLiteral("round fits") : QStringLiteral("rounds fit")));
    }
    return warnings;
}

// Splits and trims like setDeputyArbitersFromText, so the names checked are the names stored.
// Blank lines do not count towards the 100.
std::optional<QString> validateDeputyArbitersText(const QString& text)
{
    qsizetype count = 0;
    for (const QString& line : text.split(u'\n')) {
        const QString name = line.trimmed();
        if (name.isEmpty()) {
            continue;
        }
        ++count;
        if (count > 100 || name.size() > 160) {
            return QStringLiteral("Use up to 100 names, at most 160 characters each.");
        }
    }
    return std::nullopt;
}

// Replaces the whole list, so blank text clears it. The limits are not checked here;
// validateDeputyArbitersText does that.
void setDeputyArbitersFromText(Tournament& tournament, const QString& text)
{
    QStringList names;
    for (const QString& line : text.split(u'\n')) {
        const QString name = line.trimmed();
        if (!name.isEmpty()) {
            names.append(name);
        }
    }
    tournament.deputyArbiters = names;
}

std::optional<QString> validateEncodedTimeControlText(const QString& text)
{
    const QString trimmed = text.trimmed();
    // Blank text passes, which makes the field optional.
    if (trimmed.isEmpty() || isValidEncodedTimeControl(trimmed)) {
        return std::nullopt;
    }
    return QStringLiteral("Use an encoded time control such as 5400+30.");
}

std::optional<QString> validateEndDateText(const Tournament& tournament, const QString& endDateText)
{
    const QString start = tournament.startDate.trimmed();
    // Compares text, which matches date order because ISO dates run from year to day with fixed
    // widths: "2024-05-09" sorts before "2024-05-10". Without a valid start date there is nothing
    // to compare with, and the end date is accepted.
    if (isValidIsoDate(start) && endDateText < start) {
        return QStringLiteral("End date must be on or after start date.");
    }
    return std::nullopt;
}

// Replaces the tie-breaks, including ones the user picked, because those of one system may be
// barred in the other. Both lists must stay within what isTieBreakAllowedForSystem permits: KS for
// round robin, BH for the rest. Acceleration is reset for round robin and kept otherwise.
void changePairingSystem(Tournament& tournament, const QString& system)
{
    tournament.system = system;
    if (system == u"roundRobin") {
        tournament.acceleration = QStringLiteral("none");
        tournament.tieBreaks = {QStringLiteral("SB"), QStringLiteral("WON"), QStringLiteral("KS")};
    } else {
        tournament.tieBreaks = {
            QStringLiteral("BH/C1"), QStringLiteral("BH"), QStringLiteral("SB"), QStringLiteral("WON")};
    }
}

// Switching on starts from default team settings even if some existed, and switching off discards
// them. The system is set along with them so that the two agree.
void setTeamEventMode(Tournament& tournament, bool on)
{
    if (on) {
        tournament.teamEvent = TeamSettings();
        tournament.system = QStringLiteral("teamSwiss");
    } else {
        tournament.teamEvent.reset();
        tournament.system = QStringLiteral("dutch");
    }
    tournament.acceleration = QStringLiteral("none");
}

void changeRatingCategory(Tournament& tournament, RatingCategory category)
{
    // Checked before the loop, so a refused change leaves every player as they were.
    if (!tournament.rounds.isEmpty()) {
        throw StateError(QStringLiteral("Ratings are frozen after pairing starts."));
    }
    for (TournamentPlayer& player : tournament.players) {
        // Saves the single rating before it is overwritten. A player with 1850 and no stored
        // ratings who moves to blitz keeps 1850 under standard and shows 0; moving back to
        // standard restores 1850.
        if (player.ratings.isEmpty()) {
            player.ratings.insert(RatingCategory::standard, player.rating);
        }
        const qint64* rating = player.ratings.find(category);
        player.rating = rating != nullptr ? *rating : 0;
    }
    tournament.ratingCategory = category;
}

// Matches by prefix, so "BH" also covers variants such as "BH/C1". A system not named here allows
// every option.
bool isTieBreakAllowedForSystem(const Tournament& tournament, const QString& option)
{
    const QString& system = tournament.system;
    if (system == u"dutch" || system == u"dubov" || system == u"teamSwiss") {
        return !option.startsWith(QStringLiteral("KS"));
    }
    if (system == u"roundRobin") {
        return !option.startsWith(QStringLiteral("BH")) && !option.startsWith(QStringLiteral("FB"))
               && !option.startsWith(QStringLiteral("AOB"));
    }
    return true;
}

bool isDemoDraft(const Tournament& tournament)
{
    return tournament.demo;
}

bool isDemoOrPairingStarted(const Tournament& tournament)
{
    return tournament.demo || !tournament.rounds.isEmpty();
}

QString pairingSystemLabel(const Tournament& tournament)
{
    const QString& system = tournament.system;
    if (system == u"dutch") {
        return QStringLiteral("Swiss · Dutch");
    }
    if (system == u"dubov") {
        return QStringLiteral("Swiss · Dubov (preview)");
    }
    if (system == u"roundRobin") {
        return QStringLiteral("Round robin");
    }
    if (system == u"teamSwiss") {
        return QStringLiteral("Swiss · Teams");
    }
    // An unknown system is shown by its stored name rather than left blank.
    return system;
}

// Copies the event details and rules but no players or rounds, so the group starts unpaired. A new
// setting that groups should share has to be added here by hand.
Tournament newSiblingGroup(const Tournament& tournament, const QString& groupName)
{
    Tournament group(tournament.name);
    group.groupName = groupName.trimmed();
    group.eventId = tournament.eventId;
    group.city = tournament.city;
    group.federation = tournament.federation;
    group.arbiter = tournament.arbiter;
    group.startDate = tournament.startDate;
    group.endDate = tournament.endDate;
    group.timeControl = tournament.timeControl;
    group.ratingCategory = tournament.ratingCategory;
    group.plannedRounds = tournament.plannedRounds;
    group.system = tournament.system;
    group.acceleration = tournament.acceleration;
    group.encodedTimeControl = tournament.encodedTimeControl;
    group.scoring = tournament.scoring;
    group.initialWhite = tournament.initialWhite;
    group.tieBreaks = tournament.tieBreaks;
    group.deputyArbiters = tournament.deputyArbiters;
    group.roundDates = tournament.roundDates;
    if (tournament.teamEvent) {
        // Takes the team rules over through their JSON form, so a setting missing from toJson
        // would not reach the new group. Teams, rounds, adjustments and the boundary belong to the
        // source group and are removed.
        TeamSettings settings = TeamSettings::fromJson(tournament.teamEvent->toJson());
        settings.teams.clear();
        settings.rounds.clear();
        settings.adjustments.clear();
        settings.bakuBoundary.reset();
        group.teamEvent = std::move(settings);
    }
    return group;
}

// The given tournament supplies the key and appears in the result just when the list contains it.
// Groups that groupOrderLess ranks equal may come out in either order, as std::sort is not stable.
QList<Tournament> eventGroupsSorted(const QList<Tournament>& tournaments, const Tournament& tournament)
{
    const QString key = eventKey(tournament);
    QList<Tournament> groups;
    for (const Tournament& candidate : tournaments) {
        if (eventKey(candidate) == key) {
            groups.append(candidate);
        }
    }
    std::sort(groups.begin(), groups.end(), groupOrderLess);
    return groups;
}

bool isPrimaryDemoTournament(const Tournament& tournament)
{
    return tournament.demo && (tournament.groupName == u"Open" || tournament.eventId.isEmpty());
}

} // namespace bv::core
