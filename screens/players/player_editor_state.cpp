/*
 * Holds the rules and data of the player form apart from its widgets, for a new player, a
 * tournament entrant or a player of the library. Edits go to m_working, while m_player keeps the
 * stored player as the base for comparison; a form takes its texts from initialText, checks them
 * with validate and hands them back through writeText. playerToSave then builds the result on a
 * copy and records changed ratings. isRankingDataLocked governs the rating fields, the FIDE link
 * and that recording, so a change to it reaches all three.
 */
#include "screens/players/player_editor_state.h"

#include "core/entrant_registration.h"
#include "core/tournament_validation.h"
#include "players/fide/fide_player_actions.h"
#include "players/fide/fide_records.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace bv::players {
namespace {

// Copies through JSON, so the copy holds just what toJson writes and fromJson reads back.
core::TournamentPlayer jsonCopy(const core::TournamentPlayer& player)
{
    return core::TournamentPlayer::fromJson(player.toJson());
}

// An empty result also serves as the test for "not a rating field". initialText and writeText
// dereference the result without a check, which holds because they handle the three text fields
// first.
std::optional<core::RatingCategory> ratingFieldCategory(PlayerEditorState::Field field)
{
    switch (field) {
    case PlayerEditorState::Field::standardRating:
        return core::RatingCategory::standard;
    case PlayerEditorState::Field::rapidRating:
        return core::RatingCategory::rapid;
    case PlayerEditorState::Field::blitzRating:
        return core::RatingCategory::blitz;
    default:
        return std::nullopt;
    }
}

} // namespace

// A new player and a library player open in the form; an existing entrant opens as a profile.
PlayerEditorState::PlayerEditorState(core::Tournament tournament,
                                     std::optional<core::TournamentPlayer> player,
                                     bool libraryMode)
    : m_tournament(std::move(tournament))
    , m_player(std::move(player))
    , m_libraryMode(libraryMode)
    , m_editing(!m_player || libraryMode)
{
    if (m_player) {
        m_working = jsonCopy(*m_player);
    } else {
        // A new entrant gets the next number: if maxNumberFold gives 5, the player becomes number
        // 6.
        m_working = core::TournamentPlayer(QString(), core::maxNumberFold(m_tournament.players) + 1);
    }
}

core::Tournament PlayerEditorState::libraryPlaceholder()
{
    core::Tournament placeholder(QStringLiteral("Player library"));
    placeholder.ratingCategory = core::RatingCategory::standard;
    return placeholder;
}

// Takes newer data from outside. During editing m_working is left alone so that unsaved input
// survives, while m_player still moves on and becomes the new base for playerToSave. A call
// without a player keeps the previous one.
void PlayerEditorState::setInputs(core::Tournament tournament, std::optional<core::TournamentPlayer> player)
{
    m_tournament = std::move(tournament);
    if (!m_editing && player) {
        m_working = jsonCopy(*player);
    }
    if (player) {
        m_player = std::move(player);
    }
}

QString PlayerEditorState::pageKey() const
{
    return m_editing ? QStringLiteral("player-edit") : QStringLiteral("player-profile");
}

QString PlayerEditorState::title() const
{
    return m_player ? m_working.name : QStringLiteral("New player");
}

QString PlayerEditorState::subtitle() const
{
    if (m_libraryMode) {
        return QStringLiteral("Player library");
    }
    if (!m_player) {
        return m_tournament.name;
    }
    return (isDemo() ? QStringLiteral("Demo · ") : QString()) + m_tournament.name + QStringLiteral(" · #")
           + QString::number(m_working.number);
}

bool PlayerEditorState::compactActions(qreal width, qreal textScale)
{
    // With enough width the text scale decides: 1.25 gives 17.5 and keeps the full layout, 1.3
    // gives 18.2 and turns compact.
    return width < 880 || 14 * textScale > 18;
}

// The demo test comes first, so a demo is locked even in library mode; otherwise the library is
// never locked.
bool PlayerEditorState::isRankingDataLocked() const
{
    if (isDemo()) {
        return true;
    }
    if (m_libraryMode) {
        return false;
    }
    return !core::allowsRankingCorrections(m_tournament);
}

std::optional<QString> PlayerEditorState::fideLinkUnavailableReason() const
{
    if (isDemo()) {
        return QStringLiteral("Demo tournaments are read-only.");
    }
    if (!isRankingDataLocked()) {
        return std::nullopt;
    }
    // The empty check must precede last(), which needs at least one round.
    if (!m_tournament.rounds.isEmpty() && !m_tournament.rounds.last().published) {
        return QStringLiteral("Publish or discard the draft pairing before linking FIDE data.");
    }
    return QStringLiteral("FIDE linking is unavailable while ranking data is locked.");
}

std::optional<QString> PlayerEditorState::editDisabledReason() const
{
    if (isDemo()) {
        return QStringLiteral("Demo tournaments are read-only.");
    }
    return std::nullopt;
}

QString PlayerEditorState::fideLinkLabel() const
{
    return m_working.fideId.isEmpty() ? QStringLiteral("Link FIDE profile") : QStringLiteral("Update from FIDE");
}

QString PlayerEditorState::saveLabel() const
{
    return m_saving ? QStringLiteral("Saving…") : QStringLiteral("Save player");
}

std::optional<QString> PlayerEditorState::fideSelectedNote() const
{
    // m_fideRatings doubles as the sign that a record was applied, since applyFideRecord fills it
    // for the rating categories.
    if (m_fideRatings.isEmpty()) {
        return std::nullopt;
    }
    return QStringLiteral("FIDE data selected. Review the details, then save the player.");
}

std::optional<QString> PlayerEditorState::roundsNote() const
{
    if (m_libraryMode || m_tournament.rounds.isEmpty()) {
        return std::nullopt;
    }
    const qsizetype rounds = m_tournament.rounds.size();
    if (!m_player) {
        // With three rounds present, a new player starts in round 4.
        return QStringLiteral("Starts in round %1; earlier rounds are absences.").arg(rounds + 1);
    }
    if (rounds >= 4) {
        return QStringLiteral("Pairing numbers stay fixed after round four; corrected data applies without renumbering.");
    }
    return QStringLiteral("Corrected ranking data updates pairing numbers and preserves all recorded games.");
}

bool PlayerEditorState::offersChooseFromMyPlayers(bool hasCallback) const
{
    return !m_libraryMode && !m_player && hasCallback;
}

bool PlayerEditorState::isFieldEditable(Field field) const
{
    if (isDemo()) {
        return false;
    }
    // The lock covers ratings alone; name, FIDE ID and club stay editable outside a demo.
    if (ratingFieldCategory(field)) {
        return !isRankingDataLocked();
    }
    return true;
}

QList<QPair<QString, QString>> PlayerEditorState::titleOptions()
{
    QList<QPair<QString, QString>> options{{QString(), QStringLiteral("None")}};
    for (const char* title : {"GM", "IM", "FM", "CM", "WGM", "WIM", "WFM", "WCM"}) {
        options.append({QString::fromLatin1(title), QString::fromLatin1(title)});
    }
    return options;
}

QString PlayerEditorState::initialText(Field field) const
{
    switch (field) {
    case Field::fullName:
        return m_working.name;
    case Field::fideId:
        return m_working.fideId;
    case Field::club:
        return m_working.club;
    default:
        break;
    }
    const core::RatingCategory category = *ratingFieldCategory(field);
    // A player without ratings per category may still carry the single rating, which counts as
    // standard: 1800 there fills the standard field and leaves rapid and blitz empty. A stored 0
    // shows as "0", a missing one as empty text.
    const bool stored = m_working.ratings.contains(category)
                        || (m_working.ratings.isEmpty() && category == core::RatingCategory::standard
                            && m_working.rating != 0);
    return stored ? QString::number(m_working.ratingFor(category)) : QString();
}

std::optional<QString> PlayerEditorState::ratingsLine() const
{
    if (m_libraryMode) {
        return std::nullopt;
    }
    return core::ratingCategoryLabel(m_tournament.ratingCategory) + QStringLiteral(" · tournament rating")
           + (isRankingDataLocked() ? QStringLiteral(" · locked") : QString());
}

bool PlayerEditorState::showsParticipation() const
{
    return !m_libraryMode && m_player && !m_tournament.finished;
}

bool PlayerEditorState::showsRequestedBye() const
{
    // The next round must still be planned: with 6 of 7 rounds present round 7 qualifies, with 7
    // of 7 round 8 does not.
    return showsParticipation() && core::isSwissSystem(m_tournament)
           && m_tournament.plannedRounds >= m_tournament.rounds.size() + 1;
}

QString PlayerEditorState::requestedByeLabel() const
{
    return QStringLiteral("Round %1 · Requested bye").arg(m_tournament.rounds.size() + 1);
}

QList<QPair<int, QString>> PlayerEditorState::requestedByeOptions() const
{
    QList<QPair<int, QString>> options{
        {-1, QStringLiteral("None")},
        {0, QStringLiteral("Zero-point bye")},
        {1, QStringLiteral("Half-point bye")},
    };
    // Offered only while the player already has such a bye, so it can be kept but not newly given.
    if (requestedByeValue() == 2) {
        options.append({2, QStringLiteral("Imported full-point bye")});
    }
    return options;
}

int PlayerEditorState::requestedByeValue() const
{
    const qint64 next = m_tournament.rounds.size() + 1;
    const double* points = m_working.byes.find(next);
    // Values are half points: 0.5 becomes 1 and 1.0 becomes 2. No entry gives -1, which keeps
    // "None" distinct from a zero-point bye.
    return points ? int(std::round(*points * 2)) : -1;
}

// Reverses requestedByeValue for the next round, so 1 stores 0.5 and a negative value removes the
// entry. Byes of other rounds stay as they are.
void PlayerEditorState::setRequestedBye(int value)
{
    const qint64 next = m_tournament.rounds.size() + 1;
    core::OrderedMap<qint64, double> byes = m_working.byes;
    if (value < 0) {
        byes.remove(next);
    } else {
        byes.insert(next, value / 2.0);
    }
    m_working.byes = byes;
}

std::optional<QString> PlayerEditorState::importedByeNote() const
{
    if (!showsParticipation() || !core::isSwissSystem(m_tournament) || requestedByeValue() != 2) {
        return std::nullopt;
    }
    return QStringLiteral("Imported full-point bye · FIDE discourages this practice.");
}

// An empty result means the input is accepted. The text is trimmed as in writeText, so the check
// sees what would be stored.
kit::Validation PlayerEditorState::validate(Field field, const QString& input) const
{
    const QString text = input.trimmed();
    switch (field) {
    case Field::fullName:
        return kit::validateText(text, 100, true);
    case Field::club:
        return std::nullopt;
    case Field::fideId: {
        if (text.isEmpty()) {
            return std::nullopt;
        }
        static const QRegularExpression digits(QStringLiteral("^[0-9]{1,11}$"));
        if (!digits.match(text).hasMatch()) {
            return QStringLiteral("Enter a numeric FIDE ID (up to 11 digits).");
        }
        if (m_libraryMode) {
            return std::nullopt;
        }
        for (const core::TournamentPlayer& other : m_tournament.players) {
            // The player's own entry is skipped by number, so an unchanged ID passes; a new player
            // is compared with every entrant.
            if ((!m_player || other.number != m_player->number) && other.fideId == text) {
                return QStringLiteral("This FIDE ID is already registered.");
            }
        }
        return std::nullopt;
    }
    default:
        return kit::validateWholeNumber(text, 4000, 0, true);
    }
}

// Gives a starting day only when the birth date is a bare year: "1990" gives 1 January 1990, a
// full date gives none. "0000" matches the pattern but is rejected, as QDate has no year 0.
std::optional<QDate> PlayerEditorState::birthDateCalendarStart() const
{
    static const QRegularExpression yearAlone(QStringLiteral("^[0-9]{4}$"));
    const QString text = m_working.birthDate.trimmed();
    if (!yearAlone.match(text).hasMatch()) {
        return std::nullopt;
    }
    const QDate start(text.toInt(), 1, 1);
    return start.isValid() ? std::optional<QDate>(start) : std::nullopt;
}

void PlayerEditorState::writeText(Field field, const QString& input)
{
    const QString text = input.trimmed();
    switch (field) {
    case Field::fullName:
        m_working.name = text;
        return;
    case Field::fideId:
        m_working.fideId = text;
        return;
    case Field::club:
        m_working.club = text;
        return;
    default:
        break;
    }
    // Moves the single rating into the map before the first category is written. Otherwise a
    // player rated 1800 who gets a blitz rating would have a map without standard, and the 1800
    // would vanish from its field.
    if (m_working.ratings.isEmpty()) {
        m_working.ratings.insert(core::RatingCategory::standard, m_working.rating);
    }
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    // Empty or unreadable text is stored as 0; reporting bad input is left to validate.
    m_working.ratings.insert(*ratingFieldCategory(field), ok ? value : 0);
}

core::TournamentPlayer PlayerEditorState::playerToSave(const QDate& today) const
{
    core::TournamentPlayer saved = jsonCopy(m_working);
    if (!isRankingDataLocked()) {
        const QString date = today.toString(QStringLiteral("yyyy-MM-dd"));
        for (const core::RatingCategory category : core::AllRatingCategories) {
            const qint64 now = saved.ratingFor(category);
            const qint64 before = m_player ? m_player->ratingFor(category) : 0;
            const qint64* fide = m_fideRatings.find(category);
            // A rating that still equals the applied FIDE value is not recorded as a manual
            // change. If FIDE gave 1850 and the organizer then types 1860, the values differ and
            // 1860 is recorded with today's date.
            const bool fromFide = fide && *fide == now;
            if (now != before && !fromFide) {
                core::recordPlayerRating(saved, category, now, date);
            }
        }
        // Runs after the loop so that the single rating follows the final value in the
        // tournament's category. With ranking data locked, both steps are skipped.
        saved.rating = saved.ratingFor(m_tournament.ratingCategory);
    }
    return saved;
}

// Merges the record into the working copy, so nothing reaches m_player here. When ranking data is
// locked the call changes nothing.
void PlayerEditorState::applyFideRecord(const fide::FidePlayerRecord& record, const QDate& today)
{
    if (isRankingDataLocked()) {
        return;
    }
    m_working = fide::playerFromFideRecord(record, m_working, today.toString(QStringLiteral("yyyy-MM-dd")));
    // Emptied first so that values of an earlier record cannot pass for FIDE ratings in
    // playerToSave.
    m_fideRatings = {};
    for (const core::RatingCategory category : core::AllRatingCategories) {
        m_fideRatings.insert(category, record.rating(category));
    }
    m_editing = true;
    // m_working was replaced, so texts taken earlier from initialText are out of date; the new
    // count marks that.
    ++m_formGeneration;
}

} // namespace bv::players
