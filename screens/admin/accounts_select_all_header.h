#pragma once

// The heading of the accounts table: its first section holds the select-all check box, checked
// while every listed account is selected (partly while some are) and usable only while the list
// is interactive; the other sections show their titles in the label style. Object name
// "accounts-select-all".

#include <QHeaderView>

namespace bv::admin {

class AccountsListModel;

class AccountsSelectAllHeader final : public QHeaderView
{
    Q_OBJECT

public:
    explicit AccountsSelectAllHeader(AccountsListModel* model, QWidget* parent = nullptr);

    bool isChecked() const;
    bool isUsable() const;
    // The box's rectangle in the header.
    QRect boxRect() const;

signals:
    void toggled(bool checked);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    AccountsListModel* m_model;
};

} // namespace bv::admin
