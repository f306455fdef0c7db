#pragma once

#include "core/directory_player.h"
#include "core/rating_category.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace bv::core {
struct Tournament;
}

namespace bv::players {

// The rules of the "My players" list and the saved-player picker. Pure.

// Every word of the folded search must be contained in the folded "name FIDE-ID club federation" of
// the record; no words match everything. Accents and case never matter.
bool matchesPlayerLibrarySearch(const core::DirectoryPlayer& record, const QString& search);
// The order of the list: by folded name, federation code or a category rating (unrated always
// last), reversed when descending; ties by folded name ascending, then by record id.
bool comparePlayerLibraryRecords(const core::DirectoryPlayer& a,
                                 const core::DirectoryPlayer& b,
                                 core::PlayerLibrarySort sort,
                                 bool descending);
// The matching records in that order.
QList<core::DirectoryPlayer> playerLibraryRows(const QList<core::DirectoryPlayer>& records,
                                               const QString& search,
                                               core::PlayerLibrarySort sort,
                                               bool descending);
// Choosing a rating order sorts best first; name and federation sort A to Z.
bool defaultDescending(core::PlayerLibrarySort sort);

// The tournaments (not samples) holding an entry of the same person.
int savedPlayerTournamentCount(const core::DirectoryPlayer& record, const QList<core::Tournament>& tournaments);
// Federation, club, "FIDE " and the FIDE ID, and "<k> tournaments", joined by " · ".
QString playerLibrarySubtitle(const core::DirectoryPlayer& record, int tournamentCount);
// "1 player", "<n> players".
QString playerCountText(int count);

// The picker's rows: the records not left out whose "name FIDE-ID club" contains the query as typed
// (lower-cased, nothing else folded or trimmed), sorted by name.
QList<core::DirectoryPlayer> savedPlayerPickerRows(const QList<core::DirectoryPlayer>& records,
                                                   const QSet<QString>& leftOut,
                                                   const QString& query);
// Club and "FIDE " with the FIDE ID, joined by " · ".
QString savedPlayerPickerSubtitle(const core::DirectoryPlayer& record);
// "Add selected (N)", or "Saving…" while saving.
QString savedPlayerPickerActionLabel(int chosen, bool saving);

} // namespace bv::players
