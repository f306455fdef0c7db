/*
 * Holds the current preference and tells listeners about a new one only when it differs.
 */
#include "runner/colour_scheme.h"

namespace bv::runner {

ColourScheme::ColourScheme(bool dark, QObject* parent)
    : QObject(parent)
    , m_dark(dark)
{
}

void ColourScheme::setPrefersDark(bool dark)
{
    if (dark == m_dark) {
        return;
    }
    m_dark = dark;
    emit changed(dark);
}

} // namespace bv::runner
