#include "runner/runner_host.h"

#include "runner/colour_scheme.h"

#include <QDesktopServices>

namespace bv::runner {

RunnerHost::RunnerHost(ColourScheme& scheme)
    : m_scheme(scheme)
{
}

bool RunnerHost::prefersDarkAppearance() const
{
    return m_scheme.prefersDark();
}

bool RunnerHost::openUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

void RunnerHost::addAppearanceListener(QObject* context, AppearanceListener listener)
{
    // The connection ends with the context, so the listener cannot outlive the view it serves; a
    // listener without a context lasts as long as the scheme.
    QObject::connect(&m_scheme,
                     &ColourScheme::changed,
                     context != nullptr ? context : &m_scheme,
                     [listener = std::move(listener)](bool dark) { listener(dark); });
}

} // namespace bv::runner
