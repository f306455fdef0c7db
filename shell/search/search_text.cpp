#include "shell/search/search_text.h"

#include <QChar>
#include <QHash>

namespace bv::shell::search {
namespace {

// The fold table: each accented form to its base letter, and the three ligatures. Built once.
const QHash<char32_t, QString>& foldTable()
{
    static const QHash<char32_t, QString> table = [] {
        QHash<char32_t, QString> built;
        const std::pair<char, const char16_t*> letters[] = {
            {'a', u"áàâäãåāăą"},
            {'c', u"çćč"},
            {'d', u"ďđ"},
            {'e', u"éèêëēėęě"},
            {'i', u"íìîïīı"},
            {'l', u"łľĺ"},
            {'n', u"ñńň"},
            {'o', u"óòôöõøōő"},
            {'r', u"řŕ"},
            {'s', u"śšş"},
            {'t', u"ťţ"},
            {'u', u"úùûüūůű"},
            {'y', u"ýÿ"},
            {'z', u"źżž"},
        };
        for (const auto& [base, forms] : letters) {
            for (const char16_t* form = forms; *form != 0; ++form) {
                built.insert(char32_t(*form), QString(QChar::fromLatin1(base)));
            }
        }
        built.insert(U'ß', QStringLiteral("ss"));
        built.insert(U'æ', QStringLiteral("ae"));
        built.insert(U'œ', QStringLiteral("oe"));
        return built;
    }();
    return table;
}

bool isLetterOrDigit(char32_t codePoint)
{
    switch (QChar::category(codePoint)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
        return true;
    default:
        return false;
    }
}

void appendCodePoint(QString& out, char32_t codePoint)
{
    if (QChar::requiresSurrogates(codePoint)) {
        out.append(QChar(QChar::highSurrogate(codePoint)));
        out.append(QChar(QChar::lowSurrogate(codePoint)));
    } else {
        out.append(QChar(static_cast<char16_t>(codePoint)));
    }
}

// Plain ASCII, the common case, folds in one pass without the tables: lower-case, and runs of
// anything but letters and digits as one blank. Gives false, untouched, for any other text.
bool foldAscii(const QString& text, QString& result)
{
    result.reserve(text.size());
    bool pendingBlank = false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x80) {
            result.clear();
            return false;
        }
        const bool upper = u >= u'A' && u <= u'Z';
        if (upper || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9')) {
            if (pendingBlank && !result.isEmpty()) {
                result.append(QChar(u' '));
            }
            pendingBlank = false;
            result.append(QChar(upper ? char16_t(u + 32) : u));
        } else {
            pendingBlank = true;
        }
    }
    return true;
}

} // namespace

QString foldSearchText(const QString& text)
{
    QString ascii;
    if (foldAscii(text, ascii)) {
        return ascii;
    }
    const QString lower = text.toLower();
    const auto& table = foldTable();

    // Steps 2 and 3: the fold table, then the combining marks.
    QString folded;
    folded.reserve(lower.size());
    for (const char32_t codePoint : lower.toUcs4()) {
        if (codePoint >= 0x0300 && codePoint <= 0x036F) {
            continue;
        }
        const auto it = table.constFind(codePoint);
        if (it != table.constEnd()) {
            folded.append(*it);
        } else {
            appendCodePoint(folded, codePoint);
        }
    }

    // Steps 4 and 5: runs of other characters become one blank; no blank at either end.
    QString result;
    result.reserve(folded.size());
    bool pendingBlank = false;
    for (const char32_t codePoint : folded.toUcs4()) {
        if (isLetterOrDigit(codePoint)) {
            if (pendingBlank && !result.isEmpty()) {
                result.append(QChar(u' '));
            }
            pendingBlank = false;
            appendCodePoint(result, codePoint);
        } else {
            pendingBlank = true;
        }
    }
    return result;
}

} // namespace bv::shell::search
