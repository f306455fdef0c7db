/*
 * Edits a tournament's scoring and tie-break rules straight in the wizard's working copy.
 * buildContent() makes one of two bodies: the team rules form when the tournament has team
 * settings, otherwise number fields for the individual scoring above a slot of tie-break choices.
 * refresh() runs after writes that take effect at once; it swaps the body when the team setting
 * has flipped and otherwise refills only the tie-break slot, so text typed into the scoring fields
 * is kept. The scoring numbers reach the working copy through the form's save, the tie-breaks as
 * soon as they are chosen.
 */
#include "core/tournament.h"
#include "screens/tournaments/tournament_wizard_state.h"
#include "screens/tournaments/wizard_fields.h"
#include "screens/tournaments/wizard_rules.h"
#include "screens/tournaments/wizard_steps.h"
#include "screens/tournaments/wizard_team_rules.h"
#include "shell/kit/choices.h"
#include "shell/kit/fields.h"
#include "standings/tie_break_catalogue.h"

#include <QVBoxLayout>

namespace bv::screens {

WizardScoringStep::WizardScoringStep(WizardContext context, QWidget* parent)
    : WizardStepPage(std::move(context), 2, parent)
{
    m_content = new ChoiceSlot;
    column()->addWidget(m_content);
    column()->addStretch(1);
    buildContent();
}

void WizardScoringStep::buildContent()
{
    // The field callbacks below hold on to this reference, so the working copy has to be changed
    // in place while the fields exist.
    core::Tournament& t = state().workingCopy();
    const bool locked = state().isLocked();
    // Recorded before anything else is built: the refresh() at the end compares against it, and a
    // stale value would send it back into buildContent().
    m_builtForTeam = t.teamEvent.has_value();
    m_tieBreaks = nullptr;
    if (m_builtForTeam) {
        // The team rules replace the individual scoring and tie-breaks.
        m_content->setContent(new TeamRulesForm(t, locked, [this] { rebuild(); }, form()), true);
        return;
    }
    auto* holder = new QWidget;
    auto* inner = new QVBoxLayout(holder);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(0);
    QList<QWidget*> points;
    const core::Json scoring = t.scoring.toJson();
    for (const auto& [key, label] : wizardScoringLabels()) {
        WizardTextField::Options options;
        options.label = label;
        options.value = wizardDecimalText(scoring.at(key.toStdString()).get<double>());
        options.numeric = true;
        options.decimal = true;
        options.enabled = !locked;
        options.extraCheck = [](const QString& text) {
            return kit::validateDecimal(text, 99.9, 1);
        };
        // The key is copied into the callback because it runs on save, long after the loop
        // variable is gone.
        options.onSaved = [&t, key = key](const QString& text) {
            // Each field puts its number into the scoring's JSON form, which is then read back whole.
            core::Json json = t.scoring.toJson();
            bool ok = false;
            const double value = text.toDouble(&ok);
            json[key.toStdString()] = ok ? value : std::numeric_limits<double>::quiet_NaN();
            t.scoring = core::ScoringRules::fromJson(json);
        };
        auto* field = new WizardTextField(options);
        field->addTo(form());
        points.append(field);
    }
    inner->addWidget(new kit::FormSection(QStringLiteral("Scoring"), new kit::FieldGrid(points)));
    m_tieBreaks = new ChoiceSlot;
    inner->addWidget(m_tieBreaks);
    m_content->setContent(holder, true);
    refresh();
}

void WizardScoringStep::refresh()
{
    core::Tournament& t = state().workingCopy();
    if (t.teamEvent.has_value() != m_builtForTeam) {
        buildContent();
        return;
    }
    // In team mode there is nothing to refill here, and the team form stays in place with whatever
    // was typed into it.
    if (m_tieBreaks == nullptr) {
        return;
    }
    // The options follow the current system, so a new system changes them at once.
    const QStringList allowed = wizardTieBreakOptions(t);
    QMap<QString, QString> descriptions;
    for (const QString& code : wizardTieBreakCatalogue()) {
        descriptions.insert(code, standings::describeTieBreakOption(code));
    }
    QList<QWidget*> positions;
    for (qsizetype i = 0; i < t.tieBreaks.size(); ++i) {
        const QString current = t.tieBreaks[i];
        // The stored code may be missing from the catalogue, so its description is added
        // separately.
        descriptions.insert(current, standings::describeTieBreakOption(current));
        kit::KitChoiceField::Options choice;
        choice.label = QStringLiteral("Tie-break %1").arg(i + 1);
        choice.key = choice.label;
        choice.value = current;
        for (const QString& code : allowed) {
            choice.options.append({code, code});
        }
        if (!allowed.contains(current)) {
            // A stored code the catalogue does not offer is still shown as the current choice.
            choice.options.append({current, current});
        }
        choice.descriptions = descriptions;
        choice.editable = !state().isLocked();
        // The position is captured by value and checked again, since the list may have become
        // shorter after the field was built. The new code is stored before rebuild(), because
        // refresh() reads the list to fill the choices.
        choice.onChanged = [this, &t, i](const QString& code) {
            if (i < t.tieBreaks.size()) {
                t.tieBreaks[i] = code;
            }
            rebuild();
        };
        positions.append(new kit::KitChoiceField(choice));
    }
    m_tieBreaks->setContent(new kit::FormSection(QStringLiteral("Tie-break order"), new kit::FieldGrid(positions)));
}

} // namespace bv::screens
