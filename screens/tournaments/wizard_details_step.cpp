/*
 * Builds the wizard page for the optional rating report data: an encoded time control, deputy
 * arbiters and one date per planned round. The fields write edits straight into the state's
 * working copy through callbacks. The constructor lays out the two text fields and a slot for the
 * dates, then calls refresh(), which fits the number of date fields to the planned rounds and can
 * run again when that number changes.
 */
#include "core/setup_rules.h"
#include "core/tournament.h"
#include "screens/tournaments/tournament_wizard_state.h"
#include "screens/tournaments/wizard_fields.h"
#include "screens/tournaments/wizard_steps.h"
#include "shell/kit/date_field.h"
#include "shell/kit/fields.h"

#include <QVBoxLayout>

namespace bv::screens {
namespace {

// Entry index of the round dates, the list first extended with empty texts up to it.
void writeRoundDate(core::Tournament& t, qsizetype index, const QString& text)
{
    // With one stored date and index 3, three empty texts are appended, so the list holds four
    // entries and the assignment below is in range.
    while (t.roundDates.size() <= index) {
        t.roundDates.append(QString());
    }
    t.roundDates[index] = text;
}

} // namespace

WizardDetailsStep::WizardDetailsStep(WizardContext context, QWidget* parent)
    : WizardStepPage(std::move(context), 3, parent)
{
    // The save callbacks keep this reference, so the working copy must stay at the same address as
    // long as the fields can call them.
    core::Tournament& t = state().workingCopy();
    // Pairing does not lock these: they complete the rating report at any time.
    const bool editable = !state().isDemo();

    WizardTextField::Options encoded;
    encoded.label = QString::fromUtf16(u"Encoded time control · optional");
    encoded.value = t.encodedTimeControl;
    encoded.enabled = editable;
    encoded.helper = QStringLiteral("Example: 5400+30. Leave blank to use the main time control.");
    encoded.extraCheck = [](const QString& text) {
        return core::validateEncodedTimeControlText(text);
    };
    encoded.onSaved = [&t](const QString& text) { t.encodedTimeControl = text; };
    auto* encodedField = new WizardTextField(encoded);
    encodedField->addTo(form());

    WizardTextField::Options deputies;
    deputies.label = QString::fromUtf16(u"Deputy arbiters · one per line");
    deputies.value = t.deputyArbiters.join(u'\n');
    deputies.enabled = editable;
    deputies.minLines = 2;
    deputies.maxLines = 8;
    deputies.extraCheck = [](const QString& text) {
        return core::validateDeputyArbitersText(text);
    };
    deputies.onSaved = [&t](const QString& text) { core::setDeputyArbitersFromText(t, text); };
    auto* deputiesField = new WizardTextField(deputies);
    deputiesField->addTo(form());

    m_roundGrid = new ChoiceSlot;
    auto* content = new QWidget;
    auto* inner = new QVBoxLayout(content);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(20);
    inner->addWidget(encodedField);
    inner->addWidget(deputiesField);
    inner->addWidget(m_roundGrid);
    column()->addWidget(new kit::FormSection(QStringLiteral("Rating report details"), content));
    column()->addStretch(1);
    // Comes last because refresh() puts the date grid into m_roundGrid, which must exist by then.
    refresh();
}

void WizardDetailsStep::refresh()
{
    core::Tournament& t = state().workingCopy();
    // A negative round count is treated as zero, which leaves no date fields.
    const qsizetype wanted = std::max<qint64>(0, t.plannedRounds);
    if (wanted == m_roundDates.size()) {
        return;
    }
    // The fields of rounds that stay keep what was typed; new rounds start from the stored dates.
    while (m_roundDates.size() > wanted) {
        // Fields go from the end, so the remaining positions still match their rounds. Only the
        // widget is removed: going from 7 rounds to 5 and back to 7 shows the stored dates of
        // rounds 6 and 7 again.
        QPointer<QWidget> field = m_roundDates.takeLast();
        delete field.data();
    }
    const bool editable = !state().isDemo();
    while (m_roundDates.size() < wanted) {
        const qsizetype index = m_roundDates.size();
        kit::DateField::Options date;
        date.label = QStringLiteral("Round %1 date").arg(index + 1);
        // The stored list can be shorter than the round count, since it grows only as far as the
        // highest round written.
        date.value = index < t.roundDates.size() ? t.roundDates[index] : QString();
        date.enabled = editable;
        date.onChanged = [&t, index](const QString& text) { writeRoundDate(t, index, text.trimmed()); };
        date.onSaved = [&t, index](const QString& text) { writeRoundDate(t, index, text); };
        auto* field = new kit::DateField(date);
        field->addTo(form());
        m_roundDates.append(field);
    }
    // Kept and new fields are gathered in round order, as the grid is rebuilt whole whenever the
    // count changes.
    QList<QWidget*> fields;
    for (const QPointer<QWidget>& field : m_roundDates) {
        fields.append(field);
    }
    // A fresh grid takes the fields over before the old one goes away.
    m_roundGrid->setContent(new kit::FieldGrid(fields));
}

} // namespace bv::screens
