#pragma once

// A choice or filter chip: a rounded, outlined label that is selected or not, with an optional
// leading icon. A selected chip is tinted with the primary colour and shows a check mark (or its
// icon). It is a checkable button; owners decide what choosing it means.

#include <QAbstractButton>
#include <QColor>

namespace bv::screens {

class ChoiceChip final : public QAbstractButton
{
    Q_OBJECT

public:
    ChoiceChip(const QString& label, const QString& tooltip = {}, const QString& icon = {}, QWidget* parent = nullptr);

    // The smallest size it keeps (the filter chips of the round chooser are at least 48 × 48).
    void setMinimumSide(int side) { m_minimumSide = side; }
    // A small dot of the colour leads the label in place of an icon or check mark (the status
    // filters of the calendar); an invalid colour removes it.
    void setDotColor(const QColor& color);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString m_icon;
    QColor m_dot;
    int m_minimumSide = 0;
    bool m_hovered = false;
};

} // namespace bv::screens
