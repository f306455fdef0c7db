/*
 * Holds the failure text together with its UTF-8 bytes, so that what() returns a pointer that
 * lives as long as the error object.
 */
#include "platform/secure_store.h"

namespace bv::platform {

SecureStoreError::SecureStoreError(QString description)
    : m_description(std::move(description))
    , m_utf8(m_description.toUtf8())
{
}

const char* SecureStoreError::what() const noexcept
{
    return m_utf8.constData();
}

} // namespace bv::platform
