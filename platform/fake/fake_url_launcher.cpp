/*
 * Records links before answering, so failed requests are remembered too.
 */
#include "platform/fake/fake_url_launcher.h"

namespace bv::platform {

bool FakeUrlLauncher::openUrl(const QUrl& url)
{
    m_requested.append(url);
    return !m_failing;
}

} // namespace bv::platform
