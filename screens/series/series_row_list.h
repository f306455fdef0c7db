#pragma once

// The lists of the series screens (stages, unavailable stages, tournaments to link, standings,
// entrants, milestones and the series list): SeriesRowModel holds the rows as plain data and
// hands them out through its roles, SeriesRowDelegate paints a row from those roles, and
// SeriesRowList shows them at their full height inside the page's own scrolling (a list of 2000
// entrants stays one widget). A row can be tapped (Enter or Space on the current row) and can carry
// one action at its end (a menu or an icon button: a click there, Delete, the menu key or
// Shift+F10).

#include <QAbstractListModel>
#include <QList>
#include <QListView>
#include <QString>
#include <QStyledItemDelegate>

namespace bv::series {

// The theme colours a row's parts are drawn in.
enum class RowInk
{
    foreground,
    muted,
    primary,
    completed,
    error,
};

struct SeriesRow
{
    QString key;
    // A small muted line above the title.
    QString overline;
    QString title;
    bool titleBold = false;
    // Under the title, after the badge when there is one.
    QString subtitle;
    QString badge;
    RowInk badgeInk = RowInk::foreground;
    QString badgeIcon;
    // The leading element: an icon, a rank text in a 36 px column, or a federation flag.
    QString icon;
    RowInk iconInk = RowInk::primary;
    QString leadingText;
    RowInk leadingInk = RowInk::muted;
    QString federation;
    // Bold, at the end before the action.
    QString trailingText;
    // The action at the end: its icon, its tooltip (also its accessible name); none when empty.
    QString actionIcon;
    QString actionTip;
    bool actionEnabled = true;
    bool chevron = false;
    // Tinted with the primary colour at 5.5 %.
    bool tinted = false;
    bool tappable = false;

    friend bool operator==(const SeriesRow&, const SeriesRow&) = default;
};

class SeriesRowModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role
    {
        KeyRole = Qt::UserRole + 1,
        OverlineRole,
        TitleBoldRole,
        SubtitleRole,
        BadgeRole,
        BadgeInkRole,
        BadgeIconRole,
        IconRole,
        IconInkRole,
        LeadingTextRole,
        LeadingInkRole,
        FederationRole,
        TrailingTextRole,
        ActionIconRole,
        ActionTipRole,
        ActionEnabledRole,
        ChevronRole,
        TintedRole,
        TappableRole,
    };

    using QAbstractListModel::QAbstractListModel;

    // Replaces the rows: rows that stay are told as changed, the rest inserted or removed at the
    // end, so a view keeps its current row, hover and scroll.
    void setRows(QList<SeriesRow> rows);
    const QList<SeriesRow>& rows() const { return m_rows; }
    // The row of that key, or -1.
    int rowOf(const QString& key) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<SeriesRow> m_rows;
};

class SeriesRowList;

class SeriesRowDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit SeriesRowDelegate(SeriesRowList* view);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Where the row's action button sits in its rectangle; empty without an action.
    static QRectF actionRect(const QRectF& row, const QModelIndex& index);
    // The height of a row of that index at the current theme and text scale.
    static int rowHeight(const QModelIndex& index);

private:
    SeriesRowList* m_view;
};

class SeriesRowList final : public QListView
{
    Q_OBJECT

public:
    explicit SeriesRowList(const QString& key, QWidget* parent = nullptr);

    SeriesRowModel* rowModel() const { return m_model; }
    void setRows(QList<SeriesRow> rows);
    // Whether the row has the pointer over it (the delegate's hover ink).
    int hoveredRow() const { return m_hovered; }
    bool isActionHovered() const { return m_actionHovered; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Test seams: what a click on the row or on its action does.
    void tapRow(int row);
    void triggerAction(int row);

signals:
    void rowTapped(const QString& key);
    // The action of the row; the point is where a menu opens, in global coordinates.
    void actionTriggered(const QString& key, const QPoint& globalPosition);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void fitHeight();
    void setHovered(int row, bool action);

    SeriesRowModel* m_model;
    int m_hovered = -1;
    bool m_actionHovered = false;
    int m_pressed = -1;
};

} // namespace bv::series
