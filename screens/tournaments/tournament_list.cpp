/*
 * Shows the workspace's tournaments as painted rows and turns clicks and keys on them into actions
 * on the controller or the shell. A change in the controller reaches the section's refresh, which
 * rebuilds the plain rows and resets the model; the delegate then paints straight from the model's
 * rows and asks the view for hover, entrance and geometry. Painting, hover, tooltips and clicks
 * share rowBox and buttonRect, so what is drawn and what reacts stay in the same place. The view
 * only emits rowTapped and buttonTapped with a row number, and the section decides what they mean
 * for an event or a single tournament.
 */
#include "screens/tournaments/tournament_list.h"

#include "rounds/sample_tournament.h"
#include "screens/tournaments/tournament_deletion.h"
#include "screens/tournaments/tournament_setup_screens.h"
#include "screens/tournaments/tournament_status.h"
#include "shell/kit/badges.h"
#include "shell/kit/entrance_motion.h"
#include "shell/kit/icons.h"
#include "shell/kit/kit_layout.h"
#include "shell/kit/list_row.h"
#include "shell/kit/notes.h"
#include "shell/kit/themed_look.h"
#include "shell/refresh_when_shown.h"
#include "shell/shell_host.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"
#include "store/workspace_controller.h"

#include <QBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QToolTip>

namespace bv::screens {
namespace {

// Added to the item's height in sizeHint and taken off again in rowBox, so both must use the same
// value or the boxes no longer match their items.
constexpr int RowGap = 8;
constexpr int ButtonSide = 36;

// The height of the box without the gap below it. It reads the theme on each call, so a theme
// change needs a new layout of the list, which changeEvent schedules.
int rowHeight()
{
    return 72 + qRound(theme::themeOf().e());
}

QString buttonTooltip(const TournamentListRow& row)
{
    return row.event ? QStringLiteral("Manage groups") : QStringLiteral("Delete tournament");
}

} // namespace

TournamentListModel::TournamentListModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

// Rows and selected id change inside one reset, so no paint sees new rows with an old selection.
// The reset also clears the view's current index, so Enter and Delete do nothing until a row
// becomes current again.
void TournamentListModel::setRows(QList<TournamentListRow> rows, const QString& selectedId)
{
    beginResetModel();
    m_rows = std::move(rows);
    m_selected = selectedId;
    endResetModel();
}

// The list is flat: a valid parent is itself a row and has no children, as Qt expects of a list
// model.
int TournamentListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

// Serves assistive tools and generic callers with plain text and the id. The delegate does not
// come through here; it takes the whole row from row(), which does no bounds check.
QVariant TournamentListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size()) {
        return {};
    }
    const TournamentListRow& row = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return row.name;
    case Qt::AccessibleDescriptionRole:
        return row.facts;
    case KeyRole:
        return row.id;
    default:
        return {};
    }
}

TournamentListDelegate::TournamentListDelegate(TournamentListView* view)
    : QStyledItemDelegate(view)
    , m_view(view)
{
}

// The gap is part of the item, so items touch each other while their boxes stand 8 apart. The same
// height for each row is what lets the view use uniform item sizes.
QSize TournamentListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return {option.rect.width(), rowHeight() + RowGap};
}

// Paints from back to front: card fill, hover and selection look, border, focus ring, then name,
// badges, facts and button. The fill must come before paintListRow, or it would cover the
// highlight.
void TournamentListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const theme::WorkspaceTheme& t = theme::themeOf();
    const TournamentListModel* model = m_view->listModel();
    const TournamentListRow& row = model->row(index.row());
    const qreal entrance = m_view->entranceValue(row.id);
    // A row whose entrance has not begun paints nothing but keeps its place, since its size does
    // not depend on the entrance. Returning before save() keeps the painter's state stack
    // balanced.
    if (entrance <= 0) {
        return;
    }
    painter->save();
    kit::ListEntrances::apply(*painter, option.rect, entrance);
    const QRect box = m_view->rowBox(option.rect);
    // The row: a card-like box, filled while hovered, marked while it is the selected tournament.
    kit::ListRowOptions look;
    look.radius = t.l();
    look.lastRow = false;
    look.highlighted = row.id == model->selectedId();
    QPainterPath outline;
    // Inset by half a pixel so that the border's 1-wide pen, centred on the path, fills whole
    // pixels and stays inside the box. The 2-wide focus ring is inset by 1 for the same reason.
    outline.addRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), t.l(), t.l());
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(outline, t.colors.card);
    // The row counts as hovered only while the pointer is off its button, so either the row or the
    // button lights up, not both.
    kit::paintListRow(*painter, QRectF(box), look, m_view->hoveredRow() == index.row() && !m_view->isButtonHovered(), false);
    painter->setPen(QPen(t.colors.border, 1));
    painter->drawPath(outline);
    // The focus state belongs to the current row, the one keyPressEvent acts on, so the ring shows
    // which row Enter or Delete would hit.
    if (option.state & QStyle::State_HasFocus && m_view->hasFocus()) {
        painter->setPen(QPen(t.colors.ring, 2));
        painter->drawRoundedRect(QRectF(box).adjusted(1, 1, -1, -1), t.l(), t.l());
    }

    const QRect button = m_view->buttonRect(option.rect);
    // Text and badges live between left and right, clear of the button. For a box 600 wide
    // starting at 0, left is 16, the button starts at 551 and right is 539, which leaves 523.
    const int left = box.left() + 16;
    const int right = button.left() - 12;
    QFont nameFont = t.font(theme::TextRole::titleSmall);
    const QFontMetrics nameMetrics(nameFont);
    // The badges follow the name on its line.
    QList<std::tuple<QString, QString, std::optional<QColor>>> badges;
    if (row.event) {
        badges.append({row.groupsBadge, QString(), std::nullopt});
        if (row.demo) {
            badges.append({QStringLiteral("Demo"), QStringLiteral("science"), std::nullopt});
        }
    } else {
        badges.append({core::tournamentStatusLabel(row.status),
                       tournamentStatusIcon(row.status),
                       tournamentStatusColor(t, row.status)});
        if (row.demo) {
            badges.append({QStringLiteral("Demo"), QStringLiteral("science"), std::nullopt});
        }
    }
    int badgesWidth = 0;
    for (const auto& [label, icon, color] : badges) {
        // Each badge counts its own width plus the 6 after it. The last 6 together with the 4
        // taken off below make up the 10 between the name and the first badge.
        badgesWidth += kit::iconStatusBadgeSize(label, icon).width() + 6;
    }
    const int nameTop = box.top() + 14;
    // With 523 of room and one badge 90 wide, the name gets 523 - 96 - 4 = 423; the badge then
    // starts at 433 and ends exactly at 523. The floor of 40 keeps a stub of the name in a narrow
    // row, where the badges may no longer fit.
    const int nameRoom = std::max(40, right - left - badgesWidth - 4);
    const QString name = nameMetrics.elidedText(row.name, Qt::ElideRight, nameRoom);
    painter->setFont(nameFont);
    painter->setPen(t.colors.foreground);
    painter->drawText(QRect(left, nameTop, nameRoom, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter, name);
    int x = left + nameMetrics.horizontalAdvance(name) + 10;
    for (const auto& [label, icon, color] : badges) {
        const QSize size = kit::iconStatusBadgeSize(label, icon);
        // Reached when the floor of 40 left too little room: this badge and those after it are
        // dropped rather than drawn under the button.
        if (x + size.width() > right) {
            break;
        }
        kit::paintIconStatusBadge(*painter,
                                  QRectF(x, nameTop + (nameMetrics.height() - size.height()) / 2.0, size.width(), size.height()),
                                  label,
                                  icon,
                                  color);
        x += size.width() + 6;
    }
    QFont factsFont = t.font(theme::TextRole::bodySmall);
    const QFontMetrics factsMetrics(factsFont);
    painter->setFont(factsFont);
    painter->setPen(t.colors.mutedForeground);
    painter->drawText(QRect(left, nameTop + nameMetrics.height() + 6, right - left, factsMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      factsMetrics.elidedText(row.facts, Qt::ElideRight, right - left));

    // The trailing button.
    const bool buttonHovered = m_view->hoveredRow() == index.row() && m_view->isButtonHovered();
    if (buttonHovered) {
        QPainterPath circle;
        circle.addRoundedRect(QRectF(button), t.r(), t.r());
        painter->fillPath(circle, t.hoverFill());
    }
    kit::paintIcon(*painter,
                   QRectF(button.center().x() - 9, button.center().y() - 9, 18, 18),
                   row.event ? QStringLiteral("groups") : QStringLiteral("delete"),
                   t.colors.mutedForeground);
    painter->restore();
}

// The tooltip belongs to the button alone. Elsewhere in the row an open tooltip is hidden and the
// event counts as handled, so the base class does not look for a tooltip text in the model. The
// event's position and option.rect are both in viewport coordinates.
bool TournamentListDelegate::helpEvent(QHelpEvent* event,
                                       QAbstractItemView* view,
                                       const QStyleOptionViewItem& option,
                                       const QModelIndex& index)
{
    if (event->type() == QEvent::ToolTip && index.isValid()) {
        if (m_view->buttonRect(option.rect).contains(event->pos())) {
            QToolTip::showText(event->globalPos(), buttonTooltip(m_view->listModel()->row(index.row())), view);
            return true;
        }
        QToolTip::hideText();
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

TournamentListView::TournamentListView(QWidget* parent)
    : QListView(parent)
    , m_model(new TournamentListModel(this))
    , m_entrances(new kit::ListEntrances(this))
{
    setObjectName(QStringLiteral("tournament-list"));
    setModel(m_model);
    setItemDelegate(new TournamentListDelegate(this));
    setUniformItemSizes(true);
    // Without tracking, move events arrive only while a mouse button is held, and rows would not
    // react to hovering.
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    // The marked row comes from the model's selectedId, not from Qt's selection. The current index
    // still works without a selection and carries the keyboard focus.
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
}

// Cuts the side padding and the gap below off the item. An item 800 wide with a padding of 20
// gives a box 760 wide; where the padding would eat the whole width, the box becomes 0 wide
// instead of negative.
QRect TournamentListView::rowBox(const QRect& itemRect) const
{
    const int side = qRound(kit::contentSidePadding(viewport()->width(), kit::DefaultMaxContentWidth));
    return QRect(itemRect.left() + side, itemRect.top(), std::max(0, itemRect.width() - 2 * side), itemRect.height() - RowGap);
}

// Placed 12 in from the box's right edge and centred on its height. QRect::right() is the last
// pixel inside, so a box from 0 with width 600 has right() 599 and its button covers 551 to 586.
QRect TournamentListView::buttonRect(const QRect& itemRect) const
{
    const QRect box = rowBox(itemRect);
    return QRect(box.right() - 12 - ButtonSide, box.center().y() - ButtonSide / 2, ButtonSide, ButtonSide);
}

QRect TournamentListView::buttonRect(int row) const
{
    return buttonRect(visualRect(m_model->index(row)));
}

qreal TournamentListView::entranceValue(const QString& key)
{
    // Outside a scope a row enters at once: the first index waits for nothing.
    return m_entrances->value(key, 0);
}

// indexAt also answers for the side margins and the gap between rows, as both belong to the item,
// so the pointer must be inside the box to count. The viewport repaints only when the row or the
// button state changes, and as a whole, because the row left behind must lose its highlight too.
void TournamentListView::mouseMoveEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    const int row = index.isValid() && rowBox(visualRect(index)).contains(event->position().toPoint()) ? index.row() : -1;
    const bool onButton = row >= 0 && buttonRect(visualRect(index)).contains(event->position().toPoint());
    if (row != m_hoveredRow || onButton != m_buttonHovered) {
        m_hoveredRow = row;
        m_buttonHovered = onButton;
        viewport()->setCursor(row >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
        viewport()->update();
    }
    QListView::mouseMoveEvent(event);
}

// The button is tested before the row because it lies inside the row's box. The index is not used
// after the emit, so a slot may reset the model.
void TournamentListView::mouseReleaseEvent(QMouseEvent* event)
{
    QListView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const QPoint at = event->position().toPoint();
    const QModelIndex index = indexAt(at);
    if (!index.isValid() || !rowBox(visualRect(index)).contains(at)) {
        return;
    }
    if (buttonRect(visualRect(index)).contains(at)) {
        emit buttonTapped(index.row());
    } else {
        emit rowTapped(index.row());
    }
}

// No move event follows once the pointer is outside, so the hover has to be cleared here or the
// last row would stay lit.
void TournamentListView::leaveEvent(QEvent* event)
{
    m_hoveredRow = -1;
    m_buttonHovered = false;
    viewport()->update();
    QListView::leaveEvent(event);
}

void TournamentListView::changeEvent(QEvent* event)
{
    QListView::changeEvent(event);
    if (theme::isThemeChange(event)) {
        // The rows' height follows the text size.
        scheduleDelayedItemsLayout();
        viewport()->update();
    }
}

// Enter, Return and Space act like a click on the row, Delete like a click on its button. On an
// event row Delete therefore leads to managing the groups, and on a single tournament to the
// confirmation page. Other keys, such as the arrows that move the current row, go to the base
// class.
void TournamentListView::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
        && currentIndex().isValid()) {
        emit rowTapped(currentIndex().row());
        return;
    }
    if (event->key() == Qt::Key_Delete && currentIndex().isValid()) {
        emit buttonTapped(currentIndex().row());
        return;
    }
    QListView::keyPressEvent(event);
}

// Refresh and the theme follower are hooked up last because refresh and arrangeHeader use the demo
// button, the empty state, the view and their layouts without null checks. Only the footer may be
// missing.
TournamentListSection::TournamentListSection(shell::ShellHost& shell, QWidget* footer, QWidget* parent)
    : QWidget(parent)
    , m_shell(shell)
    , m_scope(new kit::EntranceMotionScope(this))
{
    setObjectName(QStringLiteral("tournament-list-section"));
    m_scope->attachTo(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("tournament-list-header"));
    m_headerLayout = new QBoxLayout(QBoxLayout::LeftToRight, m_header);
    m_headerLayout->setSpacing(12);
    m_title = new QLabel(QStringLiteral("Tournaments"), m_header);
    m_title->setObjectName(QStringLiteral("tournament-list-title"));
    kit::setThemedFont(m_title, theme::TextRole::headlineSmall);
    m_actions = new QWidget(m_header);
    auto* actions = new QHBoxLayout(m_actions);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(8);
    auto* create = new QPushButton(QStringLiteral("New tournament"), m_actions);
    create->setObjectName(QStringLiteral("tournaments-new"));
    kit::setThemedIcon(create, QStringLiteral("add"), &theme::WorkspaceColors::primaryForeground, 16);
    theme::setButtonKind(create, theme::ButtonKind::primary);
    connect(create, &QPushButton::clicked, this, [this] { showNewTournamentWizard(m_shell); });
    auto* import = new QPushButton(QStringLiteral("Import"), m_actions);
    import->setObjectName(QStringLiteral("tournaments-import"));
    kit::setThemedIcon(import, QStringLiteral("upload"), &theme::WorkspaceColors::foreground, 16);
    theme::setButtonKind(import, theme::ButtonKind::outline);
    connect(import, &QPushButton::clicked, this, [this] { m_shell.openTournamentImport(); });
    m_demo = new QPushButton(QStringLiteral("Open demo"), m_actions);
    m_demo->setObjectName(QStringLiteral("tournaments-open-demo"));
    theme::setButtonKind(m_demo, theme::ButtonKind::ghost);
    connect(m_demo, &QPushButton::clicked, this, [this] {
        m_shell.runReportingErrors(rounds::openDemoTournament(m_shell.controller()));
    });
    actions->addWidget(create);
    actions->addWidget(import);
    actions->addWidget(m_demo);
    column->addWidget(m_header);
    // The wrapper gives arrangeHeader a layout whose margins it can set without touching the
    // caller's widget. Adding the footer to that layout makes it a child of the wrapper, which
    // deletes it.
    if (footer != nullptr) {
        m_footer = new QWidget(this);
        auto* footerLayout = new QVBoxLayout(m_footer);
        footerLayout->setContentsMargins(0, 0, 0, 8);
        footerLayout->addWidget(footer);
        column->addWidget(m_footer);
    }

    m_empty = new kit::DashedEmptyState(QStringLiteral("folder_open"),
                                        QStringLiteral("No tournaments"),
                                        QStringLiteral("Create a tournament, import a backup, or explore the demo."),
                                        this);
    m_empty->setObjectName(QStringLiteral("tournaments-empty"));
    auto* emptyHolder = new QWidget(this);
    auto* emptyLayout = new QVBoxLayout(emptyHolder);
    emptyLayout->setContentsMargins(0, 8, 0, 0);
    emptyLayout->addWidget(m_empty);
    emptyLayout->addStretch(1);
    // From here on m_empty is the holder, not the dashed box inside it: refresh shows and hides
    // the holder, and arrangeHeader sets the margins of its layout. The object name stays on the
    // inner box.
    m_empty = emptyHolder;
    column->addWidget(emptyHolder, 1);

    m_view = new TournamentListView(this);
    // Holder and list have the same stretch, but refresh shows just one of them, which then takes
    // all the height below the header.
    column->addWidget(m_view, 1);
    connect(m_view, &TournamentListView::rowTapped, this, &TournamentListSection::openRow);
    connect(m_view, &TournamentListView::buttonTapped, this, &TournamentListSection::onButton);
    // Built but not on show, it catches up when it is shown.
    auto* refreshGate = new shell::RefreshWhenShown(this, [this] { refresh(); });
    connect(&m_shell.controller(), &store::WorkspaceController::changed, refreshGate, &shell::RefreshWhenShown::request);
    // A larger text size puts the actions under the title.
    theme::followTheme(this, [this] { arrangeHeader(); });
    refresh();
}

int TournamentListSection::rowCount() const
{
    return m_view->listModel()->rowCount();
}

// Asks for the explicit hidden flag rather than isVisible(), which would be false whenever the
// section itself is not on screen.
bool TournamentListSection::showsEmptyState() const
{
    return !m_empty->isHidden();
}

void TournamentListSection::refresh()
{
    const store::WorkspaceController& controller = m_shell.controller();
    m_demo->setEnabled(!controller.isBusy());
    // Scrolling and the rows' entrances stand while the list follows the controller.
    const int scroll = m_view->verticalScrollBar()->value();
    m_view->listModel()->setRows(tournamentListRows(controller.tournaments()),
                                 controller.selectedTournamentId().value_or(QString()));
    m_view->verticalScrollBar()->setValue(scroll);
    const bool empty = controller.tournaments().isEmpty();
    m_empty->setVisible(empty);
    m_view->setVisible(!empty);
}

void TournamentListSection::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrangeHeader();
}

// Margins are set on each call because the side padding follows the width; the header's items are
// rebuilt only when the arrangement flips.
void TournamentListSection::arrangeHeader()
{
    const bool beside = tournamentListActionsBesideTitle(width(), theme::textScale());
    const int side = qRound(kit::contentSidePadding(width(), kit::DefaultMaxContentWidth));
    m_headerLayout->setContentsMargins(side, 20, side, 16);
    if (m_footer != nullptr) {
        m_footer->layout()->setContentsMargins(side, 0, side, 8);
    }
    m_empty->layout()->setContentsMargins(side, 8, side, 0);
    // The count matters on the first call: m_besideTitle starts as true, so a wide window would
    // otherwise return here with title and actions never added.
    if (m_headerLayout->count() > 0 && beside == m_besideTitle) {
        return;
    }
    m_besideTitle = beside;
    while (m_headerLayout->count() > 0) {
        // Deletes only the layout item; the title and the actions remain children of the header
        // and are added again below.
        delete m_headerLayout->takeAt(0);
    }
    m_headerLayout->setDirection(beside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // Beside the actions the title takes the spare width and pushes them to the right edge;
    // stacked, it takes no stretch.
    m_headerLayout->addWidget(m_title, beside ? 1 : 0);
    m_headerLayout->addWidget(m_actions, 0, beside ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft);
}

void TournamentListSection::openRow(int row)
{
    if (row < 0 || row >= rowCount()) {
        return;
    }
    // Selecting a tournament also shows its overview.
    m_shell.controller().selectTournament(m_view->listModel()->row(row).id);
}

void TournamentListSection::onButton(int row)
{
    if (row < 0 || row >= rowCount()) {
        return;
    }
    // A copy, because a reference into the model would dangle if selecting the tournament leads to
    // a refresh that replaces the rows.
    const TournamentListRow entry = m_view->listModel()->row(row);
    if (entry.event) {
        // The call that opens the group page carries no id, so the event's group is selected
        // first.
        m_shell.controller().selectTournament(entry.id);
        m_shell.showGroupManagementPage();
        return;
    }
    // The row holds only a snapshot, so the tournament is looked up again by id; if the controller
    // no longer lists it, nothing opens.
    if (const core::Tournament* tournament = m_shell.controller().listedTournament(entry.id)) {
        showTournamentDeletionPage(m_shell, *tournament);
    }
}

} // namespace bv::screens
