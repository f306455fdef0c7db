#pragma once

// The agenda list of the calendar: the model's rows painted by CalendarAgendaDelegate. A tap, or
// Return, Enter or Space on the current line, opens its tournament. In the narrow layout the list
// is part of the scrolling page: it then fits its height to its rows and does not scroll itself.

#include "screens/calendar/calendar_agenda_delegate.h"

#include <QListView>

namespace bv::screens {

class CalendarAgendaModel;

class CalendarAgendaView final
    : public QListView
    , private CalendarAgendaSurface
{
    Q_OBJECT

public:
    explicit CalendarAgendaView(QWidget* parent = nullptr);

    CalendarAgendaModel* agendaModel() const { return m_model; }
    // Fitted: as high as its rows, no scroll bars.
    void setFitsContents(bool fits);
    bool fitsContents() const { return m_fits; }
    // The box of the row with that key in viewport coordinates; empty when there is none.
    QRect rowRect(const QString& key) const;

signals:
    void tournamentOpened(const QString& id);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int hoveredRow() const override { return m_hovered; }
    int rowWidth() const override;
    void open(const QModelIndex& index);
    void fit();

    CalendarAgendaModel* m_model;
    int m_hovered = -1;
    bool m_fits = false;
    int m_fittedWidth = -1;
};

} // namespace bv::screens
