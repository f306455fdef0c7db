/*
 * Holds the decisions of the tournament wizard as functions free of widgets, so that pages can ask
 * for a layout, a list of options or a finished text and tests can check the answers directly. The
 * fixed tables are function-local statics handed out by reference, and the other functions work
 * from their arguments alone. The largest one turns a tournament into the four review cards,
 * taking its titles from the step table and its numbers from the decimal formatter. Positions
 * carry meaning throughout: a step is known by its index in the table, and a round date by its
 * index in the list.
 */
#include "screens/tournaments/wizard_rules.h"

#include "core/rating_category.h"
#include "core/setup_rules.h"
#include "core/tournament.h"
#include "core/tournament_validation.h"

#include <QLocale>

#include <algorithm>

namespace bv::screens {
namespace {

// The review reads "Not set" wherever a setting is empty.
QString orNotSet(const QString& value)
{
    // Trimming serves the test alone. A value of blanks counts as empty, but a value with other
    // content is returned with its outer blanks intact.
    return value.trimmed().isEmpty() ? QStringLiteral("Not set") : value;
}

} // namespace

const QList<WizardStep>& wizardSteps()
{
    // The position in this list is the step number. wizardReviewCards() reads titles by index and
    // ReviewStepIndex points at the last entry, so a step that is added or moved needs those
    // places and WizardStepCount changed with it.
    static const QList<WizardStep> steps{
        {QStringLiteral("Basics"), QStringLiteral("Name the event and set its location and dates.")},
        {QStringLiteral("Format"), QStringLiteral("Choose how the tournament will be played and paired.")},
        {QStringLiteral("Scoring"), QStringLiteral("Set the points and tie-breaks before play starts.")},
        {QStringLiteral("Report details"),
         QStringLiteral("Optional details for rating reports. You can complete these later.")},
        {QStringLiteral("Review"), QStringLiteral("Check the tournament settings before saving.")},
    };
    return steps;
}

WizardLayout wizardLayout(qreal width, qreal height, qreal textScale)
{
    // A scale below 1 counts as 1, so small text never makes a page count as wider than it is, and
    // a scale of zero cannot become a divisor.
    const qreal scale = std::max<qreal>(textScale, 1);
    WizardLayout layout;
    layout.wide = width / scale >= 850;
    layout.shortHeight = height < 360;
    // The scale limit is a condition of its own. A page 900 wide at scale 1.5 still measures 600
    // after division, but its actions stay out of the header.
    layout.actionsInHeader = layout.shortHeight && width / scale >= 600 && textScale < 1.5;
    if (layout.wide) {
        // The side margin centres content 1120 wide and does not fall below 28 in the wide layout.
        // A width of 1600 gives (1600 - 1120) / 2 = 240 and a list of 452; a width of 1000 gives
        // -60, so 28 applies and the list is 240.
        const qreal margin = std::max<qreal>((width - 1120) / 2, width >= 600 ? 28 : 16);
        layout.stepListWidth = 212 + qRound(margin);
    }
    return layout;
}

const QStringList& wizardTieBreakCatalogue()
{
    // The order here is the order of the options, since wizardTieBreakOptions() filters this list
    // without sorting it.
    static const QStringList codes{
        QStringLiteral("DE"),      QStringLiteral("DE/P"),    QStringLiteral("REP"),     QStringLiteral("FB"),
        QStringLiteral("FB/C1"),   QStringLiteral("FB/C2"),   QStringLiteral("FB/M1"),   QStringLiteral("FB/M2"),
        QStringLiteral("FB/P"),    QStringLiteral("FB/C1/P"), QStringLiteral("FB/C2/P"), QStringLiteral("FB/M1/P"),
        QStringLiteral("FB/M2/P"), QStringLiteral("TPR"),     QStringLiteral("PTP"),     QStringLiteral("APRO"),
        QStringLiteral("APPO"),    QStringLiteral("RTNG"),    QStringLiteral("RTNG/R"),  QStringLiteral("TPN"),
        QStringLiteral("TPN/R"),   QStringLiteral("STD"),     QStringLiteral("BH"),      QStringLiteral("BH/C1"),
        QStringLiteral("BH/C2"),   QStringLiteral("BH/M1"),   QStringLiteral("BH/M2"),   QStringLiteral("BH/P"),
        QStringLiteral("BH/C1/P"), QStringLiteral("BH/C2/P"), QStringLiteral("BH/M1/P"), QStringLiteral("BH/M2/P"),
        QStringLiteral("SB"),      QStringLiteral("SB/C1"),   QStringLiteral("SB/C2"),   QStringLiteral("SB/P"),
        QStringLiteral("SB/C1/P"), QStringLiteral("SB/C2/P"), QStringLiteral("WON"),     QStringLiteral("WIN"),
        QStringLiteral("BPG"),     QStringLiteral("BWG"),     QStringLiteral("PS"),      QStringLiteral("PS/C1"),
        QStringLiteral("PS/C2"),   QStringLiteral("ARO"),     QStringLiteral("ARO/C1"),  QStringLiteral("ARO/C2"),
        QStringLiteral("ARO/M1"),  QStringLiteral("ARO/M2"),  QStringLiteral("KS"),      QStringLiteral("KS/L-2"),
        QStringLiteral("KS/L-1"),  QStringLiteral("KS/L+1"),  QStringLiteral("KS/L+2"),  QStringLiteral("AOB"),
        QStringLiteral("AOB/F"),
    };
    return codes;
}

QStringList wizardTieBreakOptions(const core::Tournament& tournament)
{
    QStringList options;
    for (const QString& code : wizardTieBreakCatalogue()) {
        if (core::isTieBreakAllowedForSystem(tournament, code)) {
            options.append(code);
        }
    }
    return options;
}

QString teamTieBreakOrderText(const QList<QString>& codes)
{
    return QStringList(codes).join(QStringLiteral(", "));
}

QList<QString> teamTieBreakOrderCodes(const QString& text)
{
    QList<QString> codes;
    // Two commas in a row, or one at the end, yield empty pieces that are skipped: "EMGSB,, BH:MP
    // ," becomes EMGSB and BH:MP. Duplicates are kept.
    for (const QString& piece : text.split(u',')) {
        const QString code = piece.trimmed();
        if (!code.isEmpty()) {
            codes.append(code);
        }
    }
    return codes;
}

QString wizardDecimalText(double value)
{
    // The shortest form is the fewest digits that read back as the same double, so 99.9 does not
    // turn into a long tail of digits.
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // A plain whole number such as "1" gets ".0" appended. Text with an exponent, as well as "nan"
    // and "inf", is left alone, because the suffix would make it malformed.
    if (!text.contains(u'.') && !text.contains(u'e') && !text.contains(u'n') && !text.contains(u'i')) {
        text += QStringLiteral(".0");
    }
    return text;
}

const QList<QPair<QString, QString>>& wizardScoringLabels()
{
    static const QList<QPair<QString, QString>> labels{
        {QStringLiteral("win"), QStringLiteral("Win")},
        {QStringLiteral("draw"), QStringLiteral("Draw")},
        {QStringLiteral("loss"), QStringLiteral("Loss")},
        {QStringLiteral("absence"), QStringLiteral("Absence / forfeit loss")},
        {QStringLiteral("bye"), QStringLiteral("Pairing-allocated bye")},
    };
    return labels;
}

qint64 wizardMaximumRounds(qint64 existingPlannedRounds)
{
    // The lower bound wins for small counts and the upper one for large: 7 gives 50, 60 stays 60
    // and 150 gives 99.
    return std::clamp<qint64>(existingPlannedRounds, 50, 99);
}

QList<ReviewCard> wizardReviewCards(const core::Tournament& t, bool multipleGroups, const QStringList& groupNames)
{
    const QList<WizardStep>& steps = wizardSteps();
    const bool swiss = core::isSwissSystem(t);
    QList<ReviewCard> cards;

    ReviewCard basics{0, steps[0].title, {}};
    QStringList place;
    // Blank parts are skipped so that no separator is left hanging. If both are blank the joined
    // text is empty and later reads "Not set".
    for (const QString& part : {t.city, t.federation}) {
        if (!part.trimmed().isEmpty()) {
            place.append(part);
        }
    }
    basics.rows = {
        {QStringLiteral("Tournament name"), t.name},
        {QStringLiteral("Location"), place.join(QStringLiteral(" · "))},
        {QStringLiteral("Start date"), t.startDate},
        {QStringLiteral("End date"), t.endDate},
        {QStringLiteral("Chief arbiter"), t.arbiter},
    };
    cards.append(basics);

    ReviewCard format{1, steps[1].title, {}};
    format.rows.append({QStringLiteral("Event format"),
                        t.teamEvent ? QStringLiteral("Team tournament") : QStringLiteral("Individual tournament")});
    // This row shows the group choice made in the wizard, while the "Group" row below names the
    // group of a tournament that already belongs to an event. The conditions are independent, so
    // both rows can appear.
    if (multipleGroups) {
        QStringList names;
        for (const QString& name : groupNames) {
            names.append(name.trimmed());
        }
        format.rows.append({QStringLiteral("Groups"), names.join(QStringLiteral(" · "))});
    }
    if (!t.eventId.isEmpty()) {
        format.rows.append({QStringLiteral("Group"), t.groupName});
    }
    format.rows.append({QStringLiteral("System"), core::pairingSystemLabel(t)});
    format.rows.append({QStringLiteral("Rounds"), QString::number(t.plannedRounds)});
    format.rows.append({QStringLiteral("Time control"), t.timeControl});
    format.rows.append({QStringLiteral("Rating category"), core::ratingCategoryLabel(t.ratingCategory)});
    // These three settings are listed for Swiss systems only. Any acceleration other than "baku"
    // reads "None".
    if (swiss) {
        format.rows.append(
            {QStringLiteral("Acceleration"), t.acceleration == u"baku" ? QStringLiteral("Baku") : QStringLiteral("None")});
        format.rows.append(
            {QStringLiteral("Top seed color"), t.initialWhite ? QStringLiteral("White") : QStringLiteral("Black")});
        format.rows.append(
            {QStringLiteral("Registration"), t.registrationClosed ? QStringLiteral("Closed") : QStringLiteral("Open")});
    }
    format.rows.append({QStringLiteral("FIDE mode"), QString::fromUtf16(u"Inactive · acceptance pending")});
    cards.append(format);

    ReviewCard scoring{2, steps[2].title, {}};
    scoring.rows = {
        {QStringLiteral("Win / draw / loss"),
         QStringList{wizardDecimalText(t.scoring.win), wizardDecimalText(t.scoring.draw), wizardDecimalText(t.scoring.loss)}
             .join(QStringLiteral(" / "))},
        {QStringLiteral("Absence / forfeit loss"), wizardDecimalText(t.scoring.absence)},
        {QStringLiteral("Pairing-allocated bye"), wizardDecimalText(t.scoring.bye)},
    };
    // The team settings may be absent, and the branch also guards the dereference below. An
    // individual event lists its own tie-breaks, a team event its match rules and team tie-breaks.
    if (!t.teamEvent) {
        scoring.rows.append({QStringLiteral("Tie-break order"), t.tieBreaks.join(QString::fromUtf16(u" → "))});
    } else {
        const core::TeamSettings& team = *t.teamEvent;
        scoring.rows.append({QStringLiteral("Boards per match"), QString::number(team.boardCount)});
        scoring.rows.append({QStringLiteral("Primary score"),
                             team.primaryScore == u"MP" ? QStringLiteral("Match points") : QStringLiteral("Game points")});
        scoring.rows.append({QStringLiteral("Match win / draw / loss"),
                             QStringList{wizardDecimalText(team.matchWin),
                                         wizardDecimalText(team.matchDraw),
                                         wizardDecimalText(team.matchLoss)}
                                 .join(QStringLiteral(" / "))});
        scoring.rows.append(
            {QStringLiteral("Bye match / game points"),
             QStringList{wizardDecimalText(team.byeMatchPoints), wizardDecimalText(team.byeGamePoints)}.join(
                 QStringLiteral(" / "))});
        scoring.rows.append({QStringLiteral("Board color sequence"), team.colorSequence});
        scoring.rows.append({QStringLiteral("Team tie-break order"), QStringList(team.tieBreaks).join(QString::fromUtf16(u" → "))});
    }
    cards.append(scoring);

    ReviewCard details{3, steps[3].title, {}};
    details.rows = {
        {QStringLiteral("Encoded time control"), t.encodedTimeControl},
        {QStringLiteral("Deputy arbiters"), t.deputyArbiters.join(QStringLiteral(", "))},
    };
    // The list may hold more dates than there are planned rounds, and the surplus is not shown.
    // With four dates and three rounds the loop stops after the third.
    const qsizetype dates = std::min<qsizetype>(t.roundDates.size(), t.plannedRounds);
    for (qsizetype i = 0; i < dates; ++i) {
        // An empty date leaves out its row but does not renumber the rest, because the label comes
        // from the index: dates at 0 and 2 are listed as rounds 1 and 3.
        if (!t.roundDates[i].isEmpty()) {
            details.rows.append({QStringLiteral("Round %1 date").arg(i + 1), t.roundDates[i]});
        }
    }
    cards.append(details);

    // The placeholder is filled in one pass after all cards are complete, so the code above may
    // append empty values freely. The references must be non-const for the change to reach the
    // returned list.
    for (ReviewCard& card : cards) {
        for (ReviewRow& row : card.rows) {
            row.value = orNotSet(row.value);
        }
    }
    return cards;
}

bool wizardShowsLockBadge(const core::Tournament& tournament, int step)
{
    // Step 0 is Basics, which never shows the badge. A demo tournament does not show it on the
    // other steps either.
    return step >= 1 && !tournament.rounds.isEmpty() && !tournament.demo;
}

void dropTrailingEmptyRoundDates(QStringList& roundDates)
{
    // Empty entries between dates must stay, since the index gives the round. The list "a", "",
    // "b", "" becomes "a", "", "b", and a list of empty entries ends up empty.
    while (!roundDates.isEmpty() && roundDates.last().isEmpty()) {
        roundDates.removeLast();
    }
}

} // namespace bv::screens
