#pragma once

// The rows of the long lists of the team workspace (match cards with their boards, team cards with
// their rosters) as one flat list model: each row says what it shows, which card it belongs to and
// which controls go over it. Rows that keep their keys are updated in place.

#include "teams/team_workspace_rules.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>

namespace bv::teams {

// A control placed over a row.
struct TeamListControl
{
    enum class Kind
    {
        // A labelled outline button; primary: filled.
        button,
        primaryButton,
        // A borderless icon button with a tooltip.
        iconButton,
        // A result with a pencil icon that opens its correction.
        chip,
        // A drop-down of texts; the label names it for assistive technology.
        menu,
        // A switch with its label.
        toggle,
    };
    struct Item
    {
        QString value;
        QString label;
        bool enabled = true;

        friend bool operator==(const Item&, const Item&) = default;
    };

    Kind kind = Kind::button;
    // The widget's object name; a new key makes a new widget.
    QString key;
    QString label;
    QString icon;
    QString tooltip;
    bool enabled = true;
    QList<Item> items;
    // The menu's current value; "true" or "false" for a switch.
    QString value;
    // Told the chosen value (a menu's, "true"/"false" of a switch, empty for a button).
    std::function<void(const QString&)> onTriggered;
    // Told when a menu opens its list.
    std::function<void()> onOpened;

    // Callbacks do not take part: a row that differs only in them is the same row.
    friend bool operator==(const TeamListControl& a, const TeamListControl& b)
    {
        return a.kind == b.kind && a.key == b.key && a.label == b.label && a.icon == b.icon && a.tooltip == b.tooltip
               && a.enabled == b.enabled && a.items == b.items && a.value == b.value;
    }
};

// Where a row stands in the card it belongs to.
enum class CardPart
{
    none,
    top,
    middle,
    bottom,
    single,
};

struct TeamListRow
{
    enum class Kind
    {
        // The head of a match: the names, the score in game points and its hint; or a bye.
        summary,
        // A muted line inside a card.
        note,
        // One board: its number, the White and the Black player, its control or fixed result.
        board,
        // A wrapping row of controls, with an optional label above them.
        actions,
        // The head of a team's roster card: number, name, roster summary, chips, expand mark.
        teamHeader,
        // One player of a roster: position, name, "Reserve", rating.
        rosterEntry,
        // The title of a collapsible panel with its expand mark.
        panelHeader,
        // One player: name and rating.
        player,
        // A section heading between cards.
        heading,
    };

    Kind kind = Kind::note;
    // The row's identity; rows that keep their keys are updated in place.
    QString key;
    CardPart card = CardPart::none;
    // Empty space above the row, outside its card.
    qreal spaceAbove = 0;
    // A click on the row (outside its controls) or Return on it activates it.
    bool tappable = false;
    bool expandable = false;
    bool expanded = false;

    QString title;
    QString subtitle;
    // A board's White player, a summary's score.
    QString primary;
    // A board's Black player, a summary's hint.
    QString secondary;
    QString leading;
    // A roster entry's rating, a board's fixed result label.
    QString trailing;
    QList<RosterChip> chips;
    TeamMatchSummaryData summary;
    QList<TeamListControl> controls;

    friend bool operator==(const TeamListRow&, const TeamListRow&) = default;
};

class TeamListModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    // The row itself, as a pointer to const TeamListRow.
    static constexpr int RowRole = Qt::UserRole + 1;

    using QAbstractListModel::QAbstractListModel;

    // Rows that keep their keys in order are updated in place (only changed rows repaint); any
    // other change resets the model.
    void setRows(QList<TeamListRow> rows);
    const QList<TeamListRow>& rows() const { return m_rows; }
    int rowOfKey(const QString& key) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<TeamListRow> m_rows;
    QHash<QString, int> m_index;
};

} // namespace bv::teams

Q_DECLARE_METATYPE(const bv::teams::TeamListRow*)
