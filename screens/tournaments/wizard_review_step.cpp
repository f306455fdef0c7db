/*
 * Builds the closing page of the wizard, a read-only summary of the working copy in which each
 * card has a button leading back to the step it describes. refresh() reads the shared wizard
 * state, builds a new widget tree from it and hands that tree to a content slot, so no label is
 * ever updated in place. The texts of the cards come from wizardReviewCards(), and the code here
 * lays them out. Clicks go to the wizard state, which is asked to change the step or to delete the
 * tournament.
 */
#include "core/setup_rules.h"
#include "core/tournament.h"
#include "screens/tournaments/tournament_wizard_state.h"
#include "screens/tournaments/wizard_fields.h"
#include "screens/tournaments/wizard_rules.h"
#include "screens/tournaments/wizard_steps.h"
#include "shell/kit/fields.h"
#include "shell/kit/icons.h"
#include "shell/kit/notes.h"
#include "shell/kit/surfaces.h"
#include "shell/kit/themed_look.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace bv::screens {
namespace {

// The demo flag changes the button's caption and nothing else, while busy disables the button. The
// step number goes into the object names, so the Scoring card is review-card-2 and its button
// review-edit-2.
QWidget* reviewCard(const ReviewCard& card, bool demo, bool busy, TournamentWizardState& state)
{
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* top = new QHBoxLayout;
    auto* title = new QLabel(card.title);
    title->setTextFormat(Qt::PlainText);
    kit::setThemedFont(title, theme::TextRole::titleMedium);
    top->addWidget(title, 1);
    auto* edit = new QPushButton(demo ? QStringLiteral("View") : QStringLiteral("Edit"));
    edit->setObjectName(QStringLiteral("review-edit-%1").arg(card.step));
    kit::setThemedIcon(edit, QStringLiteral("edit"), &theme::WorkspaceColors::foreground, 16);
    theme::setButtonKind(edit, theme::ButtonKind::ghost);
    edit->setEnabled(!busy);
    // The step is captured by value because the card belongs to the caller's loop and is gone by
    // the time of a click. With the state as context object, Qt drops the connection if the state
    // is destroyed first.
    QObject::connect(edit, &QPushButton::clicked, &state, [&state, step = card.step] {
        state.goToStep(step);
    });
    top->addWidget(edit);
    column->addLayout(top);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(8);
    grid->setColumnStretch(1, 1);
    // The same label column in every card, so the values line up from card to card.
    grid->setColumnMinimumWidth(0, 190);
    int row = 0;
    for (const ReviewRow& entry : card.rows) {
        auto* label = new QLabel(entry.label);
        label->setTextFormat(Qt::PlainText);
        label->setForegroundRole(QPalette::PlaceholderText);
        kit::setThemedFont(label, theme::TextRole::bodyMedium);
        auto* value = new QLabel(entry.value);
        // Values such as the tournament name are free text. Without a fixed format QLabel guesses,
        // and text that looks like HTML would be rendered as markup.
        value->setTextFormat(Qt::PlainText);
        value->setObjectName(QStringLiteral("review-value"));
        value->setAccessibleName(entry.label);
        value->setWordWrap(true);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        kit::setThemedFont(value, theme::TextRole::bodyMedium);
        grid->addWidget(label, row, 0, Qt::AlignTop);
        grid->addWidget(value, row, 1, Qt::AlignTop);
        ++row;
    }
    column->addLayout(grid);
    auto* surface = new kit::PaddedCard(inner, QMargins(20, 16, 20, 16));
    surface->setObjectName(QStringLiteral("review-card-%1").arg(card.step));
    return surface;
}

} // namespace

WizardReviewStep::WizardReviewStep(WizardContext context, QWidget* parent)
    : WizardStepPage(std::move(context), 4, parent)
{
    // The slot stays for as long as the page does, and refresh() swaps what it holds. The stretch
    // below it keeps short content at the top.
    m_content = new ChoiceSlot;
    column()->addWidget(m_content);
    column()->addStretch(1);
}

void WizardReviewStep::refresh()
{
    // Built only while it is the current step.
    if (state().step() != ReviewStepIndex) {
        m_content->setContent(nullptr);
        return;
    }
    const core::Tournament& t = state().workingCopy();
    auto* holder = new QWidget;
    auto* inner = new QVBoxLayout(holder);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(16);
    // The time control warnings are left out once the tournament is locked.
    if (!state().isLocked()) {
        for (const QString& warning : core::timeControlWarnings(t)) {
            auto* note = new kit::InfoNote(warning);
            note->setObjectName(QStringLiteral("time-control-warning"));
            inner->addWidget(note);
        }
    }
    for (const ReviewCard& card : wizardReviewCards(t, state().multipleGroups(), state().groupNames())) {
        inner->addWidget(reviewCard(card, state().isDemo(), state().isBusy(), state()));
    }
    // A demo tournament gets no delete button, even when the state offers deletion.
    if (state().hasDelete() && !state().isDemo()) {
        auto* remove = new QPushButton(QStringLiteral("Delete tournament"));
        remove->setObjectName(QStringLiteral("wizard-delete-tournament"));
        // The icon is drawn in a concrete error colour read from the current theme, so it is built
        // inside the callback and not set once.
        theme::followTheme(remove, [remove] {
            remove->setIcon(kit::kitIcon(QStringLiteral("delete"), theme::themeOf().scheme.error, 16));
        });
        theme::setButtonKind(remove, theme::ButtonKind::outline);
        remove->setEnabled(!state().isBusy());
        connect(remove, &QPushButton::clicked, this, [this] { state().deleteTournament(); });
        inner->addWidget(remove, 0, Qt::AlignRight);
    }
    m_content->setContent(holder);
}

} // namespace bv::screens
