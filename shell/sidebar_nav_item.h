#pragma once

#include "shell/workspace_layout.h"

#include <QAbstractButton>
#include <QIcon>

namespace bv::kit {
class MotionValue;
}

namespace bv::shell {

// One row of the sidebar: the 16 px icon centred where a collapsed row shows it, then the label on
// one line, laid out at the sidebar's fixed inner width so it does not reflow while the sidebar
// animates. Selected rows are filled; the current one is also announced as such.
class SidebarNavItem final : public QAbstractButton
{
    Q_OBJECT

public:
    // An entry without a section of its own (the feedback entry).
    SidebarNavItem(const QString& key, const QString& label, QWidget* parent = nullptr);
    // The entry of a section, keyed by it ("nav-6").
    SidebarNavItem(const NavigationEntry& entry, QWidget* parent = nullptr);

    // The section the entry shows; NoSection for an entry that opens something else.
    int section() const { return m_section; }
    static constexpr int NoSection = -100;

    void setIcon(const QIcon& icon);
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    void setCurrent(bool current);
    bool isCurrent() const { return m_current; }
    // Collapsed, the label fades out (and in again when expanded) while the sidebar narrows.
    void setCollapsed(bool collapsed);
    // The label's opacity now: 1 expanded, 0 collapsed, between the two while it fades.
    qreal labelOpacity() const;
    void setRowHeight(int height);
    // Bottom-bar tiles put the icon above a small label.
    void setTileForm(bool tile);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The bottom bar tile's label: 11 px at the current text scale.
    QFont tileFont() const;

    int m_section = NoSection;
    QIcon m_icon;
    bool m_selected = false;
    bool m_current = false;
    bool m_collapsed = false;
    kit::MotionValue* m_labelFade;
    bool m_hover = false;
    bool m_tile = false;
    int m_rowHeight = 32;
};

} // namespace bv::shell
