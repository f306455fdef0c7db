/*
 * Holds the fixed list of team tie-break options on offer and turns an option text into an English
 * description. The team grammar first accepts or refuses the text; the parsed spec then gives a
 * base phrase for its code, and the modifiers that are set add their own phrases, joined by
 * commas. No tie-break value is computed here, and the only lasting state is the list, built on
 * first use.
 */
#include "standings/team_tie_break_catalogue.h"

#include "core/tie_break_code.h"

namespace bv::standings {
namespace {

QString scoreName(const QString& qualifier)
{
    // Anything other than "GP", an empty qualifier included, reads as match points.
    return qualifier == u"GP" ? QStringLiteral("game points") : QStringLiteral("match points");
}

QString codeName(const core::TeamTieBreakSpec& spec)
{
    const QString& code = spec.code();
    // Used by the Buchholz, progressive and Koya texts; the matches-won codes ignore it, so
    // "WIN:MP" gives just "Matches won".
    const QString score = scoreName(spec.scoreQualifier());
    if (code == u"EMMSB" || code == u"EMGSB" || code == u"EGMSB" || code == u"EGGSB") {
        // The second letter names the opponents' score and the third the score made against them:
        // EMGSB yields "M" and "G", completed to "MP" and "GP", hence match points × game points.
        return QStringLiteral("Sonneborn\u2013Berger: opponents\u2019 %1 \u00d7 %2 scored against them")
            .arg(scoreName(code.mid(1, 1) + QLatin1Char('P')), scoreName(code.mid(2, 1) + QLatin1Char('P')));
    }
    if (code == u"BH") {
        return QStringLiteral("Buchholz of ") + score;
    }
    if (code == u"FB") {
        return QStringLiteral("Fore Buchholz of ") + score;
    }
    if (code == u"AOB") {
        return QStringLiteral("Average of opponents\u2019 Buchholz of ") + score;
    }
    if (code == u"PS") {
        return QStringLiteral("Progressive score of ") + score;
    }
    if (code == u"KS") {
        return QStringLiteral("Koya system of ") + score;
    }
    if (code == u"WIN") {
        return QStringLiteral("Matches won");
    }
    if (code == u"WON") {
        return QStringLiteral("Matches won over the board");
    }
    // Compared in capitals although the catalogue spells it MPvGP, so this branch relies on the
    // parser giving the code in upper case.
    if (code == u"MPVGP") {
        return QStringLiteral("The other score (game points after match points, and the reverse)");
    }
    if (code == u"BC") {
        return QStringLiteral("Board count (board points weighted by board)");
    }
    if (code == u"TBR") {
        return QStringLiteral("Top-board result (board points from board 1 down)");
    }
    if (code == u"BBE") {
        return QStringLiteral("Board elimination (dropping the last boards one by one)");
    }
    if (code == u"EDE") {
        return QStringLiteral("Direct encounter");
    }
    if (code == u"EDEBT") {
        return QStringLiteral("Direct encounter, then board count and top-board result");
    }
    if (code == u"EDEBB") {
        return QStringLiteral("Direct encounter, then board count and board elimination");
    }
    if (code == u"EDET") {
        return QStringLiteral("Direct encounter, then top-board result");
    }
    if (code == u"EDEB") {
        return QStringLiteral("Direct encounter, then board elimination");
    }
    if (code == u"SSSC") {
        return QStringLiteral("Score strength combination");
    }
    if (code == u"TPN") {
        return QStringLiteral("Team pairing number");
    }
    // A code without a phrase of its own stands for itself, and modifier phrases can still follow
    // it.
    return code;
}

} // namespace

const QStringList& teamTieBreakCatalogue()
{
    // A new entry must parse, appear once and differ from its own description, or the catalogue
    // test fails.
    static const QStringList catalogue{
        QStringLiteral("EMGSB"),    QStringLiteral("EMMSB"),    QStringLiteral("EGMSB"),    QStringLiteral("EGGSB"),
        QStringLiteral("BH:MP"),    QStringLiteral("BH:GP"),    QStringLiteral("BH:MP/C1"), QStringLiteral("BH:GP/C1"),
        QStringLiteral("BH:MP/M1"), QStringLiteral("BH:GP/M1"), QStringLiteral("FB:MP"),    QStringLiteral("FB:GP"),
        QStringLiteral("AOB:MP"),   QStringLiteral("AOB:GP"),   QStringLiteral("MPvGP"),    QStringLiteral("EDE"),
        QStringLiteral("EDEBT"),    QStringLiteral("EDEBB"),    QStringLiteral("EDET"),     QStringLiteral("EDEB"),
        QStringLiteral("BC"),       QStringLiteral("TBR"),      QStringLiteral("BBE"),      QStringLiteral("WIN:MP"),
        QStringLiteral("WON:MP"),   QStringLiteral("PS:MP"),    QStringLiteral("PS:GP"),    QStringLiteral("KS:MP"),
        QStringLiteral("KS:GP"),    QStringLiteral("SSSC"),     QStringLiteral("TPN"),      QStringLiteral("TPN/R"),
    };
    return catalogue;
}

QString describeTeamTieBreakOption(const QString& option)
{
    // Checked before parsing, so a refused text such as "BH:XP" comes back as it was.
    if (!core::isValidTeamTieBreakOption(option)) {
        return option;
    }
    const core::TeamTieBreakSpec spec = core::parseTeamTieBreakOption(option);
    QStringList parts{codeName(spec)};
    const int n = spec.cutCount();
    // The median case must come first, since the plain cut below takes every remaining count above
    // zero.
    if (n > 0 && spec.isMedian()) {
        parts << QStringLiteral("median %1 (drops the %1 highest and %1 lowest %2)")
                     .arg(n)
                     .arg(n == 1 ? QStringLiteral("opponent") : QStringLiteral("opponents"));
    } else if (n > 0) {
        // The second placeholder brings its own number only in the plural: 1 gives "the lowest
        // opponent", 2 gives "the lowest 2 opponents".
        parts << QStringLiteral("cut %1 (drops the lowest %2)")
                     .arg(n)
                     .arg(n == 1 ? QStringLiteral("opponent") : QStringLiteral("%1 opponents").arg(n));
    }
    if (spec.koyaLimit() != 0) {
        // A negative number prints its own minus, so only a positive limit needs a sign added: 1
        // gives "limit +1", -2 gives "limit -2".
        parts << QStringLiteral("limit %1%2")
                     .arg(spec.koyaLimit() > 0 ? QStringLiteral("+") : QString())
                     .arg(spec.koyaLimit());
    }
    if (spec.forfeitsAsPlayed()) {
        parts << QStringLiteral("forfeits count as played");
    }
    if (spec.useForeBuchholz()) {
        parts << QStringLiteral("with fore Buchholz");
    }
    if (spec.isReversed()) {
        parts << QStringLiteral("reversed");
    }
    if (spec.ssscFactor()) {
        parts << QStringLiteral("factor %1").arg(*spec.ssscFactor());
    }
    return parts.join(QStringLiteral(", "));
}

} // namespace bv::standings
