#pragma once

// GroupSetupField: the wizard's choice between one group and several named groups. It keeps its
// rows (each with a row id that never changes, so a field keeps its text and focus while others are
// removed) and reports the mode and the names; it stores nothing. Keys: "setup-group-mode",
// "setup-group-rows", "setup-group-name-<id>", "remove-setup-group-<id>", "add-setup-group".

#include "shell/kit/validators.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace bv::kit {
class Form;
class LabeledField;
class SegmentedChoiceList;
} // namespace bv::kit

namespace bv::screens {

// "Enter a group name.", "Use at most 60 characters." (UTF-16 units after trimming), or "Choose a
// different name for each group." when another of the names is the same in lower case.
kit::Validation validateSetupGroupName(const QString& name, const QStringList& allNames);

class GroupSetupField final : public QWidget
{
    Q_OBJECT

public:
    GroupSetupField(bool multiple,
                    bool hasEntrants,
                    const QStringList& initialNames,
                    std::function<void(bool)> onMode,
                    std::function<void(QStringList)> onNames,
                    QWidget* parent = nullptr);

    // The wizard's choice, after a rebuild.
    void setMultiple(bool multiple);
    // The rows' names are checked with the form while several groups are chosen.
    void addTo(kit::Form& form);
    QStringList names() const;
    int rowCount() const { return static_cast<int>(m_rows.size()); }

private:
    struct Row
    {
        int id = 0;
        QWidget* widget = nullptr;
        kit::LabeledField* field = nullptr;
        QLineEdit* input = nullptr;
        QToolButton* remove = nullptr;
        bool touched = false;
    };

    void addRow(const QString& text, bool focus);
    void removeRow(int id);
    void relabel();
    void revalidateTouched();
    kit::Validation validateRow(const Row& row);
    void report();

    bool m_multiple;
    bool m_hasEntrants;
    std::function<void(bool)> m_onMode;
    std::function<void(QStringList)> m_onNames;
    int m_initialCount = 0;
    int m_nextId = 0;
    QList<Row> m_rows;
    kit::SegmentedChoiceList* m_mode = nullptr;
    QLabel* m_explanation = nullptr;
    QWidget* m_panel = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    QPushButton* m_add = nullptr;
};

} // namespace bv::screens
