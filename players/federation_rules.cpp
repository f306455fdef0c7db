/*
 * Turns typed text into a federation, a list of offers, an error text or a code to save. Most of
 * these rest on resolveFederation, which tries the code lookup first and then compares folded
 * names and labels. The typed, validated and saved forms trim the text before resolving it, and
 * differ in what they do when nothing resolves.
 */
#include "players/federation_rules.h"

#include "shell/search/search_text.h"

#include <QStringList>

namespace bv::players {

QString federationOptionLabel(const core::FederationInfo& info)
{
    return QStringLiteral("%1 (%2)").arg(info.countryName, info.code);
}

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
        // Both comparisons ask for equality, not a prefix, so a half-typed name does not pick a
        // country early.
        if (shell::search::foldSearchText(info.countryName) == folded
            || shell::search::foldSearchText(federationOptionLabel(info)) == folded) {
            return info;
        }
    }
    return std::nullopt;
}

QList<core::FederationInfo> federationOptions(const QString& text)
{
    if (text.isEmpty()) {
        return core::allFederations();
    }
    const std::optional<core::FederationInfo> resolved = resolveFederation(text);
    // Compares the text exactly as typed: "Germany (GER)" brings back the whole list, so another
    // country can be picked, while the same label in other letter case goes on to the narrowing
    // below.
    if (resolved && text == federationOptionLabel(*resolved)) {
        return core::allFederations();
    }
    const QStringList words = shell::search::foldSearchText(text).split(u' ', Qt::SkipEmptyParts);
    // The federation the text names comes first, so that choosing the first offer after typing
    // "GER" takes Germany, not Algeria; the others follow in country-name order.
    QList<core::FederationInfo> options;
    if (resolved) {
        options.append(*resolved);
    }
    for (const core::FederationInfo& info : core::allFederations()) {
        // Already placed first, so it must not appear a second time.
        if (resolved && resolved->code == info.code) {
            continue;
        }
        const QString haystack = shell::search::foldSearchText(info.countryName + u' ' + info.code);
        // Text that folds to no words at all matches nothing here, instead of matching every
        // country.
        bool all = !words.isEmpty();
        for (const QString& word : words) {
            // A word may sit anywhere in the name or code: "ger" is found inside "Algeria".
            if (!haystack.contains(word)) {
                all = false;
                break;
            }
        }
        if (all) {
            options.append(info);
        }
    }
    return options;
}

QString validateFederationText(const QString& text, const QString& initialCode)
{
    const QString trimmed = text.trimmed();
    // The starting code is compared trimmed and upper-cased on both sides, so "xyz " still counts
    // as "XYZ".
    if (trimmed.isEmpty() || resolveFederation(trimmed) || trimmed.toUpper() == initialCode.trimmed().toUpper()) {
        return {};
    }
    return QStringLiteral("Select a country or enter a FIDE code");
}

std::optional<QString> typedFederationCode(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        // An empty code is a real answer, the field was cleared, and must stay distinct from the
        // nullopt returned for unresolved text.
        return QString();
    }
    if (const std::optional<core::FederationInfo> info = resolveFederation(trimmed)) {
        return info->code;
    }
    return std::nullopt;
}

QString savedFederationCode(const QString& text)
{
    if (const std::optional<core::FederationInfo> info = resolveFederation(text.trimmed())) {
        return info->code;
    }
    // Blank text ends here as an empty code, and an unlisted "xyz" as "XYZ".
    return text.trimmed().toUpper();
}

QString initialFederationText(const QString& code)
{
    // Uses the code lookup alone, so a stored value is not matched against country names.
    const QString initial = code.trimmed().toUpper();
    if (const std::optional<core::FederationInfo> info = core::lookupFederation(initial)) {
        return federationOptionLabel(*info);
    }
    return initial;
}

} // namespace bv::players
