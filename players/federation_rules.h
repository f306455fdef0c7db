#pragma once

#include "core/federations.h"

#include <QList>
#include <QString>

#include <optional>

namespace bv::players {

// How typed text becomes a federation in the federation picker. Pure.

// "<country> (<code>)".
QString federationOptionLabel(const core::FederationInfo& info);
// A code or alias ("hun", "FIDE"), a country name ("hungary", accents and case ignored) or an
// option label ("Hungary (HUN)"); none for anything else, so "Hung" resolves to nothing.
std::optional<core::FederationInfo> resolveFederation(const QString& text);
// Every federation for empty text or a chosen federation's exact label; otherwise the resolved
// federation first, then, in country-name order, those whose folded "<country> <code>" holds every
// typed word.
QList<core::FederationInfo> federationOptions(const QString& text);
// "Select a country or enter a FIDE code" for a non-empty text that resolves to nothing, unless it
// is the code the field started with (an unlisted code already stored may be kept).
QString validateFederationText(const QString& text, const QString& initialCode);
// The code a typed text reports as the user types: the resolved code, "" for empty text, none for
// text that does not resolve (the last reported code then stands).
std::optional<QString> typedFederationCode(const QString& text);
// The code saved with the form: the resolved code, else the trimmed text upper-cased.
QString savedFederationCode(const QString& text);
// The field's first text: the label of the code's federation, else the code as stored.
QString initialFederationText(const QString& code);

} // namespace bv::players
