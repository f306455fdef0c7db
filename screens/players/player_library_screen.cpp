/*
 * Builds a page that switches between a FIDE search panel and a searchable, sortable list of the
 * organizer's saved players. Both views are created once in the constructor, and refresh() then
 * brings the widgets in line with the shared state: the chosen view, the search text, the sort
 * order and the controller's library. Matching records pass through playerLibraryRows into
 * LibraryRow values, then into LibraryListModel, from which LibraryDelegate paints them. Search,
 * sort and view changes call refresh() directly or by a queued call, while controller changes
 * reach it through a gate that waits until the page is shown.
 */
#include "screens/players/player_library_screen.h"

#include "core/tournament.h"
#include "screens/common/choice_chip.h"
#include "screens/common/federation_flag.h"
#include "screens/players/player_library_rules.h"
#include "screens/players/player_widgets.h"
#include "shell/kit/icons.h"
#include "shell/kit/kit_layout.h"
#include "shell/kit/list_row.h"
#include "shell/kit/notes.h"
#include "shell/kit/player_list_controls.h"
#include "shell/kit/themed_look.h"
#include "shell/refresh_when_shown.h"
#include "shell/shell_host.h"
#include "shell/theme/display_settings.h"
#include "store/workspace_controller.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace bv::players {
namespace {

// Given to contentSidePadding with the current width in resizeEvent, which turns the result into
// the left and right margins.
constexpr int MaxContentWidth = 1120;

// Callers treat zero or less as unrated and draw a muted dash instead of the number.
qint64 categoryRating(const core::TournamentPlayer& player, core::RatingCategory category)
{
    return player.ratingFor(category);
}

// Paints a saved player straight from the model's LibraryRow instead of through data(), because
// the tournament count and ratings have no item role. Neither pointer is owned: the view is the
// delegate's parent, and the model belongs to the screen.
class LibraryDelegate final : public QStyledItemDelegate
{
public:
    LibraryDelegate(LibraryListModel* model, QListView* view)
        : QStyledItemDelegate(view)
        , m_model(model)
        , m_view(view)
    {
    }

    // The list is set to uniform item sizes, so this height must stay the same for all rows. A
    // height that depended on the index would break the view's layout.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return QSize(option.rect.width(), 60);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // An index past the current rows is skipped, as the lookup below would otherwise read
        // outside the list.
        if (index.row() >= m_model->rows().size()) {
            return;
        }
        const LibraryRow& row = m_model->rows()[index.row()];
        const core::TournamentPlayer& player = row.record.player();
        const theme::WorkspaceTheme& t = theme::themeOf();
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        kit::ListRowOptions look;
        // The last row gets no divider: with three rows, index 2 gives 3 < 3, which is false.
        look.divider = index.row() + 1 < m_model->rows().size();
        kit::paintListRow(*painter, option.rect, look, option.state.testFlag(QStyle::State_MouseOver), false);
        const QRectF rect = option.rect;
        // Decided from the viewport width and the text scale, not from row content, so rows
        // painted at the same size agree on their layout.
        const bool columns = kit::ratingColumnsHeaderShown(m_view->viewport()->width(), theme::textScale());
        // Moves left as ratings are drawn, and ends as the limit for the name and subtitle.
        qreal right = rect.right() - 16;
        const QFont ratingFont = t.font(theme::TextRole::titleSmall);
        painter->setFont(ratingFont);
        if (columns) {
            // Drawn from the right edge inwards, so the columns read standard, rapid, blitz from
            // left to right. If rect.right() is 1000, blitz takes 912 to 984, rapid 832 to 904 and
            // standard 752 to 824, leaving 744 as the text limit.
            for (core::RatingCategory category :
                 {core::RatingCategory::blitz, core::RatingCategory::rapid, core::RatingCategory::standard}) {
                const qint64 rating = categoryRating(player, category);
                painter->setPen(rating > 0 ? t.colors.foreground : t.colors.mutedForeground);
                painter->drawText(QRectF(right - 72, rect.top(), 72, rect.height()),
                                  Qt::AlignRight | Qt::AlignVCenter,
                                  rating > 0 ? QString::number(rating) : QStringLiteral("—"));
                right -= 72 + 8;
            }
        } else {
            // Without columns there is room for one number only, and the standard rating is the
            // one kept.
            const qint64 rating = categoryRating(player, core::RatingCategory::standard);
            painter->setPen(rating > 0 ? t.colors.foreground : t.colors.mutedForeground);
            painter->drawText(QRectF(right - 56, rect.top(), 56, rect.height()),
                              Qt::AlignRight | Qt::AlignVCenter,
                              rating > 0 ? QString::number(rating) : QStringLiteral("—"));
            right -= 56 + 8;
        }
        qreal left = rect.left() + 16;
        // The flag sits above the row's middle, from 17 to 2 units over it, to stand beside the
        // name line. The 28 added next covers its width of 20 and a gap of 8.
        screens::paintFederationFlag(*painter, QRectF(left, rect.center().y() - 17, 20, 15), player.federation);
        left += 28;
        const QFont name = t.font(theme::TextRole::titleSmall);
        const QFont small = t.font(theme::TextRole::bodySmall);
        const QString subtitle = playerLibrarySubtitle(row.record, row.tournaments);
        const qreal nameHeight = QFontMetricsF(name).height();
        // Centres the name and subtitle as one block with a gap of 2. With line heights of 20 and
        // 16 the block is 38 high, so it starts 19 above the middle and the subtitle starts 3
        // below it.
        const qreal top = rect.center().y() - (nameHeight + QFontMetricsF(small).height() + 2) / 2;
        // Only the first line shifts for a player title; the subtitle keeps using left, so
        // subtitles line up from row to row. A title 18 wide moves the name by 24.
        qreal x = left;
        if (!player.title.isEmpty()) {
            QFont titleFont = small;
            titleFont.setBold(true);
            painter->setFont(titleFont);
            painter->setPen(t.colors.primary);
            const qreal w = QFontMetricsF(titleFont).horizontalAdvance(player.title);
            painter->drawText(QRectF(x, top, w + 1, nameHeight), Qt::AlignLeft | Qt::AlignVCenter, player.title);
            x += w + 6;
        }
        painter->setFont(name);
        painter->setPen(t.colors.foreground);
        // Clamped at zero because the ratings and a long title can use up a narrow row, and the
        // width would then be negative.
        painter->drawText(QRectF(x, top, std::max<qreal>(right - x, 0), nameHeight),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetricsF(name).elidedText(player.name, Qt::ElideRight, std::max<qreal>(right - x, 0)));
        painter->setFont(small);
        painter->setPen(t.colors.mutedForeground);
        painter->drawText(QRectF(left, top + nameHeight + 2, std::max<qreal>(right - left, 0), QFontMetricsF(small).height()),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetricsF(small).elidedText(subtitle, Qt::ElideRight, std::max<qreal>(right - left, 0)));
        painter->restore();
    }

private:
    LibraryListModel* m_model;
    QListView* m_view;
};

} // namespace

// Replaces the whole list under a model reset, so the view drops its selection and current index
// and old indexes become invalid. References taken from rows() must not be kept across this call.
void LibraryListModel::setRows(QList<LibraryRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

// A valid parent has no children, which keeps the model a flat list as Qt expects.
int LibraryListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

// The delegate does not use these roles. The name serves accessibility and the view's
// type-to-find, and the user role carries the record id that the click handlers need to open the
// right page.
QVariant LibraryListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size()) {
        return {};
    }
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        return m_rows[index.row()].record.player().name;
    }
    if (role == Qt::UserRole) {
        return m_rows[index.row()].record.id();
    }
    return {};
}

// The shell is kept by reference and must outlive the screen. The options are moved into
// m_options, so the body has to read them from there and not from the parameter.
PlayerLibraryScreen::PlayerLibraryScreen(shell::ShellHost& shell, SharedOptions options, QWidget* parent)
    : QWidget(parent)
    , m_shell(shell)
    , m_options(std::move(options))
{
    setObjectName(QStringLiteral("player-library"));
    m_column = new QVBoxLayout(this);
    // The top and bottom values are repeated in resizeEvent, which sets all four margins again, so
    // change them in both places.
    m_column->setContentsMargins(0, 12, 0, 16);
    m_column->setSpacing(12);

    m_headerRow = new QWidget(this);
    auto* headerLayout = new QHBoxLayout(m_headerRow);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(roleLabel(QStringLiteral("Player library"), theme::TextRole::headlineSmall, false, m_headerRow));
    QLabel* intro = roleLabel(QStringLiteral("Find FIDE players. Keep your regulars ready for the next tournament."),
                              theme::TextRole::bodyMedium,
                              true,
                              m_headerRow);
    intro->setWordWrap(true);
    titles->addWidget(intro);
    headerLayout->addLayout(titles, 1);
    auto* newButton = playerButton(QStringLiteral("newLibraryPlayerButton"),
                                   QStringLiteral("New player"),
                                   QStringLiteral("primary"),
                                   QStringLiteral("person_add"),
                                   this);
    connect(newButton, &QPushButton::clicked, this, [this] {
        // Passing no record opens the editor for a new player.
        openSavedPlayerEditor(m_shell, m_options, std::nullopt);
    });
    m_newButton = newButton;
    headerLayout->addWidget(m_newButton, 0, Qt::AlignTop);
    m_column->addWidget(m_headerRow);

    auto* chips = new QWidget(this);
    auto* chipRow = new QHBoxLayout(chips);
    chipRow->setContentsMargins(0, 0, 0, 0);
    chipRow->setSpacing(8);
    m_fideChip = new screens::ChoiceChip(QStringLiteral("FIDE database"), {}, QStringLiteral("public"), chips);
    m_fideChip->setObjectName(QStringLiteral("libraryFideChip"));
    m_fideChip->setCheckable(true);
    m_mineChip = new screens::ChoiceChip(QStringLiteral("My players 0"), {}, QStringLiteral("contacts"), chips);
    m_mineChip->setObjectName(QStringLiteral("libraryMinePlayersChip"));
    m_mineChip->setCheckable(true);
    // Listens to clicked and not toggled, because refresh() calls setChecked on both chips and
    // toggled would then lead back into setFideView. A click on the chip already selected unchecks
    // it for a moment, and refresh() checks it again.
    connect(m_fideChip, &QAbstractButton::clicked, this, [this] {
        setFideView(true);
    });
    connect(m_mineChip, &QAbstractButton::clicked, this, [this] {
        setFideView(false);
    });
    chipRow->addWidget(m_fideChip);
    chipRow->addWidget(m_mineChip);
    chipRow->addStretch(1);
    m_column->addWidget(chips);

    // The FIDE database view.
    QSet<QString> saved;
    // Records without a FIDE ID are left out, so the set holds real IDs only. refresh() builds the
    // same set again for later changes to the library.
    for (const core::DirectoryPlayer& record : m_shell.controller().libraryPlayers()) {
        if (!record.player().fideId.isEmpty()) {
            saved.insert(record.player().fideId);
        }
    }
    // The panel factory is optional and may also return null. Either way the placeholder below
    // takes its place, so the rest of the class can use m_fidePanel without a null check.
    if (m_options->fide.searchPanel) {
        m_fidePanel = m_options->fide.searchPanel(m_shell, saved);
    }
    if (m_fidePanel == nullptr) {
        m_fidePanel = new QWidget;
        m_fidePanel->setObjectName(QStringLiteral("libraryFideUnavailable"));
        auto* placeholder = new QVBoxLayout(m_fidePanel);
        placeholder->setContentsMargins(0, 32, 0, 0);
        placeholder->addWidget(
            new kit::EmptyState(QStringLiteral("public"), QStringLiteral("The FIDE search is not available")));
        placeholder->addStretch(1);
    }
    // From here the screen owns the panel, and switching views only hides or shows it.
    m_fidePanel->setParent(this);
    m_column->addWidget(m_fidePanel, 1);

    // "My players".
    m_mine = new QWidget(this);
    m_mine->setObjectName(QStringLiteral("libraryMyPlayers"));
    auto* mine = new QVBoxLayout(m_mine);
    mine->setContentsMargins(0, 0, 0, 0);
    mine->setSpacing(10);
    m_search = new QLineEdit(m_mine);
    m_search->setObjectName(QStringLiteral("librarySearchField"));
    m_search->setPlaceholderText(QStringLiteral("Name, FIDE ID, club or federation"));
    m_search->setAccessibleName(QStringLiteral("Search my players"));
    m_search->setToolTip(QStringLiteral("Search my players"));
    m_search->setClearButtonEnabled(true);
    kit::setThemedIcon(m_search->addAction(QIcon(), QLineEdit::LeadingPosition),
                       QStringLiteral("search"),
                       &theme::WorkspaceColors::mutedForeground,
                       18);
    // Clearing the field also emits textChanged, so the empty state's button needs no refresh of
    // its own.
    connect(m_search, &QLineEdit::textChanged, this, &PlayerLibraryScreen::refresh);
    mine->addWidget(m_search);
    auto* controls = new QWidget(m_mine);
    auto* controlRow = new QHBoxLayout(controls);
    controlRow->setContentsMargins(0, 0, 0, 0);
    controlRow->addWidget(
        roleLabel(QStringLiteral("Your saved players · Available offline"), theme::TextRole::bodySmall, true, controls));
    controlRow->addStretch(1);
    // A fixed slot for the sort control, which is deleted and recreated on each change. The holder
    // and its layout must exist before rebuildSortControl() is called.
    m_sortHolder = new QWidget(controls);
    new QHBoxLayout(m_sortHolder);
    m_sortHolder->layout()->setContentsMargins(0, 0, 0, 0);
    controlRow->addWidget(m_sortHolder);
    mine->addWidget(controls);
    rebuildSortControl();

    // The order of the pages matters: the list box is added first as index 0 and the empty state
    // second as index 1, and refresh() selects them by these numbers.
    m_mineBody = new QStackedWidget(m_mine);
    auto* listBox = new QWidget(m_mineBody);
    auto* listColumn = new QVBoxLayout(listBox);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(6);
    m_count = roleLabel(QString(), theme::TextRole::labelMedium, true, listBox);
    m_count->setObjectName(QStringLiteral("libraryCount"));
    listColumn->addWidget(m_count);
    auto* card = new PlayerCard(QString(), listBox, true);
    card->content()->addWidget(new kit::RatingColumnsHeader(card));
    // A view does not take ownership of its model, so the screen is made the parent.
    m_model = new LibraryListModel(this);
    m_list = new QListView(card);
    m_list->setObjectName(QStringLiteral("libraryList"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new LibraryDelegate(m_model, m_list));
    m_list->setUniformItemSizes(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setMouseTracking(true);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
    m_list->viewport()->setCursor(Qt::PointingHandCursor);
    connect(m_list, &QListView::activated, this, [this](const QModelIndex& index) {
        openSavedPlayerPage(m_shell, index.data(Qt::UserRole).toString());
    });
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex& index) {
        openSavedPlayerPage(m_shell, index.data(Qt::UserRole).toString());
    });
    card->content()->addWidget(m_list);
    listColumn->addWidget(card, 1);
    m_mineBody->addWidget(listBox);

    auto* emptyBox = new QWidget(m_mineBody);
    auto* emptyColumn = new QVBoxLayout(emptyBox);
    emptyColumn->setContentsMargins(0, 32, 0, 0);
    emptyColumn->setSpacing(8);
    m_emptyTitle = roleLabel(QString(), theme::TextRole::titleMedium, false, emptyBox);
    m_emptyTitle->setObjectName(QStringLiteral("libraryEmptyTitle"));
    m_emptyTitle->setAlignment(Qt::AlignHCenter);
    m_emptyMessage = roleLabel(QString(), theme::TextRole::bodyMedium, true, emptyBox);
    m_emptyMessage->setObjectName(QStringLiteral("libraryEmptyMessage"));
    m_emptyMessage->setAlignment(Qt::AlignHCenter);
    m_emptyMessage->setWordWrap(true);
    m_emptyButton = playerButton(QStringLiteral("libraryEmptyButton"), QString(), QStringLiteral("outline"), {}, emptyBox);
    // Acts on the same test of the search text that refresh() uses to label the button. An empty
    // field means "Browse FIDE players", otherwise "Clear search"; the two conditions must change
    // together.
    connect(m_emptyButton, &QPushButton::clicked, this, [this] {
        if (m_search->text().isEmpty()) {
            setFideView(true);
        } else {
            m_search->clear();
        }
    });
    emptyColumn->addWidget(m_emptyTitle);
    emptyColumn->addWidget(m_emptyMessage);
    emptyColumn->addWidget(m_emptyButton, 0, Qt::AlignHCenter);
    emptyColumn->addStretch(1);
    m_mineBody->addWidget(emptyBox);
    mine->addWidget(m_mineBody, 1);
    m_column->addWidget(m_mine, 1);

    // Built but not on show, it catches up when it is shown.
    auto* refreshGate = new shell::RefreshWhenShown(this, [this] { refresh(); });
    connect(&m_shell.controller(), &store::WorkspaceController::changed, refreshGate, &shell::RefreshWhenShown::request);
    // Must stay last, since it runs refresh(), which uses the chips, both views, the model and the
    // empty-state labels. The view flag is already true, so the call is there for that first
    // refresh.
    setFideView(true);
}

void PlayerLibraryScreen::setFideView(bool fideView)
{
    // Qt passes focus on to another widget when the focused one is hidden. Clearing it first keeps
    // the view switch from moving focus to an arbitrary control.
    if (QWidget* focused = focusWidget()) {
        focused->clearFocus();
    }
    m_fideView = fideView;
    refresh();
}

// The control receives its sort and direction when constructed, so a change is shown by building a
// new one. On the first call the pointer is null and the delete does nothing; later the deleted
// widget leaves the holder's layout by itself.
void PlayerLibraryScreen::rebuildSortControl()
{
    delete m_sortControl;
    m_sortControl = new kit::PlayerSortControl(
        m_sort,
        m_descending,
        [this](core::PlayerLibrarySort sort) {
            m_sort = sort;
            // Picking an order discards the earlier direction: going from name to blitz starts at
            // best first, even if names were running A to Z.
            m_descending = defaultDescending(sort);
            // Queued because the control itself is calling this function, and rebuilding at once
            // would delete it while its code is still running. With this as context, the call is
            // dropped if the screen is destroyed first.
            QMetaObject::invokeMethod(this, [this] {
                rebuildSortControl();
                refresh();
            }, Qt::QueuedConnection);
        },
        [this] {
            // Only the direction flips and the order stays. The rebuild is queued here for the
            // same reason as above.
            m_descending = !m_descending;
            QMetaObject::invokeMethod(this, [this] {
                rebuildSortControl();
                refresh();
            }, Qt::QueuedConnection);
        },
        m_sortHolder);
    m_sortHolder->layout()->addWidget(m_sortControl);
}

// Applies the whole state to the widgets and can be called at any time after construction. The
// chips, the view visibility and the saved FIDE IDs are updated in both views, the list only while
// it is the visible one.
void PlayerLibraryScreen::refresh()
{
    const store::WorkspaceController& controller = m_shell.controller();
    const QList<core::DirectoryPlayer>& library = controller.libraryPlayers();
    m_fideChip->setChecked(m_fideView);
    m_mineChip->setChecked(!m_fideView);
    // Counts the whole library, while m_count below shows how many records match the search.
    m_mineChip->setText(QStringLiteral("My players ") + QString::number(library.size()));
    m_fidePanel->setVisible(m_fideView);
    m_mine->setVisible(!m_fideView);
    if (m_options->fide.setSavedFideIds) {
        QSet<QString> saved;
        for (const core::DirectoryPlayer& record : library) {
            if (!record.player().fideId.isEmpty()) {
                saved.insert(record.player().fideId);
            }
        }
        m_options->fide.setSavedFideIds(m_fidePanel, saved);
    }
    // Leaving the hidden list stale is fine because setFideView(false) comes back through here and
    // fills it before use.
    if (m_fideView) {
        return;
    }
    QList<LibraryRow> rows;
    for (const core::DirectoryPlayer& record : playerLibraryRows(library, m_search->text(), m_sort, m_descending)) {
        // The count goes through the tournaments once for each matching record, and is stored in
        // the row so that painting does not repeat the work.
        rows.append(LibraryRow{record, savedPlayerTournamentCount(record, controller.tournaments())});
    }
    m_count->setText(playerCountText(int(rows.size())));
    // Read before the move below, after which the contents of rows can no longer be relied on.
    const bool empty = rows.isEmpty();
    m_model->setRows(std::move(rows));
    m_mineBody->setCurrentIndex(empty ? 1 : 0);
    if (empty) {
        // Separates a search without hits from a library with nothing in it, as the two need
        // different advice.
        const bool searching = !m_search->text().isEmpty();
        m_emptyTitle->setText(searching ? QStringLiteral("No matching players") : QStringLiteral("Build your player library"));
        m_emptyMessage->setText(searching
                                    ? QStringLiteral("Try another name, FIDE ID, club or federation.")
                                    : QStringLiteral("Save a player from the FIDE database or create a record without a FIDE ID."));
        m_emptyButton->setText(searching ? QStringLiteral("Clear search") : QStringLiteral("Browse FIDE players"));
    }
}

void PlayerLibraryScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int side = qRound(kit::contentSidePadding(width(), MaxContentWidth));
    m_column->setContentsMargins(side, 12, side, 16);
    // Below 600 the "New player" button stands under the header, left-aligned.
    auto* row = qobject_cast<QHBoxLayout*>(m_headerRow->layout());
    // Measured on the width inside the margins. With side margins of 16, a width of 700 leaves 668
    // and keeps the button beside the titles, while 620 leaves 588 and moves it below.
    const bool beside = width() - 2 * side >= 600;
    // indexOf gives -1 when the button is not in the header row, so the comparison is true only
    // when its place has to change. Most resize steps then leave the layouts alone.
    if (row && beside != (row->indexOf(m_newButton) >= 0)) {
        if (beside) {
            m_column->removeWidget(m_newButton);
            row->addWidget(m_newButton, 0, Qt::AlignTop);
        } else {
            row->removeWidget(m_newButton);
            // Index 1 is directly after the header row and before the chips.
            m_column->insertWidget(1, m_newButton, 0, Qt::AlignLeft);
        }
    }
}

} // namespace bv::players
