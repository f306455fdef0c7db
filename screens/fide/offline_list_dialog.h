#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace bv::players::fide {

class OfflineFideListController;
class ThemedText;

// The "Offline FIDE library" dialog: what the downloaded copy is, the active list with its date,
// a newer list, the progress of a download and the last error; "Remove local copy", "Close" and the
// filled action (Download list, Refresh list, Resume download or Pause download). Rebuilt on every
// change of the controller; several dialogs over one controller show the same state.
class OfflineListDialog final : public QDialog
{
    Q_OBJECT

public:
    explicit OfflineListDialog(OfflineFideListController& controller, QWidget* parent = nullptr);

    void refresh();

private:
    void runFilledAction();
    void remove();

    OfflineFideListController& m_controller;
    ThemedText* m_summary;
    ThemedText* m_synchronized;
    ThemedText* m_deviceNote;
    ThemedText* m_newerNote;
    QProgressBar* m_progress;
    ThemedText* m_progressText;
    ThemedText* m_error;
    QPushButton* m_remove;
    QPushButton* m_close;
    QPushButton* m_action;
};

} // namespace bv::players::fide
