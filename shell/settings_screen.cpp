/*
 * Builds the settings page once and then keeps it in step with the controller and the display
 * settings. The constructor makes four cards with empty labels; refresh() fills them, and
 * arrange() places them in one or two columns and works out the room for the theme tiles. The
 * conflict list and the tiles are rebuilt, but only when a remembered description of what they
 * show differs from the new one. User actions go to the controller, the display settings or the
 * callbacks in Actions, and errors of the sync card's actions pass through m_cardError so that a
 * refresh can show them again.
 */
#include "shell/settings_screen.h"

#include "core/version.h"
#include "shell/account/form_widgets.h"
#include "shell/kit/choices.h"
#include "shell/kit/icons.h"
#include "shell/kit/kit_layout.h"
#include "shell/kit/kit_paint.h"
#include "shell/kit/notes.h"
#include "shell/kit/page.h"
#include "shell/kit/settings_controls.h"
#include "shell/refresh_when_shown.h"
#include "shell/settings_sync_card.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"
#include "core/errors.h"
#include "store/account_session.h"
#include "store/conflict_resolution.h"
#include "store/service_client.h"
#include "store/workspace_controller.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>

namespace bv::shell {
namespace {

using account::bodyText;
using account::mutedText;

// The widest the cards may grow together, in pixels. arrange() shares the width beyond it equally
// between the two side margins.
constexpr qreal SectionMaxWidth = 1120;

QFrame* divider(QWidget* parent = nullptr)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(1);
    line->setForegroundRole(QPalette::Mid);
    return line;
}

// The status box of the sync card: a box in the muted fill, rounded by R.
class StatusBox final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Read at each paint and not stored, so a theme change needs nothing more than a repaint.
        const theme::WorkspaceTheme& look = theme::themeOf();
        painter.setPen(QPen(look.colors.border, 1));
        painter.setBrush(look.colors.muted);
        // A pen 1 wide is centred on its path, so the path is drawn in by half a pixel. In a box
        // 100 wide it runs from 0.5 to 99.5 and the stroke covers 0 to 100; on the bare rectangle
        // the outer half of the border would be cut off.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), look.r(), look.r());
    }
};

// The text sizes offered: the factor as the setting stores it, and its label.
const kit::ChoiceOptions& textSizeOptions()
{
    static const kit::ChoiceOptions options = {
        {QStringLiteral("1"), QStringLiteral("100%")},
        {QStringLiteral("1.15"), QStringLiteral("115%")},
        {QStringLiteral("1.3"), QStringLiteral("130%")},
        {QStringLiteral("1.5"), QStringLiteral("150%")},
    };
    return options;
}

// The offered size nearest to the stored factor.
QString textSizeValue(qreal scale)
{
    QString nearest = textSizeOptions().first().first;
    qreal distance = 10;
    for (const auto& [value, label] : textSizeOptions()) {
        const qreal gap = std::abs(value.toDouble() - scale);
        // A stored factor of 1.2 gives gaps of 0.2, 0.05, 0.1 and 0.3, so "1.15" is chosen. On an
        // equal gap the earlier, smaller size stays. A factor 10 or more away from each offered
        // size never passes this test and shows as 100%.
        if (gap < distance) {
            distance = gap;
            nearest = value;
        }
    }
    return nearest;
}

} // namespace

SettingsScreen::SettingsScreen(store::WorkspaceController& controller, Actions actions, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("settingsScreen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("settingsScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // With no sideways scrolling the page must fit the width it is given, which is why arrange()
    // derives margins and columns from the screen's width.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);

    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("settingsPanel"));
    auto* column = new QVBoxLayout(page);
    column->setSpacing(16);
    auto* header = new kit::PageHeader({QStringLiteral("Settings"), QString(), nullptr, nullptr, nullptr, {}});
    header->setObjectName(QStringLiteral("settingsHeader"));
    column->addWidget(header);

    // The cards are made without a parent or a place. arrange() adds them to a column, which also
    // gives them their parent, and it first runs on the resize event that Qt delivers before the
    // screen is shown.
    m_syncCard = buildSyncCard();
    m_appearanceCard = buildAppearanceCard();
    m_displayCard = buildDisplayCard();
    m_helpCard = buildHelpCard();
    m_columns = new QGridLayout;
    m_columns->setContentsMargins(0, 0, 0, 0);
    m_columns->setHorizontalSpacing(20);
    // Two holders stay in the grid for good, and arrange() moves the cards between them. Their
    // layouts must remain QVBoxLayouts, since arrange() casts them to that type.
    for (QWidget** holder : {&m_left, &m_right}) {
        *holder = new QWidget(page);
        auto* cards = new QVBoxLayout(*holder);
        cards->setContentsMargins(0, 0, 0, 0);
        cards->setSpacing(16);
    }
    m_columns->addWidget(m_left, 0, 0);
    m_columns->addWidget(m_right, 0, 1);
    column->addLayout(m_columns);

    column->addSpacing(8);
    column->addWidget(divider(page));
    auto* footer = new QHBoxLayout;
    auto* version = mutedText(QString::fromUtf16(u"Brevanto %1 · Preview").arg(QLatin1String(core::ProductVersion)), page, true);
    version->setObjectName(QStringLiteral("settingsVersion"));
    auto* acceptance = mutedText(QStringLiteral("FIDE acceptance pending."), page, true);
    acceptance->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    footer->addWidget(version, 1);
    footer->addWidget(acceptance, 1);
    column->addLayout(footer);
    column->addStretch(1);
    scroll->setWidget(page);

    // Built but not on show, it catches up when it is shown.
    auto* refreshGate = new shell::RefreshWhenShown(this, [this] { refresh(); });
    connect(&m_controller, &store::WorkspaceController::changed, refreshGate, &shell::RefreshWhenShown::request);
    // The text scale takes part in both the column choice and the stacking of the tiles, so a
    // changed display setting needs a new arrangement as well as new control values. This
    // connection does not pass through the refresh gate.
    connect(&theme::DisplaySettings::instance(), &theme::DisplaySettings::changed, this, [this] {
        refreshDisplay();
        arrange();
    });
    // Fills the labels, the sync button and the tiles that the builders left empty.
    refresh();
}

// Makes the controls for both the signed-in and the signed-out state. refreshSyncCard() shows the
// ones that apply and supplies their texts, so nothing here looks at the session.
QWidget* SettingsScreen::buildSyncCard()
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    m_signedInBlock = new QWidget(content);
    auto* signedIn = new QVBoxLayout(m_signedInBlock);
    signedIn->setContentsMargins(0, 0, 0, 0);
    signedIn->setSpacing(2);
    signedIn->addWidget(account::headingText(QStringLiteral("Signed in"), m_signedInBlock));
    m_userName = mutedText(QString(), m_signedInBlock);
    m_userName->setObjectName(QStringLiteral("settingsUserName"));
    signedIn->addWidget(m_userName);
    layout->addWidget(m_signedInBlock);

    auto* box = new StatusBox(content);
    box->setObjectName(QStringLiteral("syncStatusBox"));
    auto* boxRow = new QHBoxLayout(box);
    boxRow->setContentsMargins(14, 12, 14, 12);
    boxRow->setSpacing(12);
    m_statusIcon = new QLabel(box);
    m_statusIcon->setObjectName(QStringLiteral("syncStatusIcon"));
    m_statusIcon->setFixedSize(24, 24);
    // In the foreground colour of every later theme too.
    theme::followTheme(m_statusIcon, [icon = m_statusIcon] {
        // refreshSyncCard() leaves the icon's name in this property, which lets a theme change
        // redraw the current icon without working out the sync state again. Until the first
        // refresh the name is empty and no pixmap is set.
        const QString name = icon->property("icon").toString();
        if (!name.isEmpty()) {
            icon->setPixmap(kit::iconPixmap(name, theme::themeOf().colors.foreground, 22));
        }
    });
    boxRow->addWidget(m_statusIcon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_statusTitle = account::headingText(QString(), box);
    m_statusTitle->setObjectName(QStringLiteral("syncStatusTitle"));
    m_statusDetail = mutedText(QString(), box);
    m_statusDetail->setObjectName(QStringLiteral("syncStatusDetail"));
    m_pending = mutedText(QString(), box, true);
    m_pending->setObjectName(QStringLiteral("syncPending"));
    texts->addWidget(m_statusTitle);
    texts->addWidget(m_statusDetail);
    texts->addWidget(m_pending);
    boxRow->addLayout(texts, 1);
    layout->addWidget(box);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    m_syncButton = account::primaryButton(QString(), QStringLiteral("settingsSyncNow"), content);
    account::setButtonIcon(m_syncButton, QStringLiteral("sync"));
    m_manageProfile = account::textButton(QStringLiteral("Manage profile"), QStringLiteral("settingsManageProfile"), content);
    m_signIn = account::primaryButton(QStringLiteral("Sign in"), QStringLiteral("settingsSignIn"), content);
    buttons->addWidget(m_syncButton);
    buttons->addWidget(m_manageProfile);
    buttons->addWidget(m_signIn);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(m_syncButton, &QPushButton::clicked, this, [this] {
        // The continuation drops the summary string to give the QFuture<void> that
        // runSyncCardAction() takes. An exception from the synchronization skips it and travels on
        // in the returned future.
        runSyncCardAction([this] {
            // The card shows the new state; the summary sentence is not needed here.
            return m_controller.synchronize().then([](const QString&) {});
        });
    });
    connect(m_manageProfile, &QPushButton::clicked, this, [this] {
        // The actions are std::function members that may be empty, and calling an empty one would
        // throw. A button without its action does nothing.
        if (m_actions.openAccount) {
            m_actions.openAccount();
        }
    });
    connect(m_signIn, &QPushButton::clicked, this, [this] {
        if (m_actions.openAccount) {
            m_actions.openAccount();
        }
    });

    m_error = new kit::ErrorNote(QString(), content);
    m_error->setObjectName(QStringLiteral("settingsSyncError"));
    layout->addWidget(m_error);
    // Holds one block for each conflict. refreshSyncCard() owns its contents and empties it before
    // refilling it, so a widget added here by other code would be removed too.
    m_conflicts = new QVBoxLayout;
    m_conflicts->setContentsMargins(0, 0, 0, 0);
    m_conflicts->setSpacing(10);
    layout->addLayout(m_conflicts);

    auto* card = new kit::IconTitledCard(QStringLiteral("Account & sync"), QStringLiteral("person"), content);
    card->setObjectName(QStringLiteral("settingsAccountSync"));
    return card;
}

QWidget* SettingsScreen::buildAppearanceCard()
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(mutedText(QStringLiteral("Choose your workspace theme."), content));
    m_tiles = new QWidget(content);
    m_tiles->setObjectName(QStringLiteral("themeModeTiles"));
    // A placeholder that refreshThemeTiles() deletes when it first puts its own row or column of
    // tiles here.
    new QVBoxLayout(m_tiles);
    m_tiles->layout()->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tiles);
    layout->addWidget(mutedText(QString::fromUtf16(u"System follows your device’s appearance."), content, true));
    auto* customize =
        account::outlineButton(QStringLiteral("Customize workspace"), QStringLiteral("customize-workspace"), content);
    account::setButtonIcon(customize, QStringLiteral("palette"));
    connect(customize, &QPushButton::clicked, this, [this] {
        if (m_actions.openAppearance) {
            m_actions.openAppearance();
        }
    });
    layout->addWidget(customize, 0, Qt::AlignLeft);
    auto* card = new kit::IconTitledCard(QStringLiteral("Appearance"), QStringLiteral("contrast"), content);
    card->setObjectName(QStringLiteral("settingsAppearance"));
    return card;
}

QWidget* SettingsScreen::buildDisplayCard()
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(mutedText(QStringLiteral("Text size"), content));
    m_textSize = new kit::SegmentedChoiceList(
        textSizeOptions(), textSizeValue(theme::DisplaySettings::instance().storedTextScale()), [this](const QString& value) {
            // If the setting throws a core::Error, the message appears under the controls and
            // refreshDisplay() moves the choice back to the stored size, so the control does not
            // go on showing a size that was not taken. A later success hides the message again.
            try {
                theme::DisplaySettings::instance().setTextScale(value.toDouble());
                m_displayError->hide();
            } catch (const core::Error& error) {
                m_displayError->setText(error.message());
                m_displayError->show();
                refreshDisplay();
            }
        },
        content);
    m_textSize->setObjectName(QStringLiteral("settingsTextSize"));
    layout->addWidget(m_textSize);
    m_reduceMotion = new QCheckBox(QStringLiteral("Reduce motion"), content);
    m_reduceMotion->setObjectName(QStringLiteral("settingsReduceMotion"));
    connect(m_reduceMotion, &QCheckBox::toggled, this, [this](bool reduce) {
        try {
            theme::DisplaySettings::instance().setReduceMotion(reduce);
            m_displayError->hide();
        } catch (const core::Error& error) {
            m_displayError->setText(error.message());
            m_displayError->show();
            // Puts the tick back to the stored value. refreshDisplay() blocks the box's signals
            // while it does so; otherwise the correction would call this handler again and try
            // another write.
            refreshDisplay();
        }
    });
    layout->addWidget(m_reduceMotion);
    layout->addWidget(mutedText(
        QStringLiteral("Turns off animations. Motion also stays off when your desktop asks for it."), content, true));
    m_displayError = new kit::ErrorNote(QString(), content);
    m_displayError->hide();
    layout->addWidget(m_displayError);
    auto* card = new kit::IconTitledCard(QStringLiteral("Display"), QStringLiteral("format_size"), content);
    card->setObjectName(QStringLiteral("settingsDisplay"));
    return card;
}

QWidget* SettingsScreen::buildHelpCard()
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // Turns a pointer to an Actions member into a click handler. The member is looked up when the
    // row is clicked, not when it is built, and an empty action is passed over. The inner lambda
    // copies the member pointer because it outlives this function.
    auto run = [this](std::function<void()> Actions::*member) {
        return [this, member] {
            if (m_actions.*member) {
                (m_actions.*member)();
            }
        };
    };
    struct Row
    {
        // Becomes the row's object name through fromLatin1(), so it must stay Latin-1. The visible
        // texts are UTF-16 because some contain characters such as the middle dot.
        const char* key;
        const char16_t* icon;
        const char16_t* title;
        const char16_t* subtitle;
        std::function<void()> Actions::*action;
    };
    const Row rows[] = {
        {"settingsVideoTutorials", u"play_circle", u"Video tutorials",
         u"English videos · Opens in browser · Internet required", &Actions::openVideoTutorials},
        {"settingsManual", u"menu_book", u"Help · User manual", u"Available offline", &Actions::openManual},
        {"settingsFeedback", u"feedback", u"Feedback & bugs", u"Share an idea or report a problem", &Actions::openFeedback},
        {"settingsLicenses", u"description", u"Open-source licenses", u"", &Actions::openLicenses},
    };
    bool first = true;
    for (const Row& row : rows) {
        // A line goes before each row but the first, so four rows get three lines and none at the
        // top or bottom of the card.
        if (!first) {
            layout->addWidget(divider(content));
        }
        first = false;
        auto* link = new kit::SettingsLinkRow(QString::fromUtf16(row.icon),
                                              QString::fromUtf16(row.title),
                                              QString::fromUtf16(row.subtitle),
                                              run(row.action),
                                              content);
        link->setObjectName(QString::fromLatin1(row.key));
        layout->addWidget(link);
    }
    auto* card = new kit::IconTitledCard(QStringLiteral("Help & support"), QStringLiteral("help"), content);
    card->setObjectName(QStringLiteral("settingsHelp"));
    return card;
}

void SettingsScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange();
}

// Fits the page to the current width: side margins, number of columns, and the room for the theme
// tiles. It runs on each resize, so the costly part, moving the cards, is kept for a change in the
// number of columns.
void SettingsScreen::arrange()
{
    const qreal available = std::max(0, width());
    const qreal content =
        std::min(SectionMaxWidth, available - 2 * kit::contentSidePadding(available, SectionMaxWidth));
    // Worked out from the final content width, so that the cap also centres the page. At a width
    // of 1400, as long as the padding asks for no more than 140 a side, the content is 1120 and
    // each margin is 140.
    const qreal side = (available - content) / 2;
    // The page is found by its object name, so a new name in the constructor must be repeated
    // here; otherwise the margins silently stop following the width.
    if (auto* page = findChild<QWidget*>(QStringLiteral("settingsPanel"))) {
        page->layout()->setContentsMargins(qRound(side), 12, qRound(side), 32);
    }
    const bool two = settingsTwoColumns(content, theme::textScale());
    // The tiles' room: the card's column less its padding (24 from a 600 px window, else 16).
    const qreal padding = window() && window()->width() >= 600 ? 24 : 16;
    // The right column has 5 of 11 parts, less 10 for half of the 20 between the columns. With a
    // content width of 1120 and a padding of 24 that leaves about 451 for the tiles in two
    // columns, and 1072 in one. refreshThemeTiles() reads this value, so it must be set before the
    // call at the end.
    m_tilesWidth = (two ? content * 5 / 11 - 10 : content) - 2 * padding;
    if (m_arranged != (two ? 2 : 1)) {
        m_arranged = two ? 2 : 1;
        auto* left = static_cast<QVBoxLayout*>(m_left->layout());
        auto* right = static_cast<QVBoxLayout*>(m_right->layout());
        // A card may sit in either column after the last arrangement, so it is taken out of both;
        // removing a widget that a layout does not hold has no effect.
        for (QWidget* card : {m_syncCard, m_appearanceCard, m_displayCard, m_helpCard}) {
            left->removeWidget(card);
            right->removeWidget(card);
        }
        // With the cards gone only the stretch from the last arrangement is left. takeAt() hands
        // over ownership, so the item is deleted here; left in place, stretches would pile up with
        // each switch and end up above the cards.
        while (QLayoutItem* spacer = left->takeAt(0)) {
            delete spacer;
        }
        while (QLayoutItem* spacer = right->takeAt(0)) {
            delete spacer;
        }
        if (two) {
            // The account card and the display settings on the left, appearance and help on the
            // right, in 6 and 5 parts of 11.
            left->addWidget(m_syncCard);
            left->addWidget(m_displayCard);
            right->addWidget(m_appearanceCard);
            right->addWidget(m_helpCard);
        } else {
            // The order differs from the two-column one: here appearance comes between the account
            // and display cards, while side by side the display card stands directly under the
            // account card.
            for (QWidget* card : {m_syncCard, m_appearanceCard, m_displayCard, m_helpCard}) {
                left->addWidget(card);
            }
        }
        // Takes the spare height, so the cards of the shorter column keep to the top and are not
        // stretched.
        left->addStretch(1);
        right->addStretch(1);
        // In one column the empty right holder is hidden and its stretch set to 0, which gives the
        // left column the full width.
        m_right->setVisible(two);
        m_columns->setColumnStretch(0, two ? 6 : 1);
        m_columns->setColumnStretch(1, two ? 5 : 0);
    }
    // Needed even when the cards stay put, because the tiles may have to change between side by
    // side and stacked at any width.
    refreshThemeTiles();
}

void SettingsScreen::refresh()
{
    refreshSyncCard();
    refreshThemeTiles();
    refreshDisplay();
}

// Brings the card up to date in two parts: the status, buttons and error are set on each call,
// while the conflict blocks are rebuilt only when their keys or titles have changed.
void SettingsScreen::refreshSyncCard()
{
    const SyncStatusInput input = SyncStatusInput::read(m_controller);
    const AccountSyncCard card = accountSyncCard(input);
    const theme::WorkspaceTheme& look = theme::themeOf();
    m_signedInBlock->setVisible(input.signedIn);
    m_userName->setText(m_controller.session().userName());
    m_statusIcon->setProperty("icon", card.icon);
    m_statusIcon->setPixmap(kit::iconPixmap(card.icon, look.colors.foreground, 22));
    m_statusTitle->setText(card.title);
    m_statusDetail->setText(card.detail);
    m_statusDetail->setVisible(!card.detail.isEmpty());
    m_pending->setText(card.pendingText);
    m_pending->setVisible(!card.pendingText.isEmpty());
    m_syncButton->setVisible(input.signedIn);
    m_syncButton->setText(card.syncButton);
    m_syncButton->setEnabled(card.syncEnabled);
    m_manageProfile->setVisible(input.signedIn);
    m_signIn->setVisible(!input.signedIn);
    // While the session keeps a synchronization error, "Sync paused" already tells it.
    const bool showError = m_cardError.has_value() && !input.lastError;
    m_error->setVisible(showError);
    // The text is set even while the note is hidden, so an old message cannot come back with a
    // later error.
    m_error->setText(m_cardError.value_or(QString()));

    const QStringList keys = m_controller.conflicts();
    QStringList shown;
    for (const QString& key : keys) {
        // The title is part of the entry, so a renamed conflict is rebuilt although its key is the
        // same. The order counts too, because the lists are compared entry by entry.
        shown.append(key + u'\n' + conflictTitle(key, m_controller));
    }
    // Leaves the existing blocks and their buttons alone when nothing about them changed. Code
    // that must run on each refresh belongs above this return.
    if (shown == m_shownConflicts) {
        return;
    }
    m_shownConflicts = shown;
    while (QLayoutItem* item = m_conflicts->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // A click on one of these buttons reaches this method through runSyncCardAction(), so
            // deleting the block at once could destroy the button while it is still sending its
            // signal. It is hidden now and deleted once control is back in the event loop.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    for (const QString& key : keys) {
        auto* block = new QWidget;
        block->setObjectName(QStringLiteral("conflict-") + key);
        auto* column = new QVBoxLayout(block);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        column->addWidget(divider(block));
        auto* title = bodyText(QStringLiteral("Conflict ") + conflictTitle(key, m_controller), block);
        title->setObjectName(QStringLiteral("conflictTitle"));
        column->addWidget(title);
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        // The flags stand for three choices: (true, false) keeps both versions, (false, true)
        // keeps the local one and (false, false) takes the server's. keepLocal is not read when
        // keepBoth is set. The key is copied because the buttons outlive this loop.
        auto resolve = [this, key](bool keepBoth, bool keepLocal) {
            runSyncCardAction([this, key, keepBoth, keepLocal] {
                store::ServiceStorage& storage = m_controller.session().storage();
                QFuture<void> resolved = keepBoth ? store::runTournamentConflictResolution(storage, key)
                                                  : store::runRecordConflictResolution(storage, key, keepLocal);
                // After the resolution the state is loaded again so that the list can drop the
                // conflict. The QPointer covers a controller destroyed in the meantime. The
                // continuation itself returns a future, and unwrap() flattens the two, so the
                // action ends only when the reload has ended and a failed reload is reported like
                // a failed resolution.
                QPointer<store::WorkspaceController> controller(&m_controller);
                return resolved.then(this, [controller] {
                    return controller ? controller->loadState() : QtFuture::makeReadyFuture();
                }).unwrap();
            });
        };
        // A record conflict asks for one side or the other. Other keys go to the tournament
        // resolution, which is offered only as keeping both.
        if (isRecordConflict(key)) {
            auto* local = account::outlineButton(QStringLiteral("Keep local version"),
                                                 QStringLiteral("conflict-keep-local"), block);
            auto* server = account::outlineButton(QStringLiteral("Use server version"),
                                                  QStringLiteral("conflict-use-server"), block);
            connect(local, &QPushButton::clicked, this, [resolve] { resolve(false, true); });
            connect(server, &QPushButton::clicked, this, [resolve] { resolve(false, false); });
            row->addWidget(local);
            row->addWidget(server);
        } else {
            auto* both = account::outlineButton(QStringLiteral("Keep both versions"),
                                                QStringLiteral("conflict-keep-both"), block);
            connect(both, &QPushButton::clicked, this, [resolve] { resolve(true, false); });
            row->addWidget(both);
        }
        row->addStretch(1);
        column->addLayout(row);
        m_conflicts->addWidget(block);
    }
}

void SettingsScreen::refreshThemeTiles()
{
    const bool stacked = themeTilesStacked(m_tilesWidth, theme::textScale());
    const theme::WorkspaceAppearance appearance = theme::WorkspaceAppearance::fromJson(m_controller.appearance());
    // Joins what the tiles are built from: the mode, the appearance as JSON, and 1 or 0 for
    // stacked. Anything new that a tile depends on must be added here, or the tiles will keep
    // showing the old value.
    const QString state = store::themeModeName(m_controller.themeMode()) + u'|'
        + QString::fromStdString(appearance.toJson().dump()) + u'|' + (stacked ? u'1' : u'0');
    // arrange() comes through here on each resize, so without this test dragging the window's edge
    // would rebuild the tiles at every step.
    if (state == m_tilesState) {
        return;
    }
    m_tilesState = state;
    // The tiles are rebuilt, not changed: a tile shows the appearance and the choice it was made for.
    if (QLayout* old = m_tiles->layout()) {
        while (QLayoutItem* item = old->takeAt(0)) {
            if (QWidget* widget = item->widget()) {
                // Deletion waits for the event loop, so a tile whose own click led here still
                // exists when its handler returns.
                widget->hide();
                widget->deleteLater();
            }
            delete item;
        }
        // A widget accepts a new layout only when it has none, so the old one must be gone before
        // the next line creates its successor.
        delete old;
    }
    // The cast gives both branches a common type; pointers to the two box layouts do not convert
    // to each other.
    QBoxLayout* row = stacked ? static_cast<QBoxLayout*>(new QVBoxLayout(m_tiles)) : new QHBoxLayout(m_tiles);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    for (store::ThemeMode mode : {store::ThemeMode::system, store::ThemeMode::light, store::ThemeMode::dark}) {
        // The click only asks the controller for the new mode and does not mark the tile itself.
        // The mark moves when a later refresh finds the new mode and rebuilds the tiles. A failed
        // write is left to reportErrors, if that is set.
        auto* tile = new kit::ThemeModeTile(mode, appearance, m_controller.themeMode() == mode, [this, mode] {
            QFuture<void> written = m_controller.setThemeMode(mode);
            if (m_actions.reportErrors) {
                m_actions.reportErrors(written);
            }
        });
        row->addWidget(tile, 1);
    }
}

void SettingsScreen::refreshDisplay()
{
    const theme::DisplaySettings& display = theme::DisplaySettings::instance();
    m_textSize->setValue(textSizeValue(display.storedTextScale()));
    // setChecked() emits toggled when the value changes, and that handler would write the setting
    // straight back. The block lasts to the end of the method.
    const QSignalBlocker block(m_reduceMotion);
    // Shows the stored choice, so the box does not tick itself when it is the desktop that asks
    // for less motion.
    m_reduceMotion->setChecked(display.storedReduceMotion());
}

// Runs an action of the sync card and shows its error there. The old error is cleared and the card
// refreshed first, so no earlier message stands beside the running action. The result is kept in
// m_cardError and not only in the note, because each refresh writes the note anew; a result
// without a value leaves the note hidden.
void SettingsScreen::runSyncCardAction(std::function<QFuture<void>()> action)
{
    m_cardError.reset();
    refreshSyncCard();
    account::runForUserError(this, action, [this](const std::optional<QString>& error) {
        m_cardError = error;
        refreshSyncCard();
    });
}

} // namespace bv::shell
