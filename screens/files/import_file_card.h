#pragma once

// The card of one file on the tournament import page: a header row (tick, title, facts, status,
// details button) and, while open, what the review read, its notes, the settings of the next review
// and the file's buttons. Object names carry the entry's id: "import-file-<id>",
// "import-select-<id>", "import-title-<id>", "import-facts-<id>", "import-status-<id>",
// "import-expand-<id>", "import-error-<id>", "import-duplicate-<id>", "import-preview-<id>",
// "import-notes-<id>", "import-encoding-<id>", "import-category-<id>-<category>",
// "import-after-<id>", "import-planned-<id>", "import-legacy-<id>", "import-boards-<id>",
// "import-team-defaults-<id>", "import-check-<id>", "import-remove-<id>", "import-open-<id>".

#include "shell/kit/surfaces.h"

#include <QAbstractButton>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace bv::screens {

class ChoiceChip;
class TournamentImportState;
struct ImportFileEntry;

// A switch with a title and a subtitle beside it; the whole row toggles it.
class ImportSwitchRow final : public QAbstractButton
{
    Q_OBJECT

public:
    ImportSwitchRow(const QString& title, const QString& subtitle, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString m_subtitle;
};

class ImportFileCard final : public kit::KitSurface
{
    Q_OBJECT

public:
    ImportFileCard(TournamentImportState& state, int id, std::function<void(const QString&)> open, QWidget* parent = nullptr);
    ~ImportFileCard() override;

    int id() const { return m_id; }
    // Re-reads the entry; rebuilds the details only when they describe another review.
    void refresh();

protected:
    void changeEvent(QEvent* event) override;

private:
    void buildHeader();
    void buildDetails(const ImportFileEntry& entry);
    QWidget* buildSettings(const ImportFileEntry& entry, QWidget* parent);
    void refreshDetails(const ImportFileEntry& entry, bool busy);
    void restyle();

    TournamentImportState& m_state;
    int m_id;
    std::function<void(const QString&)> m_open;

    QWidget* m_headerRow = nullptr;
    QCheckBox* m_tick = nullptr;
    QLabel* m_importedMark = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_facts = nullptr;
    QLabel* m_fileName = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_expand = nullptr;
    QVBoxLayout* m_column = nullptr;

    // The details and what they were built for.
    QWidget* m_details = nullptr;
    int m_builtGeneration = -1;
    bool m_builtImported = false;
    bool m_builtExpanded = false;

    class Details;
    Details* m_parts = nullptr;
};

} // namespace bv::screens
