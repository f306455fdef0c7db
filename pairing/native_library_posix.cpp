#include "core/errors.h"
#include "pairing/native_library.h"

#include <QFile>

#include <dlfcn.h>

namespace bv::pairing {

namespace {

QString lastLoaderError()
{
    const char* text = dlerror();
    return text ? QString::fromLocal8Bit(text) : QString();
}

} // namespace

NativeLibrary::NativeLibrary(const QString& path)
    : m_path(path)
{
    requireAbsolutePath(path);
    // RTLD_LOCAL keeps the engine's symbols out of the application; RTLD_NOW reports a library with
    // unresolved symbols here rather than in the middle of a pairing.
    m_handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        throw core::LoadError(QStringLiteral("The pairing engine could not be loaded from %1. %2")
                                  .arg(path, lastLoaderError())
                                  .trimmed());
    }
}

NativeLibrary::~NativeLibrary()
{
    if (m_handle) {
        dlclose(m_handle);
    }
}

void* NativeLibrary::symbol(const char* name) const
{
    dlerror();
    void* address = dlsym(m_handle, name);
    if (!address) {
        throw core::LoadError(
            QStringLiteral("The pairing engine at %1 does not provide %2.").arg(m_path, QString::fromLatin1(name)));
    }
    return address;
}

} // namespace bv::pairing
