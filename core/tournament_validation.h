#pragma once

#include <QString>
#include <QtGlobal>

namespace bv::core {

struct Tournament;
struct Round;

// The single consistency check of a tournament document, run before every save, after every import
// and before pairing. Changes nothing. Throws FormatError with the sentence of the first rule the
// document breaks; the checks run in a fixed order, so the sentence a screen shows is predictable.
void validateTournament(const Tournament& tournament);

// A tournament is either stand-alone (no event, no group) or a group with a UUID event id and a
// single-line group name of 1..60 characters without surrounding white space.
// Throws FormatError("Enter a group name of up to 60 characters.").
void validateEventGroupFields(const Tournament& tournament);

// Encoded time controls such as 5400+30, 40/5400+30:1800+30 or W5400+30-B3600+30, at most 200
// characters.
bool isValidEncodedTimeControl(const QString& text);

// A real calendar date written YYYY-MM-DD (2023-02-29 is not one).
bool isIsoCalendarDate(const QString& text);

// Dutch, Dubov and team Swiss: the systems that pair by score groups.
bool isSwissSystem(const Tournament& tournament);

// An unpublished round, or one with a game still waiting for its result.
bool isRoundIncomplete(const Round& round);

// Whether x is a whole number of tenths within the tolerance: |10x - round(10x)| <= tolerance,
// rounding halves away from zero.
bool hasOneDecimal(double value, double tolerance);

// List helpers shared by list searches and sorts of the whole system. Each works on any record whose
// leading integer field is exposed through leadingNumber() (a player's, team's or match's number, a
// game's board).
qint64 sumIntegers(qint64 a, qint64 b);
QString trimText(const QString& text);

} // namespace bv::core
