/*
 * Shows whether a tournament's group is public and lets the user publish it, hide it, or copy and
 * open its link. The widgets are built once; refresh() then gathers the current state into an
 * input, has publicPagePanelView() decide what to show, and copies the answer into the widgets. A
 * click goes through toggle(), which checks sign-in and asks for confirmation before publishing,
 * and then run(), which does the work under a busy flag. Colours and icons are applied separately
 * in restyle(), so a theme change needs no new state.
 */
#include "screens/publishing/public_page_panel.h"

#include "core/setup_rules.h"
#include "core/tournament.h"
#include "publishing/publication_controller.h"
#include "screens/publishing/confirm_publish_dialog.h"
#include "screens/publishing/public_page_panel_state.h"
#include "screens/publishing/qr_code_view.h"
#include "shell/account/form_widgets.h"
#include "shell/kit/icons.h"
#include "shell/kit/kit_paint.h"
#include "shell/kit/surfaces.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"
#include "store/account_session.h"
#include "store/workspace_controller.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

namespace bv::publishing {

namespace {

// The warning amber of the status line, readable on either theme's card.
const QColor WarningLight(0x90, 0x55, 0x00);
const QColor WarningDark(0xFF, 0xCF, 0x85);
constexpr int LinkColumnMaxWidth = 420;

QLabel* keyed(QLabel* label, const char* key)
{
    label->setObjectName(QString::fromLatin1(key));
    return label;
}

} // namespace

PublicPagePanel::PublicPagePanel(store::WorkspaceController& workspace,
                                 QString tournamentId,
                                 PublicPageActions actions,
                                 QWidget* parent)
    : QWidget(parent)
    , m_workspace(workspace)
    , m_publications(publicationController(workspace))
    , m_tournamentId(std::move(tournamentId))
    , m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("public-page-panel"));
    // toggle() calls confirmPublish without checking it, so an empty callback is replaced here.
    // The other actions stay optional and are tested before each call.
    if (!m_actions.confirmPublish) {
        m_actions.confirmPublish = [](QWidget* over, int groupSize) { return ConfirmPublishDialog::ask(over, groupSize); };
    }

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* card = new kit::PaddedCard(content, QMargins(20, 20, 20, 20), this);
    outer->addWidget(card);

    auto* heading = new QHBoxLayout;
    heading->setSpacing(12);
    m_icon = keyed(new QLabel(content), "public-page-icon");
    m_icon->setFixedSize(24, 24);
    heading->addWidget(m_icon, 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    m_title = keyed(shell::account::headingText(QStringLiteral("Public results page"), content), "public-page-title");
    titles->addWidget(m_title);
    m_status = keyed(new QLabel(content), "public-page-status");
    m_status->setWordWrap(true);
    m_status->setTextFormat(Qt::PlainText);
    titles->addWidget(m_status);
    heading->addLayout(titles, 1);
    m_progress = new QProgressBar(content);
    m_progress->setObjectName(QStringLiteral("public-page-progress"));
    // A range of 0 to 0 puts QProgressBar in its busy mode, which shows activity without a
    // percentage.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedSize(40, 4);
    m_progress->setAccessibleName(QStringLiteral("Updating the public page"));
    heading->addWidget(m_progress, 0, Qt::AlignVCenter);
    column->addLayout(heading);

    m_invitation = keyed(shell::account::bodyText(QString(), content), "public-page-invitation");
    column->addWidget(m_invitation);
    m_ownership = keyed(shell::account::mutedText(QString(), content), "public-page-ownership");
    column->addWidget(m_ownership);
    m_groupNote = keyed(shell::account::mutedText(QString(), content), "public-page-groups");
    column->addWidget(m_groupNote);

    m_publish = shell::account::primaryButton(QStringLiteral("Publish to website"), QStringLiteral("publish-to-website"), content);
    connect(m_publish, &QPushButton::clicked, this, [this] { toggle(true); });
    column->addWidget(m_publish, 0, Qt::AlignLeft);

    m_live = new QWidget(content);
    m_live->setObjectName(QStringLiteral("public-page-live"));
    auto* live = new QVBoxLayout(m_live);
    live->setContentsMargins(0, 0, 0, 0);
    live->setSpacing(12);
    m_liveText = keyed(shell::account::bodyText(QString(), m_live), "public-page-live-text");
    live->addWidget(m_liveText);
    m_liveRow = new QBoxLayout(QBoxLayout::LeftToRight);
    m_liveRow->setSpacing(16);
    m_qr = new PublicPageQrTile(m_live);
    m_liveRow->addWidget(m_qr, 0, Qt::AlignTop | Qt::AlignLeft);
    auto* linkColumn = new QWidget(m_live);
    linkColumn->setMaximumWidth(LinkColumnMaxWidth);
    auto* linkLayout = new QVBoxLayout(linkColumn);
    linkLayout->setContentsMargins(0, 0, 0, 0);
    linkLayout->setSpacing(10);
    m_link = keyed(shell::account::bodyText(QString(), linkColumn), "public-page-link");
    m_link->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Lets Tab reach the link as well as a click. It comes after the interaction flags because
    // setTextInteractionFlags() sets a focus policy of its own.
    m_link->setFocusPolicy(Qt::StrongFocus);
    m_link->setAccessibleName(QStringLiteral("Public page link"));
    linkLayout->addWidget(m_link);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    m_copy = shell::account::outlineButton(QStringLiteral("Copy link"), QStringLiteral("copy-public-link"), linkColumn);
    shell::account::setButtonIcon(m_copy, QStringLiteral("content_copy"));
    connect(m_copy, &QPushButton::clicked, this, &PublicPagePanel::copyLink);
    m_open = shell::account::outlineButton(QStringLiteral("Open page"), QStringLiteral("open-public-page"), linkColumn);
    shell::account::setButtonIcon(m_open, QStringLiteral("open_in_new"));
    connect(m_open, &QPushButton::clicked, this, &PublicPagePanel::openPage);
    buttons->addWidget(m_copy);
    buttons->addWidget(m_open);
    buttons->addStretch(1);
    linkLayout->addLayout(buttons);
    m_printNote = keyed(shell::account::mutedText(QString(), linkColumn, true), "public-page-print-note");
    linkLayout->addWidget(m_printNote);
    linkLayout->addStretch(1);
    m_liveRow->addWidget(linkColumn, 1);
    // Beyond the link column's width the row's room stays empty at its end.
    m_liveRow->addStretch(0);
    live->addLayout(m_liveRow);
    m_hide = shell::account::textButton(QStringLiteral("Hide from website"), QStringLiteral("hide-from-website"), m_live);
    connect(m_hide, &QPushButton::clicked, this, [this] { toggle(false); });
    live->addWidget(m_hide, 0, Qt::AlignLeft);
    column->addWidget(m_live);

    connect(&m_workspace, &store::WorkspaceController::changed, this, [this] {
        // A hidden panel skips the work; showEvent() refreshes it when it appears again, so
        // changes missed in the meantime are caught up there.
        if (isVisible()) {
            refresh();
        }
    });
    refresh();
}

PublicPagePanel::~PublicPagePanel() = default;

// The list is worked out afresh on each call and is empty when the tournament is no longer listed,
// which toggle() takes as a reason to stop.
QList<core::Tournament> PublicPagePanel::group() const
{
    const core::Tournament* tournament = m_workspace.listedTournament(m_tournamentId);
    return tournament ? core::eventGroupsSorted(m_workspace.tournaments(), *tournament) : QList<core::Tournament>();
}

QString PublicPagePanel::link() const
{
    return m_publications ? m_publications->publicPageLink(m_tournamentId) : QString();
}

void PublicPagePanel::refresh()
{
    const core::Tournament* tournament = m_workspace.listedTournament(m_tournamentId);
    if (!tournament || !m_publications) {
        // Without a tournament or a publication controller the panel is only disabled. Its texts
        // keep their last values, and m_published and the other stored fields are left alone.
        setEnabled(false);
        return;
    }
    setEnabled(true);
    const QList<core::Tournament> members = group();
    PublicPagePanelInput input;
    input.sample = tournament->demo;
    input.signedIn = m_workspace.session().isSignedIn();
    input.status = m_publications->publicationStatusText(members);
    input.busy = m_busy;
    input.updating = m_publications->isUpdating();
    input.groupSize = int(members.size());
    const PublicPagePanelView view = publicPagePanelView(input);

    // These two and m_publishIcon are kept as members because restyle() also runs on a theme
    // change, when no view is at hand.
    m_published = view.showLive;
    m_warning = view.statusWarning;
    m_status->setText(view.statusText);
    m_progress->setVisible(view.showProgress);
    // Hides a label that has no text, so the column's layout leaves no gap for it.
    const auto show = [](QLabel* label, const QString& text) {
        label->setText(text);
        label->setVisible(!text.isEmpty());
    };
    show(m_invitation, view.invitation);
    show(m_ownership, view.ownership);
    show(m_groupNote, view.groupNote);
    m_publish->setVisible(view.showPublish);
    m_publish->setText(view.publishLabel);
    m_publish->setEnabled(view.publishEnabled);
    m_publishIcon = view.publishIcon;
    m_live->setVisible(view.showLive);
    if (view.showLive) {
        m_liveText->setText(view.liveText);
        // The label and the QR code are filled from one value, so the printed address and the
        // scanned one agree.
        const QString address = link();
        m_link->setText(address);
        m_qr->setText(address);
        m_printNote->setText(view.printNote);
        m_hide->setEnabled(view.hideEnabled);
    }
    // Runs last because it reads the published, warning and icon fields set above.
    restyle();
}

void PublicPagePanel::restyle()
{
    // While this is set, changeEvent() ignores theme changes, so one triggered by the setters
    // below cannot start restyle() again.
    m_restyling = true;
    const theme::WorkspaceTheme& look = theme::themeOf();
    m_icon->setPixmap(kit::iconPixmap(m_published ? QStringLiteral("public") : QStringLiteral("lock"),
                                      m_published ? look.colors.primary : look.colors.mutedForeground,
                                      24));
    // The icon is drawn in the button's own foreground colour for the current theme, so it has to
    // be made again whenever the theme or the icon name changes.
    m_publish->setIcon(kit::kitIcon(m_publishIcon, look.button(theme::buttonKindOf(m_publish), {}).foreground, 18));
    m_status->setFont(look.font(theme::TextRole::bodyMedium));
    kit::setTextColor(m_status, m_warning ? (look.isDark() ? WarningDark : WarningLight) : look.colors.mutedForeground);
    m_restyling = false;
}

void PublicPagePanel::relayout()
{
    // The link column needs about 240 px of body text beside the 152 px tile, or it goes below.
    const qreal scale = std::max<qreal>(1, theme::textScale());
    // The 16 is the row's spacing and the 40 is the card's left and right padding of 20 each. At
    // scale 1 the limit is 152 + 16 + 240 + 40 = 448, so a width of 447 stacks and 448 does not;
    // at scale 1.5 the limit is 568. Scales below 1 count as 1, so small text does not lower it.
    const bool stacked = width() < 152 + 16 + 240 * scale + 40;
    m_liveRow->setDirection(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
}

void PublicPagePanel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (theme::isThemeChange(event) && !m_restyling) {
        restyle();
        // The link column's room follows the text size.
        relayout();
    }
}

void PublicPagePanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Brings the panel up to date with workspace changes that were skipped while it was hidden.
    refresh();
}

void PublicPagePanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

// The checks run from cheap to visible: a busy or missing controller returns silently, and a
// signed-out user gets a message and the account page before any dialog opens. Hiding starts at
// once, while publishing waits for confirmation.
void PublicPagePanel::toggle(bool publish)
{
    if (m_busy || !m_publications) {
        return;
    }
    if (!m_workspace.session().isSignedIn()) {
        if (m_actions.showMessage) {
            m_actions.showMessage(QStringLiteral("Sign in to change the public page."));
        }
        if (m_actions.openAccountPage) {
            m_actions.openAccountPage();
        }
        return;
    }
    // The group is fixed at the moment of the click. The same list gives the size named in the
    // dialog and is later published, even if the workspace changes while the dialog is open.
    QList<core::Tournament> members = group();
    if (members.isEmpty()) {
        return;
    }
    if (!publish) {
        run(false, std::move(members));
        return;
    }
    QPointer<PublicPagePanel> guard(this);
    m_actions.confirmPublish(this, int(members.size()))
        .then(this, [this, guard, members](bool confirmed) {
            // A panel closed while the dialog was open publishes nothing.
            if (confirmed && guard && isVisible()) {
                run(true, members);
            }
        });
}

void PublicPagePanel::run(bool publish, QList<core::Tournament> members)
{
    // Checked again although toggle() has done so: m_busy is not set while the confirmation is
    // open, so another run could have started before the answer arrived.
    if (m_busy) {
        return;
    }
    // Set before refresh() so that the view is computed with the busy state before the work
    // begins.
    m_busy = true;
    refresh();
    // Copied to a local so that the work function captures the controller and the group but not
    // the panel.
    PublicationController* publications = m_publications;
    auto showMessage = m_actions.showMessage;
    shell::account::runForUserError(
        this,
        [publications, publish, members] {
            return publish ? publications->publishTournamentGroup(members)
                           : publications->unpublishTournamentGroup(members);
        },
        [this, publish, showMessage](const std::optional<QString>& error) {
            // Cleared for success and failure alike, and before refresh(), which would otherwise
            // compute the view as still busy. An empty error means success.
            m_busy = false;
            refresh();
            if (!showMessage) {
                return;
            }
            if (error) {
                showMessage(*error);
            } else {
                showMessage(publish ? QStringLiteral("The tournament is public. Changes appear on its page automatically.")
                                    : QStringLiteral("The tournament is private again."));
            }
        });
}

void PublicPagePanel::copyLink()
{
    // A missing copyText callback counts as a failed copy, so the user is told that the link could
    // not be copied.
    const bool copied = m_actions.copyText && m_actions.copyText(link());
    if (m_actions.showMessage) {
        m_actions.showMessage(copied ? QStringLiteral("Link copied.") : QStringLiteral("The link could not be copied."));
    }
}

void PublicPagePanel::openPage()
{
    // A missing openUrl callback is treated like a failed one. Unlike copying, success shows no
    // message.
    const bool opened = m_actions.openUrl && m_actions.openUrl(QUrl(link()));
    if (!opened && m_actions.showMessage) {
        m_actions.showMessage(QStringLiteral("The public page could not be opened."));
    }
}

} // namespace bv::publishing
