/*
 * Provides two pages for point assignments: a list that is rebuilt from the selected tournament
 * whenever the workspace controller reports a change, and an editor for one assignment. The list
 * opens the editor through a callback, passing the index of the assignment or nothing for a new
 * one. The editor copies its start values into members, and the input widgets keep those members
 * up to date. Saving checks the fields, sends the result through the request and, on success,
 * emits finished(true); a failure is shown on the page, which then accepts another try.
 */
#include "screens/rounds/point_assignment_pages.h"

#include "core/errors.h"
#include "shell/kit/fields.h"
#include "shell/kit/icons.h"
#include "shell/kit/list_row.h"
#include "shell/kit/notes.h"
#include "shell/theme/workspace_theme.h"
#include "store/service_client.h"
#include "store/task.h"
#include "store/workspace_controller.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

namespace bv::screens {
namespace {

// The key becomes the object name, by which the pages find their button again after KitPage has
// taken it from the options. An empty icon name leaves the button without an icon.
QPushButton* primaryButton(const QString& key, const QString& label, const QString& icon)
{
    auto* button = new QPushButton(label);
    button->setObjectName(key);
    button->setProperty("buttonKind", QStringLiteral("primary"));
    button->setCursor(Qt::PointingHandCursor);
    if (!icon.isEmpty()) {
        button->setIcon(kit::kitIcon(icon, theme::themeOf().colors.primaryForeground, 18));
        button->setIconSize(QSize(18, 18));
    }
    return button;
}

QLabel* bodyText(const QString& text, QWidget* parent, bool muted = true)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(theme::themeOf().font(theme::TextRole::bodyMedium));
    if (muted) {
        label->setForegroundRole(QPalette::PlaceholderText);
    }
    return label;
}

// A free function, because the options have to be complete before the KitPage base is constructed,
// when no member of the page exists yet.
kit::KitPage::Options listPageOptions()
{
    kit::KitPage::Options options;
    options.title = QStringLiteral("Point assignments");
    options.key = QStringLiteral("point-assignments-page");
    options.body = new QWidget;
    options.primaryAction = primaryButton(QStringLiteral("add-point-assignment"), QStringLiteral("Add point assignment"), QStringLiteral("add"));
    return options;
}

kit::KitPage::Options editorPageOptions(bool existing)
{
    kit::KitPage::Options options;
    options.title = existing ? QStringLiteral("Edit point assignment") : QStringLiteral("New point assignment");
    options.key = QStringLiteral("point-assignment-editor");
    options.body = new QWidget;
    auto* save = primaryButton(QStringLiteral("save-point-assignment"), QStringLiteral("Save assignment"), {});
    save->setDefault(true);
    options.primaryAction = save;
    options.saveShortcut = true;
    return options;
}

QString pointsText(double points)
{
    // One decimal: a new assignment starts with "0.0".
    return QString::number(points, 'f', 1);
}

} // namespace

// Returns the message to show, or nullopt when the text is acceptable; text made only of spaces
// counts as missing.
std::optional<QString> validateRequiredText(const QString& text)
{
    if (text.trimmed().isEmpty()) {
        return QStringLiteral("Required");
    }
    return std::nullopt;
}

PointAssignmentsPage::PointAssignmentsPage(store::WorkspaceController& controller, OpenEditor openEditor, QWidget* parent)
    : kit::KitPage(listPageOptions(), parent)
    , m_controller(controller)
    , m_openEditor(std::move(openEditor))
{
    // The button was created in listPageOptions, so the name here has to stay equal to the key
    // used there; otherwise m_add is null and the connect below fails.
    m_add = findChild<QPushButton*>(QStringLiteral("add-point-assignment"));
    connect(m_add, &QPushButton::clicked, this, [this] {
        // Passing no index asks for a new assignment. The editable flag is tested again at the
        // click, in addition to the button being hidden by refresh().
        if (m_editable && m_openEditor) {
            m_openEditor(std::nullopt);
        }
    });
    auto* column = new QVBoxLayout(body());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(bodyText(
        QStringLiteral("Bonuses and penalties change standings points. Played results and rating reports retain the recorded game facts."),
        body()));
    m_none = bodyText(QStringLiteral("No point assignments"), body(), false);
    m_none->setObjectName(QStringLiteral("no-point-assignments"));
    column->addWidget(m_none);
    m_rows = new QWidget(body());
    m_rows->setObjectName(QStringLiteral("point-assignment-rows"));
    m_rowsLayout = new QVBoxLayout(m_rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    column->addWidget(m_rows);
    column->addStretch(1);
    // Connected and called last, because refresh() uses the button, the empty text and the row
    // layout, which must all exist by then.
    connect(&m_controller, &store::WorkspaceController::changed, this, &PointAssignmentsPage::refresh);
    refresh();
}

void PointAssignmentsPage::refresh()
{
    const core::Tournament* tournament = m_controller.selectedTournament();
    // With no tournament selected any more the page shows none and offers nothing.
    m_editable = tournament != nullptr && !tournament->demo && !tournament->finished;
    m_add->setVisible(m_editable);
    // takeAt removes the layout item but leaves its widget alive, so both are deleted; without the
    // first delete the old rows would stay on the page under the new ones.
    while (QLayoutItem* item = m_rowsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // With no tournament the list is empty, so the loop below never runs and the dereference of
    // tournament inside it is not reached.
    const QList<core::PointAdjustment> assignments = tournament ? tournament->pointAdjustments : QList<core::PointAdjustment>();
    m_none->setVisible(assignments.isEmpty());
    m_rows->setVisible(!assignments.isEmpty());
    const theme::WorkspaceTheme& t = theme::themeOf();
    for (int j = 0; j < assignments.size(); ++j) {
        auto* line = new QWidget;
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(12, 0, 4, 0);
        auto* title = new QLabel(standings::describePointAssignment(*tournament, assignments[j]), line);
        title->setTextFormat(Qt::PlainText);
        title->setObjectName(QStringLiteral("point-assignment-title"));
        title->setWordWrap(true);
        title->setFont(t.font(theme::TextRole::bodyLarge));
        row->addWidget(title, 1);
        if (m_editable) {
            auto* edit = new QToolButton(line);
            edit->setObjectName(QStringLiteral("edit-point-assignment-%1").arg(j));
            edit->setToolTip(QStringLiteral("Edit point assignment"));
            edit->setAccessibleName(QStringLiteral("Edit point assignment"));
            edit->setIcon(kit::kitIcon(QStringLiteral("edit"), t.colors.foreground, 20));
            edit->setIconSize(QSize(20, 20));
            edit->setAutoRaise(true);
            edit->setCursor(Qt::PointingHandCursor);
            // The index is captured by value and is the position in pointAdjustments at the time
            // of this refresh. The rows are rebuilt on each change, which renews the indexes.
            connect(edit, &QToolButton::clicked, this, [this, j] {
                if (m_openEditor) {
                    m_openEditor(j);
                }
            });
            row->addWidget(edit);
        }
        kit::ListRowOptions look;
        // A divider goes between rows, not after the last: of three assignments, rows 0 and 1 get
        // one and row 2 is marked as the last row.
        look.divider = j + 1 < assignments.size();
        look.lastRow = !look.divider;
        look.key = QStringLiteral("point-assignment-%1").arg(j);
        auto* listRow = new kit::KitListRow(line, look, m_rows);
        listRow->setObjectName(look.key);
        m_rowsLayout->addWidget(listRow);
    }
}

// The base is constructed before m_request, so request.assignment() is read while the request is
// still whole and only then moved. The body must use m_request, not the parameter.
PointAssignmentEditorPage::PointAssignmentEditorPage(standings::PointAssignmentEditorRequest request, QWidget* parent)
    : kit::KitPage(editorPageOptions(request.assignment().has_value()), parent)
    , m_request(std::move(request))
{
    // The points, round and players are taken over, but the reason field starts empty, so even an
    // edit of an existing assignment needs a newly typed reason.
    const standings::PointAssignmentEditorValues start = m_request.startValues();
    m_points = start.points;
    m_round = start.round;
    m_selected = start.players;
    const core::Tournament& tournament = m_request.tournament();

    m_save = findChild<QPushButton*>(QStringLiteral("save-point-assignment"));
    connect(m_save, &QPushButton::clicked, this, [this] {
        save(false);
    });
    auto* column = new QVBoxLayout(body());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    m_errorNote = new kit::ErrorNote(QString(), body());
    m_errorNote->setObjectName(QStringLiteral("point-assignment-error"));
    m_errorNote->setVisible(false);
    column->addWidget(m_errorNote);
    column->addWidget(bodyText(
        QString::fromUtf16(u"Add these points once to the selected players’ standings. Negative values are penalties."),
        body()));

    // The text is set before the handler is connected, so the formatting to one decimal does not
    // write back into m_points.
    m_pointsEdit = new QLineEdit(pointsText(m_points));
    m_pointsEdit->setObjectName(QStringLiteral("point-assignment-points"));
    m_pointsEdit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // Text that does not read as a number, such as a lone "-" while typing, leaves m_points at its
    // last value. save() therefore checks the text itself and not m_points.
    connect(m_pointsEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
        bool ok = false;
        const double value = text.trimmed().toDouble(&ok);
        if (ok) {
            m_points = value;
        }
    });
    m_pointsField = new kit::LabeledField(QStringLiteral("Assigned points"), m_pointsEdit);
    m_roundChoice = new QComboBox;
    m_roundChoice->setObjectName(QStringLiteral("point-assignment-round"));
    for (const standings::PointAssignmentRoundChoice& choice : m_request.roundChoices()) {
        m_roundChoice->addItem(choice.label, choice.round);
    }
    // A stored round beyond the planned ones still shows as itself.
    if (m_roundChoice->findData(m_round) < 0) {
        m_roundChoice->addItem(QStringLiteral("After round %1").arg(m_round), m_round);
    }
    // The choice is set before the handler is connected. Adding the first item to an empty combo
    // box already changes its current index, so an earlier connection would overwrite m_round with
    // the first choice before the stored round was looked up.
    m_roundChoice->setCurrentIndex(m_roundChoice->findData(m_round));
    connect(m_roundChoice, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_round = m_roundChoice->itemData(index).toLongLong();
    });
    auto* roundField = new kit::LabeledField(QStringLiteral("Effective round"), m_roundChoice);
    column->addWidget(new kit::FieldGrid({m_pointsField, roundField}, body()));

    auto* scope = new QLabel(QStringLiteral("Player scope"), body());
    scope->setFont(theme::themeOf().font(theme::TextRole::titleSmall));
    column->addWidget(scope);
    column->addWidget(bodyText(standings::pointAssignmentPlayersHint(), body()));
    m_players = new QListWidget(body());
    m_players->setObjectName(QStringLiteral("point-assignment-players"));
    m_players->setSelectionMode(QAbstractItemView::NoSelection);
    m_players->setUniformItemSizes(true);
    // Rows tall enough to tick comfortably.
    m_players->setSpacing(4);
    m_players->setFont(theme::themeOf().font(theme::TextRole::bodyLarge));
    // Filled before itemChanged is connected, since setting the number and check state of an item
    // emits that signal. With the handler in place, m_selected would be rewritten during the fill
    // and lose its stored order.
    for (const core::TournamentPlayer& player : tournament.players) {
        auto* item = new QListWidgetItem(player.name, m_players);
        item->setData(Qt::UserRole, player.number);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(m_selected.contains(player.number) ? Qt::Checked : Qt::Unchecked);
    }
    // Room for the players at 36 pixels each plus 8, capped at eight: 3 players give 116, and 8 or
    // more give 296. Beyond that the list scrolls unless the layout offers more height.
    m_players->setMinimumHeight(std::min<int>(int(tournament.players.size()), 8) * 36 + 8);
    connect(m_players, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        const qint64 number = item->data(Qt::UserRole).toLongLong();
        // Ticking order is kept: a newly ticked player goes last.
        m_selected.removeAll(number);
        if (item->checkState() == Qt::Checked) {
            m_selected.append(number);
        }
    });
    column->addWidget(m_players, 1);

    m_reasonEdit = new QPlainTextEdit;
    m_reasonEdit->setObjectName(QStringLiteral("point-assignment-reason"));
    m_reasonEdit->setTabChangesFocus(true);
    m_reasonEdit->setFixedHeight(88);
    // Kept trimmed, which matches the check in save(): a text accepted there is never empty here.
    connect(m_reasonEdit, &QPlainTextEdit::textChanged, this, [this] {
        m_reason = m_reasonEdit->toPlainText().trimmed();
    });
    m_reasonField = new kit::LabeledField(QStringLiteral("Reason for assignment change"), m_reasonEdit);
    column->addWidget(m_reasonField);

    // Only an existing assignment can be removed. For a new one the button is not created, which
    // is why applyState() tests m_remove before using it.
    if (m_request.assignment()) {
        m_remove = new QPushButton(QStringLiteral("Remove assignment"), body());
        m_remove->setObjectName(QStringLiteral("remove-point-assignment"));
        m_remove->setProperty("buttonKind", QStringLiteral("outline"));
        m_remove->setIcon(kit::kitIcon(QStringLiteral("delete"), theme::themeOf().colors.destructive, 18));
        m_remove->setIconSize(QSize(18, 18));
        m_remove->setCursor(Qt::PointingHandCursor);
        connect(m_remove, &QPushButton::clicked, this, [this] {
            save(true);
        });
        auto* line = new QHBoxLayout;
        line->addWidget(m_remove);
        line->addStretch(1);
        column->addLayout(line);
    }
    // Comes last because it sets the state of the buttons and the error note created above.
    applyState();
}

void PointAssignmentEditorPage::save(bool remove)
{
    // Ignores a second trigger while a save is running, whichever way it comes in, so the same
    // change is not sent twice.
    if (m_saving) {
        return;
    }
    // Validated on saving only, a removal too.
    const std::optional<QString> pointsError = standings::validatePointAssignmentPoints(m_pointsEdit->text());
    const std::optional<QString> reasonError = validateRequiredText(m_reasonEdit->toPlainText());
    m_pointsField->setError(pointsError.value_or(QString()));
    m_reasonField->setError(reasonError.value_or(QString()));
    if (pointsError || reasonError) {
        return;
    }
    m_saving = true;
    m_error.clear();
    applyState();
    // An empty result stands for removal; otherwise it holds the values from the members that the
    // input handlers maintain.
    std::optional<core::PointAdjustment> result;
    if (!remove) {
        core::PointAdjustment assignment;
        assignment.points = m_points;
        assignment.round = m_round;
        assignment.players = m_selected;
        result = assignment;
    }
    QFuture<void> running = store::callCatching([&] { return m_request.save(result, m_reason); });
    QPointer<PointAssignmentEditorPage> self(this);
    // Taking the future as the argument makes the continuation run after a failure too; one
    // without it would be skipped. Passing this as context runs it in the thread of the page,
    // where widgets may be touched.
    running.then(this, [self](QFuture<void> done) {
        if (!self) {
            return;
        }
        try {
            // Does not wait, as the future is already finished here; it is called because it
            // throws the stored exception again, so the catch can turn it into a message.
            done.waitForFinished();
        } catch (...) {
            // Reset before applyState(), so the buttons are enabled again next to the error and
            // the typed values can be sent once more.
            self->m_saving = false;
            self->m_error = store::userErrorMessage(std::current_exception());
            self->applyState();
            return;
        }
        // m_saving stays true after success, so the buttons remain disabled and save() does
        // nothing more on this page.
        emit self->finished(true);
    });
}

// Derives the buttons and the error note from m_saving and m_error alone, so it can be called at
// any time after the constructor has built them. Code that changes either member has to call it
// for the change to show.
void PointAssignmentEditorPage::applyState()
{
    m_save->setText(m_saving ? QString::fromUtf16(u"Saving…") : QStringLiteral("Save assignment"));
    m_save->setEnabled(!m_saving);
    if (m_remove) {
        m_remove->setEnabled(!m_saving);
    }
    m_errorNote->setText(m_error);
    m_errorNote->setVisible(!m_error.isEmpty());
}

} // namespace bv::screens
