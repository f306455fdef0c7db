/*
 * Provides the frame shared by the wizard's steps and the step for a tournament's basic data. The
 * base page keeps the context and one vertical column, which the derived step fills in its
 * constructor. The basics step reads its starting values from the working copy once and does not
 * override refresh(), so later rebuilds leave its fields alone. Name, city and arbiter are written
 * when the form is saved, the federation on change, and the dates both while typing and on save.
 */
#include "screens/tournaments/wizard_steps.h"

#include "core/setup_rules.h"
#include "core/tournament.h"
#include "screens/common/federation_picker.h"
#include "screens/tournaments/tournament_wizard_state.h"
#include "screens/tournaments/wizard_fields.h"
#include "shell/kit/date_field.h"
#include "shell/kit/fields.h"

#include <QVBoxLayout>

namespace bv::screens {

WizardStepPage::WizardStepPage(WizardContext context, int index, QWidget* parent)
    : QWidget(parent)
    , m_context(std::move(context))
    , m_index(index)
    , m_column(new QVBoxLayout(this))
{
    // The index becomes part of the object name: the basics step passes 0 and is found as
    // "wizard-step-body-0".
    setObjectName(QStringLiteral("wizard-step-body-%1").arg(index));
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
}

WizardBasicsStep::WizardBasicsStep(WizardContext context, QWidget* parent)
    : WizardStepPage(std::move(context), 0, parent)
{
    // The context was moved into the base class, so from here on it is reached through state().
    // The callbacks keep this reference and need the working copy to stay at the same place.
    core::Tournament& t = state().workingCopy();
    // Pairing never locks the basics: only a sample tournament is read-only here.
    const bool editable = !state().isDemo();

    WizardTextField::Options name;
    name.label = QStringLiteral("Tournament name");
    name.value = t.name;
    name.required = true;
    name.maximumLength = 160;
    name.enabled = editable;
    name.onSaved = [&t](const QString& text) { t.name = text; };
    auto* nameField = new WizardTextField(name);
    nameField->addTo(form());

    WizardTextField::Options city;
    city.label = QStringLiteral("City");
    city.value = t.city;
    city.enabled = editable;
    city.onSaved = [&t](const QString& text) { t.city = text; };
    auto* cityField = new WizardTextField(city);
    cityField->addTo(form());

    FederationPicker::Options federationOptions;
    federationOptions.initialCode = t.federation;
    federationOptions.enabled = editable;
    // The picker gets no save callback, so this is the one place where a new federation code is
    // stored.
    federationOptions.onChanged = [&t](const QString& code) { t.federation = code; };
    auto* federation = new FederationPicker(federationOptions);
    federation->addTo(form());

    kit::DateField::Options start;
    start.label = QStringLiteral("Start date");
    start.value = t.startDate;
    start.enabled = editable;
    // The date is stored first and announced second, so that whoever reacts to
    // workingCopyChanged() already finds the new text. What is stored while typing may be an
    // incomplete date.
    start.onChanged = [this, &t](const QString& text) {
        t.startDate = text.trimmed();
        state().workingCopyChanged();
    };
    start.onSaved = [&t](const QString& text) { t.startDate = text; };
    auto* startField = new kit::DateField(start);
    startField->addTo(form());

    kit::DateField::Options end;
    end.label = QStringLiteral("End date");
    end.value = t.endDate;
    end.enabled = editable;
    // The check receives the working copy as it is at that moment, including a start date typed
    // just before and not yet saved.
    end.extraCheck = [&t](const QString& text) {
        return core::validateEndDateText(t, text);
    };
    end.onChanged = [this, &t](const QString& text) {
        t.endDate = text.trimmed();
        state().workingCopyChanged();
    };
    end.onSaved = [&t](const QString& text) { t.endDate = text; };
    auto* endField = new kit::DateField(end);
    endField->addTo(form());

    WizardTextField::Options arbiter;
    arbiter.label = QStringLiteral("Chief arbiter");
    arbiter.value = t.arbiter;
    arbiter.enabled = editable;
    arbiter.onSaved = [&t](const QString& text) { t.arbiter = text; };
    auto* arbiterField = new WizardTextField(arbiter);
    arbiterField->addTo(form());

    auto* content = new QWidget;
    auto* inner = new QVBoxLayout(content);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(20);
    inner->addWidget(nameField);
    inner->addWidget(new kit::FieldGrid({cityField, federation, startField, endField, arbiterField}));
    column()->addWidget(new kit::FormSection(QStringLiteral("Tournament"), content));
    column()->addStretch(1);
}

} // namespace bv::screens
