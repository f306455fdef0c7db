/*
 * Resolves the typed text to a federation code and emits that code when it differs from the last
 * one. Typing and picking a completion both lead to apply, which asks federationOfFilterText and
 * compares the result with m_code, so a choice that arrives through both signals is emitted once.
 */
#include "players/fide/screens/federation_filter.h"

#include "core/federations.h"
#include "players/fide/screens/fide_views.h"
#include "screens/common/federation_flag.h"
#include "shell/kit/fields.h"

#include <QCompleter>
#include <QLineEdit>
#include <QStringListModel>
#include <QVBoxLayout>

namespace bv::players::fide {

std::optional<QString> federationOfFilterText(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return QString();
    }
    if (const std::optional<core::FederationInfo> info = core::lookupFederation(trimmed)) {
        return info->code;
    }
    for (const core::FederationInfo& info : core::allFederations()) {
        // The label is built by the same call as the completer's entries in the constructor, so a
        // picked completion such as "<country> (<code>)" resolves here.
        if (trimmed.compare(info.countryName, Qt::CaseInsensitive) == 0
            || trimmed.compare(screens::federationLabel(info, {}), Qt::CaseInsensitive) == 0) {
            return info.code;
        }
    }
    return std::nullopt;
}

FederationFilterField::FederationFilterField(QWidget* parent)
    : QWidget(parent)
    , m_edit(new QLineEdit)
{
    setObjectName(QStringLiteral("fideFederationFilter"));
    m_edit->setObjectName(QStringLiteral("fideFederationField"));
    m_edit->setPlaceholderText(QStringLiteral("Country or FIDE code"));
    decorateSearchField(m_edit);
    m_edit->setAccessibleName(QStringLiteral("Federation"));
    QStringList labels;
    for (const core::FederationInfo& info : core::allFederations()) {
        labels.append(screens::federationLabel(info, {}));
    }
    m_completer = new QCompleter(new QStringListModel(labels, this), this);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_completer->setFilterMode(Qt::MatchContains);
    m_completer->setMaxVisibleItems(8);
    m_edit->setCompleter(m_completer);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new kit::LabeledField(QStringLiteral("Federation"), m_edit));
    connect(m_edit, &QLineEdit::textChanged, this, &FederationFilterField::apply);
    connect(m_completer, qOverload<const QString&>(&QCompleter::activated), this, &FederationFilterField::apply);
}

void FederationFilterField::reset()
{
    // Unblocked, clear() would run apply and emit "". The code is cleared too, or choosing the
    // same federation again after a reset would look unchanged and emit nothing.
    const QSignalBlocker block(m_edit);
    m_edit->clear();
    m_code.clear();
}

void FederationFilterField::apply(const QString& text)
{
    const std::optional<QString> code = federationOfFilterText(text);
    // Text that names no federation keeps the previous code, while blank text gives "" and so
    // lifts a filter that was set.
    if (code && *code != m_code) {
        m_code = *code;
        emit federationChosen(m_code);
    }
}

} // namespace bv::players::fide
