#pragma once

// A titled block whose content folds away under its title: a full-width title button with a
// chevron, then the content while expanded.

#include <QWidget>

class QToolButton;
class QVBoxLayout;

namespace bv::screens {

class CollapsibleBlock final : public QWidget
{
    Q_OBJECT

public:
    CollapsibleBlock(const QString& title, QWidget* content, bool expanded, QWidget* parent = nullptr);

    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    void setTitle(const QString& title);
    QString title() const;
    QToolButton* titleButton() const { return m_button; }
    QWidget* content() const { return m_content; }

signals:
    void toggled(bool expanded);

protected:
    void changeEvent(QEvent* event) override;

private:
    void restyle();

    QToolButton* m_button;
    QWidget* m_content;
    bool m_expanded;
};

} // namespace bv::screens
