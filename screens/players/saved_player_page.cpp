/*
 * Shows one player of the saved library, found by id, with links, details, ratings and past
 * tournaments. Whenever the workspace changes, rebuild() drops the old content, looks the record
 * up again and builds everything anew, so no single widget has to be kept in step with the store.
 * The tournaments are gathered by matching the person's identity against the entrants, and that
 * one list feeds both the summary line and the history rows. If the record is gone, only a back
 * button remains.
 */
#include "screens/players/saved_player_page.h"

#include "core/player_identity.h"
#include "core/scoring.h"
#include "core/tournament.h"
#include "players/player_history.h"
#include "players/player_statistics.h"
#include "screens/common/federation_flag.h"
#include "screens/players/player_widgets.h"
#include "screens/tournaments/tournament_status.h"
#include "shell/kit/fields.h"
#include "shell/kit/flow_layout.h"
#include "shell/kit/list_row.h"
#include "shell/kit/page.h"
#include "shell/shell_host.h"
#include "store/workspace_controller.h"

#include <QHBoxLayout>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace bv::players {

SavedPlayerPage::SavedPlayerPage(shell::ShellHost& shell, SharedOptions options, QString id, QWidget* parent)
    : QWidget(parent)
    , m_shell(shell)
    , m_options(std::move(options))
    , m_id(std::move(id))
    , m_outer(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("savedPlayerPage"));
    m_outer->setContentsMargins(0, 0, 0, 0);
    // The signal leads straight to rebuild(), which reads everything from the controller again, so
    // the signal needs to carry no details of what changed.
    connect(&m_shell.controller(), &store::WorkspaceController::changed, this, &SavedPlayerPage::rebuild);
    rebuild();
}

// Either path through this method must end with the new widget both in m_outer and in m_content;
// the next call removes only what m_content points to.
void SavedPlayerPage::rebuild()
{
    if (m_content) {
        // The old content stays alive until the event loop runs again, so it is hidden at once to
        // keep it from showing beside the new one. deleteLater() is used because a change can be
        // signalled while a widget inside that content is still handling a click.
        m_content->hide();
        m_content->deleteLater();
        m_content = nullptr;
    }
    store::WorkspaceController& controller = m_shell.controller();
    const QList<core::DirectoryPlayer>& library = controller.libraryPlayers();
    const auto found = std::find_if(library.begin(), library.end(), [this](const core::DirectoryPlayer& record) {
        return record.id() == m_id;
    });
    if (found == library.end()) {
        // A record deleted elsewhere leaves an empty page; its back button is the shell's.
        auto* empty = new QWidget(this);
        empty->setObjectName(QStringLiteral("savedPlayerMissing"));
        auto* column = new QVBoxLayout(empty);
        auto* back = new kit::BackButton(empty);
        back->setObjectName(QStringLiteral("savedPlayerBack"));
        connect(back, &QPushButton::clicked, this, [this] {
            // The page passes itself and not the inner content, so the shell closes the whole
            // page; the inner widget is replaced on each rebuild.
            m_shell.closePage(this);
        });
        column->addWidget(back, 0, Qt::AlignLeft | Qt::AlignTop);
        column->addStretch(1);
        m_content = empty;
        m_outer->addWidget(empty);
        // Leaving here matters: found is the end iterator and must not be dereferenced below.
        return;
    }
    // This is a copy, since library belongs to the controller and can change after this method
    // returns, while the edit button keeps the record for a later click.
    const core::DirectoryPlayer record = *found;
    const core::TournamentPlayer& player = record.player();

    // One history per entry of the person in a tournament that is not a sample, latest start first.
    QList<std::shared_ptr<PlayerHistory>> histories;
    for (const core::Tournament& tournament : controller.tournaments()) {
        // Sample tournaments are left out here, so they count neither in the summary nor in the
        // history rows.
        if (tournament.demo) {
            continue;
        }
        for (const core::TournamentPlayer& entrant : tournament.players) {
            if (core::isSamePlayerIdentity(entrant, player)) {
                // The list passed last holds only this tournament, so a history does not bring in
                // games from the others. That allows the games of the histories to be joined below
                // without counting the same tournament again for each of them. The shared pointers
                // keep the sort from moving whole histories about.
                histories.append(std::make_shared<PlayerHistory>(tournament, entrant, QList<core::Tournament>{tournament}));
            }
        }
    }
    // The dates are compared as text, which gives the right order when the year comes first:
    // "2024-10-01" sorts ahead of "2024-09-30". Entries without a date end up last, and equal
    // dates keep the controller's order because the sort is stable.
    std::stable_sort(histories.begin(), histories.end(), [](const auto& a, const auto& b) {
        return a->viewedTournament().startDate > b->viewedTournament().startDate;
    });
    QList<PlayerGameRecord> all;
    for (const auto& history : histories) {
        all.append(history->games());
    }
    // The tally covers the games of the listed tournaments together, whereas the points in each
    // row below are summed per tournament.
    const PlayedGameTally tally(all);

    // The body has no parent yet; it is handed to the KitPage through its options at the end.
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 8, 0, 24);
    column->setSpacing(16);
    // Without a FIDE id neither link has anything to open, so the whole row is left out and takes
    // up no spacing.
    if (!player.fideId.isEmpty()) {
        auto* links = new QWidget(body);
        auto* linkRow = new kit::FlowLayout(links, 8, 8);
        // An id can still yield no address; then only the button for viewing the FIDE data
        // appears.
        if (const std::optional<QString> address = core::fideProfileUrl(player.fideId)) {
            auto* open = playerButton(QStringLiteral("openFideProfileButton"),
                                      QStringLiteral("Open FIDE profile"),
                                      QStringLiteral("outline"),
                                      QStringLiteral("open_in_new"),
                                      links);
            // The address is copied into the lambda, because the optional it comes from ends with
            // this block. openUrl is checked at the click, since a platform may not provide it.
            connect(open, &QPushButton::clicked, this, [this, url = QUrl(*address)] {
                if (m_shell.platform().openUrl) {
                    m_shell.platform().openUrl(url);
                }
            });
            linkRow->addWidget(open);
        }
        auto* view = playerButton(QStringLiteral("viewFideDataButton"),
                                  QStringLiteral("View FIDE data"),
                                  QStringLiteral("ghost"),
                                  QStringLiteral("badge"),
                                  links);
        connect(view, &QPushButton::clicked, this, [this, fideId = player.fideId] {
            openFideProfilePage(m_shell, fideId);
        });
        linkRow->addWidget(view);
        column->addWidget(links);
    }
    // A record without ratings by category shows its plain rating as standard.
    auto categoryRating = [&player](core::RatingCategory category) -> qint64 {
        return player.ratingFor(category);
    };
    QList<QWidget*> fields{
        new kit::KitReadOnlyField(QStringLiteral("FIDE ID"), player.fideId),
        new kit::KitReadOnlyField(QStringLiteral("Club"), player.club),
        new kit::KitReadOnlyField(QStringLiteral("Federation"), player.federation),
        new kit::KitReadOnlyField(QStringLiteral("Birth date"), player.birthDate),
        new kit::KitReadOnlyField(QStringLiteral("Standard rating"),
                                  QString::number(categoryRating(core::RatingCategory::standard))),
        new kit::KitReadOnlyField(QStringLiteral("Rapid rating"),
                                  QString::number(categoryRating(core::RatingCategory::rapid))),
        new kit::KitReadOnlyField(QStringLiteral("Blitz rating"),
                                  QString::number(categoryRating(core::RatingCategory::blitz))),
    };
    auto* details = new kit::FormSection(QStringLiteral("Player"), new kit::FieldGrid(fields), body);
    details->setObjectName(QStringLiteral("savedPlayerDetails"));
    column->addWidget(details);

    auto* historyBox = new QWidget;
    auto* historyColumn = new QVBoxLayout(historyBox);
    historyColumn->setContentsMargins(0, 0, 0, 0);
    historyColumn->setSpacing(8);
    // The four numbers fill the placeholders in order: tournaments, wins, draws, losses. The line
    // is also shown when there is no history, with zeros above the "No tournaments yet" text.
    QLabel* summary = roleLabel(QStringLiteral("%1 tournaments · %2 wins · %3 draws · %4 losses")
                                    .arg(histories.size())
                                    .arg(tally.countWins())
                                    .arg(tally.countDraws())
                                    .arg(tally.countLosses()),
                                theme::TextRole::bodyMedium,
                                true,
                                historyBox);
    summary->setObjectName(QStringLiteral("savedPlayerHistorySummary"));
    historyColumn->addWidget(summary);
    if (histories.isEmpty()) {
        QLabel* none = roleLabel(QStringLiteral("No tournaments yet"), theme::TextRole::bodyMedium, false, historyBox);
        none->setObjectName(QStringLiteral("savedPlayerNoHistory"));
        historyColumn->addWidget(none);
    } else {
        auto* card = new PlayerCard(QString(), historyBox, true);
        for (const auto& history : histories) {
            // The reference comes from the history object, which the list keeps alive until
            // rebuild() ends; it must not be captured by a handler that runs later.
            const core::Tournament& tournament = history->viewedTournament();
            const QList<PlayerGameRecord> games = history->gamesInCurrentTournament();
            double points = 0;
            for (const PlayerGameRecord& game : games) {
                points += gamePointsInTournament(game);
            }
            // An empty rank is a normal result and reads "Unranked" in the score; rank 3 reads
            // "#3".
            const std::optional<int> rank = history->tournamentRank();
            auto* content = new QWidget;
            auto* row = new QHBoxLayout(content);
            row->setContentsMargins(16, 0, 16, 0);
            auto* texts = new QVBoxLayout;
            texts->setSpacing(2);
            texts->addWidget(styledLabel(tournament.name, 14, 600, false, content));
            texts->addWidget(roleLabel(tournament.startDate + QStringLiteral(" · ")
                                           + core::tournamentStatusLabel(screens::tournamentStatusOf(tournament))
                                           + QStringLiteral(" · ") + core::ratingCategoryLabel(tournament.ratingCategory),
                                       theme::TextRole::bodySmall,
                                       true,
                                       content));
            row->addLayout(texts, 1);
            QLabel* score = roleLabel(core::formatPoints(points) + QStringLiteral(" pts · ")
                                          + (rank ? QStringLiteral("#") + QString::number(*rank) : QStringLiteral("Unranked")),
                                      theme::TextRole::titleSmall,
                                      false,
                                      content);
            score->setObjectName(QStringLiteral("savedPlayerHistoryScore"));
            row->addWidget(score);
            QLabel* chevron = roleLabel(QStringLiteral("›"), theme::TextRole::titleMedium, true, content);
            row->addWidget(chevron);
            kit::ListRowOptions options;
            options.divider = true;
            // The tournament id makes the key differ between tournaments, and the same text serves
            // as the row's object name below.
            options.key = QStringLiteral("saved-history-") + tournament.id;
            // Id and number are copied because the tap comes after the histories of this rebuild
            // have been released. Together they name the entry to open: the number of this person
            // in that tournament.
            options.onTap = [this, id = tournament.id, number = history->viewedEntry().number] {
                openTournamentPlayerPage(m_shell, id, number);
            };
            auto* listRow = new kit::KitListRow(content, options);
            listRow->setObjectName(options.key);
            card->content()->addWidget(listRow);
        }
        historyColumn->addWidget(card);
    }
    auto* history = new kit::FormSection(QStringLiteral("Tournament history"), historyBox, body);
    history->setObjectName(QStringLiteral("savedPlayerHistory"));
    column->addWidget(history);
    column->addStretch(1);

    // Created without a parent, as it is passed to the page as its primary action.
    auto* edit = playerButton(QStringLiteral("editSavedPlayerButton"),
                              QStringLiteral("Edit player"),
                              QStringLiteral("primary"),
                              QStringLiteral("edit"),
                              nullptr);
    // The editor receives the record as it was at the last rebuild. Since a workspace change
    // builds a new button with a new copy, that matches the library as last signalled.
    connect(edit, &QPushButton::clicked, this, [this, record] {
        openSavedPlayerEditor(m_shell, m_options, record);
    });
    kit::KitPage::Options options;
    options.title = player.name;
    options.subtitle = QStringLiteral("Player library");
    options.leading = new screens::FederationFlag(player.federation, 20);
    options.body = body;
    options.primaryAction = edit;
    options.maxContentWidth = 920;
    options.key = QStringLiteral("/directory/") + m_id;
    auto* page = new kit::KitPage(options, this);
    // KitPage only asks to be closed; the shell is told to close this outer page, which owns the
    // KitPage.
    connect(page, &kit::KitPage::closeRequested, this, [this] {
        m_shell.closePage(this);
    });
    // Without this the next rebuild() would not find the page to remove and would add a second one
    // below it.
    m_content = page;
    m_outer->addWidget(page);
}

} // namespace bv::players
