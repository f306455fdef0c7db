/*
 * Lays out and paints the building blocks of the section's forms: a titled card, a section that
 * folds open and shut, and a grid that wraps fields into columns by width. Colours and fonts are
 * read from the current theme at each paint or restyle rather than stored. The card and the
 * folding header draw themselves by hand, so the pixel offsets in their paint code have to match
 * their layout margins and size hints. The grid uses one routine both to measure and to place its
 * fields, which keeps its reported height and its real arrangement the same.
 */
#include "screens/finance/finance_layouts.h"

#include "shell/kit/icons.h"
#include "shell/kit/kit_paint.h"
#include "shell/theme/workspace_theme.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace bv::screens {
namespace {

constexpr int GridColumnGap = 12;
constexpr int GridRowGap = 16;

// The header of a collapsible section: title, subtitle below it, the chevron at the end.
class CollapsibleHeader final : public QAbstractButton
{
public:
    CollapsibleHeader(const QString& title, const QString& subtitle, QWidget* parent)
        : QAbstractButton(parent)
        , m_subtitle(subtitle)
    {
        setText(title);
        setCheckable(true);
        kit::makeClickable(*this);
        setAccessibleName(title);
        setAccessibleDescription(subtitle);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    void setSubtitle(const QString& subtitle)
    {
        m_subtitle = subtitle;
        setAccessibleDescription(subtitle);
        // The height depends on whether there is a subtitle, so the layout has to ask for the size
        // hint again as well as repaint.
        updateGeometry();
        update();
    }

    QSize sizeHint() const override
    {
        const theme::WorkspaceTheme& t = theme::themeOf();
        const QFontMetrics title(t.font(theme::TextRole::titleMedium));
        const QFontMetrics small(t.font(theme::TextRole::bodySmall));
        // The same sum as blockHeight in paintEvent plus 16 spare pixels, 8 above and 8 below the
        // text; a change to one needs the other.
        const int height = 16 + title.height() + (m_subtitle.isEmpty() ? 0 : 2 + small.height());
        return {200, std::max(height, t.controlHeight() + 8)};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const theme::WorkspaceTheme& t = theme::themeOf();
        QPainter p(this);
        kit::paintGhostFace(p, *this);
        const QFontMetrics title(t.font(theme::TextRole::titleMedium));
        const QFontMetrics small(t.font(theme::TextRole::bodySmall));
        // Takes off the 8 px left inset, the 18 px chevron with 8 px to its right, and an 8 px gap
        // before it. At width 200 the text gets 158 px and ends at 166, and the chevron starts at
        // 174.
        const int textWidth = width() - 8 - 18 - 16;
        const int blockHeight = title.height() + (m_subtitle.isEmpty() ? 0 : 2 + small.height());
        int y = (height() - blockHeight) / 2;
        p.setFont(t.font(theme::TextRole::titleMedium));
        p.setPen(t.colors.foreground);
        p.drawText(QRect(8, y, textWidth, title.height()),
                   Qt::AlignVCenter | Qt::AlignLeft,
                   title.elidedText(text(), Qt::ElideRight, textWidth));
        if (!m_subtitle.isEmpty()) {
            y += title.height() + 2;
            p.setFont(t.font(theme::TextRole::bodySmall));
            p.setPen(t.colors.mutedForeground);
            p.drawText(QRect(8, y, textWidth, small.height()),
                       Qt::AlignVCenter | Qt::AlignLeft,
                       small.elidedText(m_subtitle, Qt::ElideRight, textWidth));
        }
        kit::paintIcon(p,
                       QRectF(width() - 8 - 18, (height() - 18) / 2.0, 18, 18),
                       isChecked() ? QStringLiteral("keyboard_arrow_up") : QStringLiteral("keyboard_arrow_down"),
                       t.colors.mutedForeground);
    }

private:
    QString m_subtitle;
};

} // namespace

// Goes from four columns straight to two, without a three-column step: 650 gives 4, 649 gives 2,
// 300 still gives 2 and 299 gives 1.
int compactFieldGridColumns(qreal width)
{
    if (width >= 650) {
        return 4;
    }
    return width >= 300 ? 2 : 1;
}

// Shares out what the gaps leave over; columns must be at least 1. For 650 and 4 columns: (650 -
// 36) / 4 = 153.5.
qreal compactFieldGridFieldWidth(qreal width, int columns)
{
    return (width - GridColumnGap * (columns - 1)) / columns;
}

SettingsCard::SettingsCard(const QString& title, const QString& description, QWidget* content, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(1, 1, 1, 19); // the border, and 18 px below the card
    column->setSpacing(0);
    m_band = new QWidget(this);
    m_band->setObjectName(QStringLiteral("settingsCardBand"));
    auto* band = new QVBoxLayout(m_band);
    band->setContentsMargins(18, 14, 18, 14);
    band->setSpacing(3);
    m_title = new QLabel(title, m_band);
    // QLabel guesses the format by default, so a title containing markup would otherwise be shown
    // as rich text.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setObjectName(QStringLiteral("settingsCardTitle"));
    band->addWidget(m_title);
    // Without a description no label is made, which is why restyle() tests the pointer.
    if (!description.isEmpty()) {
        m_description = new QLabel(description, m_band);
        m_description->setTextFormat(Qt::PlainText);
        m_description->setWordWrap(true);
        band->addWidget(m_description);
    }
    column->addWidget(m_band);
    auto* inner = new QWidget(this);
    auto* innerLayout = new QVBoxLayout(inner);
    innerLayout->setContentsMargins(18, 18, 18, 18);
    if (content) {
        content->setParent(inner);
        innerLayout->addWidget(content);
    }
    column->addWidget(inner);
    restyle();
}

void SettingsCard::paintEvent(QPaintEvent*)
{
    const theme::WorkspaceTheme& t = theme::themeOf();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half pixels centre the 1 px border on whole pixels; the 18 below match the bottom margin
    // of 19 set in the constructor. In a widget 100 high the border covers the row from 81 to 82,
    // just under the content.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -18.5);
    QPainterPath outline;
    outline.addRoundedRect(box, 12, 12);
    p.fillPath(outline, t.colors.card);
    p.save();
    // The band is a plain rectangle, so without the clip its top corners would stick out of the
    // rounded outline. The border is drawn last to lie over both fills.
    p.setClipPath(outline);
    // QRect::bottom() is the last row inside the rectangle, hence the + 1 to reach the band's true
    // lower edge.
    p.fillRect(QRectF(box.left(), box.top(), box.width(), m_band->geometry().bottom() + 1 - box.top()), t.colors.muted);
    p.restore();
    p.setPen(QPen(t.colors.border, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(outline);
}

void SettingsCard::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        restyle();
    }
}

void SettingsCard::restyle()
{
    const theme::WorkspaceTheme& t = theme::themeOf();
    m_title->setFont(t.font(theme::TextRole::titleMedium));
    if (m_description) {
        m_description->setFont(t.font(theme::TextRole::bodySmall));
        m_description->setForegroundRole(QPalette::PlaceholderText);
    }
}

CollapsibleSection::CollapsibleSection(
    const QString& title, const QString& subtitle, QWidget* content, bool initiallyOpen, QWidget* parent)
    : QWidget(parent)
    , m_header(new CollapsibleHeader(title, subtitle, this))
    , m_content(content ? content : new QWidget)
    , m_open(initiallyOpen)
{
    setObjectName(QStringLiteral("collapsibleSection"));
    m_header->setObjectName(QStringLiteral("collapsibleSectionHeader"));
    m_header->setChecked(initiallyOpen);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_header);
    // The holder is shown and hidden instead of the content, so that its 8 and 20 px margins
    // vanish too when the section is closed.
    auto* holder = new QWidget(this);
    auto* holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(0, 8, 0, 20);
    m_content->setParent(holder);
    holderLayout->addWidget(m_content);
    column->addWidget(holder);
    holder->setVisible(initiallyOpen);
    // The click has already toggled the checkable header; setOpen() then sets it to the same
    // state. Listening to clicked rather than toggled keeps the setChecked() in there from calling
    // back.
    connect(m_header, &QAbstractButton::clicked, this, [this] { setOpen(!m_open); });
}

void CollapsibleSection::setOpen(bool open)
{
    // Set before the early return, so the chevron agrees with m_open even when nothing else
    // changes.
    m_header->setChecked(open);
    if (open == m_open) {
        return;
    }
    m_open = open;
    // Reaches the holder through the content, so the content must stay a direct child of it.
    m_content->parentWidget()->setVisible(open);
}

void CollapsibleSection::setSubtitle(const QString& subtitle)
{
    // The cast holds because the constructor always creates m_header as a CollapsibleHeader.
    static_cast<CollapsibleHeader*>(m_header)->setSubtitle(subtitle);
}

void CollapsibleSection::revealAround(QWidget* widget)
{
    // Starts at the widget itself and goes on past the first hit, so nested sections all open; one
    // closed ancestor would keep the widget hidden.
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* section = qobject_cast<CollapsibleSection*>(w)) {
            section->setOpen(true);
        }
    }
}

CompactFieldGrid::CompactFieldGrid(QList<QWidget*> fields, QWidget* parent)
    : QWidget(parent)
    , m_fields(std::move(fields))
{
    for (QWidget* field : m_fields) {
        field->setParent(this);
    }
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

// Returns the total height for a width, and moves the fields only when place is true. m_columns is
// updated in both cases. Hidden fields keep their cells, as visibility is not looked at.
int CompactFieldGrid::arrange(int width, bool place) const
{
    const int columns = compactFieldGridColumns(width);
    m_columns = columns;
    const qreal fieldWidth = compactFieldGridFieldWidth(width, columns);
    int y = 0;
    for (int start = 0; start < m_fields.size(); start += columns) {
        int rowHeight = 0;
        for (int c = 0; c < columns && start + c < m_fields.size(); ++c) {
            QWidget* field = m_fields[start + c];
            const int w = int(std::floor(fieldWidth));
            const int h = field->hasHeightForWidth() ? field->heightForWidth(w) : field->sizeHint().height();
            if (place) {
                // The position is rounded from the exact fraction, so the floored widths do not
                // add up to a drift. At width 650 the fields are 153 wide and start at 0, 166, 331
                // and 497, the last ending exactly at 650.
                field->setGeometry(int(std::round(c * (fieldWidth + GridColumnGap))), y, w, h);
            }
            rowHeight = std::max(rowHeight, h);
        }
        y += rowHeight + GridRowGap;
    }
    // Each row added a gap below it, so the last one comes off: two rows of 40 give 112 - 16 = 96.
    // An empty grid has no gap to remove.
    return m_fields.isEmpty() ? 0 : y - GridRowGap;
}

int CompactFieldGrid::heightForWidth(int width) const
{
    return arrange(width, false);
}

QSize CompactFieldGrid::sizeHint() const
{
    return {600, arrange(width() > 0 ? width() : 600, false)};
}

QSize CompactFieldGrid::minimumSizeHint() const
{
    return {120, heightForWidth(width() > 0 ? width() : 600)};
}

void CompactFieldGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange(width(), true);
    // The size hints are worked out from the current width, so the parent layout must ask again
    // once a new width may have changed the number of rows.
    updateGeometry();
}

} // namespace bv::screens
