#pragma once

#include "app/app_interface.h"

#include <QLibrary>
#include <QString>

namespace bv::runner {

// The application library in the "data" folder beside the program, loaded at run time.
class AppLibrary final
{
public:
    explicit AppLibrary(const QString& programFolder);

    // Loads the library and resolves its entry point; on failure errorString() says why.
    bool load();
    QString errorString() const { return m_error; }
    BvAppStartFunction start() const { return m_start; }

private:
    QLibrary m_library;
    BvAppStartFunction m_start = nullptr;
    QString m_error;
};

} // namespace bv::runner
