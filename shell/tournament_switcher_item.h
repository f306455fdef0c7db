#pragma once

// TournamentSwitcherItem: the sidebar entry of the selected tournament ("switch-tournament"). An
// avatar with the name's initials (a trophy when the name has no word to take them from), then the
// name over "Switch tournament" and an unfold icon; collapsed, only the avatar stays, centred in
// the rail, and the tooltip names the tournament. Tapping opens the tournament switcher.

#include <QAbstractButton>
#include <QIcon>

namespace bv::kit {
class MotionValue;
}

namespace bv::shell {

// The initials of a tournament name: the first characters, upper-cased, of the first two words
// (split at white space and "·") that start with a Latin letter or a digit; empty when there is
// no such word.
QString tournamentInitials(const QString& name);

class TournamentSwitcherItem final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit TournamentSwitcherItem(QWidget* parent = nullptr);

    void setName(const QString& name);
    QString name() const { return m_name; }
    void setCollapsed(bool collapsed);
    bool isCollapsed() const { return m_collapsed; }
    // The icons drawn for an empty set of initials and after the name.
    void setIcons(const QIcon& trophy, const QIcon& unfold);
    // The avatar's left inset: 8 expanded, centred in the collapsed rail otherwise, and moving
    // between the two along with the sidebar's width.
    int avatarInset() const;
    // The opacity of the name, its hint and the unfold icon: 1 expanded, 0 collapsed.
    qreal textOpacity() const;
    // 32, or less when the collapsed rail in view is narrower.
    int avatarSize() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void refreshTexts();
    // The name in 14 px and the hint in 12 px, at the current text scale.
    QFont nameFont() const;
    QFont hintFont() const;
    // The rail width w: 44, or 32 with compact controls.
    int railWidth() const;
    QRect railRect() const;
    int collapsedAvatarInset() const;

    QString m_name;
    QString m_initials;
    QIcon m_trophy;
    QIcon m_unfold;
    bool m_collapsed = false;
    // 1 expanded, 0 collapsed: the texts' opacity and the avatar's way between its two insets.
    kit::MotionValue* m_reveal;
    bool m_hover = false;
};

} // namespace bv::shell
