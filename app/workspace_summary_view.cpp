#include "app/workspace_summary_view.h"

#include <QFont>
#include <QLabel>
#include <QVBoxLayout>

namespace bv::app {
namespace {

QString counted(int count, const QString& one, const QString& many)
{
    return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? one : many);
}

} // namespace

WorkspaceSummaryView::WorkspaceSummaryView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("workspaceSummaryView"));
    auto* title = new QLabel(QStringLiteral("Brevanto"), this);
    title->setObjectName(QStringLiteral("productNameLabel"));
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 2.0);
    titleFont.setBold(true);
    title->setFont(titleFont);

    m_countsLabel = new QLabel(this);
    m_countsLabel->setObjectName(QStringLiteral("workspaceCountsLabel"));

    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(title, 0, Qt::AlignHCenter);
    layout->addWidget(m_countsLabel, 0, Qt::AlignHCenter);
    layout->addStretch();
}

void WorkspaceSummaryView::setCounts(int tournaments, int players, int series)
{
    m_countsLabel->setText(QStringLiteral("%1 · %2 · %3")
                               .arg(counted(tournaments, QStringLiteral("tournament"), QStringLiteral("tournaments")),
                                    counted(players, QStringLiteral("player"), QStringLiteral("players")),
                                    counted(series, QStringLiteral("series"), QStringLiteral("series"))));
}

} // namespace bv::app
