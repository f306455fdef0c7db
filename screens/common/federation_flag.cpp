/*
 * Turns federation codes into label text and flag pictures, and draws them alone or beside a
 * player's name. Both widgets paint through paintFederationFlag, which looks up the code, takes
 * the picture from the cache in flagPicture and falls back to a flag icon when there is none.
 * PlayerNameText wraps its name with elidedLines both when measuring and when painting, so the two
 * have to use the same font, width and line limit to agree on the height.
 */
#include "screens/common/federation_flag.h"

#include "shell/kit/icons.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"

#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace bv::screens {
namespace {

constexpr int FlagGap = 8;
// Flags are 4 × 3, so this width means a height of 15, the figure PlayerNameText::paintEvent
// passes for its box.
constexpr int NameFlagWidth = 20;

QColor outlineVariant()
{
    return theme::themeOf().scheme.outlineVariant;
}

QColor onSurfaceVariant()
{
    return theme::themeOf().scheme.onSurfaceVariant;
}

bool keyboardFocus(const QWidget* w)
{
    return w->hasFocus() && w->window() != nullptr && w->window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

} // namespace

// A known code gives its label. A code of blanks only, if the lookup does not know it, counts as
// not set, and an unknown " xyz " reads "Unknown federation · XYZ".
QString federationFlagText(const QString& code)
{
    const std::optional<core::FederationInfo> info = core::lookupFederation(code);
    if (info) {
        return federationLabel(info, {});
    }
    const QString trimmed = code.trimmed();
    if (trimmed.isEmpty()) {
        return QStringLiteral("Federation not set");
    }
    return QStringLiteral("Unknown federation · ") + trimmed.toUpper();
}

// Renders the SVG of a flag at width × 0.75 width logical pixels, or returns a null pixmap when
// the code is empty or the file is missing or invalid. The cache is static and has no lock, and
// QPixmap belongs to the GUI thread, so call this from there only.
QPixmap flagPicture(const QString& flagCode, int width, qreal devicePixelRatio)
{
    // A missing picture is remembered as a null pixmap, so it is looked for once.
    static QHash<QString, QPixmap> cache;
    // Width and pixel ratio are part of the key, since a picture rendered for one size or screen
    // would blur on another.
    const QString key = QStringLiteral("%1@%2@%3").arg(flagCode).arg(width).arg(devicePixelRatio);
    if (const auto found = cache.constFind(key); found != cache.constEnd()) {
        return *found;
    }
    QPixmap picture;
    const QString file = kit::assetsFolder() + QStringLiteral("/flags/") + flagCode.toLower() + QStringLiteral(".svg");
    if (!flagCode.isEmpty() && QFile::exists(file)) {
        QSvgRenderer renderer(file);
        if (renderer.isValid()) {
            // The image is in device pixels: width 20 at ratio 2 gives 40 × 30.
            const QSize size(qRound(width * devicePixelRatio), qRound(width * 0.75 * devicePixelRatio));
            QImage image(size, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            {
                // The inner scope ends the painter before the image is turned into a pixmap.
                QPainter p(&image);
                p.setRenderHint(QPainter::Antialiasing);
                // The 4 × 3 pictures fill the box; others keep their proportions inside it.
                const QSizeF drawn = QSizeF(renderer.defaultSize()).scaled(QSizeF(size), Qt::KeepAspectRatio);
                // Centres the picture: a 2 × 1 flag in a 40 × 30 image is drawn 40 × 20, with 5 px
                // free above and below.
                const QRectF target((size.width() - drawn.width()) / 2,
                                    (size.height() - drawn.height()) / 2,
                                    drawn.width(),
                                    drawn.height());
                renderer.render(&p, target);
            }
            picture = QPixmap::fromImage(image);
            // Without the ratio, the 40 × 30 picture would count as 40 logical pixels wide instead
            // of 20.
            picture.setDevicePixelRatio(devicePixelRatio);
        }
    }
    cache.insert(key, picture);
    return picture;
}

// Tells whether the icon would stand in for the flag, tested at the size used beside names. The
// test loads the picture, so it also fills the cache for that size and ratio.
bool federationFlagFallsBack(const QString& code)
{
    const std::optional<core::FederationInfo> info = core::lookupFederation(code);
    if (!info) {
        return true;
    }
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    return flagPicture(info->flagCode, NameFlagWidth, ratio).isNull();
}

// Only the top left corner and the width of the box count; the height is always 0.75 of the width.
// The painter's state is saved and restored, so callers keep their own pen, brush and clip.
void paintFederationFlag(QPainter& painter, const QRectF& box, const QString& code)
{
    const qreal width = box.width();
    const QRectF frame(box.topLeft(), QSizeF(width, width * 0.75));
    const std::optional<core::FederationInfo> info = core::lookupFederation(code);
    QPixmap picture;
    if (info) {
        // The ratio comes from the device being painted on, so the picture matches its pixels.
        const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        picture = flagPicture(info->flagCode, qRound(width), ratio);
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (picture.isNull()) {
        const qreal side = width * 0.75;
        // The icon is square and as high as the frame: at width 20 it is 15 × 15, with 2.5 px free
        // on either side.
        const QRectF icon(frame.center().x() - side / 2, frame.center().y() - side / 2, side, side);
        kit::paintIcon(painter, icon, QStringLiteral("flag"), onSurfaceVariant());
    } else {
        QPainterPath clip;
        clip.addRoundedRect(frame, 2, 2);
        painter.setClipPath(clip);
        painter.drawPixmap(frame, picture, QRectF(picture.rect()));
        // The outline is drawn unclipped, or the clip would cut into its edge. Its inset of 0.25,
        // half the pen, keeps the stroke inside the frame.
        painter.setClipping(false);
        painter.setPen(QPen(outlineVariant(), 0.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(frame.adjusted(0.25, 0.25, -0.25, -0.25), 2, 2);
    }
    painter.restore();
}

FederationFlag::FederationFlag(const QString& code, int width, QWidget* parent)
    : QWidget(parent)
    , m_code(code)
    , m_text(federationFlagText(code))
    , m_width(width)
{
    setToolTip(m_text);
    setAccessibleName(m_text);
    // sizeHint reads m_width, which is already set here. The size does not depend on the code, so
    // setCode only repaints.
    setFixedSize(sizeHint());
}

void FederationFlag::setCode(const QString& code)
{
    if (code == m_code) {
        return;
    }
    m_code = code;
    m_text = federationFlagText(code);
    setToolTip(m_text);
    setAccessibleName(m_text);
    update();
}

QSize FederationFlag::sizeHint() const
{
    return {m_width, qRound(m_width * 0.75)};
}

void FederationFlag::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintFederationFlag(p, QRectF(0, 0, m_width, m_width * 0.75), m_code);
}

// Breaks the text into at most maxLines lines that fit the width. Empty text, or a width or limit
// of zero or less, gives an empty list, which callers still count as one line of height.
QStringList elidedLines(const QString& text, const QFont& font, qreal width, int maxLines)
{
    QStringList lines;
    if (text.isEmpty() || width <= 0 || maxLines <= 0) {
        return lines;
    }
    const QFontMetricsF metrics(font);
    QTextLayout layout(text, font);
    layout.beginLayout();
    while (lines.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        // The line's text length is known only after its width is set.
        line.setLineWidth(width);
        if (lines.size() == maxLines - 1) {
            // The last line takes the rest of the text, elided.
            lines.append(metrics.elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, width));
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

PlayerNameText::PlayerNameText(Options options, QWidget* parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    // A font equal to the default QFont means that none was chosen, and nameFont then follows the
    // theme.
    m_themedFont = m_options.font == QFont();
    setToolTip(federationFlagText(m_options.federation));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // onTap decides whether the row acts as a button: only then does it take focus and show a
    // hand, and the name moves to the accessible description because the accessible name states
    // the action.
    if (m_options.onTap) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(QStringLiteral("Open player profile"));
        setAccessibleDescription(m_options.semanticsLabel.isEmpty() ? m_options.name : m_options.semanticsLabel);
    } else {
        setAccessibleName(m_options.semanticsLabel.isEmpty() ? m_options.name : m_options.semanticsLabel);
    }
}

QFont PlayerNameText::nameFont() const
{
    if (!m_themedFont) {
        return m_options.font;
    }
    theme::TextStyle style = theme::themeOf().textStyle(theme::TextRole::bodyMedium);
    style.size = 14;
    style.weight = 500;
    return theme::themeOf().font(style);
}

void PlayerNameText::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The theme's text sizes the name and the subtitle.
    if (theme::isThemeChange(event)) {
        updateGeometry();
        update();
    }
}

// Height of the wrapped name plus the subtitle, with paintEvent repeating the same sums. With a
// line spacing of 17 and no subtitle, one line gives 17, or 44 when tappable, since 17 + 8 is
// below the minimum; three lines give 51, or 59 when tappable.
int PlayerNameText::contentHeight(int width) const
{
    const QFont font = nameFont();
    const qreal textWidth = width - NameFlagWidth - FlagGap;
    const QFontMetricsF nameMetrics(font);
    const int nameLines =
        std::max<int>(1, elidedLines(m_options.name, font, textWidth, m_options.maxLines).size());
    qreal height = nameLines * nameMetrics.lineSpacing();
    if (!m_options.subtitle.isEmpty()) {
        height += QFontMetricsF(theme::themeOf().font(theme::TextRole::bodySmall)).lineSpacing();
    }
    const int minimum = m_options.onTap ? 44 : 0;
    return std::max(minimum, static_cast<int>(std::ceil(height)) + (m_options.onTap ? 8 : 0));
}

QSize PlayerNameText::sizeHint() const
{
    const QFontMetricsF metrics(nameFont());
    const int width =
        NameFlagWidth + FlagGap + static_cast<int>(std::ceil(metrics.horizontalAdvance(m_options.name))) + 4;
    return {width, contentHeight(width)};
}

QSize PlayerNameText::minimumSizeHint() const
{
    // Leaves 40 px for the text, 68 px in all, and is as high as the name wrapped to that width.
    return {NameFlagWidth + FlagGap + 40, contentHeight(NameFlagWidth + FlagGap + 40)};
}

int PlayerNameText::heightForWidth(int width) const
{
    return contentHeight(width);
}

void PlayerNameText::paintEvent(QPaintEvent*)
{
    const theme::WorkspaceTheme& t = theme::themeOf();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The hover state is tracked for each row, but only a tappable one shows it.
    if (m_options.onTap && (m_hovered || keyboardFocus(this))) {
        p.setPen(keyboardFocus(this) ? QPen(t.colors.ring, 2) : Qt::NoPen);
        p.setBrush(m_hovered ? t.hoverFill() : QColor(Qt::transparent));
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 5, 5);
    }
    const qreal textWidth = width() - NameFlagWidth - FlagGap;
    const QFont font = nameFont();
    const QStringList lines = elidedLines(m_options.name, font, textWidth, m_options.maxLines);
    const QFontMetricsF nameMetrics(font);
    const QFont subtitleFont = t.font(theme::TextRole::bodySmall);
    const QFontMetricsF subtitleMetrics(subtitleFont);
    qreal block = std::max<qsizetype>(1, lines.size()) * nameMetrics.lineSpacing();
    if (!m_options.subtitle.isEmpty()) {
        block += subtitleMetrics.lineSpacing();
    }
    // Centres the block: 32 px of text in a 44 px row starts at y 6.
    qreal y = (height() - block) / 2;
    // The flag is centred on the first line of the name, not on the whole block.
    paintFederationFlag(p,
                        QRectF(0, y + (nameMetrics.lineSpacing() - NameFlagWidth * 0.75) / 2, NameFlagWidth, 15),
                        m_options.federation);
    p.setFont(font);
    p.setPen(t.colors.foreground);
    const qreal x = NameFlagWidth + FlagGap;
    for (const QString& line : lines) {
        // drawText at a point takes the baseline, so the ascent is added to the top of the line.
        p.drawText(QPointF(x, y + nameMetrics.ascent()), line);
        y += nameMetrics.lineSpacing();
    }
    // An empty name still takes up one line, as in contentHeight, so the subtitle keeps its place
    // below.
    if (lines.isEmpty()) {
        y += nameMetrics.lineSpacing();
    }
    if (!m_options.subtitle.isEmpty()) {
        p.setFont(subtitleFont);
        p.setPen(t.colors.mutedForeground);
        p.drawText(QPointF(x, y + subtitleMetrics.ascent()),
                   subtitleMetrics.elidedText(m_options.subtitle, Qt::ElideRight, textWidth));
    }
}

void PlayerNameText::mouseReleaseEvent(QMouseEvent* event)
{
    // Qt sends the release to the widget that was pressed even if the pointer has left it, so
    // letting go outside cancels the tap.
    if (m_options.onTap && rect().contains(event->position().toPoint()) && event->button() == Qt::LeftButton) {
        // tapped goes out before the callback. Its slots must not delete this widget directly,
        // because m_options is read right after.
        emit tapped();
        m_options.onTap();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void PlayerNameText::keyPressEvent(QKeyEvent* event)
{
    // Key_Return is the main key and Key_Enter the one on the keypad. Other keys, and all keys on
    // a row without onTap, go to the base class.
    if (m_options.onTap
        && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        emit tapped();
        m_options.onTap();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PlayerNameText::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QWidget::enterEvent(event);
}

void PlayerNameText::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QWidget::leaveEvent(event);
}

} // namespace bv::screens
