/*
 * Keeps the texts handed over in order of arrival; a failing call records nothing.
 */
#include "platform/fake/fake_clipboard.h"

namespace bv::platform {

bool FakeClipboard::setText(const QString& text)
{
    if (m_failing) {
        return false;
    }
    m_texts.append(text);
    return true;
}

} // namespace bv::platform
