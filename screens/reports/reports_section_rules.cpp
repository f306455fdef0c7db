/*
 * Derives the PDF tiles and the History rows from a tournament without touching it or any widget.
 * The log entries are loose JSON, so small readers first turn a missing or mistyped value into an
 * empty one. The history then walks the log backwards and, for entries about players, tries to
 * match the entry to a player still in the tournament, by number if one was logged and otherwise
 * by name.
 */
#include "screens/reports/reports_section_rules.h"

#include "core/json.h"

namespace bv::reports {
namespace {

// For fields where a missing value and an empty text may look the same to the caller.
QString textOf(const core::Json& entry, const char* key)
{
    const auto it = entry.find(key);
    return it != entry.end() && it->is_string() ? core::toQString(it->get<std::string>()) : QString();
}

// Keeps a missing value apart from an empty text: a logged empty federation counts as known and
// stops the fallback to the player's present one.
std::optional<QString> optionalTextOf(const core::Json& entry, const char* key)
{
    const auto it = entry.find(key);
    if (it == entry.end() || !it->is_string()) {
        return std::nullopt;
    }
    return core::toQString(it->get<std::string>());
}

// Whole numbers are accepted; the text "1" and the fraction 1.0 both read as absent.
std::optional<qint64> numberOf(const core::Json& entry, const char* key)
{
    const auto it = entry.find(key);
    if (it == entry.end() || !it->is_number_integer()) {
        return std::nullopt;
    }
    return it->get<qint64>();
}

// The only player whose name is the text (and, when given, whose federation is the one given).
const core::TournamentPlayer*
onlyPlayerNamed(const core::Tournament& tournament, const QString& name, const std::optional<QString>& federation)
{
    const core::TournamentPlayer* found = nullptr;
    for (const core::TournamentPlayer& player : tournament.players) {
        if (player.name != name || (federation && player.federation != *federation)) {
            continue;
        }
        // A second match makes the name ambiguous, so the result is null just as for no match.
        // Opening the wrong player would be worse than opening none.
        if (found) {
            return nullptr;
        }
        found = &player;
    }
    return found;
}

} // namespace

QList<ReportPdfTile> reportPdfTiles(const core::Tournament& tournament)
{
    QList<ReportPdfTile> tiles;
    // last() needs a non-empty list, so this check also guards the label.
    if (!tournament.rounds.isEmpty()) {
        tiles.append({ReportPdfTile::Kind::lastRoundPairings,
                      QStringLiteral("export-pairings-pdf"),
                      QString::fromUtf8("Pairings · Round %1").arg(tournament.rounds.last().number),
                      QStringLiteral("PDF"),
                      QStringLiteral("picture_as_pdf")});
    }
    tiles.append({ReportPdfTile::Kind::standings,
                  QStringLiteral("export-standings-pdf"),
                  QStringLiteral("Standings"),
                  QStringLiteral("PDF"),
                  QStringLiteral("picture_as_pdf")});
    return tiles;
}

QList<HistoryRow> reportHistoryRows(const core::Tournament& tournament, int limit)
{
    QList<HistoryRow> rows;
    // The position is signed: an empty log starts at -1 and the loop does not run. With 83 entries
    // and a limit of 60 it goes from position 82 down to 23.
    for (qsizetype position = tournament.audit.size() - 1; position >= 0 && rows.size() < limit; --position) {
        const core::Json& entry = tournament.audit[position];
        HistoryRow row;
        row.key = QStringLiteral("audit-%1").arg(position);
        // A malformed entry still gets a blank row and counts towards the limit, so every position
        // in the range keeps its own key.
        if (!entry.is_object()) {
            rows.append(row);
            continue;
        }
        row.action = textOf(entry, "action");
        row.detail = textOf(entry, "detail");
        QString at = textOf(entry, "at");
        const qsizetype t = at.indexOf(QLatin1Char('T'));
        if (t >= 0) {
            at[t] = QLatin1Char(' ');
        }
        // "2025-03-05T14:07:09.123Z" loses its seconds and zone here; a shorter text such as
        // "2025-03" stays whole.
        row.time = at.left(16);

        row.showsFederation = row.action == u"Added player" || row.action == u"Updated player";
        if (!row.showsFederation) {
            rows.append(row);
            continue;
        }
        // The federation logged with the entry wins over the player's present one. Without it, the
        // detail is taken as the player's name.
        const std::optional<QString> federation = optionalTextOf(entry, "playerFederation");
        if (federation) {
            row.federation = *federation;
        } else if (const core::TournamentPlayer* named = onlyPlayerNamed(tournament, row.detail, std::nullopt)) {
            row.federation = named->federation;
        }
        // A logged number is final: if no player has it any more, the row opens nobody and the
        // name is not tried, since it might belong to someone else.
        if (const std::optional<qint64> number = numberOf(entry, "playerNumber")) {
            for (const core::TournamentPlayer& player : tournament.players) {
                if (player.number == *number) {
                    row.playerNumber = *number;
                }
            }
        } else if (const core::TournamentPlayer* named = onlyPlayerNamed(tournament, row.detail, federation)) {
            row.playerNumber = named->number;
        }
        rows.append(row);
    }
    return rows;
}

} // namespace bv::reports
