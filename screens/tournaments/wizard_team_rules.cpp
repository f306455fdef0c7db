#include "screens/tournaments/wizard_team_rules.h"

#include "core/tournament.h"
#include "screens/tournaments/wizard_fields.h"
#include "screens/tournaments/wizard_rules.h"
#include "shell/kit/choices.h"
#include "shell/kit/fields.h"
#include "shell/kit/form.h"
#include "shell/kit/themed_look.h"
#include "shell/theme/workspace_theme.h"
#include "standings/team_tie_break_catalogue.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

namespace bv::screens {
namespace {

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
    core::TeamSettings& team = *m_tournament.teamEvent;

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
            if (wholeNumberCheck(text) || count < 1 || count > 100) {
                return;
            }
            core::TeamSettings& settings = *m_tournament.teamEvent;
            settings.boardCount = count;
            settings.byeGamePoints = static_cast<double>(count) * m_tournament.scoring.draw;
            settings.colorSequence = alternatingColors(count);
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
        const QString key = wizardScoringLabels()[i].first;
        const double value = scoring.at(key.toStdString()).get<double>();
        boardFields.append(number(boardLabels[i], wizardDecimalText(value), false, [this, key](const QString& text) {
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

    // 5. Team tie-breaks, picked from the catalogue in the order they split ties.
    m_tieBreaks = new ChoiceSlot;
    m_tieBreaks->setObjectName(QStringLiteral("team-tie-breaks"));
    column->addWidget(new kit::FormSection(QStringLiteral("Tie-breaks"), m_tieBreaks));
    buildTieBreaks();
}

void TeamRulesForm::buildTieBreaks()
{
    const QList<QString>& codes = m_tournament.teamEvent->tieBreaks;
    auto* holder = new QWidget;
    auto* rows = new QVBoxLayout(holder);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    auto* hint = new QLabel(codes.isEmpty() ? QStringLiteral("No team tie-breaks: tied teams share their rank.")
                                            : QStringLiteral("Tied teams are split by these tie-breaks, in order."),
                            holder);
    hint->setWordWrap(true);
    hint->setForegroundRole(QPalette::PlaceholderText);
    rows->addWidget(hint);

    QMap<QString, QString> descriptions;
    for (const QString& code : standings::teamTieBreakCatalogue()) {
        descriptions.insert(code, standings::describeTeamTieBreakOption(code));
    }
    const auto iconButton = [&](const QString& key, const QString& icon, const QString& tip, QWidget* parent) {
        auto* button = new QToolButton(parent);
        button->setObjectName(key);
        kit::setThemedIcon(button, icon, &theme::WorkspaceColors::foreground, 18);
        button->setToolTip(tip);
        button->setAccessibleName(tip);
        button->setAutoRaise(true);
        button->setEnabled(!m_locked);
        return button;
    };
    for (qsizetype i = 0; i < codes.size(); ++i) {
        const QString current = codes[i];
        descriptions.insert(current, standings::describeTeamTieBreakOption(current));
        kit::KitChoiceField::Options choice;
        choice.label = QStringLiteral("Team tie-break %1").arg(i + 1);
        choice.key = choice.label;
        choice.value = current;
        for (const QString& code : standings::teamTieBreakCatalogue()) {
            choice.options.append({code, code});
        }
        if (!standings::teamTieBreakCatalogue().contains(current)) {
            // A stored option the catalogue does not offer (typed or imported) stays the choice.
            choice.options.append({current, current});
        }
        choice.descriptions = descriptions;
        choice.editable = !m_locked;
        choice.onChanged = [this, i](const QString& code) {
            QList<QString>& list = m_tournament.teamEvent->tieBreaks;
            if (i < list.size() && list[i] != code) {
                list[i] = code;
                tieBreaksChanged();
            }
        };
        auto* line = new QWidget(holder);
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        row->addWidget(new kit::KitChoiceField(choice, line), 1);
        if (!m_locked) {
            QToolButton* up = iconButton(QStringLiteral("team-tie-break-up-%1").arg(i + 1),
                                         QStringLiteral("arrow_upward"),
                                         QStringLiteral("Move tie-break up"),
                                         line);
            up->setEnabled(i > 0);
            connect(up, &QToolButton::clicked, this, [this, i] {
                QList<QString>& list = m_tournament.teamEvent->tieBreaks;
                if (i > 0 && i < list.size()) {
                    list.swapItemsAt(i - 1, i);
                    tieBreaksChanged();
                }
            });
            QToolButton* remove = iconButton(QStringLiteral("team-tie-break-remove-%1").arg(i + 1),
                                             QStringLiteral("close"),
                                             QStringLiteral("Remove tie-break"),
                                             line);
            connect(remove, &QToolButton::clicked, this, [this, i] {
                QList<QString>& list = m_tournament.teamEvent->tieBreaks;
                if (i < list.size()) {
                    list.removeAt(i);
                    tieBreaksChanged();
                }
            });
            row->addWidget(up, 0, Qt::AlignBottom);
            row->addWidget(remove, 0, Qt::AlignBottom);
        }
        rows->addWidget(line);
    }
    if (!m_locked) {
        const std::optional<QString> next = nextTeamTieBreak(codes);
        auto* add = new QPushButton(QStringLiteral("Add tie-break"), holder);
        add->setObjectName(QStringLiteral("team-tie-break-add"));
        add->setProperty("buttonKind", QStringLiteral("outline"));
        kit::setThemedIcon(add, QStringLiteral("add"), &theme::WorkspaceColors::foreground, 18);
        add->setEnabled(next.has_value());
        connect(add, &QPushButton::clicked, this, [this] {
            if (const std::optional<QString> code = nextTeamTieBreak(m_tournament.teamEvent->tieBreaks)) {
                m_tournament.teamEvent->tieBreaks.append(*code);
                tieBreaksChanged();
            }
        });
        auto* addRow = new QHBoxLayout;
        addRow->addWidget(add);
        addRow->addStretch(1);
        rows->addLayout(addRow);
    }
    m_tieBreaks->setContent(holder);
}

void TeamRulesForm::tieBreaksChanged()
{
    // After the click or choice has been handled: the picker is built anew.
    QMetaObject::invokeMethod(this, &TeamRulesForm::buildTieBreaks, Qt::QueuedConnection);
    notify();
}

std::optional<QString> nextTeamTieBreak(const QList<QString>& codes)
{
    for (const QString& code : standings::teamTieBreakCatalogue()) {
        if (!codes.contains(code)) {
            return code;
        }
    }
    return std::nullopt;
}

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
        m_tournament.teamEvent->colorSequence = text.trimmed().toUpper();
    };
    auto* field = new WizardTextField(options);
    field->addTo(m_form);
    m_colorSequence->setContent(field, true);
}

void TeamRulesForm::notify()
{
    if (m_changed) {
        m_changed();
    }
}

} // namespace bv::screens
