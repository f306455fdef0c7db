#pragma once

#include "reports/report_actions.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace bv::shell {
class ShellHost;
}

namespace bv::screens {

// What the application gives the Reports section beyond the shell.
struct ReportsSectionOptions
{
    // The PDF reports behind the "Pairings · Round <n>" and "Standings" tiles; none leaves those
    // tiles out.
    std::optional<reports::ReportServices> reports;
    // The public page panel shown above the tiles; none shows none.
    std::function<QWidget*(shell::ShellHost& shell)> publicPagePanel;
};

} // namespace bv::screens
