#pragma once

// How typed text becomes a federation, for the federation picker and its list of options. Pure.

#include "core/federations.h"
#include "shell/kit/validators.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace bv::screens {

// "<country> (<code>)", or the fallback when there is no federation.
QString federationLabel(const std::optional<core::FederationInfo>& info, const QString& fallback);
// A code or alias ("hun", "FIDE"), a country name ("hungary", accents and case ignored) or an
// option label ("Hungary (HUN)"); none for anything else, so "Hung" resolves to nothing.
std::optional<core::FederationInfo> resolveFederation(const QString& text);
// Whether the folded "<country> <code>" of the federation holds every one of the folded words (in
// any order); no words match nothing.
bool matchesFederationWords(const core::FederationInfo& info, const QStringList& foldedWords);
// Every federation for empty text or a chosen federation's exact label; otherwise the federation
// the text resolves to first, then, in country-name order, those that match its folded words.
QList<core::FederationInfo> federationOptions(const QString& text);
// The option highlighted when the options of a text open: the federation the text resolves to
// (so that a field showing a chosen federation keeps it on Enter), else the first; -1 for none.
int highlightedFederationOption(const QList<core::FederationInfo>& options, const QString& text);
// "Select a country or enter a FIDE code" for a non-empty text that resolves to nothing, unless it
// is the code the field started with (an unlisted code already stored may be kept).
kit::Validation validateFederationText(const QString& text, const QString& initialCode);
// The code a typed text reports as the user types: the resolved code, "" for empty text, none for
// text that does not resolve (the last reported code then stands).
std::optional<QString> typedFederationCode(const QString& text);
// The code saved with the form: the resolved code, else the trimmed text upper-cased.
QString savedFederationCode(const QString& text);
// The field's first text: the label of the code's federation, else the code trimmed and
// upper-cased as it is kept.
QString initialFederationText(const QString& code);

} // namespace bv::screens
