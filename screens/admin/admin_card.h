#pragma once

// The frame of the dashboard's cards and of the accounts list: the child on the scheme's surface
// colour inside a 1 px subdued outline, corners of radius 10, no elevation.

#include <QMargins>
#include <QWidget>

class QVBoxLayout;

namespace bv::admin {

class AdminCard : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal Radius = 10;

    explicit AdminCard(QWidget* child = nullptr,
                       QMargins padding = QMargins(20, 20, 20, 20),
                       QWidget* parent = nullptr);

    void setChild(QWidget* child);
    QWidget* child() const { return m_child; }
    void setPadding(QMargins padding);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QVBoxLayout* m_layout;
    QWidget* m_child = nullptr;
};

} // namespace bv::admin
