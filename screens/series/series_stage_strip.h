#pragma once

// The progress bar and the stage strip of the series progress card. The strip has one numbered
// slot per planned stage, drawn by its kind (completed, in progress, upcoming, unavailable, to
// schedule) on a line from the first dot to the last; it scrolls sideways, with its scroll bar in
// sight, when the slots need more than the width. Stage slots are buttons: a click, or Enter or
// Space on the slot chosen with the arrow keys, opens the stage.

#include "screens/series/series_dashboard_view.h"

#include <QScrollArea>
#include <QWidget>

namespace bv::series {

class SeriesProgressBar final : public QWidget
{
    Q_OBJECT

public:
    explicit SeriesProgressBar(QWidget* parent = nullptr);
    void setProgress(double fraction, const QString& label);
    double fraction() const { return m_fraction; }
    QSize sizeHint() const override { return {200, 6}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_fraction = 0;
};

class StageSlots;

class SeriesStageStrip final : public QScrollArea
{
    Q_OBJECT

public:
    explicit SeriesStageStrip(QWidget* parent = nullptr);
    void setStripSlots(const QList<StripSlot>& stripSlots);
    const QList<StripSlot>& stripSlots() const;
    // The width of one slot now.
    qreal slotWidth() const;
    QWidget* slotsWidget() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void stageOpened(const QString& tournamentId);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void arrange();

    StageSlots* m_slots;
};

} // namespace bv::series
