#pragma once

// One headline figure of the activity report: the value in large type (26 px), 4 px below it the
// label in the small muted style and, when there is one, 3 px below that the detail.

#include <QWidget>

#include <optional>

namespace bv::admin {

class AdminLabel;

class ActivityFigureView final : public QWidget
{
    Q_OBJECT

public:
    explicit ActivityFigureView(const QString& key, QWidget* parent = nullptr);

    void setFigure(const QString& value, const QString& label, const std::optional<QString>& detail);
    QString valueText() const;
    QString labelText() const;
    QString detailText() const;

private:
    AdminLabel* m_value;
    AdminLabel* m_label;
    AdminLabel* m_detail;
};

} // namespace bv::admin
