/*
 * Holds the path check that both platform constructors run before opening a library; the empty
 * path is refused first because its message has no path to show.
 */
#include "pairing/native_library.h"

#include "core/errors.h"

#include <QDir>

namespace bv::pairing {

void NativeLibrary::requireAbsolutePath(const QString& path)
{
    if (path.isEmpty()) {
        throw core::LoadError(QStringLiteral("The pairing engine could not be loaded: no library file is named."));
    }
    if (!QDir::isAbsolutePath(path)) {
        throw core::LoadError(
            QStringLiteral("The pairing engine could not be loaded: %1 is not an absolute path.").arg(path));
    }
}

} // namespace bv::pairing
