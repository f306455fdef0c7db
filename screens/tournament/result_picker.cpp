/*
 * Shows one chip for each choice from resultPickerChoices() and emits the chosen result with the
 * board number. The chips and their results are kept in two lists filled in the same order, so an
 * index into one fits the other.
 */
#include "screens/tournament/result_picker.h"

#include "screens/common/choice_chip.h"
#include "screens/tournament/result_labels.h"
#include "shell/kit/flow_layout.h"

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
        flow->addWidget(chip);
        m_chips.append(chip);
        m_results.append(choice.result);
    }
    setCurrent(current);
}

void ResultPicker::setCurrent(core::GameResult current)
{
    for (int i = 0; i < m_chips.size(); ++i) {
        m_chips[i]->setChecked(m_results[i] == current);
    }
}

// WA_TransparentForMouseEvents stops the mouse only, so the keyboard is shut out through the focus
// policy of the chips. A policy change does not take focus from a chip that already has it, hence
// the clearFocus().
void ResultPicker::setInteractive(bool interactive)
{
    setAttribute(Qt::WA_TransparentForMouseEvents, !interactive);
    for (ChoiceChip* chip : m_chips) {
        chip->setFocusPolicy(interactive ? Qt::StrongFocus : Qt::NoFocus);
        if (!interactive && chip->hasFocus()) {
            chip->clearFocus();
        }
    }
}

// The chips wrap, so a narrower picker needs more rows; the flow layout works out the height.
int ResultPicker::heightForWidth(int width) const
{
    return layout()->heightForWidth(width);
}

} // namespace bv::screens
