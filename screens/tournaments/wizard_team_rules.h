#pragma once

// TeamRulesForm: the wizard's block of a team competition's rules: the match format, match and bye
// scoring, the individual board scoring, the board order and colours, and the team tie-breaks. It
// writes into the working copy it is given: choices, switches and the board count while typed at
// once (followed by the change callback), the text fields when the form is saved. Locked, it only
// shows the values.

#include <QWidget>

#include <functional>

namespace bv::core {
struct Tournament;
}
namespace bv::kit {
class Form;
}

namespace bv::screens {

class ChoiceSlot;
class WizardTextField;

class TeamRulesForm final : public QWidget
{
    Q_OBJECT

public:
    // The tournament must have team settings and outlive the form; its fields join the form.
    TeamRulesForm(core::Tournament& tournament,
                  bool locked,
                  std::function<void()> changed,
                  kit::Form& form,
                  QWidget* parent = nullptr);

private:
    // The fields that follow the board count are built anew when it changes.
    void buildByeGamePoints();
    void buildColorSequence();
    void notify();

    core::Tournament& m_tournament;
    bool m_locked;
    std::function<void()> m_changed;
    kit::Form& m_form;
    ChoiceSlot* m_byeGamePoints = nullptr;
    ChoiceSlot* m_colorSequence = nullptr;
};

} // namespace bv::screens
