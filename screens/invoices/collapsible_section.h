#pragma once

// A titled section of the invoice editor whose content folds away under its header, the header
// telling in a muted line what the folded content holds ("Due 2025-05-15 · EUR · INV"). Object
// names: the key on the section, the key + "-header" on the header button.

#include <QAbstractButton>
#include <QWidget>

namespace bv::finance::invoices {

class CollapsibleSection final : public QWidget
{
    Q_OBJECT

public:
    CollapsibleSection(
        const QString& key, const QString& title, QWidget* content, bool expanded = false, QWidget* parent = nullptr);

    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    // The muted line under the title; empty shows none.
    void setSummary(const QString& summary);
    QString summary() const;
    QAbstractButton* headerButton() const { return m_header; }
    QWidget* content() const { return m_content; }

    // Opens every folded section around the widget; gives whether one was folded.
    static bool revealAround(QWidget* widget);

signals:
    void expandedChanged(bool expanded);

private:
    QAbstractButton* m_header;
    QWidget* m_content;
    bool m_expanded;
};

} // namespace bv::finance::invoices
