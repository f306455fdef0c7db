#pragma once

// FederationOptionsList: the raised list of the federation picker's offers, shown over the window
// under (or over) the picker's field: at most 280 high with a scrollbar, one 48-high row per
// federation, the highlighted row marked selected. It never takes the keyboard focus: the field
// keeps it, and the picker moves the highlight and chooses. Object names "federation-options" and
// "federation-options-view".

#include "core/federations.h"

#include <QList>
#include <QRect>
#include <QWidget>

class QListView;

namespace bv::screens {

class FederationOptionsModel;

// Where the list's box stands in the area (both in one coordinate system): under the field when
// there is at least as much room below it as above it, else above it, gap apart from it; as wide as
// the field and as high as the rows need, but no higher than that room.
QRect federationOptionsBox(const QRect& field, const QRect& area, int rowsHeight, int gap);

class FederationOptionsList final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int MaximumHeight = 280;

    explicit FederationOptionsList(QWidget* parent = nullptr);

    // New offers with the row to highlight (-1 for none); the list scrolls to it.
    void setOptions(QList<core::FederationInfo> options, int highlighted);
    const QList<core::FederationInfo>& options() const;
    int highlighted() const;
    void setHighlighted(int row);
    // Moves the highlight by step rows, wrapping around the ends.
    void moveHighlight(int step);
    QListView* view() const { return m_view; }
    // The box's height for the rows, border included: at most MaximumHeight.
    int boxHeight() const;
    // Places the box (the list keeps room for its shadow around it).
    void setBox(const QRect& box);
    QRect box() const;

signals:
    void chosen(const core::FederationInfo& info);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int margin() const;

    FederationOptionsModel* m_model;
    QListView* m_view;
};

} // namespace bv::screens
