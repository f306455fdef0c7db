#pragma once

// One file picked on the tournament import page and the texts and rules the page derives from it:
// whether it is ticked for import, its status word, the lines of its card, the values its settings
// show. Plain data and pure functions; the page's state machine owns the entries.

#include "files/import/import_storing.h"

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace bv::screens {

// The most files, and bytes together, that one choice may add to the page's list.
inline constexpr qsizetype MaxImportFiles = 50;
inline constexpr qint64 MaxImportBytes = 32'000'000;

struct ImportFileEntry
{
    // Stable while the page lives, so that a finished review finds its file after removals.
    int id = 0;
    // The size the file had when it was chosen.
    qint64 size = 0;
    // Name, the settings of the next review with the content, the last review, the tick, the
    // duplicate note and the error of the last import.
    files::ImportFileItem item;
    bool expanded = false;
    // A setting changed after the last review: the file must be checked again before import.
    bool settingsChanged = false;
    std::optional<QString> importedTournamentId;
    // Counts the reviews stored, so that a card knows when its details describe an older one.
    int reviewGeneration = 0;

    const QString& fileName() const { return item.fileName; }
    const std::optional<files::ImportReview>& review() const { return item.review; }
    // The review read at least one tournament (and so has no error).
    bool wasRead() const;
    // The first tournament read, or null.
    const core::Tournament* firstTournament() const;
};

// Ticked and taken by "Import selected": selected, not imported, no duplicate note, checked since
// the last change of its settings, reviewed without error into at least one tournament.
bool isReadyToImport(const ImportFileEntry& entry);
// The tick can be changed: not busy, not imported, no duplicate note, read, settings unchanged.
bool canChangeTick(const ImportFileEntry& entry, bool busy);

// "Imported", the duplicate note, "Needs attention" (an import or review error), "Ready" (reviewed,
// settings unchanged) or "Check settings".
QString importStatusWord(const ImportFileEntry& entry);
// The status is drawn in the error colour.
bool importStatusIsError(const ImportFileEntry& entry);

// The card's title: the first tournament's name, else the file name.
QString importFileTitle(const ImportFileEntry& entry);
// "<n> players · <r> rounds", then " · Teams", " · <g> groups", " · <start date>"; empty when nothing
// was read.
QString importFileFacts(const ImportFileEntry& entry);
// The status word, then for a file read and not imported "In progress" or "Completed" and the notes.
QString importFileStatusLine(const ImportFileEntry& entry);

// Whole number typed in a numeric setting; text that is not one counts as 0.
qint64 typedWholeNumber(const QString& text);
// "Planned rounds" shows what was typed, else the rounds the file declares, else the first
// tournament's planned rounds; none before anything was read.
std::optional<qint64> shownPlannedRounds(const ImportFileEntry& entry);
// "After import" shows the choice, else the first tournament's finished flag, else completed.
bool shownCompleted(const ImportFileEntry& entry);
// The team settings ("Boards per match" and the team defaults switch) are offered.
bool offersTeamSettings(const ImportFileEntry& entry);

// The first five players of the first tournament with their points over every round ("2.5").
QList<QPair<QString, QString>> importPlayerPreview(const ImportFileEntry& entry);

// The left text of the bottom bar: "<selected> selected · <files> files" while nothing is imported,
// else "<imported> imported · <selected> selected".
QString importBarSummary(const QList<ImportFileEntry>& entries);
// "Import selected (<n>)", or "Done" when no file is ticked.
QString importButtonText(const QList<ImportFileEntry>& entries);
qsizetype readyToImportCount(const QList<ImportFileEntry>& entries);

// The choice is refused: the list would hold more than MaxImportFiles files or MaxImportBytes bytes.
bool exceedsImportLimits(const QList<ImportFileEntry>& listed, const QList<qint64>& chosenSizes);

} // namespace bv::screens
