/*
 * Builds the whole block once, in the constructor: correctionHistoryEntries picks and words the
 * corrections of one board, and each entry becomes a title label above a subtitle label. The
 * widget keeps no reference to the tournament, so it shows the corrections as they were when it
 * was built, and a later one needs a new widget. The count is stored before the early return, so
 * entryCount() also answers for the hidden, empty case.
 */
#include "screens/rounds/correction_history_list.h"

#include "screens/rounds/correction_rules.h"
#include "shell/kit/fields.h"
#include "shell/kit/themed_look.h"
#include "shell/theme/workspace_theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace bv::screens {

CorrectionHistoryList::CorrectionHistoryList(const core::Tournament& tournament,
                                             qint64 round,
                                             qint64 boardKey,
                                             QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("correctionHistory"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    const QList<CorrectionHistoryEntry> entries = correctionHistoryEntries(tournament, round, boardKey);
    m_count = static_cast<int>(entries.size());
    // Without entries the widget hides itself and stops here, so no section heading appears above
    // an empty list.
    if (entries.isEmpty()) {
        setVisible(false);
        return;
    }
    auto* list = new QWidget;
    auto* items = new QVBoxLayout(list);
    items->setContentsMargins(8, 0, 0, 0);
    items->setSpacing(12);
    for (int i = 0; i < entries.size(); ++i) {
        auto* item = new QWidget(list);
        // Numbered from 0, so each item can be looked up by name; the two labels inside have the
        // same names in every item.
        item->setObjectName(QStringLiteral("correctionHistoryItem-%1").arg(i));
        auto* lines = new QVBoxLayout(item);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(2);
        auto* title = new QLabel(entries[i].title, item);
        title->setTextFormat(Qt::PlainText);
        title->setObjectName(QStringLiteral("correctionHistoryTitle"));
        kit::setThemedFont(title, theme::TextRole::bodyMedium, 600);
        auto* subtitle = new QLabel(entries[i].subtitle, item);
        // The reason is free text, and QLabel would otherwise guess the format and could render
        // something like "<b>" as markup.
        subtitle->setTextFormat(Qt::PlainText);
        subtitle->setObjectName(QStringLiteral("correctionHistorySubtitle"));
        kit::setThemedFont(subtitle, theme::TextRole::bodySmall);
        subtitle->setForegroundRole(QPalette::PlaceholderText);
        subtitle->setWordWrap(true);
        subtitle->setTextInteractionFlags(Qt::TextSelectableByMouse);
        lines->addWidget(title);
        lines->addWidget(subtitle);
        item->setAccessibleName(entries[i].title + QStringLiteral(", ") + entries[i].subtitle);
        items->addWidget(item);
    }
    auto* block = new kit::ExpandableSection(QStringLiteral("Previous corrections"), list, true, this);
    block->setObjectName(QStringLiteral("previousCorrections"));
    column->addWidget(block);
}

} // namespace bv::screens
