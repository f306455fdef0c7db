/*
 * Opens, queries and closes an engine library on Windows through the win32 module helpers, turning
 * a failed open or lookup into LoadError.
 */
#include "core/errors.h"
#include "pairing/native_library.h"
#include "win32/module.h"

#include <QDir>

namespace bv::pairing {

NativeLibrary::NativeLibrary(const QString& path)
    : m_path(path)
{
    requireAbsolutePath(path);
    // The engine's own dependencies resolve from its folder, never from the working directory.
    unsigned long error = 0;
    m_handle = win32::openModule(QDir::toNativeSeparators(path).toStdWString(), error);
    // Throwing here leaves the object unconstructed, so its destructor does not run and
    // closeModule is not given this null handle.
    if (!m_handle) {
        throw core::LoadError(QStringLiteral("The pairing engine could not be loaded from %1. %2 (error %3)")
                                  .arg(path, QString::fromStdString(win32::errorText(error)))
                                  .arg(static_cast<qulonglong>(error)));
    }
}

NativeLibrary::~NativeLibrary()
{
    win32::closeModule(m_handle);
}

void* NativeLibrary::symbol(const char* name) const
{
    void* address = win32::moduleSymbol(m_handle, name);
    if (!address) {
        // The message names the file as well as the function, because m_path keeps the path given
        // to the constructor.
        throw core::LoadError(
            QStringLiteral("The pairing engine at %1 does not provide %2.").arg(m_path, QString::fromLatin1(name)));
    }
    return address;
}

} // namespace bv::pairing
