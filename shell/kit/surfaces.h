#pragma once

// The card surfaces of the kit: KitSurface (card colour, border, large radius, painted elevation
// in the light theme, optional tile gradient and tap), PaddedCard (a surface around content) and
// MetricTile (a label and a large value). They repaint from the current theme.

#include "shell/theme/painters.h"

#include <QMargins>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace bv::kit {

// Room kept around a surface for its painted shadow.
inline constexpr int ShadowMargin = 4;

// Calls back with the width of a widget's window when the widget is shown and whenever that
// width changes, for paddings that follow the window's width.
class WindowWidthWatcher final : public QObject
{
    Q_OBJECT

public:
    WindowWidthWatcher(QWidget* widget, std::function<void(int)> onWidth);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();

    QWidget* m_widget;
    QPointer<QWidget> m_window;
    std::function<void(int)> m_onWidth;
    int m_width = -1;
};

class KitSurface : public QWidget
{
    Q_OBJECT

public:
    // The child (may be none, set later with setChild) sits inside the inner padding.
    explicit KitSurface(QWidget* child = nullptr,
                        QMargins padding = QMargins(16, 16, 16, 16),
                        bool tileLook = false,
                        std::function<void()> onTap = {},
                        QWidget* parent = nullptr);

    void setChild(QWidget* child);
    QWidget* child() const { return m_child; }
    QMargins padding() const { return m_padding; }
    void setPadding(QMargins padding);
    bool tileLook() const { return m_tileLook; }
    // The elevation painted now: none in the dark theme, resting for tiles, else raised.
    theme::Elevation elevation() const;
    // The card's box inside the shadow margin.
    QRect boxRect() const;

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QVBoxLayout* m_layout;
    QWidget* m_child = nullptr;
    QMargins m_padding;
    bool m_tileLook;
    std::function<void()> m_onTap;
    bool m_hovered = false;
    bool m_pressed = false;
};

class PaddedCard final : public KitSurface
{
    Q_OBJECT

public:
    explicit PaddedCard(QWidget* child = nullptr,
                        QMargins padding = QMargins(16, 16, 16, 16),
                        QWidget* parent = nullptr);
};

// A PaddedCard whose padding follows the window's width by a rule (the account and settings
// cards); the content is set once built.
class WindowPaddedCard : public QWidget
{
    Q_OBJECT

public:
    explicit WindowPaddedCard(std::function<qreal(qreal windowWidth)> padding, QWidget* parent = nullptr);

    // The inner padding now, on every side.
    int padding() const;

protected:
    void setContent(QWidget* content);

private:
    PaddedCard* m_card;
};

class MetricTile final : public KitSurface
{
    Q_OBJECT

public:
    MetricTile(const QString& label,
               const QString& value,
               const QString& icon = {},
               std::function<void()> onTap = {},
               bool compact = false,
               QWidget* parent = nullptr);

    void setValue(const QString& value);

protected:
    void changeEvent(QEvent* event) override;

private:
    void restyle();

    QLabel* m_label;
    QLabel* m_value;
    QLabel* m_icon = nullptr;
    QString m_iconName;
    bool m_compact;
};

} // namespace bv::kit
