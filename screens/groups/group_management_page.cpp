/*
 * Shows the groups of the selected tournament as cards and lets the organizer add, rename, open or
 * delete a group and move players between groups. Handlers change m_state and then call refresh(),
 * which derives a GroupPageView from the controller's tournaments, the selection and that state,
 * and writes it into widgets that are built once and reused. Saving a name and moving players run
 * asynchronously: the state is marked as started, the store operation runs, and its outcome is
 * recorded before finishOperation() and another refresh. The factory at the end wires opening and
 * deleting to the shell and wraps the widget in a KitPage.
 */
#include "screens/groups/group_management_page.h"

#include "core/errors.h"
#include "core/group_changes.h"
#include "screens/groups/group_player_model.h"
#include "screens/tournaments/tournament_deletion.h"
#include "screens/tournaments/tournament_status.h"
#include "shell/kit/fields.h"
#include "shell/kit/icons.h"
#include "shell/kit/notes.h"
#include "shell/kit/page.h"
#include "shell/kit/surfaces.h"
#include "shell/kit/themed_look.h"
#include "shell/refresh_when_shown.h"
#include "shell/shell_host.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"
#include "shell/workspace_layout.h"
#include "store/group_operations.h"
#include "store/service_client.h"
#include "store/task.h"
#include "store/workspace_controller.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

namespace bv::screens {
namespace {

// Counted in UTF-16 units, both by the line edit's limit and by the counter, so the two agree:
// "U18" shows as 3/60, while a character outside the basic plane uses up two.
constexpr int MaxGroupNameLength = 60;
// The player list shows this many rows before it scrolls.
constexpr int VisiblePlayerRows = 8;

// The key becomes the object name by which the button can be found. Cards pass an empty key here,
// because theirs depends on the group shown and is set in fillCards().
QPushButton* button(const QString& key, const QString& label, theme::ButtonKind kind, QWidget* parent)
{
    auto* b = new QPushButton(label, parent);
    b->setObjectName(key);
    b->setCursor(Qt::PointingHandCursor);
    theme::setButtonKind(b, kind);
    return b;
}

// Plain text is forced because group names pass through these labels: with automatic detection, a
// name containing markup would be rendered instead of shown as typed.
QLabel* text(const QString& content, QWidget* parent, theme::TextRole role = theme::TextRole::bodyMedium)
{
    auto* label = new QLabel(content, parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    kit::setThemedFont(label, role);
    return label;
}

} // namespace

// The widgets are all built before the two subscriptions at the end, because refresh() and
// restyle() use the member pointers without checking them. A new widget that either of them
// touches has to be created above those subscriptions.
GroupManagementPage::GroupManagementPage(store::WorkspaceController& controller,
                                         GroupAction openGroup,
                                         GroupAction deleteGroup,
                                         QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_openGroup(std::move(openGroup))
    , m_deleteGroup(std::move(deleteGroup))
{
    setObjectName(QStringLiteral("group-management"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Everything visible sits in this child, so refresh() can hide it when no tournament is
    // selected while the page itself stays shown and keeps receiving refreshes.
    m_content = new QWidget(this);
    outer->addWidget(m_content);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    kit::PageHeader::Options header;
    header.title = QStringLiteral("Groups");
    header.subtitle = QStringLiteral("Separate playing fields within one tournament.");
    auto* heading = new kit::PageHeader(header, m_content);
    heading->setObjectName(QStringLiteral("groups-header"));
    column->addWidget(heading);
    auto* intro =
        text(QStringLiteral("Each group has its own players, rounds, results and reports. New groups inherit the "
                            "current settings; adjust them in Tournament settings before play."),
             m_content);
    intro->setObjectName(QStringLiteral("groups-intro"));
    intro->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(intro);

    buildNameArea(column);
    buildMoveArea(column);

    auto* cards = new QWidget(m_content);
    cards->setObjectName(QStringLiteral("group-cards"));
    m_cardsLayout = new QVBoxLayout(cards);
    m_cardsLayout->setContentsMargins(0, 0, 0, 0);
    m_cardsLayout->setSpacing(12);
    column->addWidget(cards);
    column->addStretch(1);

    // A page pushed above this one (the deletion confirmation) leaves it hidden: it catches up when
    // it shows again.
    auto* gate = new shell::RefreshWhenShown(this, [this] { refresh(); });
    // Store changes go through the gate and not straight to refresh(). The page's own handlers
    // call refresh() directly, since they need the result on screen at once.
    connect(&m_controller, &store::WorkspaceController::changed, gate, &shell::RefreshWhenShown::request);
    // The icons, and the player list's height in rows of the text size.
    theme::followTheme(this, [this] {
        restyle();
        refresh();
    });
}

GroupManagementPage::~GroupManagementPage() = default;

// Builds the Add button and the name editor, of which refresh() shows one at a time. The same
// editor serves adding and renaming, so its label, its error and the Save text are filled in from
// m_state on each refresh.
void GroupManagementPage::buildNameArea(QVBoxLayout* column)
{
    m_add = button(QStringLiteral("add-group"), QStringLiteral("Add group"), theme::ButtonKind::primary, m_content);
    connect(m_add, &QPushButton::clicked, this, [this] {
        const core::Tournament* selected = m_controller.selectedTournament();
        // Checked at the click as well as through the button's enabled state, because the
        // selection may have changed since the last refresh. A demo tournament gets no new groups.
        if (!selected || selected->demo) {
            return;
        }
        m_state.openAdd(selected->id);
        // Has to be set before refresh(), which uses the flag up to move the focus into the editor
        // it has just shown.
        m_focusNameOnShow = true;
        refresh();
    });
    column->addWidget(m_add, 0, Qt::AlignLeft);

    auto* editor = new QWidget;
    auto* editorColumn = new QVBoxLayout(editor);
    editorColumn->setContentsMargins(0, 0, 0, 0);
    editorColumn->setSpacing(8);
    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("group-name"));
    m_name->setPlaceholderText(QString::fromUtf16(u"Open, U18, Under 1800\u2026"));
    m_name->setMaxLength(MaxGroupNameLength);
    m_nameField = new kit::LabeledField(QStringLiteral("New group name"), m_name, editor);
    m_nameField->setObjectName(QStringLiteral("group-name-field"));
    editorColumn->addWidget(m_nameField);
    m_counter = text(QString(), editor, theme::TextRole::bodySmall);
    m_counter->setObjectName(QStringLiteral("group-name-counter"));
    m_counter->setAlignment(Qt::AlignRight);
    m_counter->setForegroundRole(QPalette::PlaceholderText);
    editorColumn->addWidget(m_counter);
    // textEdited reports only what the user changes, not setText(), so refresh() can write the
    // field without coming back here. Typing updates the state and the counter directly and needs
    // no full refresh.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString& typed) {
        m_state.setNameText(typed);
        m_counter->setText(QStringLiteral("%1/%2").arg(typed.size()).arg(MaxGroupNameLength));
    });
    // Return reaches this handler whether or not the Save button is enabled, so the busy state is
    // tested here too.
    connect(m_name, &QLineEdit::returnPressed, this, [this] {
        if (!m_state.isBusy()) {
            submitGroupName();
        }
    });
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    // Created without a label: refresh() sets it from m_state.saveLabel(), as the wording depends
    // on what the editor is open for.
    m_save = button(QStringLiteral("save-group-name"), QString(), theme::ButtonKind::primary, editor);
    connect(m_save, &QPushButton::clicked, this, &GroupManagementPage::submitGroupName);
    m_cancel = button(QStringLiteral("cancel-group-name"), QStringLiteral("Cancel"), theme::ButtonKind::ghost, editor);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        m_state.closeEditor();
        refresh();
    });
    buttons->addWidget(m_save);
    buttons->addWidget(m_cancel);
    buttons->addStretch(1);
    editorColumn->addLayout(buttons);
    m_editor = new kit::PaddedCard(editor, QMargins(16, 16, 16, 16), m_content);
    m_editor->setObjectName(QStringLiteral("group-name-editor"));
    column->addWidget(m_editor);
}

// Builds the "Move players" button, the panel it toggles and the error note. The source text,
// destinations, player rows and list height are left empty here and filled by fillMoveArea().
void GroupManagementPage::buildMoveArea(QVBoxLayout* column)
{
    m_moveArea = new QWidget(m_content);
    m_moveArea->setObjectName(QStringLiteral("move-area"));
    auto* area = new QVBoxLayout(m_moveArea);
    area->setContentsMargins(0, 0, 0, 0);
    area->setSpacing(12);
    m_movePlayers =
        button(QStringLiteral("move-players"), QStringLiteral("Move players"), theme::ButtonKind::outline, m_moveArea);
    connect(m_movePlayers, &QPushButton::clicked, this, [this] {
        m_state.toggleMovePanel();
        refresh();
    });
    area->addWidget(m_movePlayers, 0, Qt::AlignLeft);

    auto* panel = new QWidget;
    auto* panelColumn = new QVBoxLayout(panel);
    panelColumn->setContentsMargins(0, 0, 0, 0);
    panelColumn->setSpacing(12);
    m_moveSource = text(QString(), panel);
    m_moveSource->setObjectName(QStringLiteral("move-source"));
    panelColumn->addWidget(m_moveSource);
    m_destination = new QComboBox;
    m_destination->setObjectName(QStringLiteral("move-destination"));
    m_destination->setPlaceholderText(QString());
    // activated is emitted for a choice by the user and not for setCurrentIndex(), so filling the
    // box does not choose a destination. The index refers to m_destinationIds, which must stay
    // parallel to the entries; the range check covers an index that has no id.
    connect(m_destination, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < m_destinationIds.size()) {
            m_state.chooseDestination(m_destinationIds[index]);
            refresh();
        }
    });
    auto* destinationField = new kit::LabeledField(QStringLiteral("Destination group"), m_destination, panel);
    m_destination->setAccessibleName(QStringLiteral("Destination group"));
    panelColumn->addWidget(destinationField);
    // The ticks live in m_state, not in the model. A toggle changes the state, and the refresh
    // hands the complete selection back to the model through setPlayers().
    m_players = new GroupPlayerModel(
        [this](const QString& libraryId) {
            m_state.togglePlayer(libraryId);
            refresh();
        },
        this);
    m_playerList = new QListView(panel);
    m_playerList->setObjectName(QStringLiteral("move-player-list"));
    m_playerList->setAccessibleName(QStringLiteral("Players to move"));
    m_playerList->setModel(m_players);
    // fillMoveArea() measures only row 0 and multiplies, so the rows must really have one height.
    m_playerList->setUniformItemSizes(true);
    // The list's own selection is switched off because the ticks decide who moves; a highlighted
    // row would look like a second, competing choice.
    m_playerList->setSelectionMode(QAbstractItemView::NoSelection);
    m_playerList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    panelColumn->addWidget(m_playerList);
    m_moveSelected = button(QStringLiteral("move-selected-players"),
                            QStringLiteral("Move selected players"),
                            theme::ButtonKind::primary,
                            panel);
    connect(m_moveSelected, &QPushButton::clicked, this, &GroupManagementPage::moveSelectedPlayers);
    panelColumn->addWidget(m_moveSelected, 0, Qt::AlignLeft);
    m_movePanel = new kit::PaddedCard(panel, QMargins(16, 16, 16, 16), m_moveArea);
    m_movePanel->setObjectName(QStringLiteral("move-panel"));
    area->addWidget(m_movePanel);
    column->addWidget(m_moveArea);

    // Placed beside the move area and not inside it, so that a message can still be shown when the
    // panel is closed or the whole area is hidden.
    m_moveError = new kit::ErrorNote(QString(), m_content);
    m_moveError->setObjectName(QStringLiteral("move-error"));
    column->addWidget(m_moveError);
}

// Returns the card at this position, creating cards up to it when there are too few. Cards are not
// removed, only hidden by fillCards(). The reference points into m_cards, and a later call that
// appends may move the elements, so it must not be kept across another cardAt() call.
GroupManagementPage::Card& GroupManagementPage::cardAt(int index)
{
    while (m_cards.size() <= index) {
        Card card;
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        card.title = text(QString(), content, theme::TextRole::titleMedium);
        card.title->setObjectName(QStringLiteral("group-card-title"));
        column->addWidget(card.title);
        card.badgesHolder = new QWidget(content);
        auto* badges = new QHBoxLayout(card.badgesHolder);
        badges->setContentsMargins(0, 0, 0, 0);
        column->addWidget(card.badgesHolder);
        card.summary = text(QString(), content);
        card.summary->setObjectName(QStringLiteral("group-card-summary"));
        card.summary->setForegroundRole(QPalette::PlaceholderText);
        column->addWidget(card.summary);
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(8);
        // The position this card will have once it is appended below: with one card present, the
        // new one gets 1. The handlers capture it and not a Card reference, which growth could
        // invalidate, nor an id, which changes when the card is reused for another group. They
        // read the id at the moment of the click.
        const int place = static_cast<int>(m_cards.size());
        card.open = button(QString(), QStringLiteral("Open group"), theme::ButtonKind::outline, content);
        card.rename = button(QString(), QStringLiteral("Rename"), theme::ButtonKind::ghost, content);
        card.remove = button(QString(), QStringLiteral("Delete group"), theme::ButtonKind::ghost, content);
        connect(card.open, &QPushButton::clicked, this, [this, place] {
            if (const core::Tournament* group = listedGroup(m_cards[place].tournamentId); group && m_openGroup) {
                m_openGroup(*group);
            }
        });
        connect(card.rename, &QPushButton::clicked, this, [this, place] {
            const core::Tournament* group = listedGroup(m_cards[place].tournamentId);
            // The same conditions are tested again at the click, since the listed group or the
            // running operation may have changed after the button was last enabled.
            if (!group || group->demo || m_state.isBusy()) {
                return;
            }
            m_state.openRename(*group);
            m_focusNameOnShow = true;
            refresh();
        });
        connect(card.remove, &QPushButton::clicked, this, [this, place] {
            if (const core::Tournament* group = listedGroup(m_cards[place].tournamentId); group && m_deleteGroup) {
                // A copy: the listed one may go with the next reload.
                const core::Tournament copy = *group;
                m_deleteGroup(copy);
            }
        });
        buttons->addWidget(card.open);
        buttons->addWidget(card.rename);
        buttons->addWidget(card.remove);
        buttons->addStretch(1);
        column->addLayout(buttons);
        card.card = new kit::PaddedCard(content, QMargins(16, 16, 16, 16));
        m_cardsLayout->addWidget(card.card);
        m_cards.append(card);
    }
    return m_cards[index];
}

// Looks the group up anew by id and gives null for a hidden card, whose id is empty. The pointer
// belongs to the controller and may not outlast a reload, so callers use it immediately and do not
// store it.
const core::Tournament* GroupManagementPage::listedGroup(const QString& id) const
{
    return id.isEmpty() ? nullptr : m_controller.listedTournament(id);
}

// Brings the widgets in line with the controller and m_state. It can run at any time, also during
// typing or a running operation, so it must not disturb the text, cursor or focus when nothing
// relevant has changed.
void GroupManagementPage::refresh()
{
    const core::Tournament* selected = m_controller.selectedTournament();
    const GroupPageView view = groupPageView(m_controller.tournaments(), selected, m_state);
    m_content->setVisible(view.selected.has_value());
    // With nothing selected, the hidden widgets keep their old contents until a later refresh with
    // a selection fills them again.
    if (!view.selected) {
        return;
    }
    // The name area.
    const bool editing = m_state.isEditorOpen();
    m_add->setVisible(!editing);
    m_add->setEnabled(view.addEnabled);
    m_editor->setVisible(editing);
    m_nameField->label()->setText(m_state.editorLabel());
    m_name->setAccessibleName(m_state.editorLabel());
    // Written only on a difference: setText() moves the cursor to the end and clears the undo
    // history, which would interrupt someone typing while a store change triggers a refresh.
    if (m_name->text() != m_state.nameText()) {
        const QSignalBlocker blocker(m_name);
        m_name->setText(m_state.nameText());
    }
    m_counter->setText(QStringLiteral("%1/%2").arg(m_name->text().size()).arg(MaxGroupNameLength));
    m_nameField->setError(m_state.nameError());
    m_save->setText(m_state.saveLabel());
    m_save->setEnabled(view.saveEnabled);
    // Cancel shares Save's flag, so the editor cannot be dismissed with it while saving is
    // disabled.
    m_cancel->setEnabled(view.saveEnabled);
    // Happens once per opening. The flag is cleared first so that later refreshes do not take the
    // focus back or select text that is being typed.
    if (editing && m_focusNameOnShow) {
        m_focusNameOnShow = false;
        // Deferred to the next event loop pass, after the editor has been shown, because a hidden
        // field cannot take the focus. By then the editor may have closed again, hence the
        // visibility test. Selecting everything lets typing replace the old name in a rename.
        QTimer::singleShot(0, m_name, [name = QPointer<QLineEdit>(m_name)] {
            if (name && name->isVisible()) {
                name->setFocus(Qt::OtherFocusReason);
                name->selectAll();
            }
        });
    }

    fillMoveArea(view);
    fillCards(view);
}

// Fills the move area from the view. The message is updated before the early return because its
// note lies outside the area and has its own visibility.
void GroupManagementPage::fillMoveArea(const GroupPageView& view)
{
    m_moveArea->setVisible(view.moveAreaShown);
    m_movePlayers->setEnabled(view.movePlayersEnabled);
    const bool panelShown = view.moveAreaShown && m_state.isMovePanelOpen();
    m_movePanel->setVisible(panelShown);
    m_moveError->setText(m_state.moveMessage());
    m_moveError->setVisible(view.moveMessageShown);
    if (!view.moveAreaShown) {
        return;
    }
    m_moveSource->setText(view.moveSource);

    QList<QString> ids;
    QStringList names;
    for (const core::Tournament& destination : view.destinations) {
        ids.append(destination.id);
        names.append(destination.groupName);
    }
    QStringList shown;
    for (int i = 0; i < m_destination->count(); ++i) {
        shown.append(m_destination->itemText(i));
    }
    {
        const QSignalBlocker blocker(m_destination);
        // The names are compared as well as the ids, because a renamed group keeps its id: if
        // "U18" becomes "U16", the ids match but the names differ and the entries are rebuilt.
        // When both match, the list is left alone.
        if (ids != m_destinationIds || names != shown) {
            // Adding entries to an empty box without placeholder text makes the first one current.
            // The index is therefore set after this block in either case, so that no destination
            // appears chosen that the state does not hold.
            m_destination->clear();
            m_destination->addItems(names);
            m_destinationIds = ids;
        }
        // A destination that is no longer one leaves the choice empty.
        m_destination->setCurrentIndex(view.chosenDestination ? static_cast<int>(ids.indexOf(*view.chosenDestination))
                                                              : -1);
    }

    QList<GroupPlayerModel::Player> players;
    for (const core::TournamentPlayer& player : view.selected->players) {
        players.append({player.directoryId, player.name});
    }
    m_players->setPlayers(players, m_state.selection());
    // sizeHintForRow() returns -1 when there is no row, so the font height plus 8 serves as the
    // lower bound and keeps an empty list from collapsing.
    const int rowHeight = std::max(m_playerList->sizeHintForRow(0), m_playerList->fontMetrics().height() + 8);
    // No players still take one row, 3 take 3, and 20 take 8 and scroll. With 20 players, rows of
    // 24 pixels and a frame of 1, the height below is 8 * 24 + 2 + 4 = 198.
    const int rows = std::clamp(static_cast<int>(players.size()), 1, VisiblePlayerRows);
    m_playerList->setFixedHeight(rows * rowHeight + 2 * m_playerList->frameWidth() + 4);
    m_moveSelected->setEnabled(view.moveSelectedEnabled);
}

// Assigns the groups to cards by position, so one card may show different groups over time.
// Everything that depends on the group, including ids and object names, has to be written again on
// each pass.
void GroupManagementPage::fillCards(const GroupPageView& view)
{
    for (int i = 0; i < view.groups.size(); ++i) {
        const core::Tournament& group = view.groups[i];
        Card& card = cardAt(i);
        // The click handlers find their group through this id, so it must always match the title
        // and summary shown on the card.
        card.tournamentId = group.id;
        card.card->setObjectName(QStringLiteral("group-card-") + group.id);
        card.title->setText(groupCardTitle(group));
        card.summary->setText(groupCardSummary(group));
        // The badges only show; they are made anew for what the group is now.
        const QString badgeKey = QStringLiteral("%1/%2/%3")
                                     .arg(group.id)
                                     .arg(static_cast<int>(tournamentStatusOf(group)))
                                     .arg(group.demo ? 1 : 0);
        // The key holds the id, the status and the demo flag: group "g1" with status value 2 and
        // no demo flag gives "g1/2/0". The badges are replaced only when it differs. Anything else
        // they come to display must be added to the key, or it would stay outdated.
        if (!card.badges || card.badges->property("badgeKey").toString() != badgeKey) {
            delete card.badges;
            card.badges = new TournamentBadges(group, card.badgesHolder);
            card.badges->setProperty("badgeKey", badgeKey);
            card.badgesHolder->layout()->addWidget(card.badges);
        }
        card.open->setObjectName(QStringLiteral("open-group-") + group.id);
        card.rename->setObjectName(QStringLiteral("rename-group-") + group.id);
        card.remove->setObjectName(QStringLiteral("delete-group-") + group.id);
        card.rename->setVisible(view.renameOffered(group));
        card.rename->setEnabled(view.renameEnabled(group, m_state));
        card.remove->setVisible(view.renameOffered(group));
        card.remove->setEnabled(view.deleteEnabled(group));
        card.card->show();
    }
    for (qsizetype i = view.groups.size(); i < m_cards.size(); ++i) {
        // Kept for a later refresh, unnamed so that no key finds it.
        Card& card = m_cards[i];
        // An empty id makes listedGroup() return null, so a hidden card's buttons can no longer
        // act on the group it showed before.
        card.tournamentId.clear();
        card.card->hide();
        card.card->setObjectName(QString());
        card.open->setObjectName(QString());
        card.rename->setObjectName(QString());
        card.remove->setObjectName(QString());
    }
}

// The icons are drawn in a fixed theme colour, so they have to be made again when the theme
// changes.
void GroupManagementPage::restyle()
{
    const theme::WorkspaceTheme& t = theme::themeOf();
    m_add->setIcon(kit::kitIcon(QStringLiteral("add"), t.colors.primaryForeground, 18));
    m_movePlayers->setIcon(kit::kitIcon(QStringLiteral("drive_file_move"), t.colors.foreground, 18));
}

// Saves the editor's name, either as a rename or as a new group. The early return keeps a second
// submit from starting while one runs, and guarantees an open editor, on which reading
// editorTarget() below relies.
void GroupManagementPage::submitGroupName()
{
    if (m_state.isBusy() || !m_state.isEditorOpen()) {
        return;
    }
    // Takes the text directly from the field, since the state otherwise follows it only through
    // textEdited.
    m_state.setNameText(m_name->text());
    // Target, name and expected name are copied before startSave() so that the operation works
    // with the values as submitted, whatever happens to the state afterwards. The target comes
    // from the editor and not from the current selection, which may have changed since it opened.
    const QString target = *m_state.editorTarget();
    const QString name = m_state.nameText();
    const std::optional<QString> expected = m_state.expectedName();
    m_state.startSave();
    // Shows the busy state before the operation starts.
    refresh();
    // An expected name means a rename, and it is passed along so that a name changed in the
    // meantime can be reported as a conflict; without one, a group is added. The lambda uses the
    // local variables by reference and must not be run after this function returns.
    QFuture<void> running = store::callCatching([&] {
        return expected ? store::renameTournamentGroup(m_controller, target, name, expected)
                        : store::addTournamentGroup(m_controller, name, target);
    });
    // Nothing happens here once the page is gone.
    running
        .then(this,
              [this](QFuture<void> done) {
                  bool refused = false;
                  try {
                      // The future has already finished, so this does not block; it rethrows the
                      // operation's exception into the handlers below. The conflict handler must
                      // precede the general one, which would otherwise swallow the current name it
                      // carries.
                      done.waitForFinished();
                      m_state.saveSucceeded();
                  } catch (const core::GroupRenameConflict& conflict) {
                      m_state.saveConflicted(conflict.currentName(), conflict.message());
                      refused = true;
                  } catch (...) {
                      m_state.saveFailed(store::userErrorMessage(std::current_exception()));
                      refused = true;
                  }
                  // Follows the recorded outcome on success and failure alike. Without it the
                  // operation would count as still running and further submits would be turned
                  // away.
                  m_state.finishOperation();
                  refresh();
                  // The organizer corrects the name where the refusal is shown: the field has the
                  // focus again, even when the disabled save button took it away meanwhile.
                  if (refused && m_name->isVisible()) {
                      m_name->setFocus(Qt::OtherFocusReason);
                  }
              })
        .onCanceled(this, [this] {
            // A cancellation without an exception skips the continuation above and arrives here,
            // where the operation is ended without a message.
            m_state.finishOperation();
            refresh();
        });
}

// Moves the ticked players from the selected group to the chosen destination. The view is computed
// afresh because the button's state may be out of date, and moveSelectedEnabled must imply a
// chosen destination, which is dereferenced below.
void GroupManagementPage::moveSelectedPlayers()
{
    const core::Tournament* selected = m_controller.selectedTournament();
    const GroupPageView view = groupPageView(m_controller.tournaments(), selected, m_state);
    if (!selected || !view.moveSelectedEnabled) {
        return;
    }
    // Source, destination and ticks are copied before startMove() and the refresh, because the
    // selected pointer and the state may change while the move runs.
    const QString source = selected->id;
    const QString destination = *view.chosenDestination;
    const QSet<QString> selection = m_state.selection();
    m_state.startMove();
    refresh();
    QFuture<void> running = store::callCatching(
        [&] { return store::movePlayersBetweenGroups(m_controller, source, destination, selection); });
    running
        .then(this,
              [this](QFuture<void> done) {
                  try {
                      done.waitForFinished();
                      m_state.moveSucceeded();
                  } catch (...) {
                      // The ticks stay on the players that are still in the group shown.
                      QSet<QString> remaining;
                      // Read when the failure arrives, so it reflects the group selected now and
                      // not necessarily the source. With no group selected, the set stays empty.
                      if (const core::Tournament* current = m_controller.selectedTournament()) {
                          for (const core::TournamentPlayer& player : current->players) {
                              remaining.insert(player.directoryId);
                          }
                      }
                      m_state.moveFailed(store::userErrorMessage(std::current_exception()), remaining);
                  }
                  m_state.finishOperation();
                  refresh();
              })
        .onCanceled(this, [this] {
            // Ends a cancelled move, which does not reach the continuation above; otherwise the
            // page would stay busy.
            m_state.finishOperation();
            refresh();
        });
}

// Builds the page for the shell. The callbacks can outlive the shell's widget, so they hold a
// QPointer to it and touch the raw host pointer only while that widget exists.
kit::KitPage* createGroupManagementPage(shell::ShellHost& shell)
{
    shell::ShellHost* host = &shell;
    QPointer<QWidget> alive(shell.widget());
    auto openGroup = [host, alive](const core::Tournament& group) {
        if (!alive) {
            return;
        }
        // The group is selected before the section changes, so that the players section opens on
        // this group and not on the previous one.
        host->controller().selectExistingTournament(group.id);
        // Also leaves this page.
        host->selectSection(shell::section::Players);
    };
    auto deleteGroup = [host, alive](const core::Tournament& group) {
        if (alive) {
            showTournamentDeletionPage(*host, group);
        }
    };
    kit::KitPage::Options options;
    options.title = QStringLiteral("Tournament groups");
    options.body = new GroupManagementPage(shell.controller(), openGroup, deleteGroup);
    options.bottomAction = false;
    // The key is fixed when the page is created and does not follow later selections. An event id
    // of "e7" gives "/tournaments/e7/groups"; with nothing selected the middle part stays empty.
    const core::Tournament* selected = shell.controller().selectedTournament();
    options.key = QStringLiteral("/tournaments/%1/groups").arg(selected ? selected->eventId : QString());
    return new kit::KitPage(options);
}

} // namespace bv::screens
