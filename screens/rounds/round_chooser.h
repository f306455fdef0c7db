#pragma once

// The round picker of the round screens: the round numbers as a chip group, or, when they do not
// fit, a compact form of "Previous round", a "Round <n>" menu and "Next round". A cumulative
// chooser (a screen that shows the state after a round) reads "Through round" and adds the
// "Follow latest" chip, which another chooser may ask for too. The owner's actions follow in the same wrapping row.

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QToolButton;

namespace bv::kit {
class FlowLayout;
class KitChoiceChips;
} // namespace bv::kit

namespace bv::screens {

class ChoiceChip;

class RoundChooser final : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        QList<qint64> rounds;
        // None follows the newest round.
        std::optional<qint64> selected;
        std::function<void(std::optional<qint64>)> onChanged;
        bool cumulative = false;
        // The "Follow latest" chip for a chooser that is not cumulative (a cumulative one has it).
        bool followLatest = false;
        // Placed after the chooser, in order; the chooser takes them over.
        QList<QWidget*> actions;
    };

    explicit RoundChooser(Options options, QWidget* parent = nullptr);

    // Shows other rounds or actions; actions no longer given are deleted, the others keep their
    // state (a hidden one stays hidden). The same rounds in the same form keep their controls and
    // only mark the new selection, so the focus stays on them.
    void setOptions(Options options);

    bool isCompact() const { return m_compact; }
    // The round shown: the selected one, else the last.
    std::optional<qint64> effectiveRound() const;
    QToolButton* previousButton() const { return m_previous; }
    QToolButton* nextButton() const { return m_next; }
    QToolButton* menuButton() const { return m_menu; }
    ChoiceChip* followLatestChip() const { return m_follow; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void build(bool compact);
    // Marks the selected round on the controls built.
    void markSelection();
    // Puts the controls built and the actions in the focus order where the chooser stands.
    void placeInFocusChain();
    bool compactFor(int width) const;
    void choose(std::optional<qint64> round);

    Options m_options;
    kit::FlowLayout* m_flow;
    QList<QWidget*> m_parts;
    QToolButton* m_previous = nullptr;
    QToolButton* m_menu = nullptr;
    QToolButton* m_next = nullptr;
    ChoiceChip* m_follow = nullptr;
    kit::KitChoiceChips* m_chips = nullptr;
    bool m_compact = false;
    bool m_building = false;
};

} // namespace bv::screens
