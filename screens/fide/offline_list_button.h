#pragma once

#include <QPushButton>

namespace bv::players::fide {

class OfflineFideListController;

// The header button of the FIDE search over the downloaded list: "Download for offline",
// "Available offline", "Update offline list" or "Downloading N%", rebuilt on every change of the
// controller. A press refreshes the list's status (without waiting for it) and opens the "Offline
// FIDE library" dialog over the same controller.
class OfflineListButton final : public QPushButton
{
    Q_OBJECT

public:
    explicit OfflineListButton(OfflineFideListController& controller, QWidget* parent = nullptr);

    void refresh();

protected:
    void changeEvent(QEvent* event) override;

private:
    void openDialog();

    OfflineFideListController& m_controller;
    QString m_icon;
};

} // namespace bv::players::fide
