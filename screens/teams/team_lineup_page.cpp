/*
 * Shows one drop-down per board of a team's match and keeps the picks in m_lineup, a list of
 * player numbers by board in which 0 stands for an empty board. The constructor copies what it
 * needs out of the tournament and does not keep the reference. Each pick goes straight into
 * m_lineup, save() hands a copy of that list to the callback, and refresh() carries the state in
 * m_save over to the error note and the save button.
 */
#include "screens/teams/team_lineup_page.h"

#include "shell/kit/fields.h"
#include "shell/kit/notes.h"
#include "teams/team_workspace_rules.h"

#include <QComboBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace bv::teams {
namespace {

kit::KitPage::Options pageOptions(const QString& title)
{
    kit::KitPage::Options options;
    options.title = title;
    options.maxContentWidth = 920;
    options.bottomAction = false;
    options.key = QStringLiteral("team-lineup-page");
    options.body = new QWidget;
    // The constructor finds the button again by this object name, so the two strings must stay the
    // same.
    options.primaryAction = pagePrimaryButton(QStringLiteral("team-lineup-save"), QStringLiteral("Save lineup"));
    options.saveShortcut = true;
    return options;
}

QString titleOf(const core::Tournament& tournament, qint64 round, qint64 team)
{
    return QStringLiteral("%1 \u00b7 Round %2")
        .arg(core::findTeamByNumber(*tournament.teamEvent, team).name)
        .arg(round);
}

} // namespace

TeamLineupPage::TeamLineupPage(
    const core::Tournament& tournament, qint64 round, qint64 team, Save onSave, QWidget* parent)
    : kit::KitPage(pageOptions(titleOf(tournament, round, team)), parent)
    , m_onSave(std::move(onSave))
{
    const core::Team& squad = core::findTeamByNumber(*tournament.teamEvent, team);
    // Without a match m_lineup stays empty, and the loop below then builds no menus.
    if (const std::optional<core::TeamMatch> match = teamMatchOf(tournament, round, team)) {
        m_lineup = lineupOf(*match, team);
    }
    m_saveButton = findChild<QPushButton*>(QStringLiteral("team-lineup-save"));
    connect(m_saveButton, &QPushButton::clicked, this, &TeamLineupPage::save);
    auto* column = new QVBoxLayout(body());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    m_errorNote = new kit::ErrorNote(QString(), body());
    m_errorNote->setObjectName(QStringLiteral("team-lineup-error"));
    m_errorNote->hide();
    column->addWidget(m_errorNote);
    if (tournament.teamEvent->fixedBoardOrder) {
        column->addWidget(pageText(
            QStringLiteral("Select players in registered roster order. Substitutes fill the remaining boards."),
            body()));
    }
    for (qsizetype i = 0; i < m_lineup.size(); ++i) {
        auto* menu = new QComboBox;
        menu->setObjectName(QStringLiteral("team-lineup-board-%1").arg(i + 1));
        menu->addItem(QStringLiteral("Empty board"), qint64(0));
        for (const qint64 number : squad.roster) {
            // A roster number without a player in the tournament is shown as the number itself,
            // such as "#12".
            QString name = QStringLiteral("#%1").arg(number);
            for (const core::TournamentPlayer& player : tournament.players) {
                if (player.number == number) {
                    name = player.name;
                }
            }
            menu->addItem(name, number);
        }
        // findData() gives -1 for a number that is not in the roster; the menu then shows its
        // first entry, the empty board.
        menu->setCurrentIndex(std::max(0, menu->findData(m_lineup[i])));
        // activated comes only from a pick by the user, so setting the index above does not write
        // to m_lineup.
        connect(menu, &QComboBox::activated, this, [this, i, menu](int index) {
            if (i < m_lineup.size()) {
                m_lineup[i] = menu->itemData(index).toLongLong();
            }
        });
        column->addWidget(new kit::LabeledField(QStringLiteral("Board %1").arg(i + 1), menu));
    }
    column->addStretch(1);
    refresh();
}

void TeamLineupPage::refresh()
{
    m_errorNote->setText(m_save.error);
    m_errorNote->setVisible(!m_save.error.isEmpty());
    m_saveButton->setEnabled(!m_save.saving);
}

void TeamLineupPage::save()
{
    // The callback gets the lineup as it stood at this call, whatever is picked afterwards.
    const QList<qint64> lineup = m_lineup;
    runPageSave(
        this,
        m_save,
        [this, lineup] { return m_onSave(lineup); },
        [this] { refresh(); },
        [this] { emit finished(true); });
}

} // namespace bv::teams
