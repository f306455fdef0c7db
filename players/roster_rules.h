#pragma once

#include "players/entrant_payment.h"

#include <QList>
#include <QString>

#include <optional>

namespace bv::core {
struct Tournament;
struct TournamentPlayer;
} // namespace bv::core

namespace bv::players {

// The rules of a tournament's Players section: which entrants a search and the payment filter
// show, how a row lays out by its width, the notes above the list, and the toolbar's layout. Pure.

// The text an entrant is searched in: name, FIDE ID and club joined by single blanks, lower-cased.
// The search text is matched as one piece, so "anna 12" finds Anna with FIDE ID 1234 while "anna
// club" does not (the FIDE ID stands between).
QString rosterSearchText(const core::TournamentPlayer& entrant);
// The search text as typed (not trimmed; empty matches all), lower-cased, must be contained; with a
// payment filter the entrant's status must equal it.
bool rosterRowMatches(const QString& searchText,
                      const QString& search,
                      const std::optional<EntryPaymentStatus>& filter,
                      const std::optional<EntryPaymentStatus>& status);

// Which parts of an entrant row show at the width W available to it.
struct RosterRowLayout
{
    // From 600: the pairing number in a 42-wide cell.
    bool number = false;
    // From 1000: the FIDE ID in a 140-wide cell.
    bool fideId = false;
    // Not a sample tournament, from 900: the payment button and "Create invoice for <name>".
    bool financeActions = false;
    // Not a sample tournament, below 900: the payment label ends the subtitle.
    bool paymentInSubtitle = false;
    // A sample tournament or from 900: an arrow; otherwise the row's menu.
    bool menu = false;
    // The payment button's width: 110, or what the widest status badge needs at a larger text size.
    qreal paymentWidth = 110;

    friend bool operator==(const RosterRowLayout&, const RosterRowLayout&) = default;
};
RosterRowLayout rosterRowLayout(qreal width, bool demo);

// Two digits at least: 7 shows as "07", 123 as "123".
QString rosterNumberText(qint64 number);
// The rating, "—" when 0.
QString rosterRatingText(qint64 rating);
// Federation, club, "Withdrawn" for an inactive entrant and the payment label when asked and
// tracked, joined by " · ".
QString rosterRowSubtitle(const core::TournamentPlayer& entrant,
                          const std::optional<EntryPaymentStatus>& status,
                          bool withPayment);

// The row menu of a narrow row: "payment" "Entry payment", "invoice" "Create invoice".
struct RosterMenuItem
{
    QString value;
    QString label;
};
const QList<RosterMenuItem>& rosterRowMenuItems();

// "Late entrants start in round N; earlier rounds are recorded as absences." for a Swiss
// tournament with rounds that still admits players; none otherwise.
std::optional<QString> lateEntrantNote(const core::Tournament& tournament);
// The empty list: "No matches" when the tournament has players, else "No players".
QString rosterEmptyTitle(const core::Tournament& tournament);

// The adding actions the section offers: all four only while the tournament admits players, and
// adding from FIDE never in a sample tournament.
struct RosterActions
{
    bool addPlayer = false;
    bool addFromFide = false;
    bool addFromMyPlayers = false;
    bool importCsv = false;

    friend bool operator==(const RosterActions&, const RosterActions&) = default;
};
RosterActions rosterActions(const core::Tournament& tournament);

// The toolbar's layout by its width and the text scale.
struct RosterToolbarLayout
{
    // 13-point text would show above 17 points.
    bool largeText = false;
    // At least 760 wide and not large text.
    bool wide = false;
    // At least 330 wide and not large text.
    bool medium = false;
};
RosterToolbarLayout rosterToolbarLayout(qreal width, qreal textScale);

// The line under the "Players" heading: "3 / 12 registered · Standard" (the shown count only
// while filtered, "registered" only when wide).
QString rosterHeadingLine(int shown, int total, bool filtered, bool wide, const core::Tournament& tournament);

enum class RosterToolbarEntry
{
    statistics,
    addFromFide,
    importCsv,
};

// How each control of the toolbar shows.
struct RosterToolbarControls
{
    // The "Player statistics" icon button (medium and wide).
    bool statisticsButton = false;
    // "My players" as a labelled button (wide) or an icon "Add from My players"; absent without the
    // action.
    bool myPlayers = false;
    bool myPlayersLabelled = false;
    // "Add from FIDE" as a labelled button (wide only).
    bool addFromFideButton = false;
    // "Add player" filled, with its label or as an icon; absent without the action.
    bool addPlayer = false;
    bool addPlayerLabelled = false;
    // The "More player actions" menu, in this order; no menu when empty.
    QList<RosterToolbarEntry> overflow;
};
RosterToolbarControls rosterToolbarControls(const RosterToolbarLayout& layout, qreal width, const RosterActions& actions);

} // namespace bv::players
