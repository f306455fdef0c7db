#pragma once

// Small pieces the player screens share: buttons of a kind with a themed icon, labels of a text
// role, the bordered card, and a row of a label and a right-aligned value.

#include "shell/theme/workspace_theme.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>

class QVBoxLayout;

namespace bv::players {

// A push button of a kind ("primary", "outline", "ghost", "icon") with an object name; its icon
// follows the theme. An icon-only button carries the label as tooltip and accessible name.
QPushButton* playerButton(const QString& key,
                          const QString& label,
                          const QString& kind,
                          const QString& icon,
                          QWidget* parent,
                          bool iconOnly = false);
// Sets the icon again in the colour of the button's kind (after a theme change).
void restyleButtonIcon(QPushButton* button);
// Switches a button of playerButton between its labelled and its icon-only form.
void setPlayerButtonIconOnly(QPushButton* button, bool iconOnly);
// Gives a button of playerButton another label, in either form.
void setPlayerButtonLabel(QPushButton* button, const QString& label);

QLabel* roleLabel(const QString& text, theme::TextRole role, bool muted, QWidget* parent);
// A label in a text style of that size and weight.
QLabel* styledLabel(const QString& text, qreal size, int weight, bool muted, QWidget* parent);

// A bordered, rounded card with a title above its content (no title: none shown).
class PlayerCard final : public QWidget
{
    Q_OBJECT

public:
    // A flush card has no inner padding (for lists of rows that bring their own).
    explicit PlayerCard(const QString& title = {}, QWidget* parent = nullptr, bool flush = false);

    QVBoxLayout* content() const { return m_content; }
    // Replaces the title of a card built with one.
    void setTitle(const QString& title);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* m_content;
    QLabel* m_title = nullptr;
};

// A row of a muted label and a right-aligned value.
QWidget* labelValueRow(const QString& label, const QString& value, QWidget* parent, const QString& key = {});

} // namespace bv::players
