#pragma once

// A tile whose header row (a title, a subtitle and a chevron) opens and closes its content. The
// header is one button: a click, Enter or Space toggles it, and its accessible name is the title
// with the subtitle. The owner builds the content when it opens and drops it when it closes where
// the content's state must not outlive a collapse.

#include <QAbstractButton>
#include <QWidget>

class QVBoxLayout;

namespace bv::admin {

class AdminLabel;

class ExpandableTile final : public QWidget
{
    Q_OBJECT

public:
    ExpandableTile(
        const QString& title, const QString& subtitle, bool expanded, const QString& key, QWidget* parent = nullptr);

    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    void setSubtitle(const QString& subtitle);
    QAbstractButton* header() const { return m_header; }
    // Puts the content under the header (replacing any earlier content, which is deleted).
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }

signals:
    void expandedChanged(bool expanded);

private:
    QAbstractButton* m_header;
    AdminLabel* m_subtitle;
    QVBoxLayout* m_layout;
    QWidget* m_content = nullptr;
    bool m_expanded;
};

} // namespace bv::admin
