#pragma once

#include <QPushButton>
#include <QString>

#include <functional>

namespace bv::store {
class WorkspaceController;
}

namespace bv::publishing {

// The workspace header's button for the selected tournament ("tournament-publication"): "Publish"
// or "Live page", a globe or, while the page cannot be kept current, a struck-through cloud, and
// the page's status as tooltip. Pressing it opens the tournament's publication page.
class PublicationHeaderButton final : public QPushButton
{
    Q_OBJECT

public:
    PublicationHeaderButton(store::WorkspaceController& workspace,
                            std::function<void(const QString& tournamentId)> openPage,
                            QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void restyle();

    store::WorkspaceController& m_workspace;
    std::function<void(const QString&)> m_openPage;
    QString m_icon;
    bool m_restyling = false;
};

} // namespace bv::publishing
