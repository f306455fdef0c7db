/*
 * Builds the form for one team point assignment and turns its fields into a value for the save
 * callback. The constructor copies an existing assignment into members and creates the widgets
 * from them; type, round and teams flow back into those members through signals, while the point
 * fields and the reason are read only when saving. save() checks the form and hands the result to
 * runPageSave(), with m_save as the shared state from which refresh() redraws the error and the
 * buttons.
 */
#include "screens/teams/team_point_assignment_page.h"

#include "shell/kit/choices.h"
#include "shell/kit/icons.h"
#include "shell/kit/notes.h"
#include "shell/kit/themed_look.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"
#include "standings/point_assignments.h"
#include "teams/team_workspace_rules.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace bv::teams {
namespace {

// A free function, because the KitPage base needs these settings before any member of the page
// exists. The constructor lays out its form in the empty body set here.
kit::KitPage::Options pageOptions(bool existing)
{
    kit::KitPage::Options options;
    options.title = existing ? QStringLiteral("Edit point assignment") : QStringLiteral("New point assignment");
    options.maxContentWidth = 920;
    options.bottomAction = false;
    options.key = QStringLiteral("team-point-assignment-page");
    options.body = new QWidget;
    options.primaryAction =
        pagePrimaryButton(QStringLiteral("team-assignment-save"), QStringLiteral("Save assignment"));
    options.saveShortcut = true;
    return options;
}

QLineEdit* pointsField(const QString& key, double value)
{
    auto* edit = new QLineEdit(pointFieldText(value));
    edit->setObjectName(key);
    edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    return edit;
}

} // namespace

TeamPointAssignmentPage::TeamPointAssignmentPage(const core::Tournament& tournament,
                                                 std::optional<core::TeamPointAdjustment> assignment,
                                                 Save onSave,
                                                 QWidget* parent)
    : kit::KitPage(pageOptions(assignment.has_value()), parent)
    , m_onSave(std::move(onSave))
{
    // Comes first, since the fields below take their starting values from these members. A new
    // assignment keeps the defaults of 0 points, round 0 and no teams.
    if (assignment) {
        m_type = assignment->type;
        m_matchPoints = assignment->matchPoints;
        m_gamePoints = assignment->gamePoints;
        m_round = assignment->round;
        m_teams = assignment->teams;
    }
    // The button was made in pageOptions() and is fetched by name, so the two strings must change
    // together; refresh() uses the pointer without a null check.
    m_saveButton = findChild<QPushButton*>(QStringLiteral("team-assignment-save"));
    connect(m_saveButton, &QPushButton::clicked, this, [this] { save(false); });
    auto* column = new QVBoxLayout(body());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_errorNote = new kit::ErrorNote(QString(), body());
    m_errorNote->setObjectName(QStringLiteral("team-assignment-error"));
    m_errorNote->hide();
    column->addWidget(m_errorNote);

    kit::KitChoiceField::Options type;
    type.label = QStringLiteral("Assignment type");
    type.key = QStringLiteral("team-assignment-type");
    type.value = m_type;
    for (const auto& [value, label] : teamPointAssignmentTypes()) {
        type.options.append({value, label});
    }
    type.onChanged = [this](const QString& value) {
        m_type = value;
        refresh();
    };
    column->addWidget(new kit::KitChoiceField(type, body()));
    column->addSpacing(16);
    m_explanation = pageText(QString(), body());
    m_explanation->setObjectName(QStringLiteral("team-assignment-explanation"));
    column->addWidget(m_explanation);
    column->addSpacing(16);

    m_mp = pointsField(QStringLiteral("team-assignment-mp"), m_matchPoints);
    m_gp = pointsField(QStringLiteral("team-assignment-gp"), m_gamePoints);
    auto* mpField = new kit::LabeledField(QStringLiteral("Assigned match points"), m_mp);
    auto* gpField = new kit::LabeledField(QStringLiteral("Assigned game points"), m_gp);
    m_form.addField(mpField, m_mp, standings::validatePointAssignmentPoints);
    m_form.addField(gpField, m_gp, standings::validatePointAssignmentPoints);
    m_roundMenu = new QComboBox;
    m_roundMenu->setObjectName(QStringLiteral("team-assignment-round"));
    for (const auto& [round, label] : teamPointAssignmentRounds(tournament.plannedRounds)) {
        m_roundMenu->addItem(label, round);
    }
    // An edited assignment may name a round that the list does not offer. With m_round at 9 and no
    // entry for 9, findData() gives -1 and a "Round 9" entry is added, so the menu shows the
    // stored round instead of an empty selection.
    if (m_roundMenu->findData(m_round) < 0) {
        m_roundMenu->addItem(QStringLiteral("Round %1").arg(m_round), m_round);
    }
    m_roundMenu->setCurrentIndex(m_roundMenu->findData(m_round));
    // activated fires only when the user picks an entry, so setCurrentIndex() above does not write
    // m_round.
    connect(m_roundMenu, &QComboBox::activated, this, [this](int index) {
        m_round = m_roundMenu->itemData(index).toLongLong();
    });
    column->addWidget(
        new kit::FieldGrid({mpField, gpField, new kit::LabeledField(QStringLiteral("Round scope"), m_roundMenu)}));

    column->addSpacing(24);
    auto* scope = new QLabel(QStringLiteral("Team scope"), body());
    kit::setThemedFont(scope, theme::TextRole::titleMedium);
    column->addWidget(scope);
    column->addWidget(pageText(QStringLiteral("Leave every team unselected to apply to all teams."), body()));
    m_teamList = new QListWidget(body());
    m_teamList->setObjectName(QStringLiteral("team-assignment-teams"));
    m_teamList->setFrameShape(QFrame::NoFrame);
    // The tournament must have its teamEvent set. Each row stores the team's number, so two teams
    // with the same name stay distinct.
    for (const core::Team& team : tournament.teamEvent->teams) {
        auto* item = new QListWidgetItem(team.name, m_teamList);
        item->setData(Qt::UserRole, team.number);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(m_teams.contains(team.number) ? Qt::Checked : Qt::Unchecked);
    }
    // Sized to its rows at the text size of the theme.
    theme::followTheme(m_teamList, [list = m_teamList, teams = int(tournament.teamEvent->teams.size())] {
        // sizeHintForRow() returns -1 for an empty list, which the minimum of 36 covers. At 36 px
        // a row, 3 teams give 3 * 36 + 4 = 112 px, 12 teams would give 436 and are held to 360,
        // and no teams give 36.
        const int rowHeight = std::max(36, list->sizeHintForRow(0));
        list->setFixedHeight(std::clamp(teams * rowHeight + 4, rowHeight, 10 * rowHeight));
    });
    // Connected after the rows are filled, so the initial check states do not pass through here.
    // itemChanged reports other changes to an item too, hence the test for a number already
    // present. m_teams keeps the order of ticking.
    connect(m_teamList, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        const qint64 number = item->data(Qt::UserRole).toLongLong();
        if (item->checkState() == Qt::Checked) {
            if (!m_teams.contains(number)) {
                m_teams.append(number);
            }
        } else {
            m_teams.removeAll(number);
        }
    });
    column->addWidget(m_teamList);

    column->addSpacing(16);
    m_reason = new QPlainTextEdit;
    m_reason->setObjectName(QStringLiteral("team-assignment-reason"));
    m_reason->setTabChangesFocus(true);
    theme::followTheme(m_reason, [reason = m_reason] {
        reason->setFixedHeight(6 * reason->fontMetrics().lineSpacing() + 16);
    });
    m_reasonField = new kit::LabeledField(QStringLiteral("Reason for assignment change"), m_reason);
    column->addWidget(m_reasonField);
    // For a new assignment m_remove stays null, which refresh() checks.
    if (assignment) {
        column->addSpacing(24);
        m_remove = new QPushButton(QStringLiteral("Remove assignment"), body());
        m_remove->setObjectName(QStringLiteral("team-assignment-remove"));
        m_remove->setProperty("buttonKind", QStringLiteral("outline"));
        kit::setThemedIcon(m_remove, QStringLiteral("delete"), &theme::WorkspaceColors::foreground, 18);
        connect(m_remove, &QPushButton::clicked, this, [this] { save(true); });
        auto* row = new QHBoxLayout;
        row->addWidget(m_remove);
        row->addStretch(1);
        column->addLayout(row);
    }
    column->addStretch(1);
    refresh();
}

// Needs the error note, the explanation and the save button to exist, so the constructor calls it
// last. While a save runs, both buttons are disabled; an empty error hides the note.
void TeamPointAssignmentPage::refresh()
{
    m_errorNote->setText(m_save.error);
    m_errorNote->setVisible(!m_save.error.isEmpty());
    m_explanation->setText(teamPointAssignmentExplanation(m_type));
    m_saveButton->setText(m_save.saving ? QString::fromUtf8("Saving…") : QStringLiteral("Save assignment"));
    m_saveButton->setEnabled(!m_save.saving);
    if (m_remove) {
        m_remove->setEnabled(!m_save.saving);
    }
}

// Spaces alone count as blank. A passing call also clears the error left by an earlier one.
bool TeamPointAssignmentPage::validateReason()
{
    const bool blank = m_reason->toPlainText().trimmed().isEmpty();
    m_reasonField->setError(blank ? QStringLiteral("Required") : QString());
    return !blank;
}

void TeamPointAssignmentPage::save(bool remove)
{
    // Disabled buttons do not stop a direct call to this public method, so a second save is turned
    // away here.
    if (m_save.saving) {
        return;
    }
    // Both checks run before either result is used, so a bad number and a missing reason are
    // marked together.
    const bool points = m_form.validateFormAndRevealFirstError();
    const bool reason = validateReason();
    if (!points || !reason) {
        // With bad points the form validator has already revealed its first error, so the reason
        // takes the focus only when it is the sole problem.
        if (points) {
            m_reason->setFocus();
        }
        return;
    }
    m_matchPoints = m_mp->text().trimmed().toDouble();
    m_gamePoints = m_gp->text().trimmed().toDouble();
    std::optional<core::TeamPointAdjustment> assignment;
    if (!remove) {
        core::TeamPointAdjustment built;
        built.type = m_type;
        built.matchPoints = m_matchPoints;
        built.gamePoints = m_gamePoints;
        built.round = m_round;
        built.teams = m_teams;
        assignment = built;
    }
    const QString text = m_reason->toPlainText().trimmed();
    // assignment and text are captured by value, so typing during the save cannot alter what is
    // sent. For a removal, assignment is still empty.
    runPageSave(
        this,
        m_save,
        [this, assignment, text] { return m_onSave(assignment, text); },
        [this] { refresh(); },
        [this] { emit finished(true); });
}

} // namespace bv::teams
