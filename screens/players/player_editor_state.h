#pragma once

#include "core/ordered_map.h"
#include "core/rating_category.h"
#include "core/tournament.h"
#include "core/tournament_player.h"
#include "shell/kit/validators.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace bv::players::fide {
struct FidePlayerRecord;
}

namespace bv::players {

// The player page's state and rules, apart from its widgets: the working copy it edits, whether it
// shows the profile or the editor, what the editor offers and locks, the field checks, and the
// working copy a save hands on. A tournament entrant opens on its profile; a new entrant and a "My
// players" record open on the editor. Nothing here is stored; the page saves through its callback.
class PlayerEditorState
{
public:
    enum class Field
    {
        fullName,
        fideId,
        club,
        standardRating,
        rapidRating,
        blitzRating,
    };

    // Library mode edits a "My players" record over a placeholder tournament "Player library".
    PlayerEditorState(core::Tournament tournament, std::optional<core::TournamentPlayer> player, bool libraryMode);

    // The placeholder tournament of library mode: no players, no rounds, rated Standard.
    static core::Tournament libraryPlaceholder();

    // New inputs after a change elsewhere: the tournament always; while the profile shows, the
    // working copy becomes a fresh copy of the new player, so the profile shows stored data. While
    // editing, the working copy is left alone.
    void setInputs(core::Tournament tournament, std::optional<core::TournamentPlayer> player);

    const core::Tournament& tournament() const { return m_tournament; }
    const std::optional<core::TournamentPlayer>& player() const { return m_player; }
    const core::TournamentPlayer& workingCopy() const { return m_working; }
    core::TournamentPlayer& workingCopy() { return m_working; }
    bool isLibraryMode() const { return m_libraryMode; }
    bool isNewPlayer() const { return !m_player.has_value(); }
    bool isEditing() const { return m_editing; }
    void startEditing() { m_editing = true; }
    bool isSaving() const { return m_saving; }
    void setSaving(bool saving) { m_saving = saving; }
    bool isLinking() const { return m_linking; }
    void setLinking(bool linking) { m_linking = linking; }
    const std::optional<QString>& error() const { return m_error; }
    void setError(std::optional<QString> error) { m_error = std::move(error); }
    // Raised whenever the editor's fields must be built again from the working copy.
    int formGeneration() const { return m_formGeneration; }
    const core::OrderedMap<core::RatingCategory, qint64>& fideRatings() const { return m_fideRatings; }

    // Page frame.
    QString pageKey() const;
    QString title() const;
    QString subtitle() const;
    int maxContentWidth() const { return m_editing ? 920 : 1120; }
    // Icon buttons instead of labelled ones: below 880 wide, or when 14 px text shows above 18 px.
    static bool compactActions(qreal width, qreal textScale);

    // Locks.
    bool isDemo() const { return m_tournament.demo; }
    bool isRankingDataLocked() const;
    // Why the FIDE link action is unavailable; none when it is available.
    std::optional<QString> fideLinkUnavailableReason() const;
    // The profile's actions.
    bool isEditEnabled() const { return !isDemo() && !m_linking; }
    std::optional<QString> editDisabledReason() const;
    // "Update from FIDE" with a FIDE ID, else "Link FIDE profile".
    QString fideLinkLabel() const;
    bool isFideLinkEnabled() const { return !isRankingDataLocked() && !m_linking; }
    bool hasSaveAction() const { return !isDemo(); }
    bool isSaveEnabled() const { return !m_saving && !m_linking; }
    QString saveLabel() const;

    // The editor's notes and offers.
    std::optional<QString> fideSelectedNote() const;
    std::optional<QString> roundsNote() const;
    bool offersFindFidePlayer() const { return !isRankingDataLocked(); }
    bool isFindFidePlayerEnabled() const { return !m_saving && !m_linking; }
    bool offersChooseFromMyPlayers(bool hasCallback) const;
    // Demo tournaments show every field read-only; ratings and title also while ranking data is locked.
    bool isFieldEditable(Field field) const;
    bool isTitleEditable() const { return !isDemo() && !isRankingDataLocked(); }
    bool isFederationEditable() const { return !isDemo(); }
    bool isBirthDateEditable() const { return !isDemo(); }
    // The title options: "" shown as "None", then GM to WCM.
    static QList<QPair<QString, QString>> titleOptions();
    // The text a field starts with, from the working copy.
    QString initialText(Field field) const;
    // "Standard · tournament rating", with " · locked" while locked; none in library mode.
    std::optional<QString> ratingsLine() const;

    // Participation, for an existing entrant of an unfinished tournament.
    bool showsParticipation() const;
    bool showsActiveSwitch() const { return showsParticipation() && !isDemo(); }
    // The next round's requested bye, for a Swiss tournament with that round still planned.
    bool showsRequestedBye() const;
    QString requestedByeLabel() const;
    // Values -1 "None", 0 "Zero-point bye", 1 "Half-point bye", and 2 "Imported full-point bye"
    // only while a one-point request is stored.
    QList<QPair<int, QString>> requestedByeOptions() const;
    int requestedByeValue() const;
    void setRequestedBye(int value);
    std::optional<QString> importedByeNote() const;

    // The check of a field's trimmed text: the sentence, or none.
    kit::Validation validate(Field field, const QString& text) const;
    // The day the birth date's calendar opens on when the working copy holds a year alone (a report
    // file may give no more): 1 January of that year; none otherwise (a full date opens on itself).
    // The field keeps such a stored year as it is, so saving a bye request or a withdrawal keeps it.
    std::optional<QDate> birthDateCalendarStart() const;
    // The form's texts written into the working copy (trimmed); a rating field fills the ratings
    // map from the plain rating first, then takes its text as a number (0 when empty).
    void writeText(Field field, const QString& text);

    // The working copy to save: unless ranking data is locked, each category rating that differs
    // from the opened player's and from the applied FIDE record's is recorded as a manual rating
    // dated today; then the plain rating becomes the tournament category's rating.
    core::TournamentPlayer playerToSave(const QDate& today) const;

    // A FIDE record picked for the page: taken over (see playerFromFideRecord) dated today; the
    // editor opens on it and is built again. Ignored while ranking data is locked.
    void applyFideRecord(const fide::FidePlayerRecord& record, const QDate& today);

private:
    core::Tournament m_tournament;
    std::optional<core::TournamentPlayer> m_player;
    bool m_libraryMode;
    core::TournamentPlayer m_working;
    bool m_editing;
    bool m_saving = false;
    bool m_linking = false;
    std::optional<QString> m_error;
    int m_formGeneration = 0;
    core::OrderedMap<core::RatingCategory, qint64> m_fideRatings;
};

} // namespace bv::players
