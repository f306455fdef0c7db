#pragma once

#include "publishing/publication_controller.h"

#include <QString>

namespace bv::publishing {

// What the public page panel is shown from.
struct PublicPagePanelInput
{
    // The sample tournament: it never leaves the device.
    bool sample = false;
    bool signedIn = false;
    PublicationStatus status;
    // The panel's own action runs.
    bool busy = false;
    // Any publication task runs, the periodic updates included.
    bool updating = false;
    // Tournaments in the group; publishing takes them all.
    int groupSize = 1;
};

// The panel's texts, visibility and enabled states; an empty text is not shown.
struct PublicPagePanelView
{
    // Material Symbols names: a globe when published, a closed lock otherwise.
    QString icon;
    QString title;
    QString statusText;
    bool statusWarning = false;
    bool showProgress = false;
    QString invitation;
    QString ownership;
    QString groupNote;

    bool showPublish = false;
    QString publishLabel;
    QString publishIcon;
    bool publishEnabled = false;

    // The link, QR code, copy and open controls and the hide button.
    bool showLive = false;
    QString liveText;
    QString printNote;
    bool hideEnabled = false;
};

PublicPagePanelView publicPagePanelView(const PublicPagePanelInput& input);

// The confirmation before publishing a group of the given size.
QString confirmPublishTitle();
QString confirmPublishText(int groupSize);

// The workspace header's button for the selected tournament.
struct PublicationHeaderButtonView
{
    QString label;
    QString icon;
    QString tooltip;
};

PublicationHeaderButtonView publicationHeaderButtonView(const PublicationStatus& status);

} // namespace bv::publishing
