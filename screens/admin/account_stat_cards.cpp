/*
 * Shows summary counts as clickable cards and arranges them in rows by hand, without a layout
 * object. Each card paints its own title, icon, value and, when wide, a detail line.
 * statCardsLayout() decides columns, card width and the wide form from the available width;
 * heightForWidth() uses it to predict the height and place() to set the geometry, so the two must
 * follow the same rules. A click passes the card's summary key to the callback.
 */
#include "screens/admin/account_stat_cards.h"

#include "admin/analytics_figures.h"
#include "screens/admin/admin_card.h"
#include "screens/admin/admin_colors.h"
#include "screens/admin/dashboard_layout.h"
#include "shell/kit/icons.h"
#include "shell/kit/kit_paint.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"

#include <QAbstractButton>
#include <QPainter>
#include <QResizeEvent>

namespace bv::admin {
namespace {

// The texts point at string literals, so copying a spec is cheap and leaves nothing to free. Title
// and detail are read as UTF-8, since a title holds a non-ASCII dot; key and icon are read as
// Latin-1 and must stay plain.
struct CardSpec
{
    const char* title;
    const char* key;
    const char* detail;
    const char* icon;
};

// The order matters: cards are created in it, and setSummary() pairs card and spec by index.
const CardSpec Specs[] = {
    {"All users", "users", "Registered accounts", "group"},
    {"Active \u00b7 7 days", "active7", "Observed signed-in use", "timeline"},
};

// Takes the headline style and overrides its size, weight and line height. cardHeight() and
// paintEvent() both go through it, so the measured and the drawn value agree.
theme::TextStyle valueStyle(const theme::WorkspaceTheme& t)
{
    theme::TextStyle style = t.textStyle(theme::TextRole::headlineMedium);
    style.size = 30;
    style.weight = 600;
    style.lineHeight = 36;
    return style;
}

class StatCard final : public QAbstractButton
{
public:
    StatCard(const CardSpec& spec, QWidget* parent)
        : QAbstractButton(parent)
        , m_spec(spec)
    {
        setObjectName(QStringLiteral("stat-card-") + QLatin1String(spec.key));
        kit::makeClickable(*this);
    }

    // The card paints its text itself, so title and value are also set as the accessible name, for
    // example "All users: 0"; otherwise a screen reader would have no text to read.
    void setValue(qint64 value)
    {
        m_value = groupedCount(value);
        setAccessibleName(QString::fromUtf8(m_spec.title) + QStringLiteral(": ") + m_value);
        setAccessibleDescription(QString::fromUtf8(m_spec.detail));
        update();
    }

    // Changes only what is painted. The caller sets the geometry afterwards, as place() does.
    void setWide(bool wide)
    {
        if (wide != m_wide) {
            m_wide = wide;
            update();
        }
    }

    int cardHeight() const { return cardHeight(m_wide); }
    // Static, so that heightForWidth() can ask about a form the cards do not have yet. The sum
    // repeats the vertical steps of paintEvent(), and a change to one needs the same change in the
    // other. With a small line of 16 px and a value line of 36 px, the narrow form is 24 + 16 + 10
    // + 36 = 86 and the wide one 32 + 16 + 10 + 36 + 4 + 16 = 114.
    static int cardHeight(bool wide)
    {
        const theme::WorkspaceTheme& t = theme::themeOf();
        const int padding = wide ? 16 : 12;
        int height = 2 * padding + QFontMetrics(t.font(theme::TextRole::bodySmall)).height() + 10
                     + QFontMetrics(t.font(valueStyle(t))).height();
        if (wide) {
            height += 4 + QFontMetrics(t.font(theme::TextRole::bodySmall)).height();
        }
        return height;
    }

    QSize sizeHint() const override { return QSize(160, cardHeight()); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const theme::WorkspaceTheme& t = theme::themeOf();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QColor fill = adminSurfaceColor(t);
        // A disabled card cannot be clicked, so it gets no hover fill either.
        if (isEnabled() && (underMouse() || isDown())) {
            fill = t.hoverFill();
        }
        painter.setPen(QPen(kit::hasKeyboardFocus(this) ? t.colors.ring : adminBorderColor(t),
                            kit::hasKeyboardFocus(this) ? 2 : 1));
        painter.setBrush(fill);
        painter.drawRoundedRect(box, AdminCard::Radius, AdminCard::Radius);

        const int padding = m_wide ? 16 : 12;
        const QFont small = t.font(theme::TextRole::bodySmall);
        const QFontMetrics smallMetrics(small);
        int y = padding;
        // The 21 px kept free are the 17 px icon and a gap of 4 px, so a long title is shortened
        // before it reaches the icon.
        const QRect titleRect(padding, y, width() - 2 * padding - 21, smallMetrics.height());
        painter.setFont(small);
        painter.setPen(t.colors.mutedForeground);
        painter.drawText(titleRect,
                         Qt::AlignLeft | Qt::AlignVCenter,
                         smallMetrics.elidedText(QString::fromUtf8(m_spec.title), Qt::ElideRight, titleRect.width()));
        kit::paintIcon(painter,
                       QRectF(width() - padding - 17, y + (smallMetrics.height() - 17) / 2.0, 17, 17),
                       QString::fromLatin1(m_spec.icon),
                       t.colors.mutedForeground);
        y += smallMetrics.height() + 10;
        const QFont value = t.font(valueStyle(t));
        const QFontMetrics valueMetrics(value);
        painter.setFont(value);
        painter.setPen(t.colors.foreground);
        painter.drawText(
            QRect(padding, y, width() - 2 * padding, valueMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter, m_value);
        y += valueMetrics.height();
        if (m_wide) {
            y += 4;
            const QRect detailRect(padding, y, width() - 2 * padding, smallMetrics.height());
            painter.setFont(small);
            painter.setPen(t.colors.mutedForeground);
            painter.drawText(
                detailRect,
                Qt::AlignLeft | Qt::AlignVCenter,
                smallMetrics.elidedText(QString::fromUtf8(m_spec.detail), Qt::ElideRight, detailRect.width()));
        }
    }

private:
    CardSpec m_spec;
    QString m_value = QStringLiteral("0");
    bool m_wide = false;
};

} // namespace

AccountStatCards::AccountStatCards(std::function<void(const QString& key)> onSelect, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("account-stat-cards"));
    for (const CardSpec& spec : Specs) {
        auto* card = new StatCard(spec, this);
        const QString key = QString::fromLatin1(spec.key);
        // Callback and key are captured by value, so each connection keeps its own copies after
        // the constructor has returned.
        connect(card, &QAbstractButton::clicked, this, [onSelect, key] {
            if (onSelect) {
                onSelect(key);
            }
        });
        m_cards.append(card);
    }
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void AccountStatCards::setSummary(const SummaryCounts& summary)
{
    for (int i = 0; i < m_cards.size(); ++i) {
        // The cast holds because the constructor puts nothing but StatCard objects into the list.
        static_cast<StatCard*>(m_cards[i])->setValue(summary.value(QString::fromLatin1(Specs[i].key)));
    }
}

// Works from the given width alone and leaves the cards untouched, since a layout may ask about
// widths it never applies.
int AccountStatCards::heightForWidth(int width) const
{
    const StatCardsLayout layout = statCardsLayout(width);
    const int tallest = StatCard::cardHeight(layout.wide);
    // Division rounded up: two cards in four columns give (2 + 3) / 4 = 1 row, and in one column 2
    // / 1 = 2 rows. The column count must be at least 1.
    const int rows = (int(m_cards.size()) + layout.columns - 1) / layout.columns;
    return rows * tallest + (rows - 1) * 12;
}

QSize AccountStatCards::sizeHint() const
{
    return QSize(640, heightForWidth(640));
}

void AccountStatCards::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void AccountStatCards::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Fonts follow the theme and the text scale: the cards' heights with them.
    if (theme::isThemeChange(event)) {
        // The parent layout is told to ask for the height again. place() follows at once because
        // an unchanged size would bring no resize event.
        updateGeometry();
        place();
    }
}

// Fills the rows from left to right with gaps of 12 px. With cards 150 px wide the second one
// starts at x 162.
void AccountStatCards::place()
{
    const StatCardsLayout layout = statCardsLayout(width());
    int x = 0;
    int y = 0;
    int column = 0;
    for (QAbstractButton* card : m_cards) {
        auto* stat = static_cast<StatCard*>(card);
        // Must come before cardHeight(), which reads the form set here; otherwise the card would
        // get the height of its previous form.
        stat->setWide(layout.wide);
        stat->setGeometry(x, y, layout.cardWidth, stat->cardHeight());
        if (++column == layout.columns) {
            column = 0;
            x = 0;
            // All cards share one form and therefore one height, so the last card of a row can
            // give the step to the next.
            y += stat->cardHeight() + 12;
        } else {
            x += layout.cardWidth + 12;
        }
    }
}

} // namespace bv::admin
