/*
 * Shows the rounds of the selected tournament and turns input into stored changes. Each refresh
 * copies the stored tournament into m_shown, derives m_view from that copy and from m_state, and
 * fills one of two forms. Input either changes m_state and refreshes, or starts an asynchronous
 * action whose result comes back through the controller's signals or a continuation. Round actions
 * and results are handed the copy on show, so they can be compared with what is stored. Indexes in
 * m_view fit only the m_shown they were derived from. Handlers called by a widget that a refresh
 * may change queue the refresh.
 */
#include "screens/rounds/rounds_section.h"

#include "pairing/pair_and_store.h"
#include "rounds/result_entry.h"
#include "rounds/round_lifecycle.h"
#include "screens/common/choice_chip.h"
#include "screens/reports/report_toolbar.h"
#include "screens/rounds/board_correction_page.h"
#include "screens/rounds/board_list_view.h"
#include "screens/rounds/round_chooser.h"
#include "shell/kit/entrance_motion.h"
#include "shell/kit/flow_layout.h"
#include "shell/kit/kit_layout.h"
#include "shell/kit/notes.h"
#include "shell/kit/page.h"
#include "shell/kit/pairing_row_layout.h"
#include "shell/kit/themed_look.h"
#include "shell/refresh_when_shown.h"
#include "shell/shell_host.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"
#include "shell/workspace_layout.h"
#include "store/workspace_controller.h"

#include <QApplication>
#include <QEvent>
#include <QFutureWatcher>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace bv::screens {
namespace {

// The widest the content is meant to get, in pixels; placeContent() turns the rest of a wider
// section into side margins.
constexpr qreal MaxContentWidth = 1440;

// The rounded card around the board list.
class ListCard final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        const theme::WorkspaceTheme& t = theme::themeOf();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(t.colors.border, 1));
        p.setBrush(t.colors.card);
        // A 1 px line is centred on its path, so on whole coordinates half of it would fall
        // outside the widget and the rest would blur. Half a pixel inwards, a card 100 px wide is
        // outlined from 0.5 to 99.5 and the line fills whole pixels.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), t.l(), t.l());
    }
};

// Makes a button whose key is its object name, by which it can be found later, and whose kind is a
// dynamic property. With a null parent the caller has to give the button a place, as nothing else
// owns it yet.
QPushButton*
actionButton(const QString& key, const QString& label, const QString& kind, const QString& icon, QWidget* parent)
{
    auto* button = new QPushButton(label, parent);
    button->setObjectName(key);
    button->setProperty("buttonKind", kind);
    button->setCursor(Qt::PointingHandCursor);
    if (!icon.isEmpty()) {
        // The ink is a member of the theme's colours and not a fixed colour, so it can be looked
        // up again when the theme changes. A primary button needs the ink that goes with its own
        // ground.
        const kit::ColorToken ink = kind == u"primary" ? &theme::WorkspaceColors::primaryForeground
                                                       : &theme::WorkspaceColors::foreground;
        kit::setThemedIcon(button, icon, ink, 18);
        button->setIconSize(QSize(18, 18));
    }
    return button;
}

} // namespace

// Builds both forms once; after that, refreshes only fill them and switch between them. The order
// counts: the widgets come first, then the connections, and the first refresh last.
RoundsSection::RoundsSection(shell::ShellHost& shell, Reports reports, QWidget* parent)
    : QWidget(parent)
    , m_shell(shell)
    , m_controller(shell.controller())
    , m_reports(std::move(reports))
    , m_entrance(new kit::EntranceMotionScope(this))
{
    setObjectName(QStringLiteral("pairings-section"));
    m_entrance->attachTo(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_column = new QWidget(this);
    outer->addWidget(m_column);
    auto* column = new QVBoxLayout(m_column);
    column->setSpacing(0);
    m_forms = new QStackedWidget(m_column);
    column->addWidget(m_forms, 1);

    // Without rounds: the header and an empty state.
    m_emptyForm = new QWidget(m_forms);
    m_emptyForm->setObjectName(QStringLiteral("pairings-empty"));
    auto* emptyColumn = new QVBoxLayout(m_emptyForm);
    emptyColumn->setContentsMargins(0, 12, 0, 0);
    kit::PageHeader::Options emptyHeader;
    emptyHeader.title = QStringLiteral("Rounds");
    emptyHeader.subtitle = QStringLiteral("Pairings and game results");
    auto* header = new kit::PageHeader(emptyHeader, m_emptyForm);
    header->setObjectName(QStringLiteral("pairings-header"));
    emptyColumn->addWidget(header);
    // Holds nothing but the empty state, so buildEmptyForm() can clear this layout without
    // touching the header above.
    m_emptyHolder = new QWidget(m_emptyForm);
    new QVBoxLayout(m_emptyHolder);
    m_emptyHolder->layout()->setContentsMargins(0, 24, 0, 0);
    emptyColumn->addWidget(m_emptyHolder);
    emptyColumn->addStretch(1);
    m_forms->addWidget(m_emptyForm);

    // With rounds: header, chooser with its actions, the discard confirmation and the board list.
    m_roundsForm = new QWidget(m_forms);
    m_roundsForm->setObjectName(QStringLiteral("pairings-rounds"));
    auto* roundsColumn = new QVBoxLayout(m_roundsForm);
    roundsColumn->setContentsMargins(0, 12, 0, 16);
    roundsColumn->setSpacing(12);
    // The report toolbar of the round shown: "Save PDF" and "Print", always enabled.
    reports::ReportToolbar::Options toolbar;
    toolbar.title = QStringLiteral("Rounds");
    // Wraps a report so that it gets the tournament and round on show when it is triggered, not
    // those of the time the toolbar was built. A report that was not given stays an empty action,
    // and with no tournament on show the wrapper returns a future that has already finished.
    const auto report = [this](const PairingsReport& action) -> reports::ReportToolbar::Action {
        if (!action) {
            return {};
        }
        return [this, action] {
            return m_shown ? action(*m_shown, m_view.shownNumber) : QtFuture::makeReadyFuture();
        };
    };
    toolbar.save = report(m_reports.save);
    toolbar.print = report(m_reports.print);
    toolbar.showMessage = [this](const QString& text) {
        m_shell.showMessage(text);
    };
    m_toolbar = new reports::ReportToolbar(std::move(toolbar), m_roundsForm);
    m_toolbar->setObjectName(QStringLiteral("pairings-header"));
    m_toolbar->header()->subtitleLabel()->setObjectName(QStringLiteral("roundsSubtitle"));
    roundsColumn->addWidget(m_toolbar);

    // Has to exist before buildChooserActions(), which makes it the parent of the actions.
    m_chooser = new RoundChooser({}, m_roundsForm);
    m_chooserActions = buildChooserActions();
    roundsColumn->addWidget(m_chooser);

    m_confirmation = new QWidget(m_roundsForm);
    m_confirmation->setObjectName(QStringLiteral("discardConfirmation"));
    auto* confirmationRow = new kit::FlowLayout(m_confirmation, 8, 8);
    m_confirmationText = new QLabel(m_confirmation);
    m_confirmationText->setTextFormat(Qt::PlainText);
    m_confirmationText->setObjectName(QStringLiteral("discardConfirmationText"));
    auto* keep = actionButton(
        QStringLiteral("keepDraftButton"), QStringLiteral("Keep draft"), QStringLiteral("ghost"), {}, m_confirmation);
    auto* discard = actionButton(QStringLiteral("confirmDiscardButton"),
                                 QStringLiteral("Discard"),
                                 QStringLiteral("outline"),
                                 {},
                                 m_confirmation);
    confirmationRow->addWidget(m_confirmationText);
    confirmationRow->addWidget(keep);
    confirmationRow->addWidget(discard);
    // Keeping the draft only drops the copy held for the discard; the refresh then hides the
    // question. The button itself stays in place, so the refresh can run within its click.
    connect(keep, &QPushButton::clicked, this, [this] {
        m_state.pendingDiscard.reset();
        refresh();
    });
    connect(discard, &QPushButton::clicked, this, &RoundsSection::discardDraftRound);
    roundsColumn->addWidget(m_confirmation);

    m_listCard = new ListCard(m_roundsForm);
    m_listCard->setObjectName(QStringLiteral("pairings-list"));
    auto* cardColumn = new QVBoxLayout(m_listCard);
    cardColumn->setContentsMargins(16, 4, 16, 4);
    cardColumn->setSpacing(0);
    auto headerLabel = [this](const QString& text, Qt::Alignment alignment) {
        auto* label = new QLabel(text);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(alignment | Qt::AlignVCenter);
        kit::setThemedFont(label, theme::TextRole::labelMedium);
        label->setForegroundRole(QPalette::PlaceholderText);
        return label;
    };
    auto* columns = new kit::PairingRowLayout(headerLabel(QStringLiteral("Board"), Qt::AlignLeft),
                                              headerLabel(QStringLiteral("White"), Qt::AlignLeft),
                                              headerLabel(QStringLiteral("Result"), Qt::AlignHCenter),
                                              headerLabel(QStringLiteral("Black"), Qt::AlignLeft));
    m_columnHeader = new QWidget(m_listCard);
    m_columnHeader->setObjectName(QStringLiteral("boardListHeader"));
    auto* headerRow = new QVBoxLayout(m_columnHeader);
    headerRow->setContentsMargins(16, 10, 16, 8);
    headerRow->addWidget(columns);
    cardColumn->addWidget(m_columnHeader);
    m_list = new BoardListView(m_listCard);
    cardColumn->addWidget(m_list, 1);
    roundsColumn->addWidget(m_listCard, 1);
    m_forms->addWidget(m_roundsForm);

    connect(m_list, &BoardListView::resultActivated, this, &RoundsSection::onResultActivated);
    connect(m_list, &BoardListView::resultChosen, this, &RoundsSection::recordBoardResult);
    connect(m_list, &BoardListView::playerActivated, this, &RoundsSection::openPlayer);
    connect(m_list, &BoardListView::rowWidthChanged, this, &RoundsSection::placeContent);
    // What the section shows: the selected tournament as stored, and the busy flag. Built but not on
    // show, it catches up when it is shown.
    auto* refreshGate = new shell::RefreshWhenShown(this, [this] { refresh(); });
    connect(&m_controller,
            &store::WorkspaceController::tournamentStored,
            refreshGate,
            [this, refreshGate](const QString& id) {
                // Another tournament being stored changes nothing on show here.
                if (m_controller.selectedTournamentId() == id) {
                    refreshGate->request();
                }
            });
    connect(
        &m_controller, &store::WorkspaceController::selectionChanged, refreshGate, &shell::RefreshWhenShown::request);
    connect(&m_controller, &store::WorkspaceController::busyChanged, refreshGate, &shell::RefreshWhenShown::request);
    // A new text size moves the width from which the list shows its column headers.
    theme::followTheme(this, [this] { placeContent(); });
    // The first fill reaches into the list, the chooser and the confirmation, so it can only come
    // once all of them are built.
    refresh();
}

RoundsSection::~RoundsSection() = default;

void RoundsSection::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeContent();
}

// Centres the content with equal side margins and decides whether the column captions show. It
// runs on a resize, on a new row width, on a new theme or text size and after the rounds form is
// filled, since each of them can move the limit.
void RoundsSection::placeContent()
{
    const int side = qRound(kit::contentSidePadding(width(), MaxContentWidth));
    // New margins reach the list only when the layout runs, so the width read below may still be
    // the old one. The list then reports its new row width, which calls this method again.
    m_column->layout()->setContentsMargins(side, 0, side, 0);
    if (m_list && m_columnHeader) {
        m_columnHeader->setVisible(isWideBoardLayout(m_list->viewport()->width(), theme::textScale()));
    }
}

// The one way from the stored tournament to the screen. It works on a copy, so nothing here points
// into the controller's data between refreshes. Focus is settled last, because it depends on which
// buttons the new content leaves visible and enabled.
void RoundsSection::refresh()
{
    const core::Tournament* listed = m_controller.selectedTournament();
    if (listed == nullptr) {
        // The shell shows the tournaments list; nothing here is current any more.
        m_shown.reset();
        return;
    }
    m_shown = *listed;
    // Comes before the forms are filled, since the view is derived from this state.
    clearStaleFilter(m_state, *m_shown);
    if (m_shown->rounds.isEmpty()) {
        buildEmptyForm(*m_shown);
        m_forms->setCurrentWidget(m_emptyForm);
    } else {
        buildRoundsForm(*m_shown);
        m_forms->setCurrentWidget(m_roundsForm);
    }
    placeFocusAfterAction();
}

// Gives the focused widget only if it lies inside this section, else null. A null tells
// followFocusThrough() that the user is working elsewhere and the focus must not be pulled back.
QWidget* RoundsSection::focusInSection() const
{
    QWidget* focused = QApplication::focusWidget();
    return focused != nullptr && isAncestorOf(focused) ? focused : nullptr;
}

// Remembers where the focus was when an action began, because the button pressed often vanishes
// with the action, as "Publish pairings" does once the round is published. Nothing moves yet:
// placeFocusAfterAction() does that once the action has ended and the busy flag is down.
void RoundsSection::followFocusThrough(QWidget* focused, const QFuture<void>& action)
{
    if (focused == nullptr) {
        return;
    }
    m_focusBeforeAction = focused;
    m_placeFocusAfterAction = true;
    m_actionEnded = false;
    // A watcher leaves the future's one continuation to the caller.
    auto* watcher = new QFutureWatcher<void>(this);
    // A future that failed ends with this signal too, so a refused action also settles the focus
    // and does not leave the request open.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        m_actionEnded = true;
        placeFocusAfterAction();
    });
    // Set only after the connection is made, so that the end of a future that has already finished
    // is not missed.
    watcher->setFuture(action);
}

// Called by every refresh that has a tournament and by the watcher, as either may come last. The
// first call that finds the action ended, the controller idle and a tournament on show does the
// work and clears the request; later calls return at once.
void RoundsSection::placeFocusAfterAction()
{
    // The pairing's refresh may follow the end of its step; the busy flag tells.
    if (!m_placeFocusAfterAction || !m_actionEnded || m_controller.isBusy() || !m_shown) {
        return;
    }
    // Takes the remembered widget and clears the record in one step. The pointer is guarded, so a
    // button deleted by a rebuild reads as null here.
    const QPointer<QWidget> before = std::exchange(m_focusBeforeAction, nullptr);
    m_placeFocusAfterAction = false;
    if (before && before->hasFocus()) {
        // The button is still there (the action was refused, or left it in place).
        return;
    }
    // A target that is hidden or disabled is left alone, and the focus then stays where Qt has put
    // it.
    const auto take = [](QWidget* w) {
        if (w != nullptr && w->isVisible() && w->isEnabled()) {
            w->setFocus(Qt::OtherFocusReason);
        }
    };
    if (m_shown->rounds.isEmpty()) {
        // Looked up by name because this button is made anew whenever the empty form changes, for
        // example after the only round was discarded.
        take(m_emptyHolder->findChild<QPushButton*>(QStringLiteral("startFirstRoundButton")));
        return;
    }
    // The view decides which step comes next for the user, so the focus lands on the control for
    // it.
    switch (focusAfterRoundAction(m_view)) {
    case RoundsFocus::publish:
        take(m_publishButton);
        return;
    case RoundsFocus::pendingBoard:
        m_list->focusFirstPendingBoard();
        return;
    case RoundsFocus::pairNext:
        take(m_pairNextButton);
        return;
    case RoundsFocus::complete:
        take(m_completeButton);
        return;
    case RoundsFocus::none:
        return;
    }
}

// Rebuilds the empty state only when one of its two inputs has changed: whether there are two
// players, and the busy flag. Enough players and an idle controller give the signature "1/0".
// Without this check each refresh would replace the button and lose its focus.
void RoundsSection::buildEmptyForm(const core::Tournament& tournament)
{
    const bool canPair = tournament.players.size() >= 2;
    const bool busy = m_controller.isBusy();
    const QString signature = QStringLiteral("%1/%2").arg(canPair).arg(busy);
    if (signature == m_emptySignature) {
        return;
    }
    m_emptySignature = signature;
    QLayout* holder = m_emptyHolder->layout();
    // The layout gives up its item, which is deleted here, but the item does not own its widget.
    // That one is deleted later, since this may run while its own button is still delivering the
    // click that raised the busy flag.
    while (QLayoutItem* item = holder->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            // The old widgets live on until the event loop deletes them. Without their names, a
            // search for "startFirstRoundButton" finds the new button and not the old one.
            widget->setObjectName(QString());
            for (QWidget* child : widget->findChildren<QWidget*>()) {
                child->setObjectName(QString());
            }
            widget->deleteLater();
        }
        delete item;
    }
    QPushButton* action = nullptr;
    QString title;
    if (canPair) {
        title = QStringLiteral("No rounds");
        action = actionButton(QStringLiteral("startFirstRoundButton"),
                              QStringLiteral("Start first round"),
                              QStringLiteral("primary"),
                              QStringLiteral("arrow_forward"),
                              nullptr);
        // Turned off while the controller is busy, so a second pairing cannot be started from here
        // before the first has ended.
        action->setEnabled(!busy);
        connect(action, &QPushButton::clicked, this, &RoundsSection::runPairing);
    } else {
        title = QStringLiteral("Add at least two players to pair the first round");
        action = actionButton(QStringLiteral("addPlayersButton"),
                              QStringLiteral("Add players"),
                              QStringLiteral("primary"),
                              QStringLiteral("person_add"),
                              nullptr);
        connect(action, &QPushButton::clicked, this, [this] { m_shell.selectSection(shell::section::Players); });
    }
    auto* empty = new kit::EmptyState(QStringLiteral("grid_view"), title, action, m_emptyHolder);
    empty->setObjectName(QStringLiteral("roundsEmptyState"));
    holder->addWidget(empty);
    // A layout shows a widget added to a visible parent only later, through the event loop. Shown
    // at once, the new button can take the focus at the end of this same refresh.
    empty->show();
}

// Makes the actions once, in the order in which they stand after the chooser. Refreshes change
// only their text and state, so the connections hold and the focus can stay on them.
QList<QWidget*> RoundsSection::buildChooserActions()
{
    m_pendingChip = new ChoiceChip(QStringLiteral("Pending (0)"),
                                   QStringLiteral("Show only boards awaiting a result"),
                                   QStringLiteral("filter_list"));
    m_pendingChip->setObjectName(QStringLiteral("pendingFilterChip"));
    connect(m_pendingChip, &ChoiceChip::clicked, this, [this](bool checked) {
        setPendingFilter(m_state, m_view.shownNumber, checked);
        // Once the click has been delivered.
        QMetaObject::invokeMethod(this, &RoundsSection::refresh, Qt::QueuedConnection);
    });
    m_publishButton = actionButton(QStringLiteral("publishPairingsButton"),
                                   QStringLiteral("Publish pairings"),
                                   QStringLiteral("primary"),
                                   QStringLiteral("publish"),
                                   nullptr);
    // The round is read from the view at the moment of the click, because the button outlives many
    // refreshes that may show another round.
    connect(m_publishButton, &QPushButton::clicked, this, [this] {
        runRoundAction(m_view.shownNumber, static_cast<int>(rounds::RoundAction::publish));
    });
    m_pairNextButton = actionButton(QStringLiteral("pairNextRoundButton"),
                                    QStringLiteral("Pair next round"),
                                    QStringLiteral("primary"),
                                    QStringLiteral("arrow_forward"),
                                    nullptr);
    connect(m_pairNextButton, &QPushButton::clicked, this, &RoundsSection::runPairing);
    m_completeButton = actionButton(QStringLiteral("completeTournamentButton"),
                                    QStringLiteral("Complete tournament"),
                                    QStringLiteral("primary"),
                                    QStringLiteral("trophy"),
                                    nullptr);
    connect(m_completeButton, &QPushButton::clicked, this, [this] {
        runRoundAction(m_view.shownNumber, static_cast<int>(rounds::RoundAction::completeTournament));
    });
    m_discardButton = actionButton(
        QStringLiteral("discardDraftButton"), QStringLiteral("Discard draft"), QStringLiteral("ghost"), {}, nullptr);
    connect(m_discardButton, &QPushButton::clicked, this, &RoundsSection::toggleDiscard);
    const QList<QWidget*> actions{m_pendingChip, m_publishButton, m_pairNextButton, m_completeButton, m_discardButton};
    // Held by the chooser from the start, hidden until it places them.
    for (QWidget* action : actions) {
        action->setParent(m_chooser);
        action->hide();
    }
    return actions;
}

// Sets text, state and visibility of the actions from the view alone, so nothing is left over from
// the round shown before. With three games awaiting a result the chip reads "Pending (3)", and its
// accessible name has to change with it.
void RoundsSection::fillChooserActions(const RoundsView& view)
{
    const QString pending = QStringLiteral("Pending (%1)").arg(view.pendingGames.size());
    m_pendingChip->setText(pending);
    m_pendingChip->setAccessibleName(pending);
    m_pendingChip->setChecked(view.filterActive);
    m_pendingChip->setVisible(view.showPendingChip);
    m_publishButton->setVisible(view.showPublish);
    m_pairNextButton->setEnabled(view.pairNextEnabled);
    m_pairNextButton->setVisible(view.showPairNext);
    m_completeButton->setVisible(view.showComplete);
    m_discardButton->setVisible(view.showDiscard);
}

void RoundsSection::buildRoundsForm(const core::Tournament& tournament)
{
    // Forgets the signature, so that the empty form is built afresh if the last round is discarded
    // and the tournament has none again.
    m_emptySignature.clear();
    m_view = deriveRoundsView(tournament, m_state, m_controller.isBusy());
    // The index fits because refresh() comes here only with at least one round and the view has
    // just been derived from this same tournament.
    const core::Round& round = tournament.rounds[m_view.shownIndex];
    m_toolbar->setSubtitle(m_view.subtitle);

    RoundChooser::Options chooser;
    for (const core::Round& r : tournament.rounds) {
        chooser.rounds.append(r.number);
    }
    // The view has already settled which round is on show, so the chooser gets its number and is
    // not left to work out the newest itself.
    chooser.selected = m_view.shownNumber;
    chooser.cumulative = false;
    // An empty value would mean following the newest round. This chooser asks for no such chip, so
    // the value is passed over.
    chooser.onChanged = [this](std::optional<qint64> chosen) {
        if (chosen) {
            showRound(*chosen);
        }
    };
    // The same widgets each time: the chooser deletes actions it is no longer given, and the
    // members pointing to them would dangle. They are named even when hidden.
    chooser.actions = m_chooserActions;
    m_chooser->setOptions(chooser);
    // Follows setOptions(), which leaves hidden actions hidden, so which of them show is decided
    // here.
    fillChooserActions(m_view);

    m_confirmation->setVisible(m_view.confirmationShows);
    m_confirmationText->setText(QStringLiteral("Discard round %1?").arg(m_view.shownNumber));

    m_list->setRows(buildBoardRows(
        tournament, round, m_view.listedGames, m_state.openResultBoard, isRoundEditable(tournament, round)));
    // Back to the top only when another round or tournament comes on show. A refresh of the same
    // round, for example after a result was entered, keeps the place the user has scrolled to.
    if (tournament.id != m_listedTournament || round.number != m_listedRound) {
        m_listedTournament = tournament.id;
        m_listedRound = round.number;
        m_list->scrollToTop();
    }
    // New rows can bring or remove a scroll bar, which changes the width the column captions
    // depend on.
    placeContent();
}

void RoundsSection::showRound(qint64 round)
{
    chooseRound(m_state, round);
    refresh();
}

void RoundsSection::runPairing()
{
    // Read before the pairing starts, because the busy flag may already refresh the section and
    // disable or replace the button that has the focus.
    QWidget* focused = focusInSection();
    // The section may be closed before the pairing ends, and the continuation must not touch it
    // then.
    QPointer<RoundsSection> self(this);
    // The new draft is on show once it is stored. (A future takes one continuation: the report of a
    // failure follows this step, which a failure skips.)
    QFuture<void> shown = pairing::pairAndStoreRound(m_controller).then(this, [self] {
        if (self) {
            // Without a chosen round the newest one is shown, which is now the new draft. The open
            // picker belonged to a board of the round before, so it is closed as well.
            self->m_state.shownRound.reset();
            self->m_state.openResultBoard.reset();
            self->refresh();
        }
    });
    // Takes the future of the continuation and not of the pairing itself, so the focus is placed
    // after the new draft has been shown.
    followFocusThrough(focused, shown);
    m_shell.runReportingErrors(shown);
}

// Runs one step of the round's life cycle. There is no refresh here: a stored change comes back
// through tournamentStored, and a refused one leaves the screen as it is.
void RoundsSection::runRoundAction(qint64 round, int action)
{
    if (!m_shown) {
        return;
    }
    QWidget* focused = focusInSection();
    // The tournament as the section shows it: the action is refused when the stored one differs.
    const QFuture<void> done =
        rounds::applyRoundAction(m_controller, *m_shown, round, static_cast<rounds::RoundAction>(action));
    followFocusThrough(focused, done);
    m_shell.runReportingErrors(done);
}

void RoundsSection::toggleDiscard()
{
    if (!m_shown) {
        return;
    }
    // Passes whether the question is on show now, so a second press takes it back. While it is
    // open, pendingDiscard holds the tournament as it was when the question was asked.
    toggleDiscardConfirmation(m_state, *m_shown, m_view.confirmationShows);
    QMetaObject::invokeMethod(this, &RoundsSection::refresh, Qt::QueuedConnection);
}

void RoundsSection::discardDraftRound()
{
    // Nothing is waiting to be discarded, for instance when a second press arrives after the first
    // has already taken the copy.
    if (!m_state.pendingDiscard) {
        return;
    }
    // The confirmation goes at once; the discard runs against the copy taken when it was asked for.
    QWidget* focused = focusInSection();
    // Copied out because the reset below destroys the original. The round number is taken now as
    // well, since a refresh may change the view before the discard ends.
    const core::Tournament snapshot = *m_state.pendingDiscard;
    const qint64 round = m_view.shownNumber;
    m_state.pendingDiscard.reset();
    QMetaObject::invokeMethod(this, &RoundsSection::refresh, Qt::QueuedConnection);
    QPointer<RoundsSection> self(this);
    QFuture<void> discarded = rounds::applyRoundAction(m_controller, snapshot, round, rounds::RoundAction::discard)
                                  .then(this, [self, id = snapshot.id] {
                                      // The user may have selected another tournament in the
                                      // meantime; its chosen round must not be reset because a
                                      // draft elsewhere is gone. The id is captured by value, as
                                      // the snapshot ends with this method.
                                      if (self && self->m_controller.selectedTournamentId() == id) {
                                          self->m_state.shownRound.reset();
                                          self->refresh();
                                      }
                                  });
    followFocusThrough(focused, discarded);
    m_shell.runReportingErrors(discarded);
}

// Decides what activating a result does: nothing, the picker within the list, or the correction
// page for a round that is no longer open to plain entry.
void RoundsSection::onResultActivated(qint64 board)
{
    if (!m_shown) {
        return;
    }
    const core::Round& round = m_shown->rounds[m_view.shownIndex];
    // The row sends only a board number, so the game is looked up in the copy on show; a board
    // that is not there is ignored.
    const auto game = std::find_if(
        round.games.cbegin(), round.games.cend(), [board](const core::Game& g) { return g.board == board; });
    if (game == round.games.cend()) {
        return;
    }
    switch (boardEntry(*m_shown, round, *game, isRoundEditable(*m_shown, round))) {
    case BoardEntry::none:
        return;
    case BoardEntry::inlinePicker:
        toggleResultPicker(m_state, board);
        // Queued because the refresh sets the rows anew, and one of them may still be sending this
        // signal.
        QMetaObject::invokeMethod(this, &RoundsSection::refresh, Qt::QueuedConnection);
        return;
    case BoardEntry::correctionPage:
        pushBoardCorrectionPage(m_shell, *m_shown, {round.number, board});
        return;
    }
}

void RoundsSection::recordBoardResult(qint64 board, core::GameResult result)
{
    if (!m_shown) {
        return;
    }
    // A copy of its own, because a refresh that runs while the result is being entered replaces
    // m_shown.
    const core::Tournament screen = *m_shown;
    const qint64 round = m_view.shownNumber;
    // With no round chosen the newest is on show, and the count of rounds stands for its number:
    // with five rounds numbered from 1 this gives 5.
    const qint64 onShow = m_state.shownRound.value_or(screen.rounds.size());
    // Closes the picker only if it is still the one this result came from: the same board, of the
    // same tournament and round. A picker opened elsewhere in the meantime stays open.
    if (m_state.openResultBoard == board && m_controller.selectedTournamentId() == screen.id && onShow == round) {
        m_state.openResultBoard.reset();
        QMetaObject::invokeMethod(this, &RoundsSection::refresh, Qt::QueuedConnection);
    }
    // Runs whether or not the picker was closed above, and a failure is reported by the shell. The
    // picker does not wait for the outcome, so after a failure the user has to open it again.
    m_shell.runReportingErrors(rounds::enterGameResult(m_controller, screen, {round, board}, result));
}

void RoundsSection::openPlayer(qint64 number)
{
    m_shell.openSelectedTournamentPlayer(number);
}

} // namespace bv::screens
