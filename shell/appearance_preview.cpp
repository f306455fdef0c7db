/*
 * Paints a sample tournament card and a standings card in a theme of their own, so that a pending
 * look can be judged before it is applied. The page state is the source: refresh() builds the
 * target theme from it, setTarget() starts the change, and the animation writes the interpolated
 * colours and metrics into the look that the child widgets read whenever they paint or are
 * measured. Clicks and typed text go to the state and come back through refresh(). The height
 * functions and paint functions are written in pairs and must add up the same distances.
 */
#include "shell/appearance_preview.h"

#include "shell/account/form_widgets.h"
#include "shell/appearance_page_state.h"
#include "shell/kit/fields.h"
#include "shell/kit/icons.h"
#include "shell/kit/kit_paint.h"
#include "shell/theme/display_settings.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace bv::shell {
namespace {

using theme::TextRole;

// The rows are painted in the order of the array, with no sorting. The score is text because it
// can hold a half point, as in 3½, and the char16_t strings carry the characters outside ASCII.
struct Standing
{
    int rank;
    const char16_t* name;
    const char16_t* score;
};

// Fictional players.
constexpr Standing Standings[] = {
    {1, u"Mira Kovač", u"4"},
    {2, u"Jonas Lindqvist", u"3½"},
    {3, u"Ada Okafor", u"3"},
};

struct ChartPoint
{
    const char* label;
    int value;
};

// The values have to stay between 0 and 14, the fixed scale of the chart; a larger one would be
// drawn above the plot. The labels are read as Latin-1.
constexpr ChartPoint ResultsByRound[] = {{"Round 1", 10}, {"Round 2", 12}, {"Round 3", 9}, {"Round 4", 11}};

qreal extra(const PreviewLook& look)
{
    return look.metrics.extraSpacing;
}

// Draws one line of text, shortened with an ellipsis at the right when the box is too narrow. The
// font is set first because painter.fontMetrics() measures with the painter's current font. A box
// of negative width is measured as 0. The painter keeps the font and pen set here.
void drawText(QPainter& painter, const PreviewLook& look, TextRole role, const QColor& color, const QRectF& box,
              int flags, const QString& text)
{
    painter.setFont(look.theme.font(role));
    painter.setPen(color);
    const QString shown = painter.fontMetrics().elidedText(text, Qt::ElideRight, qMax(0, qRound(box.width())));
    painter.drawText(box, flags, shown);
}

// Measures without a painter, so the height functions can use the same numbers in a size hint as
// the paint functions use later.
qreal lineHeight(const PreviewLook& look, TextRole role)
{
    return QFontMetricsF(look.theme.font(role)).height();
}

// A part of the preview that paints itself from the preview's look.
class PreviewPainted final : public QWidget
{
public:
    using Height = std::function<int(const PreviewLook&)>;
    using Paint = std::function<void(QPainter&, const PreviewLook&, const QRectF&)>;

    // The height function and the paint function must agree on the same look: the vertical policy
    // is fixed, so the part gets the height that the first one returns and the second has to fit
    // in it.
    PreviewPainted(const AppearancePreview& preview, Height height, Paint paint, QWidget* parent = nullptr)
        : QWidget(parent)
        , m_preview(preview)
        , m_height(std::move(height))
        , m_paint(std::move(paint))
    {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    // The height is computed anew from the current look at each call, but a layout keeps its last
    // answer, so a changed theme needs updateGeometry() on this widget, as setTarget() does.
    QSize sizeHint() const override { return {320, m_height(m_preview.look())}; }
    QSize minimumSizeHint() const override { return {200, m_height(m_preview.look())}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        m_paint(painter, m_preview.look(), QRectF(rect()));
    }

private:
    const AppearancePreview& m_preview;
    Height m_height;
    Paint m_paint;
};

// A card of the preview: the kit surface's box painted in the preview's colours.
class PreviewCard final : public QWidget
{
public:
    PreviewCard(const AppearancePreview& preview, QWidget* parent = nullptr)
        : QWidget(parent)
        , m_preview(preview)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const PreviewLook& look = m_preview.look();
        const qreal radius = look.metrics.largeRadius;
        painter.setPen(QPen(look.colors.border, 1));
        painter.setBrush(look.colors.card);
        // The half pixel inset puts the middle of the 1 px pen on pixel centres. In a card 100 px
        // wide the outline runs from 0.5 to 99.5 and covers the outermost pixels without being cut
        // off.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    }

private:
    const AppearancePreview& m_preview;
};

// A chip or an outlined toolbar button of the preview, in the preview's colours.
class PreviewButton final : public QAbstractButton
{
public:
    PreviewButton(const AppearancePreview& preview, bool chip, QWidget* parent = nullptr)
        : QAbstractButton(parent)
        , m_preview(preview)
        , m_chip(chip)
    {
        kit::makeClickable(*this);
    }

    void setIconName(const QString& icon)
    {
        // This repaints but does not ask the layout to measure again, although an icon adds 24 px
        // to the width; a caller that changes a visible button follows it with updateGeometry().
        m_icon = icon;
        update();
    }
    void setSelected(bool selected)
    {
        m_selected = selected;
        // The button is not checkable, so the description is what tells assistive technology which
        // chip is selected.
        setAccessibleDescription(selected ? QStringLiteral("Selected") : QString());
        update();
    }
    bool isSelected() const { return m_selected; }

    QSize sizeHint() const override
    {
        const PreviewLook& look = m_preview.look();
        const QFontMetrics metrics(look.theme.font(TextRole::button));
        const int height = m_chip ? 32 : look.theme.controlHeight();
        // The 24 px are the icon of 16 and the gap of 8 that paintEvent() uses. A chip with an
        // icon and a text of 90 px is 90 + 24 + 28 = 142 px wide, which leaves 14 px at each side;
        // the toolbar button gets 16.
        return {metrics.horizontalAdvance(text()) + (m_icon.isEmpty() ? 0 : 24) + (m_chip ? 28 : 32), height};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const PreviewLook& look = m_preview.look();
        const theme::WorkspaceColors& c = look.colors;
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const qreal radius = m_chip ? box.height() / 2 : look.metrics.radius;
        QColor fill = m_chip && m_selected ? c.secondary : c.card;
        // The hover fill also replaces the fill of a selected chip; its outline and ink still mark
        // it as selected. A disabled button shows no hover.
        if (isEnabled() && (underMouse() || isDown())) {
            fill = look.theme.hoverFill();
        }
        painter.setPen(QPen(m_chip && m_selected ? c.foreground : c.border, 1));
        painter.setBrush(fill);
        painter.drawRoundedRect(box, radius, radius);
        // The focus ring is a second outline 1 px inside the border, so it stays within the widget
        // and appears only for keyboard focus.
        if (kit::hasKeyboardFocus(this)) {
            painter.setPen(QPen(c.ring, 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), radius, radius);
        }
        const QColor ink = isEnabled() ? (m_chip && m_selected ? c.secondaryForeground : c.foreground)
                                       : look.theme.disabled(c.foreground);
        painter.setFont(look.theme.font(TextRole::button));
        const QFontMetricsF metrics(painter.font());
        const qreal textWidth = metrics.horizontalAdvance(text());
        const qreal iconSide = m_icon.isEmpty() ? 0 : 16;
        const qreal gap = m_icon.isEmpty() ? 0 : 8;
        // Icon, gap and text are centred as one block. For the chip 142 px wide the block is 16 +
        // 8 + 90 = 114 px, so the icon starts at 71 - 57 = 14 and the text at 38.
        qreal x = box.center().x() - (iconSide + gap + textWidth) / 2;
        if (!m_icon.isEmpty()) {
            kit::paintIcon(painter, QRectF(x, box.center().y() - 8, 16, 16), m_icon, ink);
        }
        x += iconSide + gap;
        painter.setPen(ink);
        // The 2 px added to the measured width leave room for rounding, so the last letter is not
        // clipped.
        painter.drawText(QRectF(x, box.top(), textWidth + 2, box.height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    }

private:
    const AppearancePreview& m_preview;
    bool m_chip;
    bool m_selected = false;
    QString m_icon;
};

// Adds up the distances that paintTournamentHeader() walks down; a change in one needs the same
// change in the other. With line heights of 16, 32 and 20 for label, value and heading and no
// extra spacing this gives 40 + 16 + 86 + 20 + 20 + 8 + 150 = 340. An extra spacing of 4 adds 8
// for the icon tile, 4 for the gap and 8 for the players tile: 360.
int tournamentHeaderHeight(const PreviewLook& look)
{
    const qreal e = extra(look);
    const qreal tile = 24 + 2 * (8 + e);
    const qreal metric = 16 + 2 * e + lineHeight(look, TextRole::labelMedium) + 6 + lineHeight(look, TextRole::headlineSmall) + 16;
    const qreal heading = lineHeight(look, TextRole::titleSmall);
    return qCeil(tile + 16 + e + metric + 20 + heading + 8 + 150);
}

// Paints from top to bottom: icon tile with the name beside it, players tile, chart. The name is
// passed in by the caller, which reads it from the page state at each paint.
void paintTournamentHeader(QPainter& painter, const PreviewLook& look, const QRectF& box, const QString& name)
{
    const theme::WorkspaceColors& c = look.colors;
    const theme::ColorScheme& scheme = look.theme.scheme;
    const qreal e = extra(look);
    // The extra spacing grows the padding and not the icon: at 4 the tile is 48 px and the icon
    // inside it is still 24.
    const qreal tileSide = 24 + 2 * (8 + e);
    const QRectF tile(box.left(), box.top(), tileSide, tileSide);
    const bool bold = look.metrics.boldMenus;
    painter.setPen(Qt::NoPen);
    painter.setBrush(bold ? c.primary : scheme.primaryContainer);
    painter.drawRoundedRect(tile, look.metrics.radius, look.metrics.radius);
    kit::paintIcon(painter,
                   tile.adjusted(8 + e, 8 + e, -8 - e, -8 - e),
                   QStringLiteral("trophy"),
                   bold ? c.primaryForeground : scheme.onPrimaryContainer,
                   look.metrics.solidIcons);
    drawText(painter,
             look,
             TextRole::titleMedium,
             c.foreground,
             QRectF(tile.right() + 12, tile.top(), box.right() - tile.right() - 12, tileSide),
             Qt::AlignVCenter | Qt::AlignLeft,
             name);

    // The players tile.
    qreal y = tile.bottom() + 16 + e;
    const qreal labelHeight = lineHeight(look, TextRole::labelMedium);
    const qreal valueHeight = lineHeight(look, TextRole::headlineSmall);
    // The height repeats the players tile's term in tournamentHeaderHeight(). The width stops at
    // 220 but follows a narrower box, so the tile does not stick out of the card.
    const QRectF metric(box.left(), y, std::min<qreal>(box.width(), 220), 16 + 2 * e + labelHeight + 6 + valueHeight + 16);
    painter.setPen(QPen(c.border, 1));
    painter.setBrush(c.card);
    painter.drawRoundedRect(metric.adjusted(0.5, 0.5, -0.5, -0.5), look.metrics.largeRadius, look.metrics.largeRadius);
    const qreal inset = 16 + e;
    // The 24 px taken off the label's width hold the 18 px icon and a gap of 6. In a tile of 220
    // with an inset of 16 the label ends at 180 and the icon runs from 186 to 204.
    drawText(painter, look, TextRole::labelMedium, c.mutedForeground,
             QRectF(metric.left() + inset, metric.top() + inset, metric.width() - 2 * inset - 24, labelHeight),
             Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Players"));
    kit::paintIcon(painter, QRectF(metric.right() - inset - 18, metric.top() + inset, 18, 18), QStringLiteral("group"),
                   c.mutedForeground, look.metrics.solidIcons);
    // The value is drawn directly because drawText() would set the role's own font again and lose
    // the heavier weight.
    QFont valueFont = look.theme.font(TextRole::headlineSmall);
    valueFont.setWeight(QFont::DemiBold);
    painter.setFont(valueFont);
    painter.setPen(c.foreground);
    painter.drawText(QRectF(metric.left() + inset, metric.top() + inset + labelHeight + 6, metric.width() - 2 * inset,
                            valueHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("24"));

    // The results chart.
    y = metric.bottom() + 20;
    const qreal headingHeight = lineHeight(look, TextRole::titleSmall);
    drawText(painter, look, TextRole::titleSmall, c.foreground, QRectF(box.left(), y, box.width(), headingHeight),
             Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Results by round"));
    y += headingHeight + 8;
    // The chart has a block of 150 px for plot and round labels. With a text height of 16 the
    // labels take 20 and the plot 150 - 20 - 12 = 118, so the labels end at 148, 2 px above the
    // end of the block. A larger text makes the plot lower and not the card higher.
    const qreal labels = lineHeight(look, TextRole::bodySmall) + 4;
    const QRectF plot(box.left() + 28, y + 6, box.width() - 40, 150 - labels - 12);
    const int top = 14;
    painter.setFont(look.theme.font(TextRole::bodySmall));
    for (int value : {0, 7, 14}) {
        // Values grow upwards while y grows downwards, so the height is taken off the bottom edge.
        // In a plot of 118 px the line for 7 lies 59 px above the bottom. The product is a qreal,
        // so dividing by the int loses nothing.
        const qreal ly = plot.bottom() - plot.height() * value / top;
        painter.setPen(QPen(c.border, 1));
        painter.drawLine(QPointF(plot.left(), ly), QPointF(plot.right(), ly));
        painter.setPen(c.mutedForeground);
        painter.drawText(QRectF(box.left(), ly - 8, 24, 16), Qt::AlignRight | Qt::AlignVCenter, QString::number(value));
    }
    // An invalid chart colour means that the look has none of its own; the primary colour is used
    // then.
    const QColor chart = look.metrics.chartColor.isValid() ? look.metrics.chartColor : c.primary;
    QPainterPath line;
    QList<QPointF> points;
    const int count = static_cast<int>(std::size(ResultsByRound));
    for (int i = 0; i < count; ++i) {
        // Each point sits in the middle of its quarter of the width: in a plot of 400 px at 50,
        // 150, 250 and 350. That leaves room at both sides for the labels, which are centred on
        // the points.
        const qreal x = plot.left() + plot.width() * (i + 0.5) / count;
        const qreal py = plot.bottom() - plot.height() * ResultsByRound[i].value / top;
        points.append(QPointF(x, py));
        painter.setPen(c.mutedForeground);
        painter.drawText(QRectF(x - 40, plot.bottom() + 4, 80, labels), Qt::AlignCenter,
                         QString::fromLatin1(ResultsByRound[i].label));
    }
    line.moveTo(points.first());
    for (int i = 1; i < points.size(); ++i) {
        line.lineTo(points[i]);
    }
    painter.setPen(QPen(chart, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(line);
    painter.setPen(Qt::NoPen);
    painter.setBrush(chart);
    // The dots come after the line so that they cover its joints.
    for (const QPointF& point : points) {
        painter.drawEllipse(point, 4, 4);
    }
}

// Must match paintStandings(). With line heights of 20 and no extra spacing the band is 36 and a
// row 40, together 36 + 120 + 6 = 162. The factor 3 is the number of entries in Standings and has
// to change with it.
int standingsHeight(const PreviewLook& look)
{
    const qreal band = 16 + lineHeight(look, TextRole::titleSmall) + 2 * extra(look);
    const qreal row = std::max<qreal>(40, 20 + lineHeight(look, TextRole::bodyMedium) + 2 * extra(look));
    return qCeil(band + 3 * row + 6);
}

void paintStandings(QPainter& painter, const PreviewLook& look, const QRectF& box)
{
    const theme::WorkspaceColors& c = look.colors;
    const qreal e = extra(look);
    const qreal band = 16 + lineHeight(look, TextRole::titleSmall) + 2 * e;
    const qreal radius = look.metrics.largeRadius;
    QPainterPath clip;
    clip.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    // The clip rounds the upper corners of the band to follow the card's outline. It is undone
    // before the text is drawn, so it affects the band alone.
    painter.save();
    painter.setClipPath(clip);
    painter.fillRect(QRectF(box.left(), box.top(), box.width(), band), c.muted);
    painter.restore();
    drawText(painter, look, TextRole::titleSmall, c.foreground, QRectF(box.left() + 16, box.top(), box.width() - 32, band),
             Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Standings"));
    // A row is at least 40 px high: a text height of 18 without extra spacing would give 38 and is
    // raised, while 20 with an extra spacing of 4 gives 48.
    const qreal row = std::max<qreal>(40, 20 + lineHeight(look, TextRole::bodyMedium) + 2 * e);
    qreal y = box.top() + band;
    for (const Standing& standing : Standings) {
        // Rank and score have fixed columns of 30 and 48 px and the name gets the rest, shortened
        // if needed. In a box of 400 the line is 368 and the name has 290.
        const QRectF line(box.left() + 16, y, box.width() - 32, row);
        drawText(painter, look, TextRole::bodyMedium, c.mutedForeground, QRectF(line.left(), line.top(), 30, row),
                 Qt::AlignLeft | Qt::AlignVCenter, QString::number(standing.rank));
        drawText(painter, look, TextRole::bodyMedium, c.foreground,
                 QRectF(line.left() + 30, line.top(), line.width() - 30 - 48, row), Qt::AlignLeft | Qt::AlignVCenter,
                 QString::fromUtf16(standing.name));
        QFont score = look.theme.font(TextRole::bodyMedium);
        score.setWeight(QFont::DemiBold);
        painter.setFont(score);
        painter.setPen(c.foreground);
        painter.drawText(QRectF(line.right() - 48, line.top(), 48, row), Qt::AlignRight | Qt::AlignVCenter,
                         QString::fromUtf16(standing.score));
        y += row;
    }
}

} // namespace

// The look is filled before any child exists, because the children read it for their size hints.
// The first theme is also the start of the first change, so nothing is animated when the preview
// opens.
AppearancePreview::AppearancePreview(AppearancePageState& state, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_target(theme::buildWorkspaceTheme(state.previewBrightness(), state.pending()))
    , m_from(m_target)
{
    setObjectName(QStringLiteral("appearance-preview"));
    m_look = {m_target, m_target.colors, m_target.metrics};
    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(200);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    // Only colours and metrics move with the animation; fonts come from the look's theme, which is
    // already the new one. The children are updated one by one because each paints its own part
    // from the shared look.
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const qreal t = value.toReal();
        m_look.colors = m_from.colors.interpolate(m_target.colors, t);
        m_look.metrics = m_from.metrics.interpolate(m_target.metrics, t);
        update();
        for (QWidget* child : findChildren<QWidget*>()) {
            child->update();
        }
    });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 24);
    column->setSpacing(16);

    m_titleRow = new QBoxLayout(QBoxLayout::LeftToRight);
    m_titleRow->setSpacing(8);
    auto* titleRow = m_titleRow;
    auto* chipRow = new QHBoxLayout;
    chipRow->setSpacing(8);
    auto* title = new PreviewPainted(
        *this, [](const PreviewLook& look) { return qCeil(lineHeight(look, TextRole::titleMedium)) + 4; },
        [](QPainter& painter, const PreviewLook& look, const QRectF& box) {
            drawText(painter, look, TextRole::titleMedium, look.colors.foreground, box, Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Live preview"));
        });
    titleRow->addWidget(title, 1);
    auto* light = new PreviewButton(*this, true);
    light->setObjectName(QStringLiteral("appearance-preview-light"));
    light->setText(QStringLiteral("Light preview"));
    light->setIconName(QStringLiteral("light_mode"));
    auto* dark = new PreviewButton(*this, true);
    dark->setObjectName(QStringLiteral("appearance-preview-dark"));
    dark->setText(QStringLiteral("Dark preview"));
    dark->setIconName(QStringLiteral("dark_mode"));
    m_lightChip = light;
    m_darkChip = dark;
    chipRow->addWidget(light);
    chipRow->addWidget(dark);
    chipRow->addStretch(0);
    titleRow->addLayout(chipRow);
    column->addLayout(titleRow);
    connect(light, &QAbstractButton::clicked, this, [this] {
        m_state.setPreviewBrightness(theme::Brightness::light);
    });
    connect(dark, &QAbstractButton::clicked, this, [this] {
        m_state.setPreviewBrightness(theme::Brightness::dark);
    });

    m_card = new PreviewCard(*this, this);
    m_card->setObjectName(QStringLiteral("appearance-preview-tournament"));
    auto* card = new QVBoxLayout(m_card);
    card->setSpacing(14);
    // The lambda asks the state for the name at paint time, so a new name needs just an update()
    // of this widget.
    m_cardContent = new PreviewPainted(*this, tournamentHeaderHeight,
                                       [this](QPainter& painter, const PreviewLook& look, const QRectF& box) {
                                           paintTournamentHeader(painter, look, box, m_state.previewName());
                                       });
    card->addWidget(m_cardContent);
    m_nameEdit = new QLineEdit;
    m_nameEdit->setObjectName(QStringLiteral("appearance-preview-name"));
    m_nameEdit->setMaxLength(120);
    m_nameEditor = new kit::LabeledField(QStringLiteral("Tournament name"), m_nameEdit);
    card->addWidget(m_nameEditor);
    auto* edit = new PreviewButton(*this, false);
    edit->setObjectName(QStringLiteral("appearance-preview-edit-name"));
    m_editButton = edit;
    card->addWidget(edit, 0, Qt::AlignLeft);
    column->addWidget(m_card);
    // One button both opens and saves the editor, and the state decides which. The focus is
    // requested after editing has started, since refresh() keeps the field hidden until then.
    connect(m_editButton, &QAbstractButton::clicked, this, [this] {
        if (m_state.editingName()) {
            m_state.saveName();
        } else {
            m_state.startEditingName();
            m_nameEdit->setFocus(Qt::OtherFocusReason);
        }
    });
    connect(m_nameEdit, &QLineEdit::textEdited, &m_state, &AppearancePageState::setNameDraft);
    // Enter does not pass through the button, so disabling the button for a blank draft does not
    // stop this way; the refusal has to be in saveName() itself.
    account::onEnter(m_nameEdit, [this] {
        m_state.saveName();
    });

    m_standings = new PreviewCard(*this, this);
    m_standings->setObjectName(QStringLiteral("appearance-preview-standings"));
    auto* standings = new QVBoxLayout(m_standings);
    // Without margins the painted part fills the card, so its header band reaches the outline.
    standings->setContentsMargins(0, 0, 0, 0);
    standings->addWidget(new PreviewPainted(*this, standingsHeight, paintStandings));
    column->addWidget(m_standings);
    column->addStretch(1);
    // refresh() does nothing before this is set, as it uses widgets created above. The call that
    // follows gives chips, button text, editor and card padding their first state; the theme is
    // already the target then.
    m_built = true;
    refresh();
}

// Makes a theme the new target and moves the painted look towards it. An equal theme returns
// early, so a refresh for a name or a draft does not restart a running change.
void AppearancePreview::setTarget(const theme::WorkspaceTheme& target)
{
    if (target == m_target) {
        return;
    }
    // The change starts from what is painted now, so a change during a change does not jump.
    m_from = m_target;
    // The start takes the colours painted at this moment. If a change from one look to a second is
    // halfway and a third is chosen, the next change starts from the halfway colours and not from
    // those of the second look.
    m_from.colors = m_look.colors;
    m_from.metrics = m_look.metrics;
    m_target = target;
    m_look.theme = target;
    // A running animation has to be stopped first: start() does nothing on one that runs, and its
    // next step would overwrite a look set directly below.
    m_animation->stop();
    // With reduced motion, or while nobody can see the preview, the new look is taken over in one
    // step.
    if (theme::reduceMotion() || !isVisible()) {
        m_look.colors = target.colors;
        m_look.metrics = target.metrics;
    } else {
        m_animation->start();
    }
    // The new theme can bring other fonts, which change the size hints, so the layouts are told to
    // measure again besides repainting.
    updateGeometry();
    for (QWidget* child : findChildren<QWidget*>()) {
        child->updateGeometry();
        child->update();
    }
    update();
}

// Brings the widgets in line with the page state and can be called any number of times: it reads
// the state and never writes to it.
void AppearancePreview::refresh()
{
    if (!m_built) {
        return;
    }
    setTarget(theme::buildWorkspaceTheme(m_state.previewBrightness(), m_state.pending()));
    const bool dark = m_state.previewBrightness() == theme::Brightness::dark;
    // The members are declared as QAbstractButton because PreviewButton is known in this source
    // file alone. The casts hold as the constructor puts no other type into them.
    static_cast<PreviewButton*>(m_lightChip)->setSelected(!dark);
    static_cast<PreviewButton*>(m_darkChip)->setSelected(dark);
    const bool editing = m_state.editingName();
    auto* edit = static_cast<PreviewButton*>(m_editButton);
    edit->setText(editing ? QStringLiteral("Save preview name") : QStringLiteral("Edit preview name"));
    edit->setIconName(editing ? QStringLiteral("check") : QStringLiteral("edit"));
    // While editing, the button saves, so it is enabled only for a draft that is more than blanks.
    // Outside editing it opens the editor and is always enabled.
    edit->setEnabled(!editing || m_state.saveNameEnabled());
    edit->updateGeometry();
    m_nameEditor->setVisible(editing);
    // The padding comes from the target and not from the animated look, so the layout changes once
    // per change and not at every step. An extra spacing of 4 gives 20 px at each side.
    const int padding = qRound(16 + m_target.metrics.extraSpacing);
    m_card->layout()->setContentsMargins(padding, padding, padding, padding);
    // While the user types, the draft already equals the text and the field is left alone; setting
    // it again would move the cursor to the end. The text is replaced only when the state holds
    // another draft.
    if (m_nameEdit->text() != m_state.nameDraft()) {
        const QSignalBlocker block(m_nameEdit);
        m_nameEdit->setText(m_state.nameDraft());
    }
    m_cardContent->update();
}

void AppearancePreview::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrangeTitleRow();
}

void AppearancePreview::arrangeTitleRow()
{
    // The title needs about 140 px beside the two chips, inside the 24 px margins.
    const int needed = 48 + 140 + m_titleRow->spacing() * 2 + m_lightChip->sizeHint().width()
                       + m_darkChip->sizeHint().width();
    // The parent's width counts because the preview's own minimum width, with the chips beside the
    // title, can hold it wider than the visible room. With two chips of 142 px the limit is 48 +
    // 140 + 16 + 284 = 488; below it the chips go under the title.
    const int room = parentWidget() ? parentWidget()->width() : width();
    const QBoxLayout::Direction direction = room >= needed ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    // Setting the direction invalidates the layout, so it is done only for a real change and not
    // at each resize.
    if (m_titleRow->direction() != direction) {
        m_titleRow->setDirection(direction);
    }
}

// Fills the ground in the preview's own background, also in the middle of a change; the cards and
// chips paint themselves on top of it.
void AppearancePreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_look.colors.background);
}

} // namespace bv::shell
