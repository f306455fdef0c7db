#pragma once

#include <QWidget>

namespace bv::kit {

// Board number, White, result and Black in one row; the number and result slots grow with the
// text scale.
class PairingRowLayout final : public QWidget
{
    Q_OBJECT

public:
    PairingRowLayout(QWidget* number, QWidget* first, QWidget* middle, QWidget* second, QWidget* parent = nullptr);
    // Applies the current text scale to the fixed slots (58 k and 94 k wide).
    void rescale();

private:
    QWidget* m_number;
    QWidget* m_middle;
};

} // namespace bv::kit
