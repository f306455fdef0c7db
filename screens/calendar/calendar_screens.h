#pragma once

// Plugs the calendar screens into the workspace shell: the "Tournament calendar" section (every
// tournament of the workspace; a tap opens it, "New tournament" opens the wizard on the chosen day)
// and the "Schedule" page of the selected tournament under "/schedule", which the Finance section's
// menu opens.

namespace bv::shell {
class ShellScreens;
}

namespace bv::screens {

void installCalendarScreens(shell::ShellScreens& screens);

} // namespace bv::screens
