#pragma once

// The tinted notice box of the dashboard (errors, the selection bar, the analytics failure): an
// icon at 18 px in the muted colour, 10 px of space and the content, on a rounded tinted box.

#include <QString>
#include <QWidget>

class QLabel;

namespace bv::admin {

class AdminNotice final : public QWidget
{
    Q_OBJECT

public:
    AdminNotice(const QString& icon, QWidget* content, QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void restyle();

    QString m_iconName;
    QLabel* m_icon;
    QWidget* m_content;
};

} // namespace bv::admin
