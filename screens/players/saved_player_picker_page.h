#pragma once

// The "My players" picker: the organizer ticks several saved players and adds them in one step. The
// page only collects the choice; the caller's callback does the work, and the page closes with true
// once it succeeds. A failure stays on the page with the choice kept and its sentence shown.

#include "core/directory_player.h"
#include "shell/kit/page.h"

#include <QFuture>
#include <QSet>
#include <QStringList>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;

namespace bv::kit {
class ErrorNote;
}

namespace bv::players {

class SavedPlayerPickerModel;

class SavedPlayerPickerPage final : public kit::KitPage
{
    Q_OBJECT

public:
    using AddCallback = std::function<QFuture<void>(const QStringList& chosenIds)>;
    // Closes the page with a result; the shell's closePage.
    using Close = std::function<void(QWidget* page, bool result)>;

    SavedPlayerPickerPage(QList<core::DirectoryPlayer> records,
                          QSet<QString> leftOut,
                          const QString& title,
                          AddCallback add,
                          Close close,
                          QWidget* parent = nullptr);
    ~SavedPlayerPickerPage() override;

    const QSet<QString>& chosen() const { return m_chosen; }
    bool isSaving() const { return m_saving; }
    // Ticks or unticks a record (nothing while saving).
    void setChosen(const QString& id, bool chosen);

private:
    void rebuild();
    void add();

    QList<core::DirectoryPlayer> m_records;
    QSet<QString> m_leftOut;
    AddCallback m_add;
    Close m_close;
    QSet<QString> m_chosen;
    std::optional<QString> m_error;
    bool m_saving = false;
    QPushButton* m_action;
    kit::ErrorNote* m_errorNote;
    QLineEdit* m_search;
    QStackedWidget* m_stack;
    QListView* m_list;
    SavedPlayerPickerModel* m_model;
};

} // namespace bv::players
