#pragma once

#include "screens/publishing/public_page_panel.h"
#include "shell/kit/page.h"

#include <QString>

class QLabel;

namespace bv::store {
class WorkspaceController;
}

namespace bv::publishing {

// The page "Live on the website" of one tournament (route "/tournaments/<id>/publication"): its
// public page panel under the tournament's display name, or "This tournament is no longer
// available." once the tournament has been deleted.
class PublicPageScreen final : public kit::KitPage
{
    Q_OBJECT

public:
    PublicPageScreen(store::WorkspaceController& workspace,
                     const QString& tournamentId,
                     PublicPageActions actions,
                     QWidget* parent = nullptr);

    PublicPagePanel* panel() const { return m_panel; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    store::WorkspaceController& m_workspace;
    QString m_tournamentId;
    PublicPagePanel* m_panel = nullptr;
    QLabel* m_gone = nullptr;
};

} // namespace bv::publishing
