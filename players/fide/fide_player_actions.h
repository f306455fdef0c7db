#pragma once

#include "core/directory_player.h"
#include "core/tournament_player.h"
#include "players/fide/fide_records.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace bv::store {
class WorkspaceController;
}

namespace bv::players::fide {

// The entrant or library player made from a FIDE record over a base player (copied through its JSON
// form): the record's FIDE ID, name, federation and sex; its title, or its women's title when the
// title is empty, when that is empty or one of GM, IM, FM, CM, WGM, WIM, WFM, WCM (any other code
// keeps the base's title); every rating of the record recorded on the date with the source
// "fide-list"; the plain rating the standard one. Club, birth date, directory id, number and the rest
// of the history stay the base's.
core::TournamentPlayer playerFromFideRecord(const FidePlayerRecord& record,
                                            const core::TournamentPlayer& base,
                                            const QString& date);

// Queues the registration of the FIDE player in the tournament (not selecting it): refuses a demo
// tournament ("Choose a real tournament.") and a FIDE ID already registered ("This FIDE player is
// already in the tournament."), builds the entrant over the "My players" record of that FIDE ID when
// one exists, dates the ratings with the list's import date (today without one), registers it and
// logs "Registered FIDE player" with name, " · " and FIDE ID. Fails with the refusal or the save's
// error; nothing is stored then.
QFuture<void> registerFidePlayer(store::WorkspaceController& controller,
                                 const QString& tournamentId,
                                 const FideLookupResult& result);

// The state and actions of the page of one FIDE record: the lookup, saving it to "My players" (or
// updating the saved player it belongs to), linking it to a saved player without a FIDE ID, adding
// it to a tournament, handing it back to the editor, and opening the official profile. One action at
// a time; every failure becomes the error text and the page stays open. changed() follows every
// change; after close() nothing changes any more.
class FidePlayerPageController final : public QObject
{
    Q_OBJECT

public:
    using UseCallback = std::function<void(const FideLookupResult&)>;
    // Shows the saved-player choice over the given records and gives the chosen one, or none.
    using SavedPlayerChooser = std::function<QFuture<std::optional<core::DirectoryPlayer>>(QList<core::DirectoryPlayer>)>;
    // Opens an address in the external browser; false when it could not.
    using UrlLauncher = std::function<bool(const QUrl&)>;

    FidePlayerPageController(store::WorkspaceController& controller,
                             QString fideId,
                             std::optional<QString> tournamentId = std::nullopt,
                             UseCallback use = {},
                             QObject* parent = nullptr);
    ~FidePlayerPageController() override;

    void setSavedPlayerChooser(SavedPlayerChooser chooser) { m_chooser = std::move(chooser); }
    void setUrlLauncher(UrlLauncher launcher) { m_launcher = std::move(launcher); }

    // Runs when the page opens and on "Retry".
    QFuture<void> load();
    // The primary action: add to the tournament, use, update the saved player or add to My players.
    QFuture<void> runPrimaryAction();
    QFuture<void> addToLibrary(std::optional<core::DirectoryPlayer> saved);
    QFuture<void> linkExistingPlayer();
    QFuture<void> addToTournament();
    // Opens the profile; gives the snackbar text when the browser could not be reached.
    std::optional<QString> openFideProfile();
    // The page is gone: later answers change nothing.
    void close();

    const QString& fideId() const { return m_fideId; }
    const std::optional<QString>& tournamentId() const { return m_tournamentId; }
    bool isLoading() const { return m_loading; }
    bool isBusy() const { return m_busy; }
    const std::optional<FideLookupResult>& result() const { return m_result; }
    const std::optional<QString>& errorText() const { return m_error; }
    const std::optional<QString>& notice() const { return m_notice; }

    // Derived from the controller's current lists.
    std::optional<core::DirectoryPlayer> linkedSavedPlayer() const;
    bool isAlreadyInTournament() const;
    // The title: the record's name, "FIDE " and the ID before a result exists.
    QString title() const;
    bool hasPrimaryAction() const { return m_result.has_value(); }
    QString primaryActionLabel() const;
    bool isPrimaryActionEnabled() const;
    bool hasLinkAction() const;
    bool isLinkActionEnabled() const { return !m_busy; }
    // "Retry" is offered, while not loading, when no result could be loaded.
    bool hasRetry() const { return !m_loading && !m_result && m_error.has_value(); }
    // The official profile address; none for an unusable ID (the page then shows no link).
    std::optional<QUrl> profileUrl() const;

signals:
    void changed();

private:
    struct Steps;

    store::WorkspaceController& m_controller;
    QString m_fideId;
    std::optional<QString> m_tournamentId;
    UseCallback m_use;
    SavedPlayerChooser m_chooser;
    UrlLauncher m_launcher;
    bool m_loading = true;
    bool m_busy = false;
    bool m_open = true;
    std::optional<FideLookupResult> m_result;
    std::optional<QString> m_error;
    std::optional<QString> m_notice;
};

} // namespace bv::players::fide
