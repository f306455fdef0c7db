#pragma once

// The federation of a player or tournament on screen: a small flag from the shipped flag pictures
// (assets/flags/<flag code>.svg) whose tooltip names the country, an outlined-flag icon when the
// code is unknown or its picture cannot be loaded, and the player name drawn after the flag. The
// painting functions serve delegates of long lists; the widgets serve pages and cards.

#include "core/federations.h"
#include "screens/common/federation_rules.h"

#include <QPixmap>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QPainter;

namespace bv::screens {

// What the flag says: "<country> (<code>)"; "Unknown federation · XYZ" for an unknown code;
// "Federation not set" for an empty one.
QString federationFlagText(const QString& code);
// The flag picture of a flag code, w × 0.75 w logical pixels at the ratio; null when the picture is
// missing or cannot be read. Pictures are cached.
QPixmap flagPicture(const QString& flagCode, int width, qreal devicePixelRatio);
// Paints the flag of a code into the w × 0.75 w box at the rectangle's top-left corner: the picture
// clipped to corners of radius 2 with a thin outline, or the outlined-flag icon (0.75 w) when there
// is no federation or no picture for it.
void paintFederationFlag(QPainter& painter, const QRectF& box, const QString& code);
// Whether the flag of a code falls back to the icon.
bool federationFlagFallsBack(const QString& code);

// The flag as a widget: w × 0.75 w, tooltip and accessible name the flag text.
class FederationFlag final : public QWidget
{
    Q_OBJECT

public:
    FederationFlag(const QString& code, int width, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setCode(const QString& code);
    bool showsFallbackIcon() const { return federationFlagFallsBack(m_code); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_code;
    QString m_text;
    int m_width;
};

// The lines of a text wrapped to the width, at most maxLines, the last one elided when the text
// does not fit.
QStringList elidedLines(const QString& text, const QFont& font, qreal width, int maxLines);

// A player's name after the federation flag (20 wide, 8 apart), with an optional subtitle under
// the name. With a tap action it is a button "Open player profile" at least 44 high.
class PlayerNameText final : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        QString name;
        QString federation;
        QString subtitle;
        // Read out instead of the name when given.
        QString semanticsLabel;
        int maxLines = 2;
        QFont font;
        std::function<void()> onTap;
    };

    explicit PlayerNameText(Options options, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int contentHeight(int width) const;
    // The font given, else the theme's for names.
    QFont nameFont() const;

    Options m_options;
    bool m_themedFont = false;
    bool m_hovered = false;
};

} // namespace bv::screens
