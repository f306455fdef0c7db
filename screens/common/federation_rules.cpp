/*
 * Turns typed text into federations, offers and codes by comparing folded texts with the table of
 * core::allFederations(). resolveFederation() is the base: it demands an exact code, alias, name
 * or label, and the offers, the highlight, the validation and the reported and saved codes are
 * built on it. Only the offers also accept parts of words. The sole state is a cache of folded
 * texts, filled on first use.
 */
#include "screens/common/federation_rules.h"

#include "shell/search/search_text.h"

#include <vector>

namespace bv::screens {
namespace {

// The folded texts each federation is matched by, in allFederations order; built once.
struct FoldedFederation
{
    QString country;
    QString label;
    QString words;
};

// Entry i belongs to entry i of allFederations(); callers index both with the same number, so the
// order must stay equal.
const std::vector<FoldedFederation>& foldedFederations()
{
    static const std::vector<FoldedFederation> folded = [] {
        std::vector<FoldedFederation> built;
        for (const core::FederationInfo& info : core::allFederations()) {
            built.push_back({shell::search::foldSearchText(info.countryName),
                             shell::search::foldSearchText(federationLabel(info, {})),
                             shell::search::foldSearchText(info.countryName + u' ' + info.code)});
        }
        return built;
    }();
    return folded;
}

// Words are found as substrings, not as whole words: "ger" is held by "algeria alg".
bool holdsEveryWord(const QString& haystack, const QStringList& words)
{
    // Without this the loop would find nothing missing and an empty list would match every
    // federation.
    if (words.isEmpty()) {
        return false;
    }
    for (const QString& word : words) {
        if (!haystack.contains(word)) {
            return false;
        }
    }
    return true;
}

} // namespace

QString federationLabel(const std::optional<core::FederationInfo>& info, const QString& fallback)
{
    // Both values go in with one arg() call, so a percent sign in a name is not taken for a
    // placeholder.
    return info ? QStringLiteral("%1 (%2)").arg(info->countryName, info->code) : fallback;
}

std::optional<core::FederationInfo> resolveFederation(const QString& text)
{
    // Codes and aliases win over names; the folded comparison runs only when the direct lookup
    // finds nothing.
    if (std::optional<core::FederationInfo> direct = core::lookupFederation(text)) {
        return direct;
    }
    const QString folded = shell::search::foldSearchText(text);
    if (folded.isEmpty()) {
        return std::nullopt;
    }
    const QList<core::FederationInfo>& all = core::allFederations();
    const std::vector<FoldedFederation>& texts = foldedFederations();
    for (qsizetype i = 0; i < all.size(); ++i) {
        // Equality, not containment: "Hung" must not resolve to Hungary while it is still being
        // typed.
        if (texts[size_t(i)].country == folded || texts[size_t(i)].label == folded) {
            return all[i];
        }
    }
    return std::nullopt;
}

bool matchesFederationWords(const core::FederationInfo& info, const QStringList& foldedWords)
{
    return holdsEveryWord(shell::search::foldSearchText(info.countryName + u' ' + info.code), foldedWords);
}

QList<core::FederationInfo> federationOptions(const QString& text)
{
    const QList<core::FederationInfo>& all = core::allFederations();
    if (text.isEmpty()) {
        return all;
    }
    const std::optional<core::FederationInfo> resolved = resolveFederation(text);
    // Compared unfolded, so only the label exactly as the picker writes it counts as a finished
    // choice; other spellings narrow the list.
    if (resolved && text == federationLabel(resolved, {})) {
        return all;
    }
    // A text of spaces alone gets here, gives no words and so has no offers, unlike the empty
    // text.
    const QStringList words = shell::search::foldSearchText(text).split(u' ', Qt::SkipEmptyParts);
    // The federation the text names comes first, so that Enter after typing "GER" takes Germany,
    // not Algeria; the others follow in country-name order.
    QList<core::FederationInfo> options;
    if (resolved) {
        options.append(*resolved);
    }
    const std::vector<FoldedFederation>& texts = foldedFederations();
    for (qsizetype i = 0; i < all.size(); ++i) {
        // The resolved federation already stands first and is skipped here, so it is not offered
        // twice.
        if ((!resolved || resolved->code != all[i].code) && holdsEveryWord(texts[size_t(i)].words, words)) {
            options.append(all[i]);
        }
    }
    return options;
}

int highlightedFederationOption(const QList<core::FederationInfo>& options, const QString& text)
{
    if (options.isEmpty()) {
        return -1;
    }
    if (const std::optional<core::FederationInfo> resolved = resolveFederation(text)) {
        for (qsizetype i = 0; i < options.size(); ++i) {
            if (options[i].code == resolved->code) {
                return int(i);
            }
        }
    }
    // Also reached when the resolved federation is not among the options given.
    return 0;
}

kit::Validation validateFederationText(const QString& text, const QString& initialCode)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || resolveFederation(trimmed) || trimmed.toUpper() == initialCode.trimmed().toUpper()) {
        return std::nullopt;
    }
    return QStringLiteral("Select a country or enter a FIDE code");
}

std::optional<QString> typedFederationCode(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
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
    // Unlike typedFederationCode(), this gives a code for unresolved text too, which lets an
    // unlisted stored code survive saving. It does not validate: refusing other unknown codes is
    // left to validateFederationText().
    return text.trimmed().toUpper();
}

QString initialFederationText(const QString& code)
{
    const QString initial = code.trimmed().toUpper();
    return federationLabel(core::lookupFederation(initial), initial);
}

} // namespace bv::screens
