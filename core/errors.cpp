/*
 * Keeps each message as UTF-8 too, so what() returns a lasting pointer.
 */
#include "core/errors.h"

namespace bv::core {

Error::Error(QString message)
    : m_message(std::move(message))
    , m_utf8(m_message.toUtf8())
{
}

const char* Error::what() const noexcept
{
    return m_utf8.constData();
}

} // namespace bv::core
