/*
 * Builds proposed file names from tournament data. safeFileNameStem replaces unusable characters
 * with blanks, trims the ends and limits the length; proposedTrfFileName then adds the ending of
 * the export kind, which the limit does not count.
 */
#include "files/file_names.h"

#include "core/tournament.h"
#include "files/trf/white_space.h"

namespace bv::files {
namespace {

constexpr qsizetype MaxStemCharacters = 80;

bool isForbidden(QChar c)
{
    switch (c.unicode()) {
    case u'\\':
    case u'/':
    case u':':
    case u'*':
    case u'?':
    case u'"':
    case u'<':
    case u'>':
    case u'|':
        return true;
    default:
        return c.category() == QChar::Other_Control;
    }
}

// Trims blanks and dots at both ends until neither is left there.
QString trimBlanksAndDots(QString text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && (text[begin] == u'.' || text[begin] == u' ')) {
        ++begin;
    }
    while (end > begin && (text[end - 1] == u'.' || text[end - 1] == u' ')) {
        --end;
    }
    return text.sliced(begin, end - begin);
}

} // namespace

QString safeFileNameStem(const QString& name)
{
    QString cleaned;
    cleaned.reserve(name.size());
    bool blank = false;
    for (const QChar c : name) {
        if (isForbidden(c) || isWhiteSpace(c.unicode())) {
            // The blank is only noted here and written before the next kept character, so a run of
            // such characters gives one blank and a run at either end gives none.
            blank = true;
            continue;
        }
        if (blank && !cleaned.isEmpty()) {
            cleaned.append(u' ');
        }
        blank = false;
        cleaned.append(c);
    }
    // "../../etc/passwd" is ".. .. etc passwd" at this point and becomes "etc passwd".
    cleaned = trimBlanksAndDots(cleaned);
    // At most 80 characters, never half of a surrogate pair.
    qsizetype characters = 0;
    qsizetype cut = 0;
    while (cut < cleaned.size() && characters < MaxStemCharacters) {
        // A surrogate pair is two units but counts as one character, so the stem may hold up to
        // 160 units.
        cut += cleaned[cut].isHighSurrogate() && cut + 1 < cleaned.size() && cleaned[cut + 1].isLowSurrogate() ? 2 : 1;
        ++characters;
    }
    // Trimmed again because the cut can leave a blank or dot at the new end.
    cleaned = trimBlanksAndDots(cleaned.left(cut));
    return cleaned.isEmpty() ? QStringLiteral("Brevanto") : cleaned;
}

QString proposedTrfFileName(const core::Tournament& tournament, TrfExportKind kind)
{
    const QString stem = safeFileNameStem(tournament.displayName());
    switch (kind) {
    case TrfExportKind::trf26:
        return stem + QStringLiteral(".trf");
    case TrfExportKind::trf16:
        return stem + QStringLiteral("-trf16.trf");
    case TrfExportKind::ratingReport:
        return stem + QStringLiteral("-rating.trf");
    }
    // Reached only by a value outside the enumerators; the switch has no default.
    return stem;
}

} // namespace bv::files
