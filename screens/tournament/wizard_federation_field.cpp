/*
 * Turns typed text into a federation code and hands the code to a callback. Typing, choosing a
 * completion and clearing report at once; losing focus rewrites the text as a label and validates
 * it; save() reports once more for the form. A disabled field builds only a read-only display and
 * leaves m_input null, which addTo(), validate() and save() check before they do anything.
 */
#include "screens/tournament/wizard_federation_field.h"

#include "core/federations.h"
#include "screens/common/federation_flag.h"
#include "shell/kit/date_field.h"
#include "shell/kit/fields.h"
#include "shell/kit/icons.h"
#include "shell/kit/form.h"
#include "shell/search/search_text.h"
#include "shell/theme/workspace_theme.h"

#include <QCompleter>
#include <QEvent>
#include <QLineEdit>
#include <QStringListModel>
#include <QToolButton>
#include <QVBoxLayout>

namespace bv::screens {

// The direct lookup comes first, then a scan that compares whole folded strings with the country
// name and the label. A part of a name such as "hungar" therefore does not match in the scan.
std::optional<core::FederationInfo> resolveFederation(const QString& text)
{
    if (std::optional<core::FederationInfo> direct = core::lookupFederation(text)) {
        return direct;
    }
    const QString folded = shell::search::foldSearchText(text);
    if (folded.isEmpty()) {
        return std::nullopt;
    }
    for (const core::FederationInfo& info : core::allFederations()) {
        if (shell::search::foldSearchText(info.countryName) == folded
            || shell::search::foldSearchText(federationLabel(info, {})) == folded) {
            return info;
        }
    }
    return std::nullopt;
}

// Empty text is valid, as the federation is optional here. The last test compares upper-case text
// with initialCode, so initialCode must come trimmed and in upper case, as the constructor stores
// it: with "XYZ" stored, "xyz" passes even if no federation has that code.
kit::Validation validateFederationText(const QString& text, const QString& initialCode)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || resolveFederation(trimmed) || trimmed.toUpper() == initialCode) {
        return std::nullopt;
    }
    return QStringLiteral("Select a country or enter a FIDE code");
}

WizardFederationField::WizardFederationField(const QString& initialCode,
                                             std::function<void(const QString&)> onChanged,
                                             bool enabled,
                                             QWidget* parent)
    : QWidget(parent)
    , m_initialCode(initialCode.trimmed().toUpper())
    , m_onChanged(std::move(onChanged))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The code is passed along as well, for a stored code that the lookup does not find.
    const QString text = federationLabel(core::lookupFederation(m_initialCode), m_initialCode);
    if (!enabled) {
        auto* readOnly = new kit::KitReadOnlyField(QStringLiteral("Federation"), text, QStringLiteral("flag"), this);
        readOnly->setObjectName(QStringLiteral("Federation"));
        column->addWidget(readOnly);
        return;
    }
    m_input = new QLineEdit(text);
    m_input->setObjectName(QStringLiteral("Federation"));
    m_input->setPlaceholderText(QStringLiteral("Country or FIDE code"));
    // The filter lets this widget see when the line edit loses focus.
    m_input->installEventFilter(this);
    m_clear = kit::addTrailingButton(
        m_input, QStringLiteral("close"), QStringLiteral("Clear federation"), QStringLiteral("clear-federation"));
    connect(m_clear, &QToolButton::clicked, this, [this] {
        // clear() emits textChanged but not textEdited, so applyText() has to be called by hand to
        // report the empty code.
        m_input->clear();
        applyText(QString());
        m_input->setFocus(Qt::OtherFocusReason);
    });
    QStringList labels;
    for (const core::FederationInfo& info : core::allFederations()) {
        labels.append(federationLabel(info, {}));
    }
    m_completer = new QCompleter(new QStringListModel(labels, this), this);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    // Matches anywhere in the label, so "gary" offers Hungary and a code in the brackets is found
    // too.
    m_completer->setFilterMode(Qt::MatchContains);
    m_completer->setMaxVisibleItems(6);
    m_input->setCompleter(m_completer);
    connect(m_completer, qOverload<const QString&>(&QCompleter::activated), this, &WizardFederationField::choose);
    // textEdited comes from the user's edits only, so text set by the code is not reported a
    // second time. The clear button follows textChanged instead, because it must also react to
    // setText() and clear().
    connect(m_input, &QLineEdit::textEdited, this, &WizardFederationField::applyText);
    connect(m_input, &QLineEdit::textChanged, this, &WizardFederationField::refreshClearButton);
    // The initial text was set before the connection above, so the button needs this first call.
    refreshClearButton();
    m_field = new kit::LabeledField(QStringLiteral("Federation"), m_input, this);
    column->addWidget(m_field);
}

void WizardFederationField::addTo(kit::Form& form)
{
    if (m_input) {
        form.add(this, m_input, [this] { return validate(); }, [this] { save(); });
    }
}

kit::Validation WizardFederationField::validate()
{
    if (!m_input) {
        return std::nullopt;
    }
    const kit::Validation error = validateFederationText(m_input->text(), m_initialCode);
    // An empty string stands for no error and takes away an earlier message.
    m_field->setError(error.value_or(QString()));
    return error;
}

// Unlike applyText(), this also reports text that does not resolve, trimmed and in upper case.
// That is how a stored code outside the table goes back unchanged; validate() is what turns down
// other unknown text.
void WizardFederationField::save()
{
    if (!m_input || !m_onChanged) {
        return;
    }
    const QString trimmed = m_input->text().trimmed();
    const std::optional<core::FederationInfo> info = resolveFederation(trimmed);
    m_onChanged(info ? info->code : trimmed.toUpper());
}

void WizardFederationField::refreshClearButton()
{
    // "Clear federation" while there is text; a search mark otherwise.
    const bool empty = m_input->text().isEmpty();
    m_clear->setIcon(kit::kitIcon(empty ? QStringLiteral("search") : QStringLiteral("close"),
                                  theme::themeOf().colors.mutedForeground,
                                  18));
    m_clear->setEnabled(!empty);
    m_clear->setToolTip(empty ? QString() : QStringLiteral("Clear federation"));
}

void WizardFederationField::applyText(const QString& text)
{
    // An unresolved text reports nothing: the last reported code stands.
    const QString trimmed = text.trimmed();
    if (!m_onChanged) {
        return;
    }
    // An emptied field is a valid answer and is reported as an empty code.
    if (trimmed.isEmpty()) {
        m_onChanged(QString());
    } else if (const std::optional<core::FederationInfo> info = resolveFederation(trimmed)) {
        m_onChanged(info->code);
    }
}

void WizardFederationField::choose(const QString& label)
{
    if (const std::optional<core::FederationInfo> info = resolveFederation(label)) {
        // setText() does not emit textEdited, so the code is reported separately below.
        m_input->setText(federationLabel(info, {}));
        if (m_onChanged) {
            m_onChanged(info->code);
        }
    }
}

bool WizardFederationField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_input && event->type() == QEvent::FocusOut) {
        // A text that resolves is written out as "<country> (<code>)".
        if (const std::optional<core::FederationInfo> info = resolveFederation(m_input->text())) {
            const QString label = federationLabel(info, {});
            // setText() moves the cursor and drops the undo history, so it is skipped when the
            // label is already there.
            if (m_input->text() != label) {
                m_input->setText(label);
            }
        }
        validate();
    }
    // The event is passed on, so the line edit still does its own focus handling.
    return QWidget::eventFilter(watched, event);
}

} // namespace bv::screens
