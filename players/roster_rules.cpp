/*
 * Turns an entrant, a tournament or a width into the texts and visibility flags of the Players
 * section, keeping no state that changes between calls. Search takes two steps: an entrant's text
 * is built in lower case, then matched against the typed text and the payment filter. The toolbar
 * does too: the layout, from width and text scale, and the actions, from the tournament, both feed
 * the controls, which choose between button, icon and menu entry.
 */
#include "players/roster_rules.h"

#include "core/entrant_registration.h"
#include "core/tournament.h"
#include "core/tournament_validation.h"

#include <QStringList>

namespace bv::players {

// An empty FIDE ID still leaves the blanks on both sides of it, so name and club then stand two
// blanks apart and a search with one blank between them finds nothing.
QString rosterSearchText(const core::TournamentPlayer& entrant)
{
    return (entrant.name + u' ' + entrant.fideId + u' ' + entrant.club).toLower();
}

bool rosterRowMatches(const QString& searchText,
                      const QString& search,
                      const std::optional<EntryPaymentStatus>& filter,
                      const std::optional<EntryPaymentStatus>& status)
{
    // Only the typed text is lowered here; searchText must already be in lower case, as
    // rosterSearchText returns it.
    if (!search.isEmpty() && !searchText.contains(search.toLower())) {
        return false;
    }
    // An empty status never equals a set filter, so untracked entrants drop out of a filtered
    // list.
    return !filter || status == filter;
}

RosterRowLayout rosterRowLayout(qreal width, bool demo)
{
    RosterRowLayout layout;
    layout.number = width >= 600;
    layout.fideId = width >= 1000;
    // These three flags share the limit of 900, so payment and invoice are reached either by the
    // row's buttons or by its menu, never by both. Change the limits together.
    layout.financeActions = !demo && width >= 900;
    layout.paymentInSubtitle = !demo && width < 900;
    layout.menu = !demo && width < 900;
    return layout;
}

QString rosterNumberText(qint64 number)
{
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

QString rosterRatingText(qint64 rating)
{
    return rating == 0 ? QStringLiteral("—") : QString::number(rating);
}

QString rosterRowSubtitle(const core::TournamentPlayer& entrant,
                          const std::optional<EntryPaymentStatus>& status,
                          bool withPayment)
{
    QStringList parts;
    if (!entrant.federation.isEmpty()) {
        parts.append(entrant.federation);
    }
    if (!entrant.club.isEmpty()) {
        parts.append(entrant.club);
    }
    if (!entrant.active) {
        parts.append(QStringLiteral("Withdrawn"));
    }
    // An untracked payment says nothing in the row.
    if (withPayment && status) {
        parts.append(paymentStatusLabel(*status));
    }
    return parts.join(QStringLiteral(" · "));
}

const QList<RosterMenuItem>& rosterRowMenuItems()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QList<RosterMenuItem> items{
        {QStringLiteral("payment"), QStringLiteral("Entry payment")},
        {QStringLiteral("invoice"), QStringLiteral("Create invoice")},
    };
    return items;
}

std::optional<QString> lateEntrantNote(const core::Tournament& tournament)
{
    if (!core::isSwissSystem(tournament) || tournament.rounds.isEmpty() || !core::canAdmitPlayers(tournament)) {
        return std::nullopt;
    }
    return QStringLiteral("Late entrants start in round %1; earlier rounds are recorded as absences.")
        .arg(tournament.rounds.size() + 1);
}

QString rosterEmptyTitle(const core::Tournament& tournament)
{
    return tournament.players.isEmpty() ? QStringLiteral("No players") : QStringLiteral("No matches");
}

RosterActions rosterActions(const core::Tournament& tournament)
{
    const bool admits = core::canAdmitPlayers(tournament);
    // Filled by position: addPlayer, addFromFide, addFromMyPlayers, importCsv. Reordering the
    // fields would swap actions without a compile error.
    return {admits, admits && !tournament.demo, admits, admits};
}

RosterToolbarLayout rosterToolbarLayout(qreal width, qreal textScale)
{
    RosterToolbarLayout layout;
    // The limit lies at a scale of about 1.31: 1.3 gives 16.9 and is not large, 1.35 gives 17.55
    // and is.
    layout.largeText = 13 * textScale > 17;
    layout.wide = width >= 760 && !layout.largeText;
    layout.medium = width >= 330 && !layout.largeText;
    return layout;
}

QString rosterHeadingLine(int shown, int total, bool filtered, bool wide, const core::Tournament& tournament)
{
    QString line;
    if (filtered) {
        line = QString::number(shown) + QStringLiteral(" / ");
    }
    line += QString::number(total);
    if (wide) {
        line += QStringLiteral(" registered");
    }
    return line + QStringLiteral(" · ") + core::ratingCategoryLabel(tournament.ratingCategory);
}

RosterToolbarControls rosterToolbarControls(const RosterToolbarLayout& layout, qreal width, const RosterActions& actions)
{
    RosterToolbarControls controls;
    controls.statisticsButton = layout.medium;
    controls.myPlayers = actions.addFromMyPlayers;
    controls.myPlayersLabelled = actions.addFromMyPlayers && layout.wide;
    controls.addFromFideButton = layout.wide && actions.addFromFide;
    controls.addPlayer = actions.addPlayer;
    // Without the "My players" control the label fits from 330 on. The width must be the one the
    // layout was made from, or the two would disagree.
    controls.addPlayerLabelled =
        actions.addPlayer && (layout.wide || (!actions.addFromMyPlayers && !layout.largeText && width >= 330));
    // An action without a button goes into the menu, and the order of these appends is the menu's
    // order.
    if (!layout.wide && actions.addFromFide) {
        controls.overflow.append(RosterToolbarEntry::addFromFide);
    }
    if (!layout.medium) {
        controls.overflow.append(RosterToolbarEntry::statistics);
    }
    if (actions.importCsv) {
        controls.overflow.append(RosterToolbarEntry::importCsv);
    }
    return controls;
}

} // namespace bv::players
