/*
 * Turns names into the plain form used for searching, and texts into keys that sort in reverse.
 * foldFideSearchName builds on foldDiacritics, which looks up each UTF-16 unit in a table filled
 * on first use from the lists in fide_fold_table.h; foldedNameWords then splits the result at its
 * single spaces.
 */
#include "players/fide/fide_name_folding.h"

#include "players/fide/fide_fold_table.h"

#include <array>
#include <memory>

namespace bv::players::fide {

namespace {

// Every BMP unit's fold, filled once per process: a single letter wins over several.
struct FoldTables
{
    // One slot for each UTF-16 unit, so a char16_t is a valid index without a range check. Null
    // means that the unit stays as it is.
    std::array<const char*, 0x10000> base{};

    FoldTables()
    {
        for (int i = 0; i < detail::MultiLetterFoldCount; ++i) {
            base[detail::MultiLetterFolds[i].unit] = detail::MultiLetterFolds[i].base;
        }
        for (int i = 0; i < detail::SingleLetterFoldCount; ++i) {
            base[detail::SingleLetterFolds[i].unit] = detail::SingleLetterFolds[i].base;
        }
    }
};

const FoldTables& foldTables()
{
    static const auto tables = std::make_unique<FoldTables>();
    return *tables;
}

bool isCombiningMark(char16_t unit)
{
    return unit >= 0x0300 && unit <= 0x036F;
}

} // namespace

QString foldDiacritics(const QString& text)
{
    const FoldTables& tables = foldTables();
    QString folded;
    folded.reserve(text.size());
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (isCombiningMark(unit)) {
            continue;
        }
        if (const char* base = tables.base[unit]) {
            folded.append(QLatin1String(base));
        } else {
            folded.append(c);
        }
    }
    return folded;
}

QString foldFideSearchName(const QString& name)
{
    // Folding first lets the capitals it produces, such as "AE" for "Æ", be lowered too.
    const QString lower = foldDiacritics(name).toLower();
    QString folded;
    folded.reserve(lower.size());
    bool gap = false;
    for (qsizetype i = 0; i < lower.size();) {
        char32_t point = lower.at(i).unicode();
        qsizetype width = 1;
        // A letter outside the BMP takes two units and must be judged and copied as a pair. A lone
        // surrogate is no letter and counts as a gap.
        if (lower.at(i).isHighSurrogate() && i + 1 < lower.size() && lower.at(i + 1).isLowSurrogate()) {
            point = QChar::surrogateToUcs4(lower.at(i), lower.at(i + 1));
            width = 2;
        }
        if (QChar::isLetterOrNumber(point)) {
            // The space is written only once another letter or digit follows, so none appears at
            // either end.
            if (gap && !folded.isEmpty()) {
                folded.append(u' ');
            }
            gap = false;
            folded.append(QStringView(lower).mid(i, width));
        } else {
            gap = true;
        }
        i += width;
    }
    return folded;
}

QStringList foldedNameWords(const QString& folded)
{
    QStringList words;
    for (const QString& word : folded.split(u' ', Qt::SkipEmptyParts)) {
        if (!words.contains(word)) {
            words.append(word);
        }
    }
    return words;
}

// "ab" becomes FF9E FF9D FFFF and "abc" becomes FF9E FF9D FF9C FFFF. They differ at the third
// unit, where FF9C is smaller, so "abc" comes first.
QString descendingSortKey(const QString& text)
{
    QString key(text.size() + 1, Qt::Uninitialized);
    QChar* out = key.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        out[i] = QChar(static_cast<char16_t>(0xFFFF - text.at(i).unicode()));
    }
    out[text.size()] = QChar(static_cast<char16_t>(0xFFFF));
    return key;
}

} // namespace bv::players::fide
