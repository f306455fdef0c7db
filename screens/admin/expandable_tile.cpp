/*
 * Stacks a clickable header over optional content and shows the content only while the tile is
 * open. The tile owns the open state; the header holds a pointer to it and reads it when painting
 * the chevron. A click goes through setExpanded(), as does a change made in code, so the chevron,
 * the content and the signal stay in step.
 */
#include "screens/admin/expandable_tile.h"

#include "screens/admin/admin_label.h"
#include "shell/kit/icons.h"
#include "shell/kit/kit_paint.h"
#include "shell/theme/workspace_theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace bv::admin {
namespace {

// The header row: title and subtitle on the left, the chevron on the right.
class TileHeader final : public QAbstractButton
{
public:
    // The pointer must stay valid as long as the header does; here it points to a member of the
    // tile that owns the header. The labels let mouse events through, so a press on the text
    // reaches the button.
    TileHeader(AdminLabel* title, AdminLabel* subtitle, const bool* expanded, QWidget* parent = nullptr)
        : QAbstractButton(parent)
        , m_expanded(expanded)
    {
        kit::makeClickable(*this);
        // The subtitle wraps: the header may be narrower than its one-line text.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        auto* row = new QHBoxLayout(this);
        // The right margin of 36 keeps the texts off the chevron, which is painted from 30 to 10
        // pixels before the right edge.
        row->setContentsMargins(4, 8, 36, 8);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(title);
        texts->addWidget(subtitle);
        row->addLayout(texts, 1);
        title->setAttribute(Qt::WA_TransparentForMouseEvents);
        subtitle->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    // The size questions go to the layout, because the button's face is made of child labels. The
    // height for a width matters when a narrow tile wraps the subtitle.
    QSize sizeHint() const override { return layout()->sizeHint(); }
    QSize minimumSizeHint() const override { return layout()->minimumSize(); }
    bool hasHeightForWidth() const override { return layout()->hasHeightForWidth(); }
    int heightForWidth(int width) const override { return layout()->totalHeightForWidth(width); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const theme::ButtonLook look = kit::paintGhostFace(painter, *this);
        const QRectF chevron(width() - 30, (height() - 20) / 2.0, 20, 20);
        kit::paintIcon(painter,
                       chevron,
                       *m_expanded ? QStringLiteral("keyboard_arrow_up") : QStringLiteral("keyboard_arrow_down"),
                       look.foreground);
    }

private:
    const bool* m_expanded;
};

} // namespace

ExpandableTile::ExpandableTile(
    const QString& title, const QString& subtitle, bool expanded, const QString& key, QWidget* parent)
    : QWidget(parent)
    , m_subtitle(new AdminLabel(subtitle, theme::TextRole::bodySmall, AdminLabel::Tone::muted))
    , m_layout(new QVBoxLayout(this))
    , m_expanded(expanded)
{
    setObjectName(key);
    auto* titleLabel = new AdminLabel(title, theme::TextRole::titleMedium);
    m_header = new TileHeader(titleLabel, m_subtitle, &m_expanded);
    m_header->setObjectName(key + QStringLiteral("-header"));
    m_header->setAccessibleName(title + QStringLiteral(". ") + subtitle);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(12);
    m_layout->addWidget(m_header);
    connect(m_header, &QAbstractButton::clicked, this, [this] { setExpanded(!m_expanded); });
}

void ExpandableTile::setExpanded(bool expanded)
{
    // Stops a repeated call from emitting the signal again, so a listener may set the same state
    // back without a loop.
    if (expanded == m_expanded) {
        return;
    }
    m_expanded = expanded;
    m_header->update();
    if (m_content) {
        m_content->setVisible(expanded);
    }
    // Sent last, so a listener finds the new state in place and may call setContent() from here to
    // build or drop the content.
    emit expandedChanged(expanded);
}

void ExpandableTile::setSubtitle(const QString& subtitle)
{
    m_subtitle->setText(subtitle);
}

// Null only removes the content. The old widget is deleted first, so the new one must be a
// different widget. Removing content through this call keeps m_content from pointing to a deleted
// widget.
void ExpandableTile::setContent(QWidget* content)
{
    delete m_content;
    m_content = content;
    if (content) {
        m_layout->addWidget(content);
        // Follows addWidget(), which gives the content its parent; a parentless widget made
        // visible would open as a window of its own.
        content->setVisible(m_expanded);
    }
}

} // namespace bv::admin
