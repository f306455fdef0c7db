/*
 * Edits a working copy of one team and hands the result to the save callback. The constructor
 * builds the fields, the roster and, where the rules let the roster grow, a searchable list of
 * players to add. Roster buttons change m_team at once and refreshRoster() redraws both lists from
 * it, whereas the text fields are read back only in save(), after validation. m_save holds the
 * saving flag and the error text, and refresh() turns them into the note, the button text and the
 * enabled controls.
 */
#include "screens/teams/team_editor_page.h"

#include "screens/teams/team_list_view.h"
#include "shell/kit/badges.h"
#include "shell/kit/icons.h"
#include "shell/kit/notes.h"
#include "shell/kit/themed_look.h"
#include "shell/theme/workspace_theme.h"
#include "teams/team_workspace_rules.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace bv::teams {
namespace {

// Runs while the base class is being constructed, so it can't touch any member of the page. The
// constructor gets the save button back by its object name.
kit::KitPage::Options pageOptions(bool existing)
{
    kit::KitPage::Options options;
    options.title = existing ? QStringLiteral("Edit team") : QStringLiteral("New team");
    options.maxContentWidth = 920;
    options.key = QStringLiteral("team-editor");
    options.body = new QWidget;
    options.primaryAction = pagePrimaryButton(QStringLiteral("team-editor-save"), QStringLiteral("Save team"));
    options.saveShortcut = true;
    return options;
}

QLineEdit* field(const QString& key, const QString& text, const QString& hint, bool numeric)
{
    auto* edit = new QLineEdit(text);
    edit->setObjectName(key);
    edit->setPlaceholderText(hint);
    if (numeric) {
        // Only a hint for on-screen keyboards: other input can still hold letters, so the
        // validator is needed as well.
        edit->setInputMethodHints(Qt::ImhDigitsOnly);
    }
    return edit;
}

// The pairing number and the strength share this check, and save() reads both with numberOf after
// it has passed.
kit::Validation wholeNumber(const QString& text)
{
    return validateTeamNumberText(text);
}

// Tries the text as it stands, then trimmed. Text that is no number or is too large for qint64
// ends as 0 without any error, so call it only on validated text.
qint64 numberOf(const QString& text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? value : text.trimmed().toLongLong();
}

QString ratingText(const core::Tournament& tournament, const core::TournamentPlayer& player)
{
    const qint64 rating = player.ratingFor(tournament.ratingCategory);
    // A rating below 1 counts as none and shows a dash: 0 gives the dash, 1500 gives "1500".
    return rating < 1 ? QStringLiteral("\u2014") : QString::number(rating);
}

} // namespace

// The tournament is moved into m_tournament first, and a new team is then made from the member,
// not from the emptied parameter; m_tournament must therefore stay declared before m_team. An
// existing team passes through its JSON form, so m_team holds only what that form carries.
TeamEditorPage::TeamEditorPage(core::Tournament tournament,
                               std::optional<core::Team> team,
                               Save onSave,
                               QWidget* parent)
    : kit::KitPage(pageOptions(team.has_value()), parent)
    , m_tournament(std::move(tournament))
    , m_team(team ? core::Team::fromJson(team->toJson()) : newTeamWorkingCopy(m_tournament))
    , m_onSave(std::move(onSave))
{
    // The name must match the key given in pageOptions; otherwise the pointer is null and
    // refresh() would dereference it.
    m_saveButton = findChild<QPushButton*>(QStringLiteral("team-editor-save"));
    connect(m_saveButton, &QPushButton::clicked, this, &TeamEditorPage::save);
    auto* column = new QVBoxLayout(body());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    m_errorNote = new kit::ErrorNote(QString(), body());
    m_errorNote->setObjectName(QStringLiteral("team-editor-error"));
    m_errorNote->hide();
    column->addWidget(m_errorNote);

    m_name = field(QStringLiteral("team-name"), m_team.name, {}, false);
    auto* nameField = new kit::LabeledField(QStringLiteral("Team name"), m_name);
    m_number = field(QStringLiteral("team-number"),
                     QString::number(m_team.number),
                     QStringLiteral("Set the declared initial team order before pairing."),
                     true);
    // The field starts filled with a number, which hides the placeholder, so the tooltip keeps the
    // hint readable.
    m_number->setToolTip(m_number->placeholderText());
    // save() reads this field even when it is disabled, so it must always show the team's number.
    // The same holds for the strength.
    m_number->setEnabled(teamNumberEditable(m_tournament));
    auto* numberField = new kit::LabeledField(QStringLiteral("Team pairing number"), m_number);
    // Trims as save() does, so a name of blanks alone is refused and not stored as an empty one.
    m_form.addField(nameField, m_name, [](const QString& text) -> kit::Validation {
        if (text.trimmed().isEmpty()) {
            return QStringLiteral("Required");
        }
        return std::nullopt;
    });
    m_form.addField(numberField, m_number, wholeNumber);
    column->addWidget(new kit::FieldGrid({nameField, numberField}));

    // Not added to m_form, so an empty abbreviation is accepted.
    m_nickname = field(QStringLiteral("team-abbreviation"), m_team.nickname, {}, false);
    auto* nicknameField = new kit::LabeledField(QStringLiteral("Team abbreviation"), m_nickname);
    m_strength = field(QStringLiteral("team-strength"),
                       QString::number(m_team.strength),
                       QString::fromUtf8("0 uses the registered players’ ratings."),
                       true);
    m_strength->setToolTip(m_strength->placeholderText());
    m_strength->setEnabled(teamStrengthEditable(m_tournament));
    auto* strengthField = new kit::LabeledField(QStringLiteral("Team strength"), m_strength);
    m_form.addField(strengthField, m_strength, wholeNumber);
    auto* details = new kit::ExpandableSection(
        QStringLiteral("Team details"), new kit::FieldGrid({nicknameField, strengthField}), false, body());
    details->setObjectName(QStringLiteral("team-details"));
    column->addWidget(details);

    auto* heading = new QLabel(QStringLiteral("Registered roster order"), body());
    kit::setThemedFont(heading, theme::TextRole::titleMedium);
    column->addWidget(heading);
    column->addWidget(pageText(rosterOrderNote(m_tournament), body()));
    m_emptyRoster = pageText(QStringLiteral("Choose players from the available list below."), body());
    column->addWidget(m_emptyRoster);
    m_rosterRows = new QWidget(body());
    m_rosterRows->setObjectName(QStringLiteral("team-editor-roster"));
    m_rosterLayout = new QVBoxLayout(m_rosterRows);
    m_rosterLayout->setContentsMargins(0, 0, 0, 0);
    m_rosterLayout->setSpacing(4);
    column->addWidget(m_rosterRows);

    // When the roster can't be extended, the search, the note and the list are not created.
    // refreshRoster() tells this case by m_available being null.
    if (rosterExtendable(m_tournament)) {
        m_availableBlock = new QWidget(body());
        auto* available = new QVBoxLayout(m_availableBlock);
        available->setContentsMargins(0, 0, 0, 0);
        available->setSpacing(8);
        m_search =
            field(QStringLiteral("team-available-search"), {}, QStringLiteral("Search available players"), false);
        kit::setThemedIcon(m_search->addAction(QIcon(), QLineEdit::LeadingPosition),
                           QStringLiteral("search"),
                           &theme::WorkspaceColors::mutedForeground,
                           18);
        available->addWidget(new kit::LabeledField(QStringLiteral("Search available players"), m_search));
        connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
            // Kept trimmed and in lower case, so "  Anna " searches as "anna". The search field is
            // outside the rows that are rebuilt and keeps its focus while typing.
            m_query = text.trimmed().toLower();
            refreshRoster();
        });
        auto* availableHeading = new QLabel(QStringLiteral("Available players"), m_availableBlock);
        kit::setThemedFont(availableHeading, theme::TextRole::titleMedium);
        available->addWidget(availableHeading);
        m_noneAvailable = pageText(QString(), m_availableBlock);
        m_noneAvailable->setObjectName(QStringLiteral("team-available-none"));
        available->addWidget(m_noneAvailable);
        m_available = new TeamListView(m_availableBlock);
        m_available->setObjectName(QStringLiteral("team-available-players"));
        available->addWidget(m_available);
        column->addWidget(m_availableBlock);
    }
    column->addStretch(1);
    // Has to come last, since it uses the widgets created above.
    refresh();
}

TeamEditorPage::~TeamEditorPage() = default;

void TeamEditorPage::refresh()
{
    m_errorNote->setText(m_save.error);
    m_errorNote->setVisible(!m_save.error.isEmpty());
    m_saveButton->setText(m_save.saving ? QString::fromUtf8("Saving…") : QStringLiteral("Save team"));
    m_saveButton->setEnabled(!m_save.saving);
    // The rows are rebuilt as well, because their buttons take their enabled state from
    // m_save.saving when they are made.
    refreshRoster();
}

// Makes both lists anew from m_team instead of patching them, so the row numbers, the reserve
// marks and the positions held by the buttons always agree after a pass.
void TeamEditorPage::refreshRoster()
{
    // takeAt hands over the layout item but leaves its widget alive, so both have to be disposed
    // of. The widget goes later and loses its name now, so a search by name finds only the new
    // row, which may use the same name.
    while (QLayoutItem* item = m_rosterLayout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->setObjectName(QString());
            widget->deleteLater();
        }
        delete item;
    }
    m_emptyRoster->setVisible(m_team.roster.isEmpty());
    const bool reorder = rosterReorderable(m_tournament);
    const qint64 boards = m_tournament.teamEvent->boardCount;
    for (qsizetype i = 0; i < m_team.roster.size(); ++i) {
        const qint64 number = m_team.roster[i];
        // Points into m_tournament.players and is used only during this pass. It stays null for a
        // number without a registered player; the row then shows "#12", say, and a dash for the
        // rating.
        const core::TournamentPlayer* player = nullptr;
        for (const core::TournamentPlayer& p : m_tournament.players) {
            if (p.number == number) {
                player = &p;
            }
        }
        auto* line = new QWidget(m_rosterRows);
        line->setObjectName(QStringLiteral("team-editor-roster-%1").arg(i + 1));
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 4, 0, 4);
        row->setSpacing(12);
        row->addWidget(new kit::NumberBadge(int(i + 1), line));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        auto* name = new QLabel(player ? player->name : QStringLiteral("#%1").arg(number), line);
        name->setTextFormat(Qt::PlainText);
        name->setObjectName(QStringLiteral("team-editor-roster-name"));
        texts->addWidget(name);
        QString detail = player ? ratingText(m_tournament, *player) : QStringLiteral("\u2014");
        // The first boardCount places play and the rest are reserves: with 4 boards, the mark
        // starts at the fifth place.
        if (i + 1 > boards) {
            detail += QStringLiteral(" \u00b7 Reserve");
        }
        auto* sub = new QLabel(detail, line);
        sub->setTextFormat(Qt::PlainText);
        sub->setForegroundRole(QPalette::PlaceholderText);
        texts->addWidget(sub);
        row->addLayout(texts, 1);
        if (reorder) {
            auto* up = new QToolButton(line);
            up->setObjectName(QStringLiteral("team-roster-up-%1").arg(i + 1));
            up->setToolTip(QStringLiteral("Move player up"));
            up->setAccessibleName(up->toolTip());
            kit::setThemedIcon(up, QStringLiteral("arrow_upward"), &theme::WorkspaceColors::foreground, 20);
            up->setAutoRaise(true);
            // The first row has nothing above it. A player moves down when the one below is moved
            // up.
            up->setEnabled(i > 0 && !m_save.saving);
            // The handler holds the position from when the row was made. A second click before the
            // redraw can find a shorter roster, so the position is checked again.
            connect(up, &QToolButton::clicked, this, [this, i] {
                if (i > 0 && i < m_team.roster.size()) {
                    m_team.roster.swapItemsAt(i - 1, i);
                    // Queued because the redraw retires the very button whose click is being
                    // handled; it runs after the handler has returned.
                    QMetaObject::invokeMethod(this, &TeamEditorPage::refreshRoster, Qt::QueuedConnection);
                }
            });
            auto* remove = new QToolButton(line);
            remove->setObjectName(QStringLiteral("team-roster-remove-%1").arg(i + 1));
            remove->setToolTip(QStringLiteral("Remove from team"));
            remove->setAccessibleName(remove->toolTip());
            kit::setThemedIcon(remove, QStringLiteral("close"), &theme::WorkspaceColors::foreground, 20);
            remove->setAutoRaise(true);
            remove->setEnabled(!m_save.saving);
            connect(remove, &QToolButton::clicked, this, [this, i] {
                // With three players, a second click on the last row's button before the redraw
                // has i = 2 and size 2, and removes nothing.
                if (i < m_team.roster.size()) {
                    m_team.roster.removeAt(i);
                    QMetaObject::invokeMethod(this, &TeamEditorPage::refreshRoster, Qt::QueuedConnection);
                }
            });
            row->addWidget(up);
            row->addWidget(remove);
        }
        m_rosterLayout->addWidget(line);
    }
    if (m_available == nullptr) {
        return;
    }
    QList<TeamListRow> rows;
    for (const core::TournamentPlayer& player : m_tournament.players) {
        // Gets the working copy, so players added or removed on this page can count before
        // anything is saved.
        if (!isAvailableForTeam(m_tournament, m_team, player, m_query)) {
            continue;
        }
        TeamListRow row;
        row.kind = TeamListRow::Kind::player;
        row.key = QStringLiteral("team-available-%1").arg(player.number);
        row.title = player.name;
        row.subtitle = ratingText(m_tournament, player);
        TeamListControl add;
        add.kind = TeamListControl::Kind::iconButton;
        add.key = QStringLiteral("team-roster-add-%1").arg(player.number);
        add.icon = QStringLiteral("add");
        add.tooltip = QStringLiteral("Add to team");
        add.enabled = !m_save.saving;
        // Copied by value into the handler, which outlives this loop.
        const qint64 number = player.number;
        add.onTriggered = [this, number](const QString&) {
            // Two triggers before the queued redraw would otherwise put the same player on the
            // roster twice.
            if (!m_team.roster.contains(number)) {
                m_team.roster.append(number);
                QMetaObject::invokeMethod(this, &TeamEditorPage::refreshRoster, Qt::QueuedConnection);
            }
        };
        row.controls.append(add);
        // Each row starts as a middle part and the ends are set after the loop: one row becomes
        // single, two become top and bottom, three become top, middle and bottom.
        row.card = CardPart::middle;
        rows.append(row);
    }
    if (!rows.isEmpty()) {
        rows.first().card = rows.size() == 1 ? CardPart::single : CardPart::top;
        if (rows.size() > 1) {
            rows.last().card = CardPart::bottom;
        }
    }
    m_noneAvailable->setVisible(rows.isEmpty());
    // An empty list has two causes: without a query nobody is left to add, with one the search may
    // simply match nobody.
    m_noneAvailable->setText(m_query.isEmpty() ? QStringLiteral("Every registered player is on a team.")
                                               : QStringLiteral("No available player matches your search."));
    m_available->setVisible(!rows.isEmpty());
    // The list scrolls inside the page from about eight players on.
    qreal height = 0;
    // Measured at 200 or more, since the list may still be very narrow before its first layout.
    for (const TeamListRow& row : rows) {
        height += m_available->geometry(row, std::max(200, m_available->width())).height;
    }
    // Five rows of 50 give 252, ten would give 502 and are held at 400. An empty list is hidden
    // but still gets a valid height of 48.
    m_available->setFixedHeight(int(std::clamp<qreal>(height + 2, 48, 400)));
    // Comes after the last use of rows, which is empty or unspecified once moved.
    m_available->setRows(std::move(rows));
}

void TeamEditorPage::save()
{
    // Refuses a second save while one is running. Validation comes before the fields are read, so
    // a refused form leaves m_team as it was.
    if (m_save.saving || !m_form.validateFormAndRevealFirstError()) {
        return;
    }
    m_team.name = m_name->text().trimmed();
    m_team.number = numberOf(m_number->text());
    m_team.nickname = m_nickname->text().trimmed();
    m_team.strength = numberOf(m_strength->text());
    // The callback keeps its own copy, so later changes to m_team can't alter what is being saved.
    const core::Team team = m_team;
    runPageSave(
        this, m_save, [this, team] { return m_onSave(team); }, [this] { refresh(); }, [this] { emit finished(true); });
}

} // namespace bv::teams
