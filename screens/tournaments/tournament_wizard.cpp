/*
 * Lays out and refreshes the frame around the five step pages of the tournament wizard, while the
 * current step, the working copy and saving live in the state object. Clicks go to the state, and
 * its signals come back as a refresh, a step change or a close request. arrange() chooses where
 * the controls sit for the present size and text scale, and refreshFrame() fills them from the
 * state. The state also holds the wizard as its forms, through which a step's form is validated,
 * saved or scrolled to its first error. The frame must be built before arrange() or refresh()
 * runs, since both use its widgets without null checks.
 */
#include "screens/tournaments/tournament_wizard.h"

#include "screens/tournaments/wizard_rules.h"
#include "screens/tournaments/wizard_steps.h"
#include "shell/kit/badges.h"
#include "shell/kit/icons.h"
#include "shell/kit/notes.h"
#include "shell/kit/page.h"
#include "shell/kit/themed_look.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace bv::screens {
namespace {

// One entry of the step list: the two-digit number and the title, filled while current.
class StepEntry final : public QAbstractButton
{
public:
    // The number is padded to two digits, so index 0 shows "01", while the accessible name reads
    // "Step 1: ...". Tab focus means a click doesn't take the keyboard focus away from a field.
    StepEntry(int index, const QString& title, QWidget* parent)
        : QAbstractButton(parent)
        , m_number(QStringLiteral("%1").arg(index + 1, 2, 10, QLatin1Char('0')))
    {
        setObjectName(QStringLiteral("wizard-step-%1").arg(index));
        setText(title);
        setAccessibleName(QStringLiteral("Step %1: %2").arg(index + 1).arg(title));
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    // The height has a theme-dependent part, so the wizard calls updateGeometry() on the entries
    // when the theme or text size changes; otherwise the layout would keep the old height.
    QSize sizeHint() const override { return {180, 40 + qRound(theme::themeOf().e())}; }

protected:
    // Hover is tracked by hand because paintEvent draws the entry without the style, and update()
    // is needed for the change to show.
    void enterEvent(QEnterEvent* event) override
    {
        m_hovered = true;
        update();
        QAbstractButton::enterEvent(event);
    }
    void leaveEvent(QEvent* event) override
    {
        m_hovered = false;
        update();
        QAbstractButton::leaveEvent(event);
    }
    void paintEvent(QPaintEvent*) override
    {
        const theme::WorkspaceTheme& t = theme::themeOf();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // Stays invalid, and so paints no background, unless the entry is current or hovered while
        // enabled.
        QColor fill;
        if (isChecked()) {
            fill = t.scheme.primaryContainer.isValid() ? t.scheme.primaryContainer : t.colors.muted;
        } else if (m_hovered && isEnabled()) {
            fill = t.hoverFill();
        }
        if (fill.isValid()) {
            QPainterPath path;
            path.addRoundedRect(box, t.r(), t.r());
            p.fillPath(path, fill);
        }
        // The pen is 2 wide and centred on its path, so an inset of 1 keeps the ring just inside
        // the widget's edge.
        if (hasFocus()) {
            p.setPen(QPen(t.colors.ring, 2));
            p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), t.r(), t.r());
        }
        const QColor ink = isChecked() ? t.scheme.onPrimaryContainer : t.colors.foreground;
        QFont number = t.font(theme::TextRole::labelMedium);
        p.setFont(number);
        p.setPen(isChecked() ? ink : t.colors.mutedForeground);
        p.drawText(QRectF(12, 0, 28, height()), Qt::AlignVCenter | Qt::AlignLeft, m_number);
        QFont title = t.font(theme::TextRole::bodyMedium);
        title.setWeight(isChecked() ? QFont::DemiBold : QFont::Medium);
        p.setFont(title);
        p.setPen(isEnabled() ? ink : t.disabled(ink));
        // The title starts at 44, clear of the number's area from 12 to 40, and leaves 8 free at
        // the right. At a width of 180 it runs from 44 to 172, and longer text is elided to those
        // 128.
        const QRectF label(44, 0, width() - 52, height());
        p.drawText(label, Qt::AlignVCenter | Qt::AlignLeft,
                   QFontMetrics(title).elidedText(text(), Qt::ElideRight, qRound(label.width())));
    }

private:
    QString m_number;
    bool m_hovered = false;
};

// Plain text keeps any markup in a string from being interpreted. The muted colour comes from a
// palette role, so it changes with the palette.
QLabel* textLine(const QString& key, theme::TextRole role, bool muted, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(key);
    label->setWordWrap(true);
    kit::setThemedFont(label, role);
    if (muted) {
        label->setForegroundRole(QPalette::PlaceholderText);
    }
    return label;
}

// Both step buttons are given the same menu. setMenu doesn't take ownership, so the menu belongs
// to the wizard and outlasts either button.
QToolButton* stepMenuButton(const QString& key, QMenu* menu, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(key);
    button->setToolTip(QStringLiteral("Go to step"));
    button->setAccessibleName(QStringLiteral("Go to step"));
    button->setAutoRaise(true);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setMenu(menu);
    kit::setThemedIcon(button, QStringLiteral("format_list_numbered"), &theme::WorkspaceColors::foreground, 20);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

TournamentWizard::TournamentWizard(TournamentWizardState::Parameters parameters, QWidget* parent)
    : QWidget(parent)
    , m_state(new TournamentWizardState(std::move(parameters), this))
{
    setObjectName(QStringLiteral("tournament-wizard"));
    m_state->setForms(this);
    buildFrame();
    connect(m_state, &TournamentWizardState::changed, this, &TournamentWizard::refresh);
    connect(m_state, &TournamentWizardState::stepShown, this, &TournamentWizard::onStepShown);
    // The true result marks a successful save, and connectClose runs its follow-up on it; the back
    // button sends an empty one instead.
    connect(m_state, &TournamentWizardState::finished, this, [this] {
        emit closeRequested(QVariant(true));
    });
    // The step list's breakpoint and the entries' height move with the text size, and the next
    // button's arrow takes the colour of its kind.
    theme::followTheme(this, [this] {
        for (QAbstractButton* entry : std::as_const(m_stepEntries)) {
            entry->updateGeometry();
        }
        arrange();
    });
    // Gives the pages and the frame their first contents, after the signals are connected.
    refresh();
}

TournamentWizard::~TournamentWizard()
{
    // The state is a child object and is deleted by the base class, after the wizard's own members
    // are gone. Clearing the pointer first keeps the state from calling back into a half-destroyed
    // wizard.
    m_state->setForms(nullptr);
}

// Stacks the header, compact step line, progress bar, body and action bar from top to bottom, and
// runs once. Which of them show, and the texts that change, are left to arrange() and
// refreshFrame(); the header's title and "Demo" subtitle are set here alone.
void TournamentWizard::buildFrame()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    m_close = new QPushButton(this);
    m_close->setObjectName(QStringLiteral("wizard-close"));
    m_close->setToolTip(QStringLiteral("Back"));
    m_close->setAccessibleName(QStringLiteral("Back"));
    theme::setButtonKind(m_close, theme::ButtonKind::icon);
    kit::setThemedIcon(m_close, QStringLiteral("arrow_back"), &theme::WorkspaceColors::mutedForeground, 18);
    // The button is disabled during a save as well, but the handler checks for itself, so the page
    // can't be closed from here while a save runs.
    connect(m_close, &QPushButton::clicked, this, [this] {
        if (!m_state->isBusy()) {
            // Leaving without saving drops the working copy; nothing is asked.
            emit closeRequested(QVariant());
        }
    });

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("wizard-step-menu"));
    for (int i = 0; i < WizardStepCount; ++i) {
        QAction* action = m_menu->addAction(QStringLiteral("%1. %2").arg(i + 1).arg(wizardSteps()[i].title));
        action->setObjectName(QStringLiteral("wizard-menu-step-%1").arg(i));
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, i] {
            // The step changes once the menu has closed.
            QTimer::singleShot(0, this, [this, i] { m_state->goToStep(i); });
        });
    }

    m_trailing = new QWidget(this);
    auto* trailingRow = new QHBoxLayout(m_trailing);
    trailingRow->setContentsMargins(0, 0, 0, 0);
    trailingRow->setSpacing(8);
    // A holder of its own, so that arrange() can move the three action buttons into the header and
    // cap their width together without touching the menu button.
    auto* headerActions = new QWidget(m_trailing);
    m_headerActions = new QHBoxLayout(headerActions);
    m_headerActions->setContentsMargins(0, 0, 0, 0);
    m_headerActions->setSpacing(8);
    trailingRow->addWidget(headerActions);
    m_menuButton = stepMenuButton(QStringLiteral("wizard-go-to-step"), m_menu, m_trailing);
    trailingRow->addWidget(m_menuButton);

    kit::PageHeader::Options header;
    header.title = m_state->title();
    header.subtitle = m_state->isDemo() ? QStringLiteral("Demo") : QString();
    header.backButton = m_close;
    header.trailing = m_trailing;
    header.padding = QMargins(16, 8, 16, 8);
    m_header = new kit::PageHeader(header, this);
    m_header->setObjectName(QStringLiteral("wizard-header"));
    root->addWidget(m_header);

    m_compactLine = new QWidget(this);
    m_compactLine->setObjectName(QStringLiteral("wizard-compact-steps"));
    auto* compactRow = new QHBoxLayout(m_compactLine);
    compactRow->setContentsMargins(16, 0, 12, 4);
    m_compactText = textLine(QStringLiteral("wizard-compact-step"), theme::TextRole::labelLarge, false, m_compactLine);
    m_compactText->setWordWrap(false);
    compactRow->addWidget(m_compactText, 1);
    m_compactMenuButton = stepMenuButton(QStringLiteral("wizard-go-to-step"), m_menu, m_compactLine);
    compactRow->addWidget(m_compactMenuButton);
    root->addWidget(m_compactLine);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("wizard-progress"));
    // The value is the step index plus one: the first step shows 1 of 5 and the review fills the
    // bar.
    m_progress->setRange(0, WizardStepCount);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(3);
    root->addWidget(m_progress);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    m_stepList = new QWidget(this);
    m_stepList->setObjectName(QStringLiteral("wizard-step-list"));
    auto* listColumn = new QVBoxLayout(m_stepList);
    listColumn->setSpacing(4);
    for (int i = 0; i < WizardStepCount; ++i) {
        auto* entry = new StepEntry(i, wizardSteps()[i].title, m_stepList);
        // The entry is checkable, so a click flips its check mark before the state has decided
        // anything. The explicit refresh sets the marks again from the real step, even when the
        // click was on the current step or the step didn't change.
        connect(entry, &QAbstractButton::clicked, this, [this, i] {
            m_state->goToStep(i);
            refresh();
        });
        listColumn->addWidget(entry);
        m_stepEntries.append(entry);
    }
    listColumn->addStretch(1);
    body->addWidget(m_stepList);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("wizard-step-scroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Made without a parent because setWidget below hands it to the scroll area, which then owns
    // it.
    m_contentColumn = new QWidget;
    m_contentColumn->setObjectName(QStringLiteral("wizard-content"));
    auto* content = new QVBoxLayout(m_contentColumn);
    content->setSpacing(0);
    m_stepCounter = textLine(QStringLiteral("wizard-step-counter"), theme::TextRole::labelMedium, true, m_contentColumn);
    m_stepTitle = textLine(QStringLiteral("wizard-step-title"), theme::TextRole::headlineSmall, false, m_contentColumn);
    m_stepDescription =
        textLine(QStringLiteral("wizard-step-description"), theme::TextRole::bodyMedium, true, m_contentColumn);
    content->addWidget(m_stepCounter);
    content->addSpacing(4);
    content->addWidget(m_stepTitle);
    content->addSpacing(4);
    content->addWidget(m_stepDescription);
    content->addSpacing(20);
    m_error = new kit::ErrorNote(QString(), m_contentColumn);
    m_error->setObjectName(QStringLiteral("wizard-error"));
    content->addWidget(m_error);
    m_lockBadge = new kit::LabelBadge(QString::fromUtf16(u"Rules locked · tournament started"), QStringLiteral("lock"),
                                      m_contentColumn);
    m_lockBadge->setObjectName(QStringLiteral("wizard-lock-badge"));
    content->addWidget(m_lockBadge, 0, Qt::AlignLeft);
    content->addSpacing(16);

    // Pages get the state by reference and a callback to ask for a refresh. The callback may
    // arrive while a refresh is running, which refresh() allows for.
    WizardContext context{*m_state, [this] { refresh(); }};
    // The position in this list is the step number: validateStep, saveStep and revealFirstError
    // index it directly, while refreshFrame compares page->index(), so the two must agree. A
    // further step also needs the bound of 4 in those methods, the "of 5" texts and the
    // wizardSteps() entries changed.
    m_steps = {new WizardBasicsStep(context, m_contentColumn),
               new WizardFormatStep(context, m_contentColumn),
               new WizardScoringStep(context, m_contentColumn),
               new WizardDetailsStep(context, m_contentColumn),
               new WizardReviewStep(context, m_contentColumn)};
    for (WizardStepPage* step : m_steps) {
        content->addWidget(step);
    }
    // Keeps a short step at the top instead of spreading it over the height.
    content->addStretch(1);
    m_scroll->setWidget(m_contentColumn);
    body->addWidget(m_scroll, 1);
    root->addLayout(body, 1);

    m_actionBar = new QWidget(this);
    m_actionBar->setObjectName(QStringLiteral("wizard-action-bar"));
    auto* barColumn = new QVBoxLayout(m_actionBar);
    barColumn->setContentsMargins(0, 0, 0, 0);
    barColumn->setSpacing(0);
    auto* divider = new QFrame(m_actionBar);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setForegroundRole(QPalette::Mid);
    divider->setFixedHeight(1);
    barColumn->addWidget(divider);
    m_actionBarLayout = new QHBoxLayout;
    m_actionBarLayout->setContentsMargins(16, 10, 16, 10);
    m_actionBarLayout->setSpacing(8);
    // The buttons are added after this stretch, which pushes them to the right.
    m_actionBarLayout->addStretch(1);
    barColumn->addLayout(m_actionBarLayout);
    root->addWidget(m_actionBar);

    // The back, save and next buttons belong to no layout yet. arrange() puts them in the action
    // bar or the header and moves them when that choice changes.
    m_back = new QPushButton(QStringLiteral("Back"), this);
    m_back->setObjectName(QStringLiteral("wizard-back"));
    kit::setThemedIcon(m_back, QStringLiteral("arrow_back"), &theme::WorkspaceColors::foreground, 16);
    theme::setButtonKind(m_back, theme::ButtonKind::ghost);
    // The button is hidden on step 0, so a click can't ask for a step below it.
    connect(m_back, &QPushButton::clicked, this, [this] { m_state->goToStep(m_state->step() - 1); });
    m_save = new QPushButton(this);
    m_save->setObjectName(QStringLiteral("wizard-save"));
    connect(m_save, &QPushButton::clicked, this, [this] { m_state->save(); });
    // Ctrl+S saves wherever the save button is offered ("Save changes", or "Create tournament" on
    // the review).
    kit::addSaveShortcut(this, {m_save});
    m_next = new QPushButton(this);
    m_next->setObjectName(QStringLiteral("wizard-next"));
    // The forward arrow follows the label.
    m_next->setLayoutDirection(Qt::RightToLeft);
    connect(m_next, &QPushButton::clicked, this, [this] { m_state->nextStep(); });
}

// Works the layout out anew from the same inputs as arrange(), so the two agree without a stored
// flag.
bool TournamentWizard::showsStepList() const
{
    return wizardLayout(width(), height(), theme::textScale()).wide;
}

bool TournamentWizard::actionsInHeader() const
{
    const WizardLayout layout = wizardLayout(width(), height(), theme::textScale());
    // A wide layout keeps the buttons in the bar whatever its actionsInHeader says, the same test
    // as in arrange().
    return !layout.wide && layout.actionsInHeader;
}

void TournamentWizard::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_focusedOnOpen) {
        return;
    }
    // Set before the timer is started, so showing the page again later doesn't pull the focus back
    // to the name.
    m_focusedOnOpen = true;
    // The organizer starts typing the name at once; after this turn of the event loop, so that the
    // page stack's own focus handling on a push comes first.
    QTimer::singleShot(0, this, [this] {
        // The checks run inside the timer because the step or visibility may have changed since
        // the show event.
        if (m_state->step() != 0 || !isVisible()) {
            return;
        }
        // Found by object name, so the basics step must keep this exact name on its field; with
        // another name nothing is found and the focus stays where it is.
        auto* name = findChild<QLineEdit*>(QStringLiteral("Tournament name"));
        if (name != nullptr && name->isVisible() && name->isEnabled() && !name->isReadOnly()) {
            name->setFocus(Qt::OtherFocusReason);
        }
    });
}

void TournamentWizard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange();
}

// Three arrangements come out of the layout. A wide one shows the step list; a narrow one of
// normal height shows the compact line with its own menu button; a narrow and short one drops that
// line and the subtitle and puts the menu button in the header.
void TournamentWizard::arrange()
{
    const WizardLayout layout = wizardLayout(width(), height(), theme::textScale());
    const bool inHeader = !layout.wide && layout.actionsInHeader;
    const bool shortHeader = !layout.wide && layout.shortHeight;
    m_stepList->setVisible(layout.wide);
    if (layout.wide) {
        // Extra width goes to the left margin. At 240 the margin is 28 and, with 8 at the right,
        // the entries get 204; at 300 the margin is 88 and they still get 204. Below 212 the
        // margin stays 0 and the entries shrink.
        const int margin = std::max(0, layout.stepListWidth - 212);
        m_stepList->setFixedWidth(layout.stepListWidth);
        m_stepList->layout()->setContentsMargins(margin, 20, 8, 20);
    }
    m_compactLine->setVisible(!layout.wide && !layout.shortHeight);
    m_menuButton->setVisible(shortHeader);
    if (QLabel* subtitle = m_header->subtitleLabel()) {
        subtitle->setVisible(!shortHeader);
    }
    // A narrow layout centres a column of at most 1120. At a width of 1400 each side gets 140; at
    // 1000 the difference is negative and the floor of 28 applies; at 500 the floor is 16.
    const qreal side = layout.wide ? 28 : std::max<qreal>((width() - 1120) / 2, width() >= 600 ? 28 : 16);
    m_contentColumn->layout()->setContentsMargins(qRound(side), 20, qRound(side), 32);

    const int wanted = inHeader ? 1 : 0;
    // Runs on each resize, so the buttons are moved just when their place changes. setParent hides
    // a widget, and the refreshFrame() call at the end sets the visibility of all three again, so
    // it must stay after this block.
    if (wanted != m_arrangedFor) {
        m_arrangedFor = wanted;
        for (QPushButton* button : {m_back, m_save, m_next}) {
            if (inHeader) {
                button->setParent(m_headerActions->parentWidget());
                m_headerActions->addWidget(button);
            } else {
                button->setParent(m_actionBar);
                m_actionBarLayout->addWidget(button);
            }
        }
        if (inHeader) {
            // The actions take at most 60 % of the width.
            m_headerActions->parentWidget()->setMaximumWidth(qRound(width() * 0.6));
        }
        m_actionBar->setVisible(!inHeader);
    }
    refreshFrame();
}

// Refreshing a page can change a field and so ask for another refresh. Such a nested call only
// sets a flag and returns, and the outer loop then makes one more pass, which avoids recursion and
// still picks up the last change. The loop ends after a pass that asks for nothing, so a page's
// refresh() has to settle and not trigger a new request each time.
void TournamentWizard::refresh()
{
    if (m_refreshing) {
        m_refreshAgain = true;
        return;
    }
    m_refreshing = true;
    do {
        m_refreshAgain = false;
        refreshSteps();
    } while (m_refreshAgain);
    m_refreshing = false;
}

// Hidden pages are refreshed too, so a step is up to date when it is shown. The frame comes last
// and sees whatever the pages changed in the state.
void TournamentWizard::refreshSteps()
{
    for (WizardStepPage* page : m_steps) {
        page->refresh();
    }
    refreshFrame();
}

// Reads the state and the current size and leaves the pages' contents alone, so arrange() can call
// it on a resize without a full refresh. The step must be a valid index into wizardSteps().
void TournamentWizard::refreshFrame()
{
    const int step = m_state->step();
    const bool busy = m_state->isBusy();
    const QList<WizardStep>& steps = wizardSteps();
    const WizardLayout layout = wizardLayout(width(), height(), theme::textScale());

    for (int i = 0; i < m_stepEntries.size(); ++i) {
        m_stepEntries[i]->setChecked(i == step);
        m_stepEntries[i]->setEnabled(!busy);
    }
    const QList<QAction*> actions = m_menu->actions();
    for (int i = 0; i < actions.size(); ++i) {
        actions[i]->setChecked(i == step);
    }
    // During a save the step menu is closed off at the two buttons that open it; its actions are
    // not disabled themselves.
    m_menuButton->setEnabled(!busy);
    m_compactMenuButton->setEnabled(!busy);
    m_compactText->setText(QString::fromUtf16(u"Step %1 of 5 · %2").arg(step + 1).arg(steps[step].title));
    m_progress->setValue(step + 1);
    m_progress->setAccessibleName(QStringLiteral("Step %1 of 5").arg(step + 1));
    m_stepCounter->setText(QStringLiteral("Step %1 of 5").arg(step + 1));
    // The counter and title above the page appear just in the wide layout; a narrow one of normal
    // height names the step in the compact line.
    m_stepCounter->setVisible(layout.wide);
    m_stepTitle->setText(steps[step].title);
    m_stepTitle->setVisible(layout.wide);
    m_stepDescription->setText(steps[step].description);
    m_close->setEnabled(!busy);

    // An absent error hides the note, so its text matters only while a value is set.
    const std::optional<QString>& error = m_state->errorText();
    m_error->setText(error.value_or(QString()));
    m_error->setVisible(error.has_value());
    m_lockBadge->setVisible(wizardShowsLockBadge(m_state->workingCopy(), step));

    for (WizardStepPage* page : m_steps) {
        page->setVisible(page->index() == step);
        // Only the current step accepts input, and none while a save runs.
        page->setEnabled(page->index() == step && !busy);
    }

    m_back->setVisible(step >= 1);
    m_back->setEnabled(!busy);
    m_save->setVisible(m_state->showsSaveButton());
    m_save->setText(m_state->saveButtonText());
    m_save->setEnabled(!busy);
    theme::setButtonKind(m_save, theme::ButtonKind::primary);
    m_next->setVisible(m_state->showsNextButton());
    m_next->setText(m_state->nextButtonText());
    // The arrow must match the button's kind, which varies with the state, so the icon is made
    // anew here. A theme change arrives through arrange() and recolours it as well.
    m_next->setIcon(kit::kitIcon(QStringLiteral("arrow_forward"),
                                 m_state->nextButtonIsPrimary() ? theme::themeOf().colors.primaryForeground
                                                                : theme::themeOf().colors.foreground,
                                 16));
    m_next->setEnabled(!busy);
    theme::setButtonKind(m_next,
                         m_state->nextButtonIsPrimary() ? theme::ButtonKind::primary : theme::ButtonKind::secondary);
}

void TournamentWizard::onStepShown(int)
{
    // Done before refresh() hides and disables the old page: Qt would otherwise pass the focus on
    // to another widget. The ancestor test leaves a focus outside the wizard alone.
    if (QWidget* focused = QApplication::focusWidget(); focused != nullptr && isAncestorOf(focused)) {
        focused->clearFocus();
    }
    refresh();
    // The steps share one scroll area, so without this a new step would open at the old one's
    // scroll position.
    m_scroll->verticalScrollBar()->setValue(0);
}

// Steps 0 to 3 are checked by their forms. The review at index 4, and an index out of range, count
// as valid without a form being asked.
bool TournamentWizard::validateStep(int step)
{
    if (step < 0 || step >= 4) {
        return true;
    }
    return m_steps[step]->form().validate();
}

// Takes the same range as validateStep; for the review it does nothing.
void TournamentWizard::saveStep(int step)
{
    if (step >= 0 && step < 4) {
        m_steps[step]->form().save();
    }
}

void TournamentWizard::revealFirstError(int step)
{
    if (step < 0 || step >= 4) {
        return;
    }
    // After the next frame, when the failing step is laid out and still shown.
    QTimer::singleShot(0, this, [this, step] {
        if (isVisible() && m_state->step() == step) {
            m_steps[step]->form().validateAndRevealFirstError();
        }
    });
}

} // namespace bv::screens
