#pragma once

#include <QFuture>
#include <QList>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>

class QBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;

namespace bv::core {
struct Tournament;
}

namespace bv::store {
class WorkspaceController;
}

namespace bv::publishing {

class PublicationController;
class PublicPageQrTile;

// What the panel asks of the window around it.
struct PublicPageActions
{
    // The 4-second message of the window.
    std::function<void(const QString& text)> showMessage;
    // The account page, where the organizer signs in.
    std::function<void()> openAccountPage;
    // The confirmation before publishing; the default is ConfirmPublishDialog over the panel.
    std::function<QFuture<bool>(QWidget* over, int groupSize)> confirmPublish;
    // The clipboard and the browser (platform seams); false when they failed.
    std::function<bool(const QString& text)> copyText;
    std::function<bool(const QUrl& url)> openUrl;
};

// The public page panel of one tournament ("public-page-panel"): whether its group is published,
// how its page stands, and the publish, copy, open and hide actions, with the link and its QR code
// while the page is live. It reads the workspace and its publication controller and fills itself
// again on every notification; it changes nothing but through the controller's publish and
// unpublish actions.
class PublicPagePanel final : public QWidget
{
    Q_OBJECT

public:
    PublicPagePanel(store::WorkspaceController& workspace,
                    QString tournamentId,
                    PublicPageActions actions,
                    QWidget* parent = nullptr);
    ~PublicPagePanel() override;

    const QString& tournamentId() const { return m_tournamentId; }
    bool isBusy() const { return m_busy; }

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void restyle();
    void relayout();
    QList<core::Tournament> group() const;
    void toggle(bool publish);
    void run(bool publish, QList<core::Tournament> group);
    void copyLink();
    void openPage();
    QString link() const;

    store::WorkspaceController& m_workspace;
    PublicationController* m_publications;
    QString m_tournamentId;
    PublicPageActions m_actions;
    bool m_busy = false;
    bool m_published = false;
    bool m_warning = false;
    bool m_restyling = false;
    QString m_publishIcon;

    QLabel* m_icon = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_status = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_invitation = nullptr;
    QLabel* m_ownership = nullptr;
    QLabel* m_groupNote = nullptr;
    QPushButton* m_publish = nullptr;
    QWidget* m_live = nullptr;
    QLabel* m_liveText = nullptr;
    QBoxLayout* m_liveRow = nullptr;
    PublicPageQrTile* m_qr = nullptr;
    QLabel* m_link = nullptr;
    QPushButton* m_copy = nullptr;
    QPushButton* m_open = nullptr;
    QLabel* m_printNote = nullptr;
    QPushButton* m_hide = nullptr;
};

} // namespace bv::publishing
