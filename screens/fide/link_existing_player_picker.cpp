/*
 * Lets the user pick one of the given players from a searchable list and hands the choice back
 * through a future. Each change of the query filters and sorts the records anew, and the result
 * fills both m_shown and the list model, so a row number means the same player in both. Pressing a
 * row stores that player before the dialog is accepted, because the handler of finished reads the
 * choice to complete the future. The promise is completed exactly once, either by finished or by
 * the destruction of the dialog.
 */
#include "screens/fide/link_existing_player_picker.h"

#include "screens/common/federation_flag.h"
#include "screens/fide/fide_views.h"
#include "shell/kit/fields.h"
#include "shell/kit/icons.h"
#include "shell/kit/list_row.h"
#include "shell/theme/workspace_theme.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPromise>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace bv::players::fide {

namespace {

// The model's display text is the player's name; this role carries the federation that the
// delegate turns into a flag.
constexpr int FederationRole = Qt::UserRole + 1;

// A row of the picker: the federation flag (20) and the name.
class CandidateDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const theme::WorkspaceTheme& t = theme::themeOf();
        kit::ListRowOptions row;
        row.divider = true;
        // The current row gets the same highlight as a hovered one while the list has keyboard
        // focus, so arrow-key users can see where they are.
        const bool hovered =
            option.state.testFlag(QStyle::State_MouseOver)
            || (option.state.testFlag(QStyle::State_Selected) && option.state.testFlag(QStyle::State_HasFocus));
        kit::paintListRow(*painter, option.rect, row, hovered, false);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // For a row 400 wide and 48 high at the origin, inner runs from x 12 to 388, the flag
        // covers x 12 to 32 and y 16.5 to 31.5, and the name starts at x 44 with 344 left before
        // it is elided.
        const QRectF inner = QRectF(option.rect).adjusted(12, 0, -12, 0);
        const QRectF flag(inner.left(), inner.center().y() - 7.5, 20, 15);
        screens::paintFederationFlag(*painter, flag, index.data(FederationRole).toString());
        painter->setFont(t.font(theme::TextRole::bodyLarge));
        painter->setPen(t.colors.foreground);
        const QRectF text(flag.right() + 12, inner.top(), inner.right() - flag.right() - 12, inner.height());
        painter->drawText(
            text,
            Qt::AlignLeft | Qt::AlignVCenter,
            painter->fontMetrics().elidedText(index.data().toString(), Qt::ElideRight, int(text.width())));
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return {option.rect.width(), 48};
    }
};

} // namespace

// An empty query is contained in every name, so it keeps all records. The sort is case-sensitive,
// which puts "Zoe" before "adam", and stable, so players with equal names stay in the order they
// were given.
QList<core::DirectoryPlayer> filterLinkCandidates(const QList<core::DirectoryPlayer>& records, const QString& query)
{
    const QString needle = query.toLower();
    QList<core::DirectoryPlayer> shown;
    for (const core::DirectoryPlayer& record : records) {
        if (record.player().name.toLower().contains(needle)) {
            shown.append(record);
        }
    }
    std::stable_sort(shown.begin(), shown.end(), [](const core::DirectoryPlayer& a, const core::DirectoryPlayer& b) {
        return QString::compare(a.player().name, b.player().name, Qt::CaseSensitive) < 0;
    });
    return shown;
}

LinkExistingPlayerPicker::LinkExistingPlayerPicker(QList<core::DirectoryPlayer> records, QWidget* parent)
    : QDialog(parent)
    , m_records(std::move(records))
    , m_query(new QLineEdit)
    , m_list(new QListView)
    , m_model(new QStandardItemModel(this))
{
    setObjectName(QStringLiteral("linkExistingPlayerPicker"));
    setWindowTitle(QStringLiteral("Link existing player"));
    resize(480, 360);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(12);
    column->addWidget(new ThemedText(QStringLiteral("Link existing player"), theme::TextRole::titleLarge));

    m_query->setObjectName(QStringLiteral("linkPlayerSearchField"));
    m_query->setPlaceholderText(QStringLiteral("Search your players"));
    decorateSearchField(m_query);
    column->addWidget(new kit::LabeledField(QStringLiteral("Search your players"), m_query));

    m_list->setObjectName(QStringLiteral("linkPlayerList"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new CandidateDelegate(m_list));
    m_list->setUniformItemSizes(true);
    m_list->setMouseTracking(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setFrameShape(QFrame::NoFrame);
    column->addWidget(m_list, 1);
    m_empty = new ThemedText(QStringLiteral("No players without a FIDE ID."),
                             theme::TextRole::bodyMedium,
                             TextTone::muted,
                             QStringLiteral("linkPlayerEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    column->addWidget(m_empty, 1);

    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("linkPlayerCancelButton"));
    cancel->setProperty("buttonKind", QStringLiteral("outline"));
    // Push buttons in a dialog are auto-default unless told otherwise; without this, Enter in the
    // search field could press Cancel and close the picker.
    cancel->setAutoDefault(false);
    actions->addWidget(cancel);
    column->addLayout(actions);

    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_query, &QLineEdit::textChanged, this, &LinkExistingPlayerPicker::refresh);
    connect(m_list, &QListView::activated, this, [this](const QModelIndex& index) {
        // One mouse click can emit both clicked and activated, depending on the platform's
        // activation style. The first handler to run hides the dialog through accept(), so the
        // visibility test stops the other from accepting again.
        if (isVisible() && index.isValid() && index.row() < m_shown.size()) {
            // The choice must be set before accept(), which emits finished, where choose() reads
            // it.
            m_chosen = m_shown[index.row()];
            accept();
        }
    });
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (isVisible() && index.isValid() && index.row() < m_shown.size()) {
            m_chosen = m_shown[index.row()];
            accept();
        }
    });
    // Needs the model, the list and the empty message in place; with the query still empty it
    // shows all the records.
    refresh();
}

QFuture<std::optional<core::DirectoryPlayer>> LinkExistingPlayerPicker::choose(QWidget* parent,
                                                                               QList<core::DirectoryPlayer> records)
{
    // QPromise can only be moved, while both handlers below need it, so they share ownership of
    // it.
    auto promise = std::make_shared<QPromise<std::optional<core::DirectoryPlayer>>>();
    QFuture<std::optional<core::DirectoryPlayer>> future = promise->future();
    promise->start();
    auto* picker = new LinkExistingPlayerPicker(std::move(records), parent);
    picker->setAttribute(Qt::WA_DeleteOnClose);
    connect(picker, &QDialog::finished, picker, [picker, promise](int) {
        if (promise->future().isFinished()) {
            return;
        }
        // After Cancel, or any other close without a pressed row, chosen() is still empty and the
        // future yields no player.
        promise->addResult(picker->chosen());
        promise->finish();
    });
    // A picker destroyed without finishing (its window went away) still answers: no choice.
    connect(picker, &QObject::destroyed, [promise] {
        // destroyed is emitted from the QObject destructor, when the picker's own members are
        // already gone, so this handler captures the promise alone. After a normal finish it does
        // nothing.
        if (!promise->future().isFinished()) {
            promise->addResult(std::nullopt);
            promise->finish();
        }
    });
    picker->open();
    return future;
}

void LinkExistingPlayerPicker::refresh()
{
    m_shown = filterLinkCandidates(m_records, m_query->text());
    // The model is rebuilt in the order of m_shown, because the row handlers use the row number as
    // an index into that list.
    m_model->clear();
    for (const core::DirectoryPlayer& record : std::as_const(m_shown)) {
        auto* item = new QStandardItem(record.player().name);
        item->setData(record.player().federation, FederationRole);
        item->setEditable(false);
        m_model->appendRow(item);
    }
    // The list and the message have the same stretch in the layout and exactly one of them is
    // visible, so the one shown takes up the whole middle of the dialog.
    m_list->setVisible(!m_shown.isEmpty());
    m_empty->setVisible(m_shown.isEmpty());
}

} // namespace bv::players::fide
