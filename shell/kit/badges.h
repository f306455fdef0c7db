#pragma once

// Small painted labels of the kit: IconStatusBadge and LabelBadge (outlined pills), KeyCap,
// NumberBadge, LabelPill, RankCell and PlayerInitialsAvatar. Each paints itself from the current
// theme and sizes itself from its text.

#include <QColor>
#include <QWidget>

#include <optional>

class QPainter;

namespace bv::kit {

// A pill with an optional icon: with a colour, filled at 6 % and bordered at 32 % of it; without,
// no fill and the border colour.
class IconStatusBadge : public QWidget
{
    Q_OBJECT

public:
    IconStatusBadge(const QString& label,
                    const QString& icon = {},
                    std::optional<QColor> color = std::nullopt,
                    QWidget* parent = nullptr);

    QString label() const { return m_label; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The fill and border painted now.
    QColor fillColor() const;
    QColor borderColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont labelFont() const;

    QString m_label;
    QString m_icon;
    std::optional<QColor> m_color;
};

// The badge's size and look, for painting it where a widget per badge would not do (list delegates).
QSize iconStatusBadgeSize(const QString& label, const QString& icon = {});
void paintIconStatusBadge(QPainter& painter,
                          const QRectF& rect,
                          const QString& label,
                          const QString& icon = {},
                          const std::optional<QColor>& color = std::nullopt,
                          bool filledIcon = false);

// "Demo", "Open", "Completed" and the like: an uncoloured outlined badge.
class LabelBadge final : public IconStatusBadge
{
    Q_OBJECT

public:
    explicit LabelBadge(const QString& label, const QString& icon = {}, QWidget* parent = nullptr);
};

// A keyboard key ("Ctrl", "K") in a small box.
class KeyCap final : public QWidget
{
    Q_OBJECT

public:
    explicit KeyCap(const QString& key, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_key;
};

// A board or rank number centred in a box of at least 32 × 32.
class NumberBadge final : public QWidget
{
    Q_OBJECT

public:
    explicit NumberBadge(int number, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_number;
};

// A small text pill, in the primary colour when highlighted.
class LabelPill final : public QWidget
{
    Q_OBJECT

public:
    LabelPill(const QString& text, bool highlighted, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    bool m_highlighted;
};

// The rank of a standings row; inverted for the leader with points.
class RankCell final : public QWidget
{
    Q_OBJECT

public:
    RankCell(int rank, double score, QWidget* parent = nullptr);
    bool isHighlighted() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_rank;
    double m_score;
};

// A 36 px circle with the initials of a player's name.
class PlayerInitialsAvatar final : public QWidget
{
    Q_OBJECT

public:
    explicit PlayerInitialsAvatar(const QString& name, QWidget* parent = nullptr);
    QString initials() const { return m_initials; }
    QSize sizeHint() const override { return {36, 36}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_initials;
};

} // namespace bv::kit
