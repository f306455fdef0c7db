/*
 * Shows the product name above a label with the storage notice and the tournaments that could not
 * be updated, one per line. The constructor builds the column and connects the controller's
 * changed signal to refresh(), which rebuilds the whole label text from the controller. The
 * controller is held by reference and must outlive the view.
 */
#include "app/workspace_summary_view.h"

#include "store/workspace_controller.h"

#include <QFont>
#include <QLabel>
#include <QVBoxLayout>

namespace bv::app {

WorkspaceSummaryView::WorkspaceSummaryView(store::WorkspaceController& controller, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("workspaceSummaryView"));
    auto* title = new QLabel(QStringLiteral("Brevanto"), this);
    title->setObjectName(QStringLiteral("productNameLabel"));
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 2.0);
    titleFont.setBold(true);
    title->setFont(titleFont);
    m_title = title;

    m_unsavedLabel = new QLabel(this);
    m_unsavedLabel->setObjectName(QStringLiteral("unsavedTournamentsLabel"));
    m_unsavedLabel->setTextFormat(Qt::PlainText);
    m_unsavedLabel->setWordWrap(true);
    m_unsavedLabel->setAlignment(Qt::AlignHCenter);

    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(title, 0, Qt::AlignHCenter);
    layout->addWidget(m_unsavedLabel, 0, Qt::AlignHCenter);
    layout->addStretch();

    connect(&m_controller, &store::WorkspaceController::changed, this, &WorkspaceSummaryView::refresh);
    refresh();
}

void WorkspaceSummaryView::setCompact(bool compact)
{
    // The cast relies on the constructor having installed a QVBoxLayout.
    auto* column = static_cast<QVBoxLayout*>(layout());
    m_compact = compact;
    m_title->setVisible(!compact);
    column->setContentsMargins(compact ? QMargins() : QMargins(9, 9, 9, 9));
    // Without the stretches the line sits at the top, left-aligned like the list below it.
    for (int i = column->count() - 1; i >= 0; --i) {
        // Counting down keeps the remaining indexes right while items are taken out: of the four
        // items, 3 and 0 are stretches and go, 2 and 1 stay. takeAt() hands over ownership, hence
        // the delete.
        if (column->itemAt(i)->spacerItem() != nullptr) {
            delete column->takeAt(i);
        }
    }
    const Qt::Alignment alignment = compact ? Qt::AlignLeft : Qt::AlignHCenter;
    // The first call places the label within the column, the second its text within the label.
    column->setAlignment(m_unsavedLabel, alignment);
    m_unsavedLabel->setAlignment(alignment);
    refresh();
}

void WorkspaceSummaryView::refresh()
{
    QStringList lines;
    if (const std::optional<QString> notice = m_controller.storageNotice()) {
        lines.append(*notice);
    }
    for (const auto& unsaved : m_controller.unsavedTournaments()) {
        lines.append(QStringLiteral("%1 could not be updated: %2").arg(unsaved.name, unsaved.message));
    }
    m_unsavedLabel->setText(lines.join(u'\n'));
    m_unsavedLabel->setVisible(!lines.isEmpty());
    // In compact form the whole view hides when there is nothing to tell. It still receives
    // changed while hidden, so a later notice brings it back.
    if (m_compact) {
        setVisible(!lines.isEmpty());
    }
}

} // namespace bv::app
