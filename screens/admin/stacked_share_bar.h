#pragma once

// One bar 16 px high with rounded corners, split into a part per segment with users, each as wide
// as its share, in the segment's colour; hovering a part shows its tooltip. Object name
// "clients-bar".

#include "admin/admin_records.h"

#include <QColor>
#include <QList>
#include <QWidget>

namespace bv::admin {

class StackedShareBar final : public QWidget
{
    Q_OBJECT

public:
    explicit StackedShareBar(QWidget* parent = nullptr);

    void setSegments(const QList<AudienceSegment>& segments, const QList<QColor>& colors);
    // The parts painted, left to right, in the bar's current width (for tests and tooltips).
    struct Part
    {
        QRectF rect;
        QColor color;
        QString tooltip;
    };
    QList<Part> parts() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    QList<AudienceSegment> m_segments;
    QList<QColor> m_colors;
};

} // namespace bv::admin
