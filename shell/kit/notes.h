#pragma once

// Tinted note boxes (NoteBox, InfoNote, ErrorNote) and the empty-state blocks (IconTile,
// EmptyState, DashedEmptyState) of the kit, painted from the current theme.

#include <QColor>
#include <QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace bv::kit {

// An icon and a text on a box tinted with the colour (4 % fill over card, 35 % border).
class NoteBox : public QWidget
{
    Q_OBJECT

public:
    // The colour is asked for at each repaint, so that it follows the theme.
    NoteBox(const QString& text, const QString& icon, std::function<QColor()> color, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    QColor color() const { return m_color(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void restyle();

    QLabel* m_icon;
    QLabel* m_text;
    QString m_iconName;
    std::function<QColor()> m_color;
};

// Amber information note, announced as "Note: " followed by the text.
class InfoNote final : public NoteBox
{
    Q_OBJECT

public:
    explicit InfoNote(const QString& text, QWidget* parent = nullptr);
    // #FFCF85 in the dark theme, #905500 in the light one.
    static QColor amber(bool dark);
};

// Error note in the scheme's error colour, followed by 20 px of space.
class ErrorNote final : public NoteBox
{
    Q_OBJECT

public:
    explicit ErrorNote(const QString& text, QWidget* parent = nullptr);
};

// A 40 × 40 muted tile with a 22 px icon.
class IconTile final : public QWidget
{
    Q_OBJECT

public:
    explicit IconTile(const QString& icon, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {40, 40}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_icon;
};

// Centred icon tile, title and optional action or note.
class EmptyState final : public QWidget
{
    Q_OBJECT

public:
    EmptyState(const QString& icon, const QString& title, QWidget* action = nullptr, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void restyle();

    QLabel* m_title;
};

// The empty tournament list: "No tournaments" in a dashed rounded outline.
class DashedEmptyState final : public QWidget
{
    Q_OBJECT

public:
    DashedEmptyState(const QString& icon, const QString& title, const QString& message, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void restyle();

    QLabel* m_title;
    QLabel* m_message;
};

} // namespace bv::kit
