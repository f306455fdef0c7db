/*
 * Derives the import page's texts, rules and counts from the entries as they stand; nothing
 * computed here is stored, so callers ask again after a change. Card texts start from the first
 * tournament of the last review and have a fallback for when there is none. The readiness rule
 * feeds one count, which both the bar's summary and its button use, so the two agree on how many
 * files are selected.
 */
#include "screens/files/import_file_entry.h"

#include "core/tournament.h"
#include "standings/standings_calculator.h"

#include <algorithm>

namespace bv::screens {
namespace {

// "1 file", "2 files": a card or bar that reads "1 files" looks broken.
QString counted(qsizetype n, const char* one, const char* many)
{
    // Zero takes the plural, as in "0 rounds". The words are read as Latin-1, so pass plain ASCII.
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1StringView(n == 1 ? one : many));
}

// For a team event only the rounds inside teamEvent count, even when that list is empty.
qsizetype roundsOf(const core::Tournament& t)
{
    return t.teamEvent ? t.teamEvent->rounds.size() : t.rounds.size();
}

} // namespace

bool ImportFileEntry::wasRead() const
{
    // The optional is tested first because the later terms dereference it. A review without error
    // but also without tournaments counts as not read.
    return item.review && !item.review->error && !item.review->tournaments.isEmpty();
}

const core::Tournament* ImportFileEntry::firstTournament() const
{
    // The pointer goes into the review's own list, so it must not be kept past a change of the
    // review or the life of the entry.
    return item.review && !item.review->tournaments.isEmpty() ? &item.review->tournaments.first() : nullptr;
}

bool isReadyToImport(const ImportFileEntry& entry)
{
    // settingsChanged belongs to the entry, outside the item that canImport() sees, so it has to
    // be tested here; otherwise a review made under older settings could be imported.
    return entry.item.canImport() && !entry.settingsChanged;
}

bool canChangeTick(const ImportFileEntry& entry, bool busy)
{
    // An import error is not among the conditions, so a file whose import failed can still be
    // ticked or unticked.
    return !busy && !entry.item.imported && !entry.item.duplicateLabel && entry.wasRead() && !entry.settingsChanged;
}

QString importStatusWord(const ImportFileEntry& entry)
{
    // The order of the tests is the priority: a duplicate note hides an error, and an imported
    // file shows neither.
    if (entry.item.imported) {
        return QStringLiteral("Imported");
    }
    if (entry.item.duplicateLabel) {
        return *entry.item.duplicateLabel;
    }
    if (importStatusIsError(entry)) {
        return QStringLiteral("Needs attention");
    }
    // "Ready" asks only for a current review without error, so an unticked file or one without
    // tournaments shows it too; isReadyToImport() is stricter.
    if (entry.review() && !entry.settingsChanged) {
        return QStringLiteral("Ready");
    }
    return QStringLiteral("Check settings");
}

bool importStatusIsError(const ImportFileEntry& entry)
{
    return entry.item.importError || (entry.review() && entry.review()->error);
}

QString importFileTitle(const ImportFileEntry& entry)
{
    const core::Tournament* first = entry.firstTournament();
    return first != nullptr && !first->name.isEmpty() ? first->name : entry.fileName();
}

QString importFileFacts(const ImportFileEntry& entry)
{
    const core::Tournament* first = entry.firstTournament();
    if (first == nullptr) {
        return {};
    }
    // Both numbers are the first tournament's alone: two groups of 4 players read "4 players" and
    // "2 groups", not 8 players.
    QString facts = counted(first->players.size(), "player", "players") + QString::fromUtf16(u" · ")
                    + counted(roundsOf(*first), "round", "rounds");
    if (first->teamEvent) {
        facts += QString::fromUtf16(u" · Teams");
    }
    const qsizetype groups = entry.review()->tournaments.size();
    if (groups >= 2) {
        facts += QString::fromUtf16(u" · %1 groups").arg(groups);
    }
    if (!first->startDate.isEmpty()) {
        facts += QString::fromUtf16(u" · ") + first->startDate;
    }
    return facts;
}

QString importFileStatusLine(const ImportFileEntry& entry)
{
    QStringList parts{importStatusWord(entry)};
    if (const core::Tournament* first = entry.firstTournament(); first != nullptr && !entry.item.imported) {
        parts.append(first->finished ? QStringLiteral("Completed") : QStringLiteral("In progress"));
        const qsizetype notes = entry.review()->notices.size();
        if (notes > 0) {
            parts.append(counted(notes, "note", "notes"));
        }
    }
    return parts.join(QString::fromUtf16(u" · "));
}

qint64 typedWholeNumber(const QString& text)
{
    bool ok = false;
    // toLongLong() clears ok for empty text, "2.5" and numbers beyond 64 bits; "-3" parses and is
    // turned into 0 by the range test.
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok && value >= 0 ? value : 0;
}

std::optional<qint64> shownPlannedRounds(const ImportFileEntry& entry)
{
    // What counts is whether a value is set, not whether it is above zero, so a typed 0 still wins
    // over the file's number.
    if (entry.item.request.plannedRounds) {
        return entry.item.request.plannedRounds;
    }
    if (entry.review() && entry.review()->declaredPlannedRounds) {
        return entry.review()->declaredPlannedRounds;
    }
    if (const core::Tournament* first = entry.firstTournament()) {
        return first->plannedRounds;
    }
    return std::nullopt;
}

bool shownCompleted(const ImportFileEntry& entry)
{
    if (entry.item.request.completed) {
        return *entry.item.request.completed;
    }
    if (const core::Tournament* first = entry.firstTournament()) {
        return first->finished;
    }
    return true;
}

bool offersTeamSettings(const ImportFileEntry& entry)
{
    // A board count already given keeps the settings on offer after a review that no longer misses
    // the rules, so the value can still be seen and changed.
    return (entry.review() && entry.review()->teamRulesMissing) || entry.item.request.boardCount.has_value();
}

QList<QPair<QString, QString>> importPlayerPreview(const ImportFileEntry& entry)
{
    QList<QPair<QString, QString>> rows;
    const core::Tournament* first = entry.firstTournament();
    if (first == nullptr) {
        return rows;
    }
    // first() needs a length within the list, hence the minimum: three players give three rows.
    for (const core::TournamentPlayer& player : first->players.first(std::min<qsizetype>(5, first->players.size()))) {
        const double points = standings::playerPointsThroughRound(*first, player.number);
        rows.append({player.name, QString::number(points, 'f', 1)});
    }
    return rows;
}

qsizetype readyToImportCount(const QList<ImportFileEntry>& entries)
{
    return std::count_if(entries.cbegin(), entries.cend(), isReadyToImport);
}

QString importBarSummary(const QList<ImportFileEntry>& entries)
{
    const qsizetype selected = readyToImportCount(entries);
    const qsizetype imported =
        std::count_if(entries.cbegin(), entries.cend(), [](const ImportFileEntry& e) { return e.item.imported; });
    if (imported == 0) {
        return QString::fromUtf16(u"%1 selected · ").arg(selected) + counted(entries.size(), "file", "files");
    }
    return QString::fromUtf16(u"%1 imported · %2 selected").arg(imported).arg(selected);
}

QString importButtonText(const QList<ImportFileEntry>& entries)
{
    const qsizetype selected = readyToImportCount(entries);
    return selected == 0 ? QStringLiteral("Done") : QStringLiteral("Import selected (%1)").arg(selected);
}

bool exceedsImportLimits(const QList<ImportFileEntry>& listed, const QList<qint64>& chosenSizes)
{
    if (listed.size() + chosenSizes.size() > MaxImportFiles) {
        return true;
    }
    // Summed while within the limit, so that no size of any file can overflow the total.
    qint64 bytes = 0;
    const auto add = [&bytes](qint64 size) {
        // The clamp makes one oversized file enough to pass the limit, yet keeps the total at
        // 64,000,001 or less, since adding stops at the first excess. A negative size counts as 0
        // and cannot make room for others.
        bytes += std::clamp<qint64>(size, 0, MaxImportBytes + 1);
        return bytes > MaxImportBytes;
    };
    for (const ImportFileEntry& entry : listed) {
        if (add(entry.size)) {
            return true;
        }
    }
    // The total goes on from the listed files: add holds bytes by reference, so even a copy of it
    // made by the algorithm adds to the same sum.
    return std::any_of(chosenSizes.cbegin(), chosenSizes.cend(), add);
}

} // namespace bv::screens
