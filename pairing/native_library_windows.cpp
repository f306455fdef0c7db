#include "core/errors.h"
#include "pairing/native_library.h"

#include <QDir>

#include <windows.h>

namespace bv::pairing {

NativeLibrary::NativeLibrary(const QString& path)
    : m_path(path)
{
    requireAbsolutePath(path);
    // The altered search order resolves the engine's own dependencies from its folder, never from the
    // working directory.
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    m_handle = LoadLibraryExW(native.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!m_handle) {
        throw core::LoadError(QStringLiteral("The pairing engine could not be loaded from %1 (error %2).")
                                  .arg(path)
                                  .arg(static_cast<qulonglong>(GetLastError())));
    }
}

NativeLibrary::~NativeLibrary()
{
    if (m_handle) {
        FreeLibrary(static_cast<HMODULE>(m_handle));
    }
}

void* NativeLibrary::symbol(const char* name) const
{
    FARPROC address = GetProcAddress(static_cast<HMODULE>(m_handle), name);
    if (!address) {
        throw core::LoadError(
            QStringLiteral("The pairing engine at %1 does not provide %2.").arg(m_path, QString::fromLatin1(name)));
    }
    return reinterpret_cast<void*>(address);
}

} // namespace bv::pairing
