#pragma once

// The rules of the tournament wizard as plain functions: its steps, the layout breakpoints of its
// frame, the tie-break catalogue offered per system, the number forms of the scoring, the round
// count it accepts and the rows of the Review step.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace bv::core {
struct Tournament;
}

namespace bv::screens {

struct WizardStep
{
    QString title;
    QString description;
};

inline constexpr int WizardStepCount = 5;
inline constexpr int ReviewStepIndex = 4;
// Basics, Format, Scoring, Report details, Review.
const QList<WizardStep>& wizardSteps();

// How the frame arranges itself for the space the page has.
struct WizardLayout
{
    // Step list at the left (width / text scale at least 850).
    bool wide = false;
    // Height below 360: the header carries the "Go to step" menu and drops its subtitle.
    bool shortHeight = false;
    // Short, at least 600 wide and text scale below 1.5: the actions stand in the header.
    bool actionsInHeader = false;
    // Width of the step list: 212 plus the page's side margin (wide only).
    int stepListWidth = 0;
};
WizardLayout wizardLayout(qreal width, qreal height, qreal textScale);

// The wizard's tie-break catalogue: 57 individual codes in the order they are offered.
const QStringList& wizardTieBreakCatalogue();
// The catalogue codes the tournament's system accepts (52 for Swiss, 35 for round robin).
QStringList wizardTieBreakOptions(const core::Tournament& tournament);

// The text of the team rules' "Team tie-break order" field: the codes joined by ", ".
QString teamTieBreakOrderText(const QList<QString>& codes);
// The codes a "Team tie-break order" text commits: split at every comma, each piece trimmed, empty
// pieces dropped, in their order and case; the tournament validator checks their grammar.
QList<QString> teamTieBreakOrderCodes(const QString& text);

// The points of the scoring in their shortest decimal form that has a fraction part: 1 as "1.0",
// 0.5 as "0.5", 99.9 as "99.9".
QString wizardDecimalText(double value);
// The five entries of the scoring by their JSON keys, in order, with their labels.
const QList<QPair<QString, QString>>& wizardScoringLabels();

// The highest round count the Rounds field accepts: 50, or the stored count of an existing
// tournament above that (an imported tournament may plan up to 99 rounds), never above 99.
qint64 wizardMaximumRounds(qint64 existingPlannedRounds);

struct ReviewRow
{
    QString label;
    QString value;
};

struct ReviewCard
{
    int step = 0;
    QString title;
    QList<ReviewRow> rows;
};

// The four cards of the Review step, one per editing step, from the working copy as last written
// and the wizard's group choice. An empty value is shown as "Not set".
QList<ReviewCard> wizardReviewCards(const core::Tournament& tournament,
                                    bool multipleGroups,
                                    const QStringList& groupNames);

// "Rules locked · tournament started" is shown on the steps after Basics of a started tournament
// that is no sample.
bool wizardShowsLockBadge(const core::Tournament& tournament, int step);

// The trailing empty entries of the round dates removed.
void dropTrailingEmptyRoundDates(QStringList& roundDates);

} // namespace bv::screens
