#pragma once

#include "platform/url_launcher.h"

#include <QList>

namespace bv::platform {

// Test seam: a launcher that remembers the links it was asked to open, and reports failure when
// told to (as a desktop without a browser would).
class FakeUrlLauncher final : public UrlLauncher
{
public:
    bool openUrl(const QUrl& url) override;

    void setFailing(bool failing) { m_failing = failing; }
    // Every link asked for, opened or not.
    const QList<QUrl>& requested() const { return m_requested; }

private:
    bool m_failing = false;
    QList<QUrl> m_requested;
};

} // namespace bv::platform
