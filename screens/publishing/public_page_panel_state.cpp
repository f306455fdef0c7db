/*
 * Turns a publication status and a few flags into the texts, icons, visibility and enabled states
 * that widgets then show. The functions depend on their arguments alone: they keep no state and
 * touch no widget or controller, so a caller computes a fresh view after each change. Whatever a
 * branch does not set keeps the default of the view struct, so an empty text means a line that is
 * not shown.
 */
#include "screens/publishing/public_page_panel_state.h"

namespace bv::publishing {

PublicPagePanelView publicPagePanelView(const PublicPagePanelInput& input)
{
    PublicPagePanelView view;
    const bool published = input.status.published;
    view.icon = published ? QStringLiteral("public") : QStringLiteral("lock");
    view.title = QStringLiteral("Public results page");
    if (input.sample) {
        view.statusText = QStringLiteral("The sample tournament stays on this device and cannot be published.");
    } else {
        view.statusText = input.status.text;
        view.statusWarning = input.status.warning;
    }
    view.showProgress = input.busy || input.updating;
    if (!published && !input.sample) {
        view.invitation = QStringLiteral("Publish to appear under Tournaments on the Brevanto website. Players and "
                                         "spectators can follow pairings, results and standings without an account.");
    }
    if (!input.sample) {
        view.ownership = QStringLiteral("The organizer controls publication from the account that synchronizes this "
                                        "tournament. No administrator approval is needed.");
        // A size of 3 adds the note; with 1 it stays empty and is hidden.
        if (input.groupSize >= 2) {
            view.groupNote = QStringLiteral("Publication includes every group of this tournament.");
        }
    }
    view.showPublish = !published;
    if (view.showPublish) {
        // The sample never asks for a sign-in, since an account would not make it publishable.
        const bool signInFirst = !input.signedIn && !input.sample;
        view.publishLabel = signInFirst ? QStringLiteral("Sign in to publish") : QStringLiteral("Publish to website");
        view.publishIcon = input.signedIn ? QStringLiteral("public") : QStringLiteral("login");
        // Being signed out does not disable the button, because its click is then the way to the
        // sign-in.
        view.publishEnabled = !input.sample && !input.busy && !input.updating;
    }
    view.showLive = published;
    if (published) {
        view.liveText = QStringLiteral("Listed under Tournaments on the Brevanto website. Saved changes appear "
                                       "automatically while you are signed in and online.");
        view.printNote = QStringLiteral("PDF reports and printouts now carry this QR code. Draft pairings stay "
                                        "private until you publish the round.");
        // Hiding waits for the same two flags as publishing, so neither is offered while a
        // publication task runs.
        view.hideEnabled = !input.busy && !input.updating;
    }
    return view;
}

QString confirmPublishTitle()
{
    return QStringLiteral("Publish this tournament?");
}

QString confirmPublishText(int groupSize)
{
    QString text = QStringLiteral("This tournament will be listed under Tournaments on the Brevanto website. Anyone can "
                                  "open it without signing in");
    // The first sentence is left without its full stop so that this clause can join it: 3 gives
    // "without signing in, including all 3 groups. It shows", and 1 goes straight on to ". It
    // shows".
    if (groupSize >= 2) {
        text += QStringLiteral(", including all %1 groups").arg(groupSize);
    }
    text += QStringLiteral(". It shows the participants’ names, titles, ratings, federations and clubs, with the "
                           "published pairings, results and standings.\n\nBirth dates, contact details, entry fees and "
                           "finances are never shown. Publish only if you may share the participants’ names.");
    return text;
}

PublicationHeaderButtonView publicationHeaderButtonView(const PublicationStatus& status)
{
    PublicationHeaderButtonView view;
    view.label = status.published ? QStringLiteral("Live page") : QStringLiteral("Publish");
    // A warning alone decides the icon, while label and tooltip depend on whether the tournament
    // is published.
    view.icon = status.warning ? QStringLiteral("cloud_off") : QStringLiteral("public");
    view.tooltip = status.published ? status.text : QStringLiteral("Publish this tournament on the Brevanto website");
    return view;
}

} // namespace bv::publishing
