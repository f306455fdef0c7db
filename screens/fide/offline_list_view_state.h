#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace bv::players::fide {

class OfflineFideListController;

// The header button of the FIDE search over the downloaded list: an icon name and its label.
struct OfflineListButtonState
{
    QString icon; // "downloading", "offline_pin" or "download_for_offline"
    QString label;
};

// "Downloading 50%" while a download runs (whole percent, rounded down; 0 before the count is
// known), "Update offline list" when the service offers a newer list, "Available offline" with an
// active list, else "Download for offline".
OfflineListButtonState offlineListButtonState(const OfflineFideListController& controller);

// What the "Offline FIDE library" dialog shows and offers, read from the controller.
struct OfflineListDialogState
{
    enum class FilledAction
    {
        resume,
        download,
        refresh,
        pause,
    };

    QStringList introduction;
    // "<count> players · <source>" of the active list.
    std::optional<QString> activeSummary;
    // "Synchronized " and the local date of the download.
    std::optional<QString> synchronizedText;
    std::optional<QString> deviceNote;
    std::optional<QString> newerListNote;
    // Downloaded against expected, 0..1, with "count / expected players".
    std::optional<double> progress;
    QString progressText;
    std::optional<QString> errorText;
    bool canRemove = false;
    FilledAction filledAction = FilledAction::download;
    QString filledActionLabel;
};

OfflineListDialogState offlineListDialogState(const OfflineFideListController& controller);

} // namespace bv::players::fide
