/*
 * Builds the form for a team competition's rules on top of a tournament's team settings and its
 * individual scoring. Local helpers create number fields that join the wizard's form and write on
 * save, while choices and switches write at once and then call notify(). The board count does
 * both: a usable count typed in is stored immediately, and the bye game points and colour sequence
 * derived from it are recomputed and their fields replaced. Those two fields sit in slots of their
 * own, so replacing them leaves the rest of the form untouched.
 */
#include "screens/tournaments/wizard_team_rules.h"

#include "core/tournament.h"
#include "screens/tournaments/wizard_fields.h"
#include "screens/tournaments/wizard_rules.h"
#include "shell/kit/choices.h"
#include "shell/kit/fields.h"
#include "shell/kit/form.h"

#include <QRegularExpression>
#include <QVBoxLayout>

namespace bv::screens {
namespace {

// Both tests are needed. "-3" parses as a number but fails the digits pattern, while a string of
// thirty digits matches the pattern but overflows toLongLong(). Empty text fails both.
kit::Validation wholeNumberCheck(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    bool ok = false;
    text.trimmed().toLongLong(&ok);
    if (!digits.match(text.trimmed()).hasMatch() || !ok) {
        return QStringLiteral("Enter a number");
    }
    return std::nullopt;
}

kit::Validation decimalCheck(const QString& text)
{
    bool ok = false;
    text.trimmed().toDouble(&ok);
    if (!ok) {
        return QStringLiteral("Enter a number");
    }
    return std::nullopt;
}

// The board colour sequence of n boards: alternating from White on board 1.
QString alternatingColors(qint64 boards)
{
    // Even indexes are White because board 1 has index 0: five boards give "WBWBW", and a count of
    // zero gives an empty sequence.
    QString sequence;
    for (qint64 i = 0; i < boards; ++i) {
        sequence.append(i % 2 == 0 ? u'W' : u'B');
    }
    return sequence;
}

} // namespace

TeamRulesForm::TeamRulesForm(
    core::Tournament& tournament, bool locked, std::function<void()> changed, kit::Form& form, QWidget* parent)
    : QWidget(parent)
    , m_tournament(tournament)
    , m_locked(locked)
    , m_changed(std::move(changed))
    , m_form(form)
{
    setObjectName(QStringLiteral("team-rules-form"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Used here for starting values and for the addresses handed to the decimal fields. The
    // callbacks that outlive the constructor otherwise go through m_tournament.teamEvent again.
    core::TeamSettings& team = *m_tournament.teamEvent;

    // Creates a number field and joins it to the form. The whole flag picks both the input mode
    // and the matching check; without an onChanged callback the field writes only on save.
    auto number = [this](const QString& label,
                         const QString& value,
                         bool whole,
                         std::function<void(const QString&)> onSaved,
                         std::function<void(const QString&)> onChanged = {}) {
        WizardTextField::Options options;
        options.label = label;
        options.value = value;
        options.numeric = true;
        options.decimal = !whole;
        options.enabled = !m_locked;
        options.extraCheck = whole ? wholeNumberCheck : decimalCheck;
        options.onSaved = std::move(onSaved);
        options.onChanged = std::move(onChanged);
        auto* field = new WizardTextField(options);
        field->addTo(m_form);
        return field;
    };
    // The target points into the team settings themselves, so the settings must stay present, in
    // the same place, for as long as the field can be saved.
    auto decimal = [this, number](const QString& label, double* target) {
        return number(
            label, wizardDecimalText(*target), false, [target](const QString& text) { *target = text.toDouble(); });
    };

    // 1. Match format.
    auto* boards = number(
        QStringLiteral("Boards per match"),
        QString::number(team.boardCount),
        true,
        [this](const QString& text) { m_tournament.teamEvent->boardCount = text.toLongLong(); },
        [this](const QString& text) {
            // Other texts change nothing until the form is saved.
            const qint64 count = text.trimmed().toLongLong();
            // The check returns a message on failure, so a set result means the text is not a
            // whole number. The range test keeps a half-typed or huge number from reshaping the
            // colour sequence: "0" and "101" both stop here.
            if (wholeNumberCheck(text) || count < 1 || count > 100) {
                return;
            }
            core::TeamSettings& settings = *m_tournament.teamEvent;
            settings.boardCount = count;
            // Starts the bye at a draw on every board: with 4 boards and 0.5 for a draw this gives
            // 2 points. It replaces a value entered by hand earlier, as does the colour sequence
            // below.
            settings.byeGamePoints = static_cast<double>(count) * m_tournament.scoring.draw;
            settings.colorSequence = alternatingColors(count);
            // Both fields read their value from the settings, so they are rebuilt only after the
            // settings have been updated. The form has to do this itself, because the step's
            // refresh() leaves an existing team form as it is.
            buildByeGamePoints();
            buildColorSequence();
            notify();
        });
    kit::KitChoiceField::Options primary;
    primary.label = QStringLiteral("Primary score");
    primary.key = QStringLiteral("Primary score");
    primary.value = team.primaryScore;
    primary.options = {{QStringLiteral("MP"), QStringLiteral("Match points")},
                       {QStringLiteral("GP"), QStringLiteral("Game points")}};
    primary.editable = !m_locked;
    primary.onChanged = [this](const QString& value) {
        m_tournament.teamEvent->primaryScore = value;
        // The acceleration is cleared together with the choice, before notify(), so the other
        // steps refresh with both values in agreement. Going back to match points does not restore
        // the earlier acceleration.
        if (value == u"GP") {
            // Baku acceleration counts match points only.
            m_tournament.acceleration = QStringLiteral("none");
        }
        notify();
    };
    column->addWidget(new kit::FormSection(QStringLiteral("Match format"),
                                           new kit::FieldGrid({boards, new kit::KitChoiceField(primary)})));

    // 2. Match scoring.
    m_byeGamePoints = new ChoiceSlot;
    column->addWidget(
        new kit::FormSection(QStringLiteral("Match scoring"),
                             new kit::FieldGrid({decimal(QStringLiteral("Match win"), &team.matchWin),
                                                 decimal(QStringLiteral("Match draw"), &team.matchDraw),
                                                 decimal(QStringLiteral("Match loss"), &team.matchLoss),
                                                 decimal(QStringLiteral("Bye match points"), &team.byeMatchPoints),
                                                 m_byeGamePoints})));
    // The slot went into the grid empty and is filled here by the same method that refills it when
    // the board count changes.
    buildByeGamePoints();

    // 3. Board scoring: the individual scoring of the games.
    const QStringList boardLabels{QStringLiteral("Board win"),
                                  QStringLiteral("Board draw"),
                                  QStringLiteral("Board loss"),
                                  QStringLiteral("Board absence / forfeit loss"),
                                  QStringLiteral("Individual-history bye")};
    QList<QWidget*> boardFields;
    const core::Json scoring = m_tournament.scoring.toJson();
    for (qsizetype i = 0; i < boardLabels.size(); ++i) {
        // Labels and keys are paired by position, so boardLabels must keep the order of
        // wizardScoringLabels() and must not be longer than it.
        const QString key = wizardScoringLabels()[i].first;
        const double value = scoring.at(key.toStdString()).get<double>();
        boardFields.append(number(boardLabels[i], wizardDecimalText(value), false, [this, key](const QString& text) {
            // The current scoring is read again at save time, not taken from the copy above.
            // Several fields are saved one after another, and an older copy would undo what the
            // previous ones wrote.
            core::Json json = m_tournament.scoring.toJson();
            json[key.toStdString()] = text.toDouble();
            m_tournament.scoring = core::ScoringRules::fromJson(json);
        }));
    }
    column->addWidget(new kit::FormSection(QStringLiteral("Board scoring"), new kit::FieldGrid(boardFields)));

    // 4. Board order and colours.
    kit::KitChoiceField::Options preference;
    preference.label = QStringLiteral("Team color preference");
    preference.key = QStringLiteral("Team color preference");
    preference.value = team.colorPreference;
    preference.options = {{QStringLiteral("A"), QString::fromUtf16(u"A · alternate after balance")},
                          {QStringLiteral("B"), QString::fromUtf16(u"B · balance first")},
                          {QStringLiteral("none"), QStringLiteral("No color preference")}};
    preference.editable = !m_locked;
    preference.onChanged = [this](const QString& value) {
        m_tournament.teamEvent->colorPreference = value;
        notify();
    };
    m_colorSequence = new ChoiceSlot;
    auto* colours = new QWidget;
    auto* coloursColumn = new QVBoxLayout(colours);
    coloursColumn->setContentsMargins(0, 0, 0, 0);
    coloursColumn->setSpacing(12);
    coloursColumn->addWidget(new kit::FieldGrid({new kit::KitChoiceField(preference), m_colorSequence}));
    // Needs m_colorSequence to exist already, since it puts the field into that slot.
    buildColorSequence();
    auto* fixed = new WizardSwitch(
        QStringLiteral("Fixed board order"),
        QStringLiteral("Fixed board order"),
        team.fixedBoardOrder,
        [this](bool on) {
            m_tournament.teamEvent->fixedBoardOrder = on;
            notify();
        },
        QStringLiteral("Lineups follow the registered roster order."));
    fixed->setEnabled(!m_locked);
    auto* secondary = new WizardSwitch(QStringLiteral("Use secondary score for color allocation"),
                                       QStringLiteral("Use secondary score for color allocation"),
                                       team.useSecondaryForColor,
                                       [this](bool on) {
                                           m_tournament.teamEvent->useSecondaryForColor = on;
                                           notify();
                                       });
    secondary->setEnabled(!m_locked);
    coloursColumn->addWidget(fixed);
    coloursColumn->addWidget(secondary);
    column->addWidget(new kit::FormSection(QStringLiteral("Board order and colors"), colours));

    // 5. Team tie-breaks, typed: any descriptor the tournament validator accepts, the catalogue's or
    // not.
    WizardTextField::Options tieBreaks;
    tieBreaks.label = QStringLiteral("Team tie-break order");
    tieBreaks.value = teamTieBreakOrderText(team.tieBreaks);
    tieBreaks.enabled = !m_locked;
    tieBreaks.helper = QStringLiteral("Comma-separated MTB26 descriptors, for example EMGSB, BH:MP, MPvGP");
    // The typed list is split into codes only on save; teamTieBreakOrderText() and
    // teamTieBreakOrderCodes() are the two directions of that conversion.
    tieBreaks.onSaved = [this](const QString& text) {
        m_tournament.teamEvent->tieBreaks = teamTieBreakOrderCodes(text);
    };
    auto* tieBreakField = new WizardTextField(tieBreaks);
    tieBreakField->addTo(m_form);
    column->addWidget(new kit::FormSection(QStringLiteral("Tie-breaks"), tieBreakField));
}

// Creates a new field from the stored value and puts it into the slot. It runs once from the
// constructor and again for each usable board count typed, so text in this field that was not
// saved is replaced by the computed points.
void TeamRulesForm::buildByeGamePoints()
{
    WizardTextField::Options options;
    options.label = QStringLiteral("Bye game points");
    options.value = wizardDecimalText(m_tournament.teamEvent->byeGamePoints);
    options.numeric = true;
    options.decimal = true;
    options.enabled = !m_locked;
    options.extraCheck = decimalCheck;
    options.onSaved = [this](const QString& text) {
        m_tournament.teamEvent->byeGamePoints = text.toDouble();
    };
    auto* field = new WizardTextField(options);
    field->addTo(m_form);
    m_byeGamePoints->setContent(field, true);
}

void TeamRulesForm::buildColorSequence()
{
    WizardTextField::Options options;
    options.label = QStringLiteral("Board color sequence");
    options.value = m_tournament.teamEvent->colorSequence;
    options.enabled = !m_locked;
    options.helper = QStringLiteral("W/B for the first team, starting with W; for example WBWB");
    options.onSaved = [this](const QString& text) {
        // Stored trimmed and in capitals, the same form alternatingColors() produces: " wbwb "
        // becomes "WBWB".
        m_tournament.teamEvent->colorSequence = text.trimmed().toUpper();
    };
    auto* field = new WizardTextField(options);
    field->addTo(m_form);
    m_colorSequence->setContent(field, true);
}

// Call this after the settings are written, since the callback leads to a refresh that reads them.
// The test is needed because calling an empty std::function throws.
void TeamRulesForm::notify()
{
    if (m_changed) {
        m_changed();
    }
}

} // namespace bv::screens
