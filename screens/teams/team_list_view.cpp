/*
 * Shows the rows in a scrolling list and lays real buttons, menus and switches over the rows that
 * are on screen. setRows() files the control specs by key in m_specs, passes the rows to the model
 * and has them laid out; syncControls() then creates, fills, places and removes the widgets, and
 * does so again after scrolling, resizing and geometry updates. The widgets' handlers look up
 * their spec by key when they fire, so they reach the newest callbacks. Tab moves through the
 * controls in model order, including those that have no widget yet.
 */
#include "screens/teams/team_list_view.h"

#include "screens/teams/team_row_delegate.h"
#include "shell/kit/icons.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QToolButton>

#include <algorithm>

namespace bv::teams {

using ControlKind = TeamListControl::Kind;

void OverlayComboBox::showPopup()
{
    // Sent before the base call, so a directly connected handler runs before the list opens.
    emit popupAboutToShow();
    QComboBox::showPopup();
}

TeamListView::TeamListView(QWidget* parent)
    : QListView(parent)
    , m_model(new TeamListModel(this))
    , m_delegate(new TeamRowDelegate(*this, this))
{
    setModel(m_model);
    setItemDelegate(m_delegate);
    setUniformItemSizes(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFrameShape(QFrame::NoFrame);
    setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
    setMouseTracking(true);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(24);
    // Once a new theme is in full effect (its fonts too): the controls measured again, their icons
    // drawn in its colours, the rows laid out at its text size.
    theme::followTheme(this, [this] {
        // The mark covers only text scale, control height and darkness; a theme may change fonts
        // without changing these, so the sizes are dropped here in any case.
        m_measureMark.clear();
        m_sizes.clear();
        for (const QPointer<QWidget>& widget : std::as_const(m_controls)) {
            if (widget) {
                // An empty signature never equals a computed one, which contains separators, so
                // the next applyControl() writes everything again, icons included.
                widget->setProperty("teamListSignature", QString());
            }
        }
        scheduleDelayedItemsLayout();
        syncControls();
        viewport()->update();
    });
}

TeamListView::~TeamListView() = default;

qreal TeamListView::rowWidth() const
{
    return viewport()->width();
}

void TeamListView::setRows(QList<TeamListRow> rows)
{
    // This must come before the rows are moved into the model, which leaves the list here without
    // its contents. If two controls share a key, the later one takes the entry.
    m_specs.clear();
    for (const TeamListRow& row : rows) {
        for (const TeamListControl& control : row.controls) {
            m_specs.insert(control.key, control);
        }
    }
    m_model->setRows(std::move(rows));
    executeDelayedItemsLayout();
    syncControls();
}

// The sizes are in the order of row.controls, and syncControls() pairs the resulting rectangles
// with the controls by that same index.
TeamRowGeometry TeamListView::geometry(const TeamListRow& row, qreal width) const
{
    QList<QSizeF> sizes;
    for (const TeamListControl& control : row.controls) {
        sizes.append(controlSize(control));
    }
    return teamRowGeometry(row, width, sizes);
}

QSizeF TeamListView::controlSize(const TeamListControl& control) const
{
    // Measured on a hidden widget of the same kind, once per look: the style decides the size.
    const theme::WorkspaceTheme& t = theme::themeOf();
    const QString mark = QStringLiteral("%1/%2/%3").arg(theme::textScale()).arg(t.controlHeight()).arg(t.isDark());
    if (mark != m_measureMark) {
        m_measureMark = mark;
        m_sizes.clear();
    }
    // Only what is taken to affect the size goes in: a plain button "Save" with an icon gives
    // "0|Save|i". Value, tooltip and enabled state are left out, so flipping a switch reuses its
    // measured size.
    QString signature = QString::number(int(control.kind)) + QLatin1Char('|') + control.label + QLatin1Char('|')
                        + (control.icon.isEmpty() ? QString() : QStringLiteral("i"));
    if (control.kind == ControlKind::menu) {
        for (const TeamListControl::Item& item : control.items) {
            signature += QLatin1Char('|') + item.label;
        }
    }
    if (const auto it = m_sizes.constFind(signature); it != m_sizes.constEnd()) {
        return *it;
    }
    // Measuring may have to create and fill a widget, hence the cast in a const method. One hidden
    // prototype per kind is kept and refilled for each new signature.
    auto* self = const_cast<TeamListView*>(this);
    QWidget*& prototype = self->m_prototypes[int(control.kind)];
    if (prototype == nullptr) {
        prototype = self->makeControl(control);
        // makeControl() names the widget after the key; without clearing it, a search by object
        // name could find the hidden prototype instead of the control on the row.
        prototype->setObjectName(QString());
        prototype->hide();
    }
    self->applyControl(prototype, control);
    // A widget that was never shown has not been polished yet, and its size hint could miss the
    // style sheet and font.
    prototype->ensurePolished();
    QSize size = prototype->sizeHint();
    if (control.kind == ControlKind::iconButton) {
        // Icon buttons are square: a hint of 28 by 24 with a control height of 36 gives 36 by 36.
        const int side = std::max({size.width(), size.height(), t.controlHeight()});
        size = QSize(side, side);
    }
    size.setHeight(std::max(size.height(), t.controlHeight()));
    const QSizeF measured(size);
    m_sizes.insert(signature, measured);
    return measured;
}

// Null for an unknown key and also for a control whose row is off screen, since its widget exists
// only while the row is visible. Call scrollToKey() first to have it created.
QWidget* TeamListView::control(const QString& key) const
{
    const QPointer<QWidget> widget = m_controls.value(key);
    return widget.data();
}

// Accepts the key of a control or of a row and tries the controls first. The closing
// syncControls() makes the widgets of the rows now in view available to control() as soon as this
// returns.
void TeamListView::scrollToKey(const QString& key)
{
    for (int row = 0; row < m_model->rowCount(); ++row) {
        for (const TeamListControl& control : m_model->rows()[row].controls) {
            if (control.key == key) {
                scrollTo(m_model->index(row), QAbstractItemView::PositionAtCenter);
                syncControls();
                return;
            }
        }
    }
    const int row = m_model->rowOfKey(key);
    if (row >= 0) {
        scrollTo(m_model->index(row), QAbstractItemView::PositionAtCenter);
        syncControls();
    }
}

void TeamListView::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    // Row geometry depends on the width, so a new width needs a new layout; if only the height
    // changed, other rows may have come into view and syncing is enough.
    if (!qFuzzyCompare(m_laidWidth, rowWidth())) {
        m_laidWidth = rowWidth();
        scheduleDelayedItemsLayout();
        executeDelayedItemsLayout();
    }
    syncControls();
}

void TeamListView::scrollContentsBy(int dx, int dy)
{
    QListView::scrollContentsBy(dx, dy);
    syncControls();
}

void TeamListView::updateGeometries()
{
    QListView::updateGeometries();
    syncControls();
}

void TeamListView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
{
    QListView::dataChanged(topLeft, bottomRight, roles);
    // A changed row may be taller or shorter than before.
    scheduleDelayedItemsLayout();
}

void TeamListView::mouseReleaseEvent(QMouseEvent* event)
{
    QListView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid()) {
        return;
    }
    const TeamListRow& row = m_model->rows()[index.row()];
    const QRect rect = visualRect(index);
    // The gap above a card is part of the item but not of the card. With the item's top at 100 and
    // a gap of 12, a click at 105 does nothing and one at 112 activates the row.
    if (row.tappable && event->position().y() >= rect.top() + row.spaceAbove) {
        emit rowActivated(row.key);
    }
}

void TeamListView::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
        && currentIndex().isValid()) {
        const TeamListRow& row = m_model->rows()[currentIndex().row()];
        // Only a tappable row uses up the key; otherwise the base class gets it.
        if (row.tappable) {
            emit rowActivated(row.key);
            return;
        }
    }
    QListView::keyPressEvent(event);
}

void TeamListView::changeEvent(QEvent* event)
{
    QListView::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) {
        scheduleDelayedItemsLayout();
        viewport()->update();
    }
}

void TeamListView::syncControls()
{
    // The layout below can lead back here through updateGeometries() or scrollContentsBy(). The
    // flag ends such a nested call, so that only one pass at a time changes m_controls.
    if (m_syncing) {
        return;
    }
    m_syncing = true;
    // The rows must be laid out before their rectangles say where the controls go.
    executeDelayedItemsLayout();
    QSet<QString> wanted;
    const int height = viewport()->height();
    const QModelIndex first = indexAt(QPoint(1, 1));
    // If no row lies at the top corner the walk starts at row 0, and the check on rect.bottom()
    // skips the rows above the viewport.
    for (int r = first.isValid() ? first.row() : 0; r < m_model->rowCount(); ++r) {
        const QModelIndex index = m_model->index(r);
        const QRect rect = visualRect(index);
        if (rect.top() > height) {
            break;
        }
        if (rect.bottom() < 0) {
            continue;
        }
        const TeamListRow& row = m_model->rows()[r];
        if (row.controls.isEmpty()) {
            continue;
        }
        const TeamRowGeometry g = geometry(row, rect.width());
        for (qsizetype i = 0; i < row.controls.size() && i < g.controls.size(); ++i) {
            const TeamListControl& spec = row.controls[i];
            wanted.insert(spec.key);
            QWidget* widget = m_controls.value(spec.key);
            if (widget == nullptr) {
                widget = makeControl(spec);
                m_controls.insert(spec.key, widget);
            }
            applyControl(widget, spec);
            // The geometry counts from the row's own corner, so it is moved to the row's place in
            // the viewport. Rounding goes outwards: a left edge of 10.4 with a width of 50.2
            // becomes 10 with a width of 51, and nothing is cut off.
            widget->setGeometry(g.controls[i].translated(rect.topLeft()).toAlignedRect());
            widget->show();
        }
    }
    // Drops the widgets whose rows left the screen or whose keys are gone, and entries whose
    // widget was already destroyed. deleteLater() is needed because this can run inside the
    // widget's own signal, when a callback sets new rows. The name is cleared at once, since a new
    // widget may take the same key before the old one is deleted.
    for (auto it = m_controls.begin(); it != m_controls.end();) {
        if (!wanted.contains(it.key()) || it.value().isNull()) {
            if (QWidget* widget = it.value()) {
                widget->hide();
                widget->setObjectName(QString());
                widget->deleteLater();
            }
            it = m_controls.erase(it);
        } else {
            ++it;
        }
    }
    m_syncing = false;
}

QWidget* TeamListView::makeControl(const TeamListControl& spec)
{
    // The handlers capture the key by value, as the spec belongs to a row that a later setRows()
    // may replace.
    const QString key = spec.key;
    QWidget* widget = nullptr;
    switch (spec.kind) {
    case ControlKind::button:
    case ControlKind::primaryButton:
    case ControlKind::chip: {
        auto* button = new QPushButton(viewport());
        button->setProperty("buttonKind",
                            spec.kind == ControlKind::primaryButton ? QStringLiteral("primary")
                            : spec.kind == ControlKind::chip        ? QStringLiteral("ghost")
                                                                    : QStringLiteral("outline"));
        button->setCursor(Qt::PointingHandCursor);
        connect(button, &QPushButton::clicked, this, [this, key] {
            // A copy, not a reference: the callback may call setRows(), which clears m_specs while
            // the function is still running. For a key no longer present the default spec has no
            // callback, and nothing happens.
            const TeamListControl current = m_specs.value(key);
            if (current.onTriggered) {
                current.onTriggered(QString());
            }
        });
        widget = button;
        break;
    }
    case ControlKind::iconButton: {
        auto* button = new QToolButton(viewport());
        button->setAutoRaise(true);
        button->setCursor(Qt::PointingHandCursor);
        connect(button, &QToolButton::clicked, this, [this, key] {
            const TeamListControl current = m_specs.value(key);
            if (current.onTriggered) {
                current.onTriggered(QString());
            }
        });
        widget = button;
        break;
    }
    case ControlKind::menu: {
        auto* menu = new OverlayComboBox(viewport());
        connect(menu, &OverlayComboBox::popupAboutToShow, this, [this, key] {
            const TeamListControl current = m_specs.value(key);
            if (current.onOpened) {
                current.onOpened();
            }
        });
        connect(menu, &QComboBox::activated, this, [this, key, menu](int index) {
            const TeamListControl current = m_specs.value(key);
            const QString value = menu->itemData(index).toString();
            // Compared with the value the rows last supplied, so choosing the entry already in
            // force is not reported.
            if (current.onTriggered && value != current.value) {
                current.onTriggered(value);
            }
        });
        widget = menu;
        break;
    }
    case ControlKind::toggle: {
        auto* toggle = new QCheckBox(viewport());
        // clicked follows only the user's action, while toggled would also follow setChecked() in
        // applyControl().
        connect(toggle, &QCheckBox::clicked, this, [this, key](bool on) {
            const TeamListControl current = m_specs.value(key);
            if (current.onTriggered) {
                current.onTriggered(on ? QStringLiteral("true") : QStringLiteral("false"));
            }
        });
        widget = toggle;
        break;
    }
    }
    widget->setObjectName(key);
    // Starts empty so that the first applyControl() fills the widget.
    widget->setProperty("teamListSignature", QString());
    return widget;
}

void TeamListView::applyControl(QWidget* widget, const TeamListControl& spec)
{
    // Only what changed is written, so an open menu or a focused button keeps its state.
    QString signature = spec.label + QLatin1Char('|') + spec.icon + QLatin1Char('|') + spec.tooltip + QLatin1Char('|')
                        + spec.value + QLatin1Char('|') + QString::number(spec.enabled);
    for (const TeamListControl::Item& item : spec.items) {
        signature += QLatin1Char('|') + item.value + QLatin1Char('=') + item.label + QString::number(item.enabled);
    }
    if (widget->property("teamListSignature").toString() == signature) {
        return;
    }
    widget->setProperty("teamListSignature", signature);
    const theme::WorkspaceTheme& t = theme::themeOf();
    widget->setEnabled(spec.enabled);
    widget->setToolTip(spec.tooltip);
    // An icon button shows no text, so without a label its tooltip becomes the name read by
    // assistive technology.
    widget->setAccessibleName(spec.label.isEmpty() ? spec.tooltip : spec.label);
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        button->setText(spec.label);
        if (!spec.icon.isEmpty()) {
            const QColor ink =
                spec.kind == ControlKind::primaryButton ? t.colors.primaryForeground : t.colors.foreground;
            const int size = spec.kind == ControlKind::chip ? 16 : 17;
            button->setIcon(kit::kitIcon(spec.icon, ink, size));
            button->setIconSize(QSize(size, size));
        }
    } else if (auto* tool = qobject_cast<QToolButton*>(widget)) {
        tool->setIcon(kit::kitIcon(spec.icon, t.colors.foreground, 20));
        tool->setIconSize(QSize(20, 20));
    } else if (auto* menu = qobject_cast<QComboBox*>(widget)) {
        // Refilling changes the current index several times; the blocker keeps these steps from
        // being signalled as changes.
        const QSignalBlocker block(menu);
        menu->clear();
        for (const TeamListControl::Item& item : spec.items) {
            menu->addItem(item.label, item.value);
            if (!item.enabled) {
                // Single entries can be disabled only through the standard item model, which a
                // combo box uses by default.
                if (auto* items = qobject_cast<QStandardItemModel*>(menu->model())) {
                    items->item(menu->count() - 1)->setEnabled(false);
                }
            }
        }
        // A value that is not among the items gives -1, which leaves the menu without a selection.
        menu->setCurrentIndex(menu->findData(spec.value));
    } else if (auto* toggle = qobject_cast<QCheckBox*>(widget)) {
        const QSignalBlocker block(toggle);
        toggle->setText(spec.label);
        toggle->setChecked(spec.value == u"true");
    }
}

// Focus on a child inside a control counts as focus on that control. The result is empty when
// focus is on the list itself or elsewhere.
QString TeamListView::focusedControlKey() const
{
    const QWidget* focused = QApplication::focusWidget();
    if (focused == nullptr) {
        return {};
    }
    for (auto it = m_controls.cbegin(); it != m_controls.cend(); ++it) {
        const QWidget* widget = it.value().data();
        if (widget != nullptr && (widget == focused || widget->isAncestorOf(focused))) {
            return it.key();
        }
    }
    return {};
}

// The position counts the controls of all rows in order: with rows of 2, 0 and 3 controls, the
// third row begins at position 2. From there it goes on in the given direction past controls that
// are disabled or do not take Tab. False means the end was passed, which includes a start at -1.
bool TeamListView::focusControlFrom(qsizetype position, bool next)
{
    QList<QPair<int, QString>> order;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        for (const TeamListControl& control : m_model->rows()[row].controls) {
            order.append({row, control.key});
        }
    }
    for (qsizetype i = position; i >= 0 && i < order.size(); i += next ? 1 : -1) {
        if (!m_specs.value(order[i].second).enabled) {
            continue;
        }
        // The target may have no widget until its row is on screen, so the list scrolls and syncs
        // before asking for it.
        scrollTo(m_model->index(order[i].first), QAbstractItemView::EnsureVisible);
        syncControls();
        QWidget* widget = control(order[i].second);
        if (widget != nullptr && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus) != 0) {
            widget->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

// Walks the window's focus chain to the nearest usable widget outside the list. The list's own
// controls are skipped, because they stand in the chain by creation, not by row. Coming round to
// the list again means there is no other place to go.
bool TeamListView::leaveList(bool next)
{
    QWidget* widget = this;
    while (true) {
        widget = next ? widget->nextInFocusChain() : widget->previousInFocusChain();
        if (widget == nullptr || widget == this) {
            return false;
        }
        if (isAncestorOf(widget) || (widget->focusPolicy() & Qt::TabFocus) == 0 || !widget->isEnabled()
            || !widget->isVisibleTo(window())) {
            continue;
        }
        widget->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
}

// Tab and Shift+Tab pressed in a child control also arrive here, as Qt passes the request up to
// the parent. With a control focused, the focus moves to its neighbour in row order; with the list
// focused, it enters the controls or leaves the list. The base class decides only when neither
// finds a target.
bool TeamListView::focusNextPrevChild(bool next)
{
    const QString key = focusedControlKey();
    if (key.isEmpty()) {
        if (!hasFocus()) {
            return QListView::focusNextPrevChild(next);
        }
        // From the list itself: forward to the first control on screen, backward out of the list.
        if (next) {
            // The controls in the rows above the first visible one are counted, so that Tab enters
            // at what is on screen and does not jump back to the top.
            qsizetype position = 0;
            const QModelIndex first = indexAt(QPoint(1, 1));
            for (int row = 0; first.isValid() && row < first.row(); ++row) {
                position += m_model->rows()[row].controls.size();
            }
            if (focusControlFrom(position, true)) {
                return true;
            }
        }
        return leaveList(next) || QListView::focusNextPrevChild(next);
    }
    qsizetype position = 0;
    bool found = false;
    for (int row = 0; row < m_model->rowCount() && !found; ++row) {
        for (const TeamListControl& control : m_model->rows()[row].controls) {
            if (control.key == key) {
                found = true;
                break;
            }
            ++position;
        }
    }
    // If the focused control's key is no longer in the model, this is skipped: forward then leaves
    // the list and backward goes to the list itself.
    if (found && focusControlFrom(position + (next ? 1 : -1), next)) {
        return true;
    }
    if (!next) {
        // Before the first control: the list itself, where the arrows move between the rows.
        setFocus(Qt::BacktabFocusReason);
        return true;
    }
    return leaveList(true) || QListView::focusNextPrevChild(next);
}

// False while a control over a row has the focus, as hasFocus() does not count child widgets.
bool TeamListView::hasListFocus() const
{
    return hasFocus();
}

} // namespace bv::teams
