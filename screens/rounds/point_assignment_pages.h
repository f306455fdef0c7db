#pragma once

// The point assignments of an individual tournament on screen: the list page ("/points"), which
// shows the selected tournament's bonuses and penalties and opens the editor, and the editor page
// of one assignment ("/points/new", "/points/<index>"). The editor saves against the assignment it
// opened with, so a list changed meanwhile refuses the save instead of changing another one.

#include "shell/kit/page.h"
#include "standings/point_assignments.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace bv::kit {
class ErrorNote;
class LabeledField;
} // namespace bv::kit

namespace bv::store {
class WorkspaceController;
}

namespace bv::screens {

// The list page; it rebuilds on every notification of the controller.
class PointAssignmentsPage final : public kit::KitPage
{
    Q_OBJECT

public:
    // Opens the editor for the assignment at a list position, or for a new one.
    using OpenEditor = std::function<void(std::optional<int> position)>;

    PointAssignmentsPage(store::WorkspaceController& controller, OpenEditor openEditor, QWidget* parent = nullptr);

    void refresh();
    // Whether the shown tournament takes changes (not a demo, not finished).
    bool isEditable() const { return m_editable; }

private:
    store::WorkspaceController& m_controller;
    OpenEditor m_openEditor;
    bool m_editable = false;
    QPushButton* m_add = nullptr;
    QLabel* m_none = nullptr;
    QWidget* m_rows = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
};

// The editor of one assignment. The form is validated only on saving; a removal needs a reason and
// a valid points text too. finished(true) follows a stored change.
class PointAssignmentEditorPage final : public kit::KitPage
{
    Q_OBJECT

public:
    explicit PointAssignmentEditorPage(standings::PointAssignmentEditorRequest request, QWidget* parent = nullptr);

    bool isSaving() const { return m_saving; }
    QString error() const { return m_error; }
    double points() const { return m_points; }
    qint64 round() const { return m_round; }
    const QList<qint64>& selectedPlayers() const { return m_selected; }

    // Validates, then stores the assignment (or removes the edited one).
    void save(bool remove = false);

signals:
    void finished(bool stored);

private:
    void applyState();

    standings::PointAssignmentEditorRequest m_request;
    double m_points = 0;
    qint64 m_round = 0;
    QList<qint64> m_selected;
    QString m_reason;
    bool m_saving = false;
    QString m_error;

    QPushButton* m_save = nullptr;
    QPushButton* m_remove = nullptr;
    kit::ErrorNote* m_errorNote = nullptr;
    kit::LabeledField* m_pointsField = nullptr;
    QLineEdit* m_pointsEdit = nullptr;
    QComboBox* m_roundChoice = nullptr;
    QListWidget* m_players = nullptr;
    kit::LabeledField* m_reasonField = nullptr;
    QPlainTextEdit* m_reasonEdit = nullptr;
};

// "Required" when the text is empty after trimming, else none.
std::optional<QString> validateRequiredText(const QString& text);

} // namespace bv::screens
