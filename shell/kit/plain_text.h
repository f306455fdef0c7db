#pragma once

#include <QString>

namespace bv::kit {

// A tooltip that shows its text exactly as given. Qt draws a tooltip as rich text as soon as the
// text looks like markup, so a name or a service's message holding "<b>" or "<img src=…>" would be
// drawn as markup: such a text is escaped into a paragraph that keeps its line breaks, any other is
// returned unchanged.
QString plainToolTip(const QString& text);

} // namespace bv::kit
