/*
 * Turns a looked-up FIDE record into a tournament entrant or a saved player, and drives the page
 * that shows one record. The page's public methods start coroutines in Steps, which set the
 * loading or busy state, wait for the directory client or the workspace, and then publish a
 * result, notice or error through changed(). A page closed during the wait gets no such update.
 * playerFromFideRecord is the shared step that merges the record into an existing or blank player.
 */
#include "players/fide/fide_player_actions.h"

// GCC 12 reports its own coroutine frame code under -Wzero-as-null-pointer-constant.
#pragma GCC diagnostic ignored "-Wzero-as-null-pointer-constant"

#include "core/entrant_registration.h"
#include "core/errors.h"
#include "core/player_identity.h"
#include "core/tournament.h"
#include "players/fide/fide_directory_client.h"
#include "store/service_client.h"
#include "store/task.h"
#include "store/workspace_controller.h"

#include <QPointer>
#include <QStringList>

#include <exception>

namespace bv::players::fide {

using core::DirectoryPlayer;
using core::RatingCategory;
using core::TournamentPlayer;

namespace {

const QStringList KnownTitles{QStringLiteral("GM"),  QStringLiteral("IM"),  QStringLiteral("FM"),  QStringLiteral("CM"),
                              QStringLiteral("WGM"), QStringLiteral("WIM"), QStringLiteral("WFM"), QStringLiteral("WCM")};

// The first saved player with this FIDE ID. An empty ID matches nobody; without that check it
// would match players who have no FIDE ID.
std::optional<DirectoryPlayer> libraryRecordWithFideId(const store::WorkspaceController& controller, const QString& fideId)
{
    for (const DirectoryPlayer& record : controller.libraryPlayers()) {
        if (!fideId.isEmpty() && record.player().fideId == fideId) {
            return record;
        }
    }
    return std::nullopt;
}

} // namespace

// Starts from a copy of base, so whatever the record does not set is kept. date is stored with
// each rating as the day it belongs to.
TournamentPlayer playerFromFideRecord(const FidePlayerRecord& record, const TournamentPlayer& base, const QString& date)
{
    TournamentPlayer player = TournamentPlayer::fromJson(base.toJson());
    player.fideId = record.fideId;
    // The record's own name wins, then the name base already has, and the record's display name is
    // the last resort.
    player.name = record.name.value_or(base.name.isEmpty() ? record.displayName() : base.name);
    player.federation = record.federation;
    player.sex = record.sex;
    // The open title goes before the women's title, which is used when the former is empty.
    const QString title = record.title.isEmpty() ? record.womenTitle : record.title;
    // An empty title clears the one in base, but a title outside the known list leaves base's
    // title standing.
    if (title.isEmpty() || KnownTitles.contains(title)) {
        player.title = title;
    }
    for (const RatingCategory category : core::AllRatingCategories) {
        core::recordPlayerRating(player, category, record.rating(category), date, QStringLiteral("fide-list"));
    }
    // The standard rating is the default here; registerFidePlayer replaces it with the one for the
    // tournament's category.
    player.rating = player.ratingFor(RatingCategory::standard);
    return player;
}

QFuture<void> registerFidePlayer(store::WorkspaceController& controller,
                                 const QString& tournamentId,
                                 const FideLookupResult& result)
{
    // The update callback captures its own copy of the record, so it does not depend on the
    // caller's result still existing.
    const FidePlayerRecord record = result.player;
    // Ratings are dated by the day the list was imported, and by today's UTC date only when that
    // day is unknown.
    const QString date = utcDay(result.status.lastImported.value_or(controller.clock().now()));
    return controller.updateTournament(
        [&controller, record, date](core::Tournament& tournament) {
            // These checks run inside the update, on the tournament that is about to change, so
            // the duplicate test does not rely on what the page last displayed.
            if (tournament.demo) {
                throw core::StateError(QStringLiteral("Choose a real tournament."));
            }
            for (const TournamentPlayer& player : tournament.players) {
                if (player.fideId == record.fideId) {
                    throw core::StateError(QStringLiteral("This FIDE player is already in the tournament."));
                }
            }
            // Without a saved player the entrant starts from a blank one. Either way it reaches
            // registerEntrants with number 0, since a saved player's own number has no meaning in
            // this tournament.
            TournamentPlayer base(QString(), 0);
            if (const auto saved = libraryRecordWithFideId(controller, record.fideId)) {
                base = TournamentPlayer::fromJson(saved->player().toJson());
                base.number = 0;
                base.rating = base.ratingFor(tournament.ratingCategory);
            }
            TournamentPlayer entrant = playerFromFideRecord(record, base, date);
            // A rapid tournament, for example, gets the rapid rating in place of the standard one
            // set by playerFromFideRecord.
            entrant.rating = entrant.ratingFor(tournament.ratingCategory);
            core::registerEntrants(tournament, {entrant});
            tournament.logActivity(QStringLiteral("Registered FIDE player"), entrant.name + QStringLiteral(" · ") + record.fideId);
        },
        tournamentId,
        false);
}

// The coroutines behind the page's public methods. As a nested type it may use the controller's
// private members. Each step refers to the page without owning it.
struct FidePlayerPageController::Steps
{
    static store::Task<void> load(FidePlayerPageController& page)
    {
        page.m_loading = true;
        page.m_error.reset();
        emit page.changed();
        // The outcome is held in locals until the page is known to be open, so a closed page keeps
        // its state untouched.
        std::optional<QString> failure;
        std::optional<FideLookupResult> result;
        try {
            QFuture<FideLookupResult> looking = fideDirectory(page.m_controller).lookupFidePlayer(page.m_fideId);
            result = co_await looking;
        } catch (...) {
            failure = store::userErrorMessage(std::current_exception());
        }
        if (!page.m_open) {
            co_return;
        }
        // After a failed reload the earlier record stays, and the error is shown beside it.
        if (result) {
            page.m_result = std::move(result);
        }
        page.m_error = failure;
        page.m_loading = false;
        emit page.changed();
    }

    // saved is taken by value because the coroutine still needs it after the wait, when the
    // caller's argument may be gone.
    static store::Task<void> addToLibrary(FidePlayerPageController& page, std::optional<DirectoryPlayer> saved)
    {
        if (!page.m_result) {
            co_return;
        }
        page.m_busy = true;
        page.m_error.reset();
        page.m_notice.reset();
        emit page.changed();
        // A saved player keeps its record id, so it is updated rather than stored twice.
        const TournamentPlayer base = saved ? saved->player() : TournamentPlayer(QString(), 1);
        const QString date = utcDay(page.m_controller.clock().now());
        const TournamentPlayer player = playerFromFideRecord(page.m_result->player, base, date);
        std::optional<QString> failure;
        try {
            QFuture<void> saving = page.m_controller.addToMyPlayers(player);
            co_await saving;
        } catch (...) {
            failure = store::userErrorMessage(std::current_exception());
        }
        if (!page.m_open) {
            co_return;
        }
        if (failure) {
            page.m_error = failure;
        } else {
            // The notice tells whether an existing player was changed or a new one was stored.
            page.m_notice = saved ? QStringLiteral("Saved player updated.") : QStringLiteral("Added to your players.");
        }
        page.m_busy = false;
        emit page.changed();
    }

    static store::Task<void> link(FidePlayerPageController& page)
    {
        if (!page.m_chooser) {
            co_return;
        }
        // Only players without a FIDE ID are offered, so linking cannot replace a link to another
        // FIDE record.
        QList<DirectoryPlayer> candidates;
        for (const DirectoryPlayer& record : page.m_controller.libraryPlayers()) {
            if (record.player().fideId.isEmpty()) {
                candidates.append(record);
            }
        }
        QFuture<std::optional<DirectoryPlayer>> choosing = page.m_chooser(candidates);
        const std::optional<DirectoryPlayer> chosen = co_await choosing;
        // No choice means that the user cancelled, which is not an error.
        if (!page.m_open || !chosen) {
            co_return;
        }
        // The choice was made over the list as it was; another window may have changed it since.
        std::optional<DirectoryPlayer> current;
        // Looks the player up again by record id, so that the merge starts from its present data
        // rather than from the copy the chooser held.
        for (const DirectoryPlayer& record : page.m_controller.libraryPlayers()) {
            if (record.id() == chosen->id()) {
                current = record;
            }
        }
        // The player may have been deleted, or linked to a FIDE ID, while the chooser was open.
        // Carrying on would bring it back or overwrite that link.
        if (!current || !current->player().fideId.isEmpty()) {
            page.m_error = QStringLiteral("This player has changed. Choose the player again.");
            emit page.changed();
            co_return;
        }
        QFuture<void> adding = addToLibrary(page, current);
        co_await adding;
    }

    static store::Task<void> addToTournament(FidePlayerPageController& page)
    {
        if (!page.m_result || !page.m_tournamentId) {
            co_return;
        }
        page.m_busy = true;
        page.m_error.reset();
        emit page.changed();
        // This copy stays valid through the wait and the callback, even if m_result is replaced or
        // the page is destroyed.
        const FideLookupResult result = *page.m_result;
        std::optional<QString> failure;
        try {
            QFuture<void> registering = registerFidePlayer(page.m_controller, *page.m_tournamentId, result);
            co_await registering;
        } catch (...) {
            failure = store::userErrorMessage(std::current_exception());
        }
        if (!page.m_open) {
            co_return;
        }
        // On failure the page stays open with the error, and the callback is not run.
        if (failure) {
            page.m_error = failure;
        } else if (page.m_use) {
            // The callback closes the page, which may destroy this controller.
            const QPointer<FidePlayerPageController> alive(&page);
            page.m_use(result);
            // The order matters: m_open may be read only once alive has shown that the page still
            // exists.
            if (!alive || !page.m_open) {
                co_return;
            }
        }
        page.m_busy = false;
        emit page.changed();
    }
};

FidePlayerPageController::FidePlayerPageController(store::WorkspaceController& controller,
                                                   QString fideId,
                                                   std::optional<QString> tournamentId,
                                                   UseCallback use,
                                                   QObject* parent)
    : QObject(parent)
    , m_controller(controller)
    , m_fideId(std::move(fideId))
    , m_tournamentId(std::move(tournamentId))
    , m_use(std::move(use))
{
    // Passing this as the context object ends the connection when the page is destroyed.
    connect(&controller, &store::WorkspaceController::changed, this, [this] {
        if (m_open) {
            emit changed(); // the linked player and the tournament check follow the lists
        }
    });
}

FidePlayerPageController::~FidePlayerPageController() = default;

QFuture<void> FidePlayerPageController::load()
{
    return Steps::load(*this);
}

QFuture<void> FidePlayerPageController::addToLibrary(std::optional<DirectoryPlayer> saved)
{
    return Steps::addToLibrary(*this, std::move(saved));
}

QFuture<void> FidePlayerPageController::linkExistingPlayer()
{
    return Steps::link(*this);
}

QFuture<void> FidePlayerPageController::addToTournament()
{
    return Steps::addToTournament(*this);
}

// Picks the action in the same order as primaryActionLabel: tournament, then callback, then
// library. Change both together, or the button will do something other than it says. A page with a
// tournament and a callback registers the player first and runs the callback afterwards.
QFuture<void> FidePlayerPageController::runPrimaryAction()
{
    // With no record loaded or the button disabled, the caller still gets a finished future to
    // wait on.
    if (!m_result || !isPrimaryActionEnabled()) {
        return QtFuture::makeReadyFuture();
    }
    if (m_tournamentId) {
        return addToTournament();
    }
    if (m_use) {
        m_use(*m_result);
        return QtFuture::makeReadyFuture();
    }
    // With a linked player this updates the saved record; without one it adds a new player.
    return addToLibrary(linkedSavedPlayer());
}

// Returns the message to show, or nothing when the profile opened, the ID has no profile address
// or the page was closed meanwhile.
std::optional<QString> FidePlayerPageController::openFideProfile()
{
    const std::optional<QUrl> url = profileUrl();
    if (!url) {
        return std::nullopt;
    }
    bool opened = false;
    try {
        // A missing launcher counts as a failed attempt, as does one that throws a standard
        // exception.
        opened = m_launcher && m_launcher(*url);
    } catch (const std::exception&) {
        opened = false;
    }
    if (opened || !m_open) {
        return std::nullopt;
    }
    return QStringLiteral("Could not open the FIDE profile.");
}

// Running steps are not cancelled: a save already started goes on, but its outcome is no longer
// shown.
void FidePlayerPageController::close()
{
    m_open = false;
}

// Searched anew on each call, so the answer follows changes to the library without a copy to keep
// in step.
std::optional<DirectoryPlayer> FidePlayerPageController::linkedSavedPlayer() const
{
    return libraryRecordWithFideId(m_controller, m_fideId);
}

bool FidePlayerPageController::isAlreadyInTournament() const
{
    if (!m_tournamentId) {
        return false;
    }
    const core::Tournament* tournament = m_controller.listedTournament(*m_tournamentId);
    // A tournament that is not listed counts as not containing the player; registerFidePlayer
    // makes its own check when the player is added.
    if (!tournament) {
        return false;
    }
    for (const TournamentPlayer& player : tournament->players) {
        if (player.fideId == m_fideId) {
            return true;
        }
    }
    return false;
}

QString FidePlayerPageController::title() const
{
    // Until a record has loaded, the ID stands in for the name.
    return m_result ? m_result->player.displayName() : QStringLiteral("FIDE ") + m_fideId;
}

QString FidePlayerPageController::primaryActionLabel() const
{
    if (m_busy) {
        return QStringLiteral("Saving…");
    }
    // Has to come before the plain tournament label, because m_tournamentId is set in both cases.
    if (isAlreadyInTournament()) {
        return QStringLiteral("Already in tournament");
    }
    if (m_tournamentId) {
        return QStringLiteral("Add to tournament");
    }
    if (m_use) {
        return QStringLiteral("Use FIDE player");
    }
    if (linkedSavedPlayer()) {
        return QStringLiteral("Update saved player");
    }
    return QStringLiteral("Add to my players");
}

bool FidePlayerPageController::isPrimaryActionEnabled() const
{
    return !m_busy && !isAlreadyInTournament();
}

// Linking needs a loaded record and makes sense only while no saved player has this ID. A page
// opened to pick a player for a callback does not offer it.
bool FidePlayerPageController::hasLinkAction() const
{
    return m_result.has_value() && !linkedSavedPlayer() && !m_use;
}

std::optional<QUrl> FidePlayerPageController::profileUrl() const
{
    const std::optional<QString> address = core::fideProfileUrl(m_fideId);
    if (!address) {
        return std::nullopt;
    }
    return QUrl(*address);
}

} // namespace bv::players::fide
