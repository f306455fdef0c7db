/*
 * Lays out one chip per picker choice and reports a click through chosen, leaving it to the owner
 * to pass the stored result back through setCurrent. m_chips and m_results are filled in the same
 * loop, so an index means the same choice in both; setCurrent and focusCurrent rely on that. Enter
 * is turned into a click by the event filter and so takes the same path as the mouse.
 */
#include "screens/rounds/result_picker.h"

#include "screens/common/choice_chip.h"
#include "screens/rounds/result_labels.h"
#include "shell/kit/flow_layout.h"

#include <QKeyEvent>

namespace bv::screens {

ResultPicker::ResultPicker(core::BoardRef board, core::GameResult current, QWidget* parent)
    : QWidget(parent)
    , m_board(board.board)
{
    setObjectName(QStringLiteral("result-picker-%1-%2").arg(board.round).arg(board.board));
    auto* flow = new kit::FlowLayout(this, 8, 8);
    flow->setContentsMargins(0, 0, 0, 12);
    for (const ResultChoice& choice : resultPickerChoices()) {
        auto* chip = new ChoiceChip(choice.label, choice.tooltip, {}, this);
        chip->setObjectName(QStringLiteral("result-choice-%1-%2-%3")
                                .arg(board.round)
                                .arg(board.board)
                                .arg(core::gameResultName(choice.result)));
        // A chip stays as it is when chosen: the picker closes and the stored result decides.
        connect(chip, &ChoiceChip::clicked, this, [this, chip, result = choice.result] {
            chip->setChecked(!chip->isChecked());
            emit chosen(m_board, result);
        });
        chip->installEventFilter(this);
        flow->addWidget(chip);
        m_chips.append(chip);
        m_results.append(choice.result);
    }
    setCurrent(current);
}

void ResultPicker::setCurrent(core::GameResult current)
{
    // A result without a chip, such as a bye, leaves all chips unchecked.
    for (int i = 0; i < m_chips.size(); ++i) {
        m_chips[i]->setChecked(m_results[i] == current);
    }
}

void ResultPicker::setInteractive(bool interactive)
{
    // The attribute covers the child chips too, but stops only the mouse; the keyboard is shut out
    // through the focus policy below.
    setAttribute(Qt::WA_TransparentForMouseEvents, !interactive);
    for (ChoiceChip* chip : m_chips) {
        chip->setFocusPolicy(interactive ? Qt::StrongFocus : Qt::NoFocus);
        // Changing the policy doesn't take focus from a chip that already has it, so it is cleared
        // here.
        if (!interactive && chip->hasFocus()) {
            chip->clearFocus();
        }
    }
}

void ResultPicker::focusCurrent()
{
    if (m_chips.isEmpty()) {
        return;
    }
    // A board still pending starts at the first result, not at "Clear".
    ChoiceChip* target = m_chips.first();
    for (int i = 0; i < m_chips.size(); ++i) {
        if (m_chips[i]->isChecked() && m_results[i] != core::GameResult::pending) {
            target = m_chips[i];
        }
    }
    target->setFocus(Qt::TabFocusReason);
}

bool ResultPicker::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        auto* chip = qobject_cast<ChoiceChip*>(watched);
        // Enter on the numeric keypad carries KeypadModifier, which is masked out; Ctrl+Enter and
        // the like pass through.
        if (chip != nullptr && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            chip->click();
            // Consumes the key, so the chip doesn't handle it a second time.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

int ResultPicker::heightForWidth(int width) const
{
    // The height depends on how the chips wrap: a narrower picker needs more rows.
    return layout()->heightForWidth(width);
}

} // namespace bv::screens
