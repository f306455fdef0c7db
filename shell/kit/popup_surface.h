#pragma once

// PopupSurface: the window of a field's popup (the date field's calendar, the time chooser): a box
// on the popover colour with a 1 px border and the large corner radius, its corners see-through.
// It is painted from the current theme each time, so an open popup follows a theme switch.

#include <QFrame>

namespace bv::kit {

class PopupSurface final : public QFrame
{
    Q_OBJECT

public:
    explicit PopupSurface(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace bv::kit
