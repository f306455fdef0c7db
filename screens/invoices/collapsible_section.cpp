/*
 * Folds a content widget away under a painted header button. SectionHeader draws the title, the
 * optional summary and an arrow whose direction comes from the button's checked state.
 * CollapsibleSection holds the deciding state in m_expanded, and setExpanded brings the header,
 * the content's visibility and the expandedChanged signal in line with it.
 */
#include "screens/invoices/collapsible_section.h"

#include "shell/kit/icons.h"
#include "shell/kit/kit_layout.h"
#include "shell/kit/kit_paint.h"
#include "shell/theme/workspace_theme.h"

#include <QPainter>
#include <QVBoxLayout>

namespace bv::finance::invoices {
namespace {

class SectionHeader final : public QAbstractButton
{
public:
    explicit SectionHeader(const QString& title)
        : m_title(title)
    {
        setText(title);
        setCheckable(true);
        kit::makeClickable(*this);
        setAccessibleName(title);
        setFocusPolicy(Qt::StrongFocus);
    }

    void setSummary(const QString& summary)
    {
        m_summary = summary;
        setAccessibleDescription(summary);
        // The first summary adds a line to the size hint and an empty one takes it away, so the
        // layout has to ask again.
        updateGeometry();
        update();
    }
    const QString& summary() const { return m_summary; }

    QSize sizeHint() const override
    {
        const theme::WorkspaceTheme& t = theme::themeOf();
        const int titleWidth = kit::textWidth(t.font(theme::TextRole::titleMedium), m_title);
        const int summaryWidth = kit::textWidth(t.font(theme::TextRole::bodySmall), m_summary);
        const int lines = m_summary.isEmpty() ? 0 : QFontMetrics(t.font(theme::TextRole::bodySmall)).height() + 2;
        // The fixed parts of the width add up to 42 px, the same that paintEvent takes off: a 200
        // px text asks for 242, which leaves 200 for the text when painted. Change both together.
        return {8 + std::max(titleWidth, summaryWidth) + 8 + 18 + 8, t.controlHeight() + 8 + lines};
    }
    // The header may become narrower than its texts, with the summary then elided, but it keeps
    // its full height.
    QSize minimumSizeHint() const override { return {120, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const theme::WorkspaceTheme& t = theme::themeOf();
        QPainter p(this);
        kit::paintGhostFace(p, *this);
        const QFont titleFont = t.font(theme::TextRole::titleMedium);
        const QFont summaryFont = t.font(theme::TextRole::bodySmall);
        const qreal textWidth = width() - 8 - 18 - 16;
        if (m_summary.isEmpty()) {
            p.setFont(titleFont);
            p.setPen(t.colors.foreground);
            p.drawText(QRectF(8, 0, textWidth, height()), Qt::AlignVCenter | Qt::AlignLeft, m_title);
        } else {
            const int titleHeight = QFontMetrics(titleFont).height();
            const int summaryHeight = QFontMetrics(summaryFont).height();
            // Centres both lines as one block: at height 66 with lines of 22 and 16, the title
            // starts at 13 and the summary at 37.
            const qreal top = (height() - titleHeight - 2 - summaryHeight) / 2.0;
            p.setFont(titleFont);
            p.setPen(t.colors.foreground);
            p.drawText(QRectF(8, top, textWidth, titleHeight), Qt::AlignLeft | Qt::AlignVCenter, m_title);
            p.setFont(summaryFont);
            p.setPen(t.colors.mutedForeground);
            const QString elided = QFontMetrics(summaryFont).elidedText(m_summary, Qt::ElideRight, int(textWidth));
            p.drawText(
                QRectF(8, top + titleHeight + 2, textWidth, summaryHeight), Qt::AlignLeft | Qt::AlignVCenter, elided);
        }
        kit::paintIcon(p,
                       QRectF(width() - 8 - 18, (height() - 18) / 2.0, 18, 18),
                       isChecked() ? QStringLiteral("keyboard_arrow_up") : QStringLiteral("keyboard_arrow_down"),
                       t.colors.mutedForeground);
    }

private:
    QString m_title;
    QString m_summary;
};

} // namespace

CollapsibleSection::CollapsibleSection(
    const QString& key, const QString& title, QWidget* content, bool expanded, QWidget* parent)
    : QWidget(parent)
    , m_header(new SectionHeader(title))
    , m_content(content != nullptr ? content : new QWidget)
    , m_expanded(expanded)
{
    setObjectName(key);
    m_header->setObjectName(key + QStringLiteral("-header"));
    m_header->setChecked(expanded);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(m_header);
    column->addWidget(m_content);
    // Set after the layout has made the content a child; a widget shown without a parent would
    // open as its own window.
    m_content->setVisible(expanded);
    connect(m_header, &QAbstractButton::clicked, this, [this] { setExpanded(!m_expanded); });
}

void CollapsibleSection::setExpanded(bool expanded)
{
    // A click has already toggled the button, while a call from code has not. Setting the check
    // mark before the early return keeps the arrow right in both cases.
    m_header->setChecked(expanded);
    if (expanded == m_expanded) {
        return;
    }
    m_expanded = expanded;
    m_content->setVisible(expanded);
    emit expandedChanged(expanded);
}

void CollapsibleSection::setSummary(const QString& summary)
{
    // The cast holds because the constructor creates m_header as a SectionHeader and nothing
    // replaces it.
    static_cast<SectionHeader*>(m_header)->setSummary(summary);
}

QString CollapsibleSection::summary() const
{
    return static_cast<SectionHeader*>(m_header)->summary();
}

bool CollapsibleSection::revealAround(QWidget* widget)
{
    bool opened = false;
    // Starts at the parent, so a section passed in is not opened itself. Nested sections open from
    // the inside outwards; null gives false.
    for (QWidget* w = widget != nullptr ? widget->parentWidget() : nullptr; w != nullptr; w = w->parentWidget()) {
        if (auto* section = qobject_cast<CollapsibleSection*>(w); section && !section->isExpanded()) {
            section->setExpanded(true);
            opened = true;
        }
    }
    return opened;
}

} // namespace bv::finance::invoices
