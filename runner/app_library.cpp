#include "runner/app_library.h"

namespace bv::runner {

AppLibrary::AppLibrary(const QString& programFolder)
    // QLibrary adds the platform's prefix and suffix: data/libapp.so here, data/app.dll on Windows.
    : m_library(programFolder + QStringLiteral("/data/app"))
{
}

bool AppLibrary::load()
{
    if (!m_library.load()) {
        m_error = m_library.errorString();
        return false;
    }
    m_start = reinterpret_cast<BvAppStartFunction>(m_library.resolve(BvAppStartSymbol));
    if (m_start == nullptr) {
        m_error = m_library.errorString();
        return false;
    }
    return true;
}

} // namespace bv::runner
