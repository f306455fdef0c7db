/*
 * Shows one figure as a value, a label and an optional detail stacked in three labels. The key
 * passed to the constructor names the view and, with a suffix, each label, so they can be found by
 * object name.
 */
#include "screens/admin/activity_figure.h"

#include "screens/admin/admin_label.h"

#include <QVBoxLayout>

namespace bv::admin {

ActivityFigureView::ActivityFigureView(const QString& key, QWidget* parent)
    : QWidget(parent)
    , m_value(
          new AdminLabel({}, theme::TextRole::headlineSmall, AdminLabel::Tone::normal, key + QStringLiteral("-value")))
    , m_label(new AdminLabel({}, theme::TextRole::bodySmall, AdminLabel::Tone::muted, key + QStringLiteral("-label")))
    , m_detail(new AdminLabel({}, theme::TextRole::bodySmall, AdminLabel::Tone::muted, key + QStringLiteral("-detail")))
{
    setObjectName(key);
    m_value->setCustomFont(26, 600);
    m_value->setWordWrap(false);
    // The labels are created without a parent; adding them to this layout makes the view their
    // owner.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_value);
    column->addSpacing(4);
    column->addWidget(m_label);
    column->addSpacing(3);
    column->addWidget(m_detail);
    m_label->setWordWrap(false);
    m_detail->setWordWrap(false);
}

void ActivityFigureView::setFigure(const QString& value, const QString& label, const std::optional<QString>& detail)
{
    m_value->setText(value);
    m_label->setText(label);
    m_detail->setText(detail.value_or(QString()));
    m_detail->setVisible(detail.has_value());
    // Assistive technology reads the figure as one phrase: value "12", label "Active users" and
    // detail "3 today" become "Active users: 12. 3 today".
    setAccessibleName(label + QStringLiteral(": ") + value + (detail ? QStringLiteral(". ") + *detail : QString()));
}

QString ActivityFigureView::valueText() const
{
    return m_value->text();
}

QString ActivityFigureView::labelText() const
{
    return m_label->text();
}

QString ActivityFigureView::detailText() const
{
    // isVisibleTo(this) asks whether the detail would show with the view, so the answer is right
    // even before the view itself is on screen.
    return m_detail->isVisibleTo(this) ? m_detail->text() : QString();
}

} // namespace bv::admin
