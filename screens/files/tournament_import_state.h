#pragma once

// The state of the tournament import page: the files the organizer chose, each reviewed in a
// background worker with its own settings, marked as duplicates of one another or of imported
// files, and stored one after the other through the controller's action queue. Every operation is
// one call; the page reads the state and repaints on changed(). Operations that wait run as
// coroutines on this object: once it is destroyed (the page closed) none of them goes on.

#include "core/rating_category.h"
#include "files/import/text_decoding.h"
#include "screens/files/import_file_entry.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace bv::platform {
class FileDialogs;
}

namespace bv::store {
class WorkspaceController;
template <typename T>
class Task;
} // namespace bv::store

namespace bv::screens {

class TournamentImportState final : public QObject
{
    Q_OBJECT

public:
    // What the state reaches outside itself; the defaults are the real ones (see below).
    struct Seams
    {
        // The open-file dialog. Required.
        std::shared_ptr<platform::FileDialogs> dialogs;
        // Reads a chosen file; the default reads it in a background worker and fails with
        // core::LoadError when it cannot.
        std::function<QFuture<QByteArray>(const QString& path)> readFile;
        // Reviews one file; the default is files::reviewTournamentFileInBackground.
        std::function<QFuture<files::ImportReview>(const files::ImportReviewRequest&)> review;
        // Stores one file's tournaments; the default is files::storeImportedTournaments.
        std::function<QFuture<void>(QList<core::Tournament>, QString fingerprint)> store;
        // The pause before each file, so that the progress line is drawn; the default is a timer.
        std::function<QFuture<void>(int milliseconds)> pause;
    };

    TournamentImportState(store::WorkspaceController& controller, Seams seams, QObject* parent = nullptr);
    ~TournamentImportState() override;

    const QList<ImportFileEntry>& files() const { return m_files; }
    // The entry with the id, or null.
    const ImportFileEntry* entry(int id) const;
    bool isBusy() const { return m_busy; }
    bool isChoosingFiles() const { return m_choosingFiles; }
    bool isStopRequested() const { return m_stopRequested; }
    const QString& progressText() const { return m_progressText; }
    // 0..1, or none for a running bar.
    std::optional<double> progressValue() const { return m_progressValue; }
    const QString& pageError() const { return m_pageError; }

    // "Choose files" and "Add files": shows the open dialog and appends the chosen files, each
    // reviewed in turn. Ignored while busy. The future ends when the choice is handled.
    QFuture<void> pickFiles();
    // "Check file": reviews the entry again with its current settings.
    QFuture<void> checkFile(int id);
    // "Import selected": stores the ticked files one after the other.
    QFuture<void> importSelected();
    // "Stop after this file": the running choice or import ends after the current file.
    void requestStop();

    // The organizer's tick; ignored when it cannot change (canChangeTick).
    void setSelected(int id, bool selected);
    void setExpanded(int id, bool expanded);
    // "Remove file"; ignored while busy.
    void removeFile(int id);

    // The settings. The choices and switches review the file again at once; the typed numbers only
    // mark it for a new check ("Check settings"). All are ignored while busy or after import.
    void setEncoding(int id, files::TournamentFileEncoding encoding);
    void setRatingCategory(int id, core::RatingCategory category);
    void setCompleted(int id, bool completed);
    void setUseLegacyScoring(int id, bool use);
    void setUseTeamDefaults(int id, bool use);
    void setPlannedRoundsText(int id, const QString& text);
    void setBoardsPerMatchText(int id, const QString& text);

    // The pause before each file, in milliseconds.
    static constexpr int FilePause = 16;
    // The dialog's title and its filter of the tournament file extensions.
    static QString dialogTitle();
    static QStringList dialogFilters();

signals:
    void changed();

private:
    ImportFileEntry* find(int id);
    // Marks the entry for a new check after a change of its settings; null when it cannot change.
    ImportFileEntry* changeSettings(int id);
    void reviewAfterChange(ImportFileEntry* entry);
    void markDuplicates();
    void notify();

    store::Task<void> pickSteps();
    store::Task<void> reviewSteps(int id);
    store::Task<void> checkSteps(int id);
    store::Task<void> importSteps();

    store::WorkspaceController& m_controller;
    Seams m_seams;
    QList<ImportFileEntry> m_files;
    int m_nextId = 1;
    bool m_busy = false;
    bool m_choosingFiles = false;
    bool m_stopRequested = false;
    QString m_progressText;
    std::optional<double> m_progressValue;
    QString m_pageError;
};

} // namespace bv::screens
