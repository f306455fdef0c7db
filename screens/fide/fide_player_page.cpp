/*
 * Builds the page for one FIDE ID and keeps it in step with its controller. The constructor makes
 * the lasting widgets, connects the controller, shows its first state and then starts the lookup.
 * The changed signal leads to refresh(), which copies the controller's state into the widgets,
 * builds the result block when a result is first there, and lets refreshLinkSection() replace the
 * link row when its content differs. The page holds no lookup state of its own: clicks go to the
 * controller or to a callback of the options, and the widgets follow from the next refresh.
 */
#include "screens/fide/fide_player_page.h"

#include "players/fide/fide_player_actions.h"
#include "screens/common/federation_flag.h"
#include "screens/fide/fide_views.h"
#include "screens/fide/link_existing_player_picker.h"
#include "shell/kit/icons.h"
#include "shell/kit/themed_look.h"
#include "shell/shell_host.h"
#include "store/workspace_controller.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace bv::players::fide {

namespace {

// A free function, because its result is needed to construct the KitPage base, before the page's
// own members exist. The constructor gets the button and the leading row back with findChild(), so
// their object names must be the same in both places. The leading row stays hidden until
// buildResult() puts the flag into it.
kit::KitPage::Options pageOptions(const QString& fideId)
{
    kit::KitPage::Options options;
    options.title = QStringLiteral("FIDE ") + fideId;
    options.subtitle = QStringLiteral("FIDE player");
    options.maxContentWidth = 920;
    options.key = QStringLiteral("fidePlayerPage");
    options.body = new QWidget;
    options.leading = new QWidget;
    options.leading->setObjectName(QStringLiteral("fidePlayerLeading"));
    auto* leadingRow = new QHBoxLayout(options.leading);
    leadingRow->setContentsMargins(0, 0, 0, 0);
    options.leading->hide();
    auto* primary = new QPushButton;
    primary->setObjectName(QStringLiteral("fidePrimaryActionButton"));
    primary->setProperty("buttonKind", QStringLiteral("primary"));
    primary->setCursor(Qt::PointingHandCursor);
    primary->setAutoDefault(false);
    options.primaryAction = primary;
    return options;
}

} // namespace

// The base reads options.fideId before options is moved into m_options, and the controller is
// built from m_options. That relies on m_options being declared before m_controller in the class.
FidePlayerPage::FidePlayerPage(shell::ShellHost& shell, Options options, QWidget* parent)
    : kit::KitPage(pageOptions(options.fideId), parent)
    , m_shell(shell)
    , m_options(std::move(options))
    , m_controller(std::make_unique<FidePlayerPageController>(
          shell.controller(), m_options.fideId, m_options.tournamentId, m_options.done))
{
    m_primary = findChild<QPushButton*>(QStringLiteral("fidePrimaryActionButton"));
    m_leading = findChild<QWidget*>(QStringLiteral("fidePlayerLeading"));
    m_primary->hide();

    m_column = new QVBoxLayout(body());
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(16);
    m_loading = new QProgressBar;
    m_loading->setObjectName(QStringLiteral("fidePlayerLoading"));
    // An empty range turns the bar into a busy indicator, as the lookup has no measurable
    // progress.
    m_loading->setRange(0, 0);
    m_loading->setTextVisible(false);
    m_loading->setFixedHeight(4);
    m_column->addWidget(m_loading);

    m_errorRow = new QWidget;
    auto* errorRow = new QHBoxLayout(m_errorRow);
    errorRow->setContentsMargins(0, 0, 0, 0);
    errorRow->setSpacing(12);
    m_error =
        new ThemedText(QString(), theme::TextRole::bodyMedium, TextTone::error, QStringLiteral("fidePlayerError"));
    m_retry =
        fideTextButton(QStringLiteral("Retry"), QStringLiteral("fidePlayerRetryButton"), QStringLiteral("outline"));
    errorRow->addWidget(m_error, 1);
    errorRow->addWidget(m_retry, 0, Qt::AlignTop);
    m_column->addWidget(m_errorRow);

    m_notice =
        new ThemedText(QString(), theme::TextRole::bodyMedium, TextTone::normal, QStringLiteral("fidePlayerNotice"));
    m_column->addWidget(m_notice);
    m_idProfileLink = new FideProfileLinkButton(m_options.fideId, [this] { openProfile(); });
    m_column->addWidget(m_idProfileLink);
    // The stretch must stay the last item: it keeps the content at the top, and buildResult()
    // inserts at count() - 1. With the four widgets above and the stretch, the count is 5, so the
    // result goes to index 4, right before the stretch.
    m_column->addStretch(1);

    FidePlayerPageController& c = *m_controller;
    // A platform without an openUrl function answers false, the same as one that could not open
    // the address, instead of calling an empty function.
    c.setUrlLauncher([this](const QUrl& url) { return m_shell.platform().openUrl && m_shell.platform().openUrl(url); });
    c.setSavedPlayerChooser([this](QList<core::DirectoryPlayer> records) {
        return LinkExistingPlayerPicker::choose(this, std::move(records));
    });
    connect(m_primary, &QPushButton::clicked, this, [this] { m_controller->runPrimaryAction(); });
    connect(m_retry, &QPushButton::clicked, this, [this] { m_controller->load(); });
    connect(&c, &FidePlayerPageController::changed, this, &FidePlayerPage::refresh);
    // Shows the state before the lookup. The signal is connected by now, so a change made within
    // load() already reaches the page.
    refresh();
    c.load();
}

FidePlayerPage::~FidePlayerPage()
{
    // Done in the destructor's body, while the members and child widgets still exist, since the
    // controller's callbacks and signal lead back into this page.
    m_controller->close();
}

void FidePlayerPage::refresh()
{
    const FidePlayerPageController& c = *m_controller;
    header()->setTitle(c.title());
    m_loading->setVisible(c.isLoading());
    m_errorRow->setVisible(c.errorText().has_value());
    m_error->setText(c.errorText().value_or(QString()));
    // Retry is offered as long as no record was found. An error that comes up later, with the
    // record on the page, shows its text without the button.
    m_retry->setVisible(!c.result().has_value());
    m_retry->setEnabled(!c.isLoading());
    m_notice->setVisible(c.notice().has_value());
    m_notice->setText(c.notice().value_or(QString()));
    // Without a record the official profile can still be opened (an ID missing from the list).
    m_idProfileLink->setVisible(!c.result().has_value() && !c.isLoading());
    // m_result doubles as the mark that the block is built. It is filled from the first result and
    // not rebuilt, so what can change afterwards belongs in refresh() or refreshLinkSection().
    if (c.result() && m_result == nullptr) {
        buildResult();
    }
    m_primary->setVisible(c.hasPrimaryAction());
    m_primary->setText(c.primaryActionLabel());
    m_primary->setEnabled(c.isPrimaryActionEnabled());
    // Comes after buildResult(), which creates the section this call fills.
    refreshLinkSection();
}

void FidePlayerPage::buildResult()
{
    // The caller must have checked that there is a result; refresh() does so before calling.
    const FideLookupResult& result = *m_controller->result();
    m_leading->layout()->addWidget(new screens::FederationFlag(result.player.federation, 20));
    m_leading->show();

    m_result = new QWidget;
    m_result->setObjectName(QStringLiteral("fidePlayerResult"));
    auto* column = new QVBoxLayout(m_result);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    if (m_options.tournamentId) {
        column->addWidget(
            new ThemedText(QStringLiteral("The player is also saved to My players. Existing saved players are reused."),
                           theme::TextRole::bodyMedium,
                           TextTone::muted,
                           QStringLiteral("fideTournamentNote")));
    }
    column->addWidget(new FidePlayerDetails(result.player, [this] { openProfile(); }));
    auto* status = new FideListStatusLine;
    status->setStatus(result.status, m_shell.controller().clock().now());
    column->addWidget(status);
    // A page that hands its record to a caller offers no linking. m_linkSection then stays null,
    // and refreshLinkSection() returns at once.
    if (!m_options.done) {
        m_linkSection = new QWidget;
        m_linkSection->setObjectName(QStringLiteral("fideLinkSection"));
        auto* linkColumn = new QVBoxLayout(m_linkSection);
        linkColumn->setContentsMargins(0, 0, 0, 0);
        linkColumn->setSpacing(8);
        column->addWidget(m_linkSection);
        column->addWidget(
            new ThemedText(QStringLiteral("Imports the FIDE name, federation, title and ratings. Club and birth "
                                          "date are kept. Existing tournament entries stay unchanged."),
                           theme::TextRole::bodySmall,
                           TextTone::muted,
                           QStringLiteral("fideImportNote")));
    }
    // Above the stretch at the end of the column.
    m_column->insertWidget(m_column->count() - 1, m_result);
    // The lookup may end when the page is already on screen, and a child added to a visible parent
    // is not shown at once by itself.
    m_result->show();
}

void FidePlayerPage::refreshLinkSection()
{
    if (m_linkSection == nullptr) {
        return;
    }
    const FidePlayerPageController& c = *m_controller;
    const std::optional<core::DirectoryPlayer> linked = c.linkedSavedPlayer();
    // Describes what the section has to show: "link" for the button, or for a linked player
    // "linked:7:Nagy, Anna" with the ID 7. An unchanged shape leaves the widgets alone, so a
    // refresh for another reason does not take the focus from a button. A renamed player gives a
    // new shape. On the first call the property is unset and reads as an empty string, so the
    // section gets filled.
    const QString shape =
        linked ? QStringLiteral("linked:") + linked->id() + u':' + linked->player().name : QStringLiteral("link");
    auto* layout = static_cast<QVBoxLayout*>(m_linkSection->layout());
    if (m_linkSection->property("shape").toString() != shape) {
        m_linkSection->setProperty("shape", shape);
        // takeAt() hands the item over to this loop, and deleting the item does not delete its
        // widget, so both are deleted.
        while (QLayoutItem* item = layout->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        if (linked) {
            auto* row = new QHBoxLayout;
            row->setSpacing(12);
            row->addWidget(
                new ThemedText(QStringLiteral("Linked to ") + linked->player().name + QStringLiteral(" in My players."),
                               theme::TextRole::bodyMedium,
                               TextTone::normal,
                               QStringLiteral("fideLinkedText")),
                1);
            if (m_options.openSavedPlayer) {
                auto* open = fideTextButton(QStringLiteral("Open saved player"),
                                            QStringLiteral("openSavedPlayerButton"),
                                            QStringLiteral("outline"));
                // A copy for the click handler, which outlives the local variable.
                const core::DirectoryPlayer record = *linked;
                connect(open, &QPushButton::clicked, this, [this, record] { m_options.openSavedPlayer(record); });
                row->addWidget(open, 0, Qt::AlignTop);
            }
            // The row gets a widget of its own so that the loop above can clear it: deleting the
            // holder takes the text and button along, while the item of a bare nested layout has
            // no widget to delete.
            auto* holder = new QWidget;
            holder->setLayout(row);
            row->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(holder);
            holder->show();
        } else {
            auto* link = fideTextButton(QStringLiteral("Link existing player"),
                                        QStringLiteral("linkExistingPlayerButton"),
                                        QStringLiteral("outline"));
            kit::setThemedIcon(link, QStringLiteral("link"), &theme::WorkspaceColors::foreground, 18);
            connect(link, &QPushButton::clicked, this, [this] { m_controller->linkExistingPlayer(); });
            layout->addWidget(link, 0, Qt::AlignLeft);
            link->show();
        }
    }
    // Outside the rebuild, because the button can become enabled or disabled while the shape stays
    // the same. With a linked player there is no such button to find.
    if (auto* link = m_linkSection->findChild<QPushButton*>(QStringLiteral("linkExistingPlayerButton"))) {
        link->setEnabled(c.hasLinkAction() && c.isLinkActionEnabled());
    }
}

void FidePlayerPage::openProfile()
{
    if (const std::optional<QString> failure = m_controller->openFideProfile()) {
        m_shell.showMessage(*failure);
    }
}

} // namespace bv::players::fide
