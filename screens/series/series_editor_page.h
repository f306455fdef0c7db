#pragma once

// SeriesEditorPage ("/series/edit"): creates a series or changes the name, description and
// overall-standings rules of one. It edits a private copy and stores nothing until "Save series"
// has checked every field and the save succeeded; a failed save keeps the page and the input.

#include "core/series.h"
#include "shell/kit/form.h"
#include "shell/kit/page.h"

#include <QFuture>

#include <functional>
#include <optional>

class QComboBox;
class QPushButton;

namespace bv::kit {
class ErrorNote;
}
namespace bv::screens {
class WizardSwitch;
class WizardTextField;
} // namespace bv::screens

namespace bv::series {

class SeriesEditorPage final : public kit::KitPage
{
    Q_OBJECT

public:
    using SaveCallback = std::function<QFuture<void>(const core::Series&)>;

    // Without a series, a new one with the standard rules and an empty name.
    SeriesEditorPage(const std::optional<core::Series>& series, SaveCallback save, QWidget* parent = nullptr);

    bool isNewSeries() const { return m_new; }
    const core::Series& workingCopy() const { return m_copy; }
    bool isSaving() const { return m_saving; }
    const std::optional<QString>& errorText() const { return m_error; }

    // "Save series": checks the form (showing the first wrong field), writes it into the copy,
    // checks the series and awaits the save; then asks to close with the series id.
    void save();

signals:
    // The series was stored: the page closes with its id.
    void saved(const QString& seriesId);

private:
    void refresh();

    core::Series m_copy;
    SaveCallback m_save;
    bool m_new;
    bool m_saving = false;
    std::optional<QString> m_error;
    kit::Form m_form;

    QPushButton* m_saveButton;
    kit::ErrorNote* m_errorNote;
    QComboBox* m_scoring;
    screens::WizardTextField* m_points;
};

} // namespace bv::series
