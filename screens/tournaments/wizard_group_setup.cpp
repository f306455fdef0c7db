/*
 * Lets the user choose between one group and several, and edit the list of group names with a
 * check for blank, long and repeated ones. The mode and the names are reported through two
 * callbacks; the owner answers a change of mode by calling setMultiple(), which is what shows or
 * hides the rows. Each row is found by its id, while its visible number comes from its place in
 * m_rows. After a row is added or removed, relabel() has to run before the names are reported, so
 * that numbers and buttons match the list.
 */
#include "screens/tournaments/wizard_group_setup.h"

#include "core/group_names.h"
#include "shell/kit/choices.h"
#include "shell/kit/fields.h"
#include "shell/kit/form.h"
#include "shell/kit/themed_look.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace bv::screens {
namespace {

QString modeExplanation(bool multiple)
{
    return multiple ? QStringLiteral("Each group has its own players, pairings and standings.")
                    : QStringLiteral("Everyone plays in the same group.");
}

} // namespace

kit::Validation validateSetupGroupName(const QString& name, const QStringList& allNames)
{
    // Checked first, so that two blank rows are told to enter a name rather than to choose
    // different ones.
    if (core::isBlankGroupName(name)) {
        return QStringLiteral("Enter a group name.");
    }
    if (name.trimmed().size() > 60) {
        return QStringLiteral("Use at most 60 characters.");
    }
    // The same rule as the repository's: equal once trimmed and in lower case.
    const QString key = core::groupNameKey(name);
    // allNames is expected to contain the name being checked, so one match is the name itself and
    // two or more mean a repeat. With "Open", " open" and "Women", the first two each count 2 and
    // both fail, while "Women" counts 1 and passes.
    const auto same = std::count_if(allNames.cbegin(), allNames.cend(), [&key](const QString& other) {
        return core::groupNameKey(other) == key;
    });
    if (same >= 2) {
        return QStringLiteral("Choose a different name for each group.");
    }
    return std::nullopt;
}

GroupSetupField::GroupSetupField(bool multiple,
                                 bool hasEntrants,
                                 const QStringList& initialNames,
                                 std::function<void(bool)> onMode,
                                 std::function<void(QStringList)> onNames,
                                 QWidget* parent)
    : QWidget(parent)
    , m_multiple(multiple)
    , m_hasEntrants(hasEntrants)
    , m_onMode(std::move(onMode))
    , m_onNames(std::move(onNames))
    , m_initialCount(static_cast<int>(initialNames.size()))
{
    setObjectName(QStringLiteral("setup-groups"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_mode = new kit::SegmentedChoiceList(
        {{QStringLiteral("false"), QStringLiteral("One group")}, {QStringLiteral("true"), QStringLiteral("Multiple groups")}},
        multiple ? QStringLiteral("true") : QStringLiteral("false"),
        [this](const QString& value) {
            // Only reports the choice. m_multiple and the panel stay as they are until the owner
            // calls setMultiple().
            if (m_onMode) {
                m_onMode(value == u"true");
            }
        },
        this);
    m_mode->setObjectName(QStringLiteral("setup-group-mode"));
    column->addWidget(m_mode, 0, Qt::AlignLeft);
    m_explanation = new QLabel(modeExplanation(multiple), this);
    m_explanation->setTextFormat(Qt::PlainText);
    m_explanation->setObjectName(QStringLiteral("setup-group-explanation"));
    m_explanation->setWordWrap(true);
    m_explanation->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(m_explanation);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("setup-group-rows"));
    panel->setFrameShape(QFrame::StyledPanel);
    // addRow() uses the panel as parent and puts rows into m_rowsLayout, so both have to be set
    // before the initial names are added below.
    m_panel = panel;
    auto* panelColumn = new QVBoxLayout(panel);
    panelColumn->setContentsMargins(12, 12, 12, 12);
    panelColumn->setSpacing(8);
    m_rowsLayout = new QVBoxLayout;
    m_rowsLayout->setSpacing(8);
    panelColumn->addLayout(m_rowsLayout);
    m_add = new QPushButton(QStringLiteral("Add group"), panel);
    m_add->setObjectName(QStringLiteral("add-setup-group"));
    kit::setThemedIcon(m_add, QStringLiteral("add"), &theme::WorkspaceColors::primary, 16);
    theme::setButtonKind(m_add, theme::ButtonKind::ghost);
    // The new row is empty but not yet touched, so it shows no error until it is edited or the
    // form is validated. Its blank name is reported all the same.
    connect(m_add, &QPushButton::clicked, this, [this] {
        addRow(QString(), true);
        relabel();
        report();
    });
    panelColumn->addWidget(m_add, 0, Qt::AlignLeft);
    column->addWidget(panel);
    // The initial rows are not reported back, since the names came from the owner.
    for (const QString& name : initialNames) {
        addRow(name, false);
    }
    relabel();
    panel->setVisible(multiple);
}

void GroupSetupField::setMultiple(bool multiple)
{
    m_multiple = multiple;
    {
        // Keeps the list from emitting signals while it takes a value that comes from the owner
        // and not from the user.
        const QSignalBlocker blocker(m_mode);
        m_mode->setValue(multiple ? QStringLiteral("true") : QStringLiteral("false"));
    }
    m_explanation->setText(modeExplanation(multiple));
    // The rows stay while one group is chosen, so choosing several again shows them unchanged.
    m_panel->setVisible(multiple);
}

void GroupSetupField::addTo(kit::Form& form)
{
    // All rows together form one entry in the form, so rows can come and go without being
    // registered or removed one by one.
    kit::Form::Field field;
    field.widget = m_panel;
    field.validate = [this]() -> kit::Validation {
        // With one group chosen the hidden rows are not checked, so unfinished names in them
        // cannot hold up the form.
        if (!m_multiple) {
            return std::nullopt;
        }
        kit::Validation first;
        // The loop does not stop at the first error: each row is marked as touched and shows its
        // own message, while the form receives only the topmost one.
        for (Row& row : m_rows) {
            row.touched = true;
            const kit::Validation error = validateRow(row);
            if (error && !first) {
                first = error;
            }
        }
        return first;
    };
    field.locate = [this]() -> QWidget* {
        // Relies on the errors that validation has left in the fields, and leads to the topmost
        // failing row. The panel is the fallback when no row shows an error.
        for (const Row& row : m_rows) {
            if (!row.field->error().isEmpty()) {
                return row.input;
            }
        }
        return m_panel;
    };
    form.add(std::move(field));
}

// Returns the text as typed, untrimmed and with blank rows included, in the order of the rows.
QStringList GroupSetupField::names() const
{
    QStringList names;
    for (const Row& row : m_rows) {
        names.append(row.input->text());
    }
    return names;
}

void GroupSetupField::addRow(const QString& text, bool focus)
{
    Row row;
    // Ids only count up and are not reused. Starting from rows 0, 1 and 2, removing row 1 leaves
    // ids 0 and 2 labelled "Group 1" and "Group 2", and the next row added gets id 3.
    row.id = m_nextId++;
    row.widget = new QWidget(m_panel);
    auto* line = new QHBoxLayout(row.widget);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    row.input = new QLineEdit(text);
    row.input->setObjectName(QStringLiteral("setup-group-name-%1").arg(row.id));
    row.input->setPlaceholderText(QStringLiteral("e.g. Open, Women, U18"));
    auto* column = new QWidget(row.widget);
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(2);
    row.field = new kit::LabeledField(QStringLiteral("Group"), row.input, column);
    columnLayout->addWidget(row.field);
    if (m_rows.isEmpty() && m_hasEntrants) {
        auto* note = new QLabel(QStringLiteral("Existing entrants start in this group."), column);
        note->setObjectName(QStringLiteral("setup-group-entrants-note"));
        note->setForegroundRole(QPalette::PlaceholderText);
        note->setContentsMargins(15, 0, 0, 0);
        columnLayout->addWidget(note);
    }
    line->addWidget(column, 1);
    row.remove = new QToolButton(row.widget);
    row.remove->setObjectName(QStringLiteral("remove-setup-group-%1").arg(row.id));
    row.remove->setAutoRaise(true);
    kit::setThemedIcon(row.remove, QStringLiteral("close"), &theme::WorkspaceColors::mutedForeground, 18);
    line->addWidget(row.remove, 0, Qt::AlignTop);
    // The callbacks capture the id and look the row up again, because an index or a reference into
    // m_rows would no longer fit once rows are added or removed.
    const int id = row.id;
    connect(row.remove, &QToolButton::clicked, this, [this, id] {
        removeRow(id);
    });
    connect(row.input, &QLineEdit::textEdited, this, [this, id](const QString& typed) {
        // Names are one line: line breaks and tabs are dropped as they are typed or pasted.
        QString clean = typed;
        clean.remove(u'\r').remove(u'\n').remove(u'\t');
        for (Row& r : m_rows) {
            if (r.id == id) {
                if (clean != typed) {
                    // setText() moves the cursor to the end, so its place is saved first and
                    // limited to the shorter text: pasting "Op", a tab and "en" leaves the cursor
                    // at 5, and the cleaned "Open" allows at most 4. setText() does not emit
                    // textEdited, so this handler is not entered again.
                    const int cursor = r.input->cursorPosition();
                    r.input->setText(clean);
                    r.input->setCursorPosition(std::min<int>(cursor, static_cast<int>(clean.size())));
                }
                r.touched = true;
            }
        }
        // Other rows are checked too, because editing one name can create or resolve a repeat
        // elsewhere.
        revalidateTouched();
        report();
    });
    m_rowsLayout->addWidget(row.widget);
    m_rows.append(row);
    if (focus) {
        // A row added with "Add group" takes the keyboard once it is shown.
        QLineEdit* input = row.input;
        // Runs once control is back in the event loop. With the input as context object, the call
        // is dropped if the row has been deleted by then.
        QTimer::singleShot(0, input, [input] {
            input->setFocus(Qt::OtherFocusReason);
        });
    }
}

void GroupSetupField::removeRow(int id)
{
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].id == id) {
            // The row leaves the list at once, so names() no longer includes it, but its widget is
            // deleted later: the button whose click is being handled is a child of that widget.
            QWidget* widget = m_rows[i].widget;
            m_rows.removeAt(i);
            widget->hide();
            widget->deleteLater();
            break;
        }
    }
    relabel();
    // A message about a repeated name has to go once the other row with that name is removed.
    revalidateTouched();
    report();
}

void GroupSetupField::relabel()
{
    // With three rows any of them can be removed, with two none can. The limit lies in the
    // disabled buttons; removeRow() itself does not check it.
    const bool keepTwo = m_rows.size() <= 2;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        m_rows[i].field->label()->setText(QStringLiteral("Group %1").arg(i + 1));
        m_rows[i].input->setAccessibleName(QStringLiteral("Group %1").arg(i + 1));
        m_rows[i].remove->setEnabled(!keepTwo);
        m_rows[i].remove->setToolTip(keepTwo ? QStringLiteral("Keep at least two groups") : QStringLiteral("Remove group"));
        m_rows[i].remove->setAccessibleName(m_rows[i].remove->toolTip());
    }
    // The upper limit is likewise kept by the button alone, so addRow() accepts initial names
    // beyond it.
    m_add->setEnabled(m_rows.size() < core::MaxEventGroups);
}

kit::Validation GroupSetupField::validateRow(const Row& row)
{
    // names() reads all inputs afresh and includes this row, as the check for repeats requires.
    const kit::Validation error = validateSetupGroupName(row.input->text(), names());
    row.field->setError(error.value_or(QString()));
    return error;
}

void GroupSetupField::revalidateTouched()
{
    for (const Row& row : m_rows) {
        // Rows the user has not edited stay without a message, so a freshly added group is not
        // marked as wrong straight away.
        if (row.touched) {
            validateRow(row);
        }
    }
}

void GroupSetupField::report()
{
    // Sends the complete list each time, so the owner can replace its names without tracking which
    // row changed.
    if (m_onNames) {
        m_onNames(names());
    }
}

} // namespace bv::screens
