#pragma once

#include <QWidget>

namespace bv::kit {

// The 34 × 34 logo (our SVG drawing in assets/brand), labelled "Brevanto" in its logo-only form.
class BrandMark final : public QWidget
{
    Q_OBJECT

public:
    explicit BrandMark(bool logoOnly = true, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_logoOnly;
};

} // namespace bv::kit
