#pragma once

#include "core/rating_category.h"

#include <QList>
#include <QString>

#include <optional>

namespace bv::core {

struct Tournament;

// Playing time of one player for 60 moves in minutes, from a time control such as "90+30",
// "90 min + 30 sec" or "10": base minutes plus the increment seconds (60 moves). None for any other
// text, the encoded file form ("5400+30") included, and for 0+0.
std::optional<int> timeControlMinutes(const QString& text);
// The FIDE class of that time: blitz up to 10 minutes, standard from 60, rapid in between.
std::optional<RatingCategory> timeControlCategory(const QString& text);
// "45 minutes", "1 hour", "4 hours", "90 minutes".
QString formatPlayDuration(double minutes);
// Up to two warnings for the setup form: a time control of another FIDE class than the rating
// category, and more planned rounds than the dates leave room for.
QList<QString> timeControlWarnings(const Tournament& tournament);

// Each check gives the message to show beside the field, or none when the text is accepted.
std::optional<QString> validateDeputyArbitersText(const QString& text);
// Empty is accepted; otherwise the file form such as "5400+30".
std::optional<QString> validateEncodedTimeControlText(const QString& text);
std::optional<QString> validateEndDateText(const Tournament& tournament, const QString& endDateText);
// The deputy arbiters become the trimmed non-empty lines of the text.
void setDeputyArbitersFromText(Tournament& tournament, const QString& text);

// Sets the system and the tie-breaks of that system; round robin also drops Baku acceleration.
void changePairingSystem(Tournament& tournament, const QString& system);
// On: fresh team settings and team Swiss; off: no team settings and Dutch. Either drops acceleration.
void setTeamEventMode(Tournament& tournament, bool on);
// Moves every entrant's plain rating to the new category. Throws StateError once a round exists: the
// pairings were made with the old ratings.
void changeRatingCategory(Tournament& tournament, RatingCategory category);

// Swiss systems offer every tie-break but Koya; round robin offers none of Buchholz, fore-Buchholz and
// average of opponents' Buchholz.
bool isTieBreakAllowedForSystem(const Tournament& tournament, const QString& option);
bool isDemoDraft(const Tournament& tournament);
// The rule fields are read-only for a sample tournament and once pairing started.
bool isDemoOrPairingStarted(const Tournament& tournament);
// "Swiss · Dutch", "Swiss · Dubov (preview)", "Round robin", "Swiss · Teams"; another code as it is.
QString pairingSystemLabel(const Tournament& tournament);

// A new empty group of the same event: same rules, dates and team settings without teams or rounds.
Tournament newSiblingGroup(const Tournament& tournament, const QString& groupName);
// The groups of the tournament's event (its eventId, or its own id without one) in the one order of
// an event's groups (groupOrderLess), whatever the order of the list.
QList<Tournament> eventGroupsSorted(const QList<Tournament>& tournaments, const Tournament& tournament);
// A sample tournament that is the "Open" group of its event or stands alone.
bool isPrimaryDemoTournament(const Tournament& tournament);

} // namespace bv::core
