#pragma once

namespace bv::shell {
class ShellScreens;
}

namespace bv::screens {

// Registers the groups page of an event ("/tournaments/<id>/groups").
void installGroupScreens(shell::ShellScreens& screens);

} // namespace bv::screens
