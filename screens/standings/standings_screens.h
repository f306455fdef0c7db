#pragma once

// Plugs the standings screens into the workspace shell: the Overview, Standings and Cross table
// sections of an individual tournament and the point-assignment pages of their routes ("/points",
// "/points/new", "/points/<index>").

#include <QFuture>

#include <functional>
#include <memory>

namespace bv::core {
struct Tournament;
}

namespace bv::platform {
class FileDialogs;
}

namespace bv::shell {
class ShellScreens;
class ShellHost;
} // namespace bv::shell

namespace bv::screens {

struct StandingsScreensOptions
{
    // The save dialog of the exports; none uses the desktop's, over the shell window.
    std::shared_ptr<platform::FileDialogs> fileDialogs;
    // The standings and cross-table reports; their "Save PDF" and "Print" show only when given.
    std::function<QFuture<void>(const core::Tournament& tournament)> saveStandingsPdf;
    std::function<QFuture<void>(const core::Tournament& tournament)> printStandings;
    std::function<QFuture<void>(const core::Tournament& tournament)> saveCrossTablePdf;
    std::function<QFuture<void>(const core::Tournament& tournament)> printCrossTable;
};

void installStandingsScreens(shell::ShellScreens& screens, StandingsScreensOptions options = {});

// Offers the cross table of the selected tournament as CSV in the save dialog, under the name of
// the tournament followed by "-crosstable.csv" (made safe for a file name). A cancelled dialog is
// no error; the future fails with the sentence of what went wrong.
QFuture<void> saveCrossTableCsv(shell::ShellHost& shell, platform::FileDialogs& dialogs);

} // namespace bv::screens
