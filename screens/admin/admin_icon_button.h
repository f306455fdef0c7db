#pragma once

// An icon-only button of the dashboard: the icon in the foreground colour (following the theme),
// a tooltip that is also its accessible name, and an object name for tests.

#include <QToolButton>

namespace bv::admin {

class AdminIconButton final : public QToolButton
{
    Q_OBJECT

public:
    AdminIconButton(
        const QString& icon, const QString& tooltip, const QString& key, int iconSize = 18, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void restyle();

    QString m_icon;
    int m_iconSize;
};

} // namespace bv::admin
