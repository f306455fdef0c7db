#pragma once

#include "app/app_interface.h"

namespace bv::runner {

class ColourScheme;

// The platform services that the runner offers the application library.
class RunnerHost final : public app::Host
{
public:
    explicit RunnerHost(ColourScheme& scheme);

    bool prefersDarkAppearance() const override;
    bool openUrl(const QUrl& url) override;
    void addAppearanceListener(QObject* context, AppearanceListener listener) override;

private:
    ColourScheme& m_scheme;
};

} // namespace bv::runner
