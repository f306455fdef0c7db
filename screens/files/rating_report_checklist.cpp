/*
 * Shows a card that opens and closes over a list of texts, and hides itself while that list is
 * empty. The header button's checked state is the record of being open: clicks and setExpanded()
 * change it, and its toggled signal shows or hides the list. setItems() rebuilds the rows and sets
 * the visibility of the whole card without touching the open state.
 */
#include "screens/files/rating_report_checklist.h"

#include "screens/files/export_rules.h"
#include "shell/kit/icons.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace bv::screens {
namespace {

using theme::themeOf;

// The group's header: title, subtitle and a chevron that turns with the state; the whole row is
// one button, opened and closed by click, Space or Enter.
class ChecklistHeader final : public QAbstractButton
{
public:
    explicit ChecklistHeader(QWidget* parent)
        : QAbstractButton(parent)
    {
        // A checkable button flips its state on a click and emits toggled, the signal that drives
        // the list.
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    void setSubtitle(const QString& subtitle)
    {
        // The subtitle is painted by hand, so it needs its own repaint request and reaches screen
        // readers only through the accessible description.
        m_subtitle = subtitle;
        setAccessibleDescription(subtitle);
        update();
    }

    QSize sizeHint() const override
    {
        const theme::WorkspaceTheme& t = themeOf();
        const int lines = QFontMetrics(t.font(theme::TextRole::titleSmall)).height()
                          + QFontMetrics(t.font(theme::TextRole::bodySmall)).height();
        // The 24 is 12 pixels above and 12 below the two lines. paintEvent() starts the title at
        // 12, so change both together.
        return {320, lines + 24};
    }

protected:
    void changeEvent(QEvent* event) override
    {
        QAbstractButton::changeEvent(event);
        if (theme::isThemeChange(event)) {
            // The height follows the text size.
            updateGeometry();
        }
    }

    void paintEvent(QPaintEvent*) override
    {
        const theme::WorkspaceTheme& t = themeOf();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (hasFocus()) {
            p.setPen(QPen(t.colors.ring, 2));
            p.setBrush(Qt::NoBrush);
            // The ring is 2 pixels wide and centred on its path, so an inset of 1 keeps it inside
            // the widget.
            p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), t.r(), t.r());
        }
        const QFont title = t.font(theme::TextRole::titleSmall);
        const QFont subtitle = t.font(theme::TextRole::bodySmall);
        // The text ends where the icon begins: at a width of 320 it gets 268 pixels from x = 16,
        // up to 284, which is also the icon's left edge.
        const qreal textWidth = width() - 16 - 24 - 12;
        const int titleHeight = QFontMetrics(title).height();
        p.setFont(title);
        p.setPen(t.colors.foreground);
        p.drawText(QRectF(16, 12, textWidth, titleHeight),
                   Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(title).elidedText(text(), Qt::ElideRight, textWidth));
        p.setFont(subtitle);
        p.setPen(t.colors.mutedForeground);
        p.drawText(QRectF(16, 12 + titleHeight, textWidth, QFontMetrics(subtitle).height()),
                   Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(subtitle).elidedText(m_subtitle, Qt::ElideRight, textWidth));
        kit::paintIcon(p,
                       QRectF(width() - 16 - 20, (height() - 20) / 2.0, 20, 20),
                       isChecked() ? QStringLiteral("keyboard_arrow_up") : QStringLiteral("keyboard_arrow_down"),
                       t.colors.mutedForeground);
    }

private:
    QString m_subtitle;
};

} // namespace

RatingReportChecklist::RatingReportChecklist(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("rating-report-checklist"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new ChecklistHeader(this);
    header->setObjectName(QStringLiteral("rating-report-checklist-header"));
    header->setText(QStringLiteral("Rating report data"));
    m_header = header;
    column->addWidget(m_header);
    m_list = new QWidget(this);
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(16, 0, 16, 12);
    m_listLayout->setSpacing(8);
    // Matches the unchecked header. toggled comes only on a change, so the two must start out in
    // agreement.
    m_list->setVisible(false);
    column->addWidget(m_list);
    connect(m_header, &QAbstractButton::toggled, m_list, &QWidget::setVisible);
    setVisible(false);
}

void RatingReportChecklist::setItems(const QStringList& items)
{
    // Equal items keep their rows. An empty first call ends here too, with the card still hidden
    // by the constructor.
    if (items == m_items) {
        return;
    }
    m_items = items;
    // The cast holds because the constructor stores nothing but a ChecklistHeader in m_header.
    static_cast<ChecklistHeader*>(m_header)->setSubtitle(reports::ratingReportChecklistSubtitle(items.size()));
    // The rows are few and change only with the tournament's data; they are made anew.
    while (QLayoutItem* item = m_listLayout->takeAt(0)) {
        // takeAt() only takes the item out of the layout; the row would remain a child of m_list.
        // Deleting the row also deletes its icon and label.
        delete item->widget();
        delete item;
    }
    for (const QString& text : items) {
        auto* row = new QWidget(m_list);
        row->setObjectName(QStringLiteral("rating-report-item"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(12);
        auto* icon = new QLabel(row);
        // The pixmap has its colour drawn in, so it is made in a callback handed to the theme
        // helper instead of once.
        theme::followTheme(icon, [icon] {
            icon->setPixmap(kit::kitIcon(QStringLiteral("info"), themeOf().colors.mutedForeground, 18).pixmap(18, 18));
        });
        icon->setAlignment(Qt::AlignTop);
        auto* label = new QLabel(text, row);
        // Without this QLabel guesses the format, and a text that looks like markup would be shown
        // as rich text.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        line->addWidget(icon);
        line->addWidget(label, 1);
        m_listLayout->addWidget(row);
    }
    setVisible(!items.isEmpty());
}

bool RatingReportChecklist::isExpanded() const
{
    return m_header->isChecked();
}

void RatingReportChecklist::setExpanded(bool expanded)
{
    // Goes through the button so that toggled also updates the list; setting the present state
    // again emits nothing.
    m_header->setChecked(expanded);
}

void RatingReportChecklist::paintEvent(QPaintEvent*)
{
    const theme::WorkspaceTheme& t = themeOf();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(t.colors.border, 1));
    p.setBrush(t.colors.card);
    // Half a pixel of inset puts the 1-pixel border on whole pixels and inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), t.l(), t.l());
}

} // namespace bv::screens
