#pragma once

#include <QWidget>

#include <functional>

namespace bv::kit {

// The header's search entry ("global-search"): an icon button ("Search everything") or, when wide,
// the search box.
class GlobalSearchTrigger final : public QWidget
{
    Q_OBJECT

public:
    GlobalSearchTrigger(bool wide, std::function<void()> open, QWidget* parent = nullptr);
    void setWide(bool wide);
    bool isWide() const { return m_wide; }

private:
    QWidget* m_button;
    QWidget* m_box;
    bool m_wide = false;
};

} // namespace bv::kit
