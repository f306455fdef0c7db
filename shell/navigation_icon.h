#pragma once

#include <QIcon>

namespace bv::shell {

// The icon of a navigation entry that paints its outlined or its filled form, whichever the
// appearance of the moment asks for, so a change of the icons option reaches the navigation
// without building it again. The outlined icon itself when either form is missing.
QIcon navigationIcon(const QIcon& outlined, const QIcon& solid);

} // namespace bv::shell
