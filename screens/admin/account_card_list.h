#pragma once

// The narrow form of the accounts list: one card per account of the shown page (see
// AccountCardDelegate), as tall as its cards (the page scrolls). With keyboard focus, Space
// toggles the current account's selection (while interactive) and Enter opens it. Object name
// "accounts-cards".

#include <QListView>

namespace bv::admin {

class AccountsListModel;

class AccountCardList final : public QListView
{
    Q_OBJECT

public:
    explicit AccountCardList(AccountsListModel* model, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void openRequested(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    AccountsListModel* m_model;
};

} // namespace bv::admin
