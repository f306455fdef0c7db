#include "screens/rounds/round_chooser.h"

#include "screens/common/choice_chip.h"
#include "screens/rounds/board_layout.h"
#include "shell/kit/choices.h"
#include "shell/kit/flow_layout.h"
#include "shell/kit/themed_look.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QResizeEvent>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace bv::screens {
namespace {

// A control that is replaced may still be delivering its own click: it goes once that is over,
// and gives up its names at once so that nothing finds it meanwhile.
void retire(QWidget* widget)
{
    widget->hide();
    widget->setObjectName(QString());
    for (QWidget* child : widget->findChildren<QWidget*>()) {
        child->setObjectName(QString());
    }
    widget->deleteLater();
}

// A button of the compact form. Return and Enter act like Space, as on the boards below. Its
// minimum size (a touch target) outlasts the theme: a style sheet's own minimum for tool buttons
// replaces a widget's whenever the sheet polishes it.
class ChooserButton final : public QToolButton
{
public:
    ChooserButton(QSize minimum, QWidget* parent)
        : QToolButton(parent)
        , m_minimum(minimum)
    {
        setMinimumSize(minimum);
    }

protected:
    bool event(QEvent* event) override
    {
        const bool handled = QToolButton::event(event);
        if (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange) {
            setMinimumSize(minimumSize().expandedTo(m_minimum));
        }
        return handled;
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (!enter || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
            QToolButton::keyPressEvent(event);
            return;
        }
        event->accept();
        if (menu() != nullptr) {
            showMenu();
        } else {
            animateClick();
        }
    }

private:
    QSize m_minimum;
};

} // namespace

RoundChooser::RoundChooser(Options options, QWidget* parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_flow(new kit::FlowLayout(this, 10, 10))
{
    setObjectName(QStringLiteral("roundChooser"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    for (QWidget* action : m_options.actions) {
        action->setParent(this);
    }
    build(compactFor(width()));
    // A new text size moves the width at which the chips give way to the compact form.
    theme::followTheme(this, [this] {
        const bool compact = compactFor(width());
        if (compact != m_compact) {
            build(compact);
        } else {
            updateGeometry();
        }
    });
}

void RoundChooser::setOptions(Options options)
{
    for (QWidget* old : std::as_const(m_options.actions)) {
        if (!options.actions.contains(old)) {
            retire(old);
        }
    }
    const bool sameControls = options.rounds == m_options.rounds && options.cumulative == m_options.cumulative
                              && options.actions == m_options.actions;
    const QList<QWidget*> kept = m_options.actions;
    m_options = std::move(options);
    for (QWidget* action : std::as_const(m_options.actions)) {
        if (!kept.contains(action)) {
            action->setParent(this);
            action->show();
        }
    }
    const bool compact = compactFor(width());
    if (sameControls && compact == m_compact) {
        markSelection();
        return;
    }
    build(compact);
}

void RoundChooser::markSelection()
{
    const std::optional<qint64> effective = effectiveRound();
    const qsizetype position = effective ? m_options.rounds.indexOf(*effective) : -1;
    if (m_previous) {
        m_previous->setEnabled(position >= 1);
    }
    if (m_next) {
        m_next->setEnabled(position >= 0 && position + 1 < m_options.rounds.size());
    }
    if (m_menu) {
        const QString label = m_options.cumulative ? QStringLiteral("Through round") : QStringLiteral("Round");
        m_menu->setText(effective ? QStringLiteral("%1 %2").arg(label).arg(*effective) : label);
        m_menu->setAccessibleName(m_menu->text());
        if (QMenu* menu = m_menu->menu()) {
            const QList<QAction*> items = menu->actions();
            for (qsizetype i = 0; i < items.size() && i < m_options.rounds.size(); ++i) {
                items[i]->setChecked(effective == m_options.rounds[i]);
            }
        }
    }
    if (m_chips) {
        const QString selected = effective ? QString::number(*effective) : QString();
        const QList<kit::KitChoiceTab*> tabs = m_chips->tabs();
        const bool anyChecked = std::any_of(
            tabs.cbegin(), tabs.cend(), [&selected](const kit::KitChoiceTab* tab) { return tab->value() == selected; });
        for (kit::KitChoiceTab* tab : tabs) {
            tab->setChecked(tab->value() == selected);
            // One stop for the group, on the round shown; the arrow keys move between the rounds
            // (and show them), as in any group of exclusive choices.
            tab->setFocusPolicy(!anyChecked || tab->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
        }
    }
    if (m_follow) {
        m_follow->setChecked(!m_options.selected.has_value());
    }
}

bool RoundChooser::compactFor(int width) const
{
    return roundChooserIsCompact(static_cast<int>(m_options.rounds.size()),
                                 m_options.cumulative || m_options.followLatest,
                                 theme::textScale(),
                                 width);
}

std::optional<qint64> RoundChooser::effectiveRound() const
{
    if (m_options.selected) {
        return m_options.selected;
    }
    if (m_options.rounds.isEmpty()) {
        return std::nullopt;
    }
    return m_options.rounds.last();
}

int RoundChooser::heightForWidth(int width) const
{
    return m_flow->heightForWidth(width);
}

void RoundChooser::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // While the parts are being built, the build itself checks the width once it is done.
    const bool compact = compactFor(width());
    if (compact != m_compact && !m_building) {
        build(compact);
    }
}

void RoundChooser::choose(std::optional<qint64> round)
{
    if (m_options.onChanged) {
        m_options.onChanged(round);
    }
}

void RoundChooser::build(bool compact)
{
    while (QLayoutItem* item = m_flow->takeAt(0)) {
        delete item;
    }
    for (QWidget* part : std::as_const(m_parts)) {
        retire(part);
    }
    m_parts.clear();
    m_previous = m_menu = m_next = nullptr;
    m_follow = nullptr;
    m_chips = nullptr;
    m_compact = compact;
    m_building = true;

    const QString label = m_options.cumulative ? QStringLiteral("Through round") : QStringLiteral("Round");
    const std::optional<qint64> effective = effectiveRound();
    const qsizetype position = effective ? m_options.rounds.indexOf(*effective) : -1;
    if (!m_options.rounds.isEmpty()) {
        if (compact) {
            auto iconButton = [this](const QString& key, const QString& icon, const QString& tip) {
                auto* button = new ChooserButton(QSize(40, 40), this);
                button->setObjectName(key);
                kit::setThemedIcon(button, icon, &theme::WorkspaceColors::foreground, 20);
                button->setIconSize(QSize(20, 20));
                button->setToolTip(tip);
                button->setAccessibleName(tip);
                button->setAutoRaise(true);
                button->setCursor(Qt::PointingHandCursor);
                return button;
            };
            m_previous = iconButton(QStringLiteral("previousRoundButton"),
                                    QStringLiteral("chevron_left"),
                                    QStringLiteral("Previous round"));
            m_previous->setEnabled(position >= 1);
            connect(m_previous, &QToolButton::clicked, this, [this] {
                const std::optional<qint64> shown = effectiveRound();
                const qsizetype at = shown ? m_options.rounds.indexOf(*shown) : -1;
                if (at >= 1) {
                    choose(m_options.rounds[at - 1]);
                }
            });
            m_menu = new ChooserButton(QSize(0, 48), this);
            m_menu->setObjectName(QStringLiteral("chooseRoundButton"));
            m_menu->setToolTip(QStringLiteral("Choose round"));
            m_menu->setText(effective ? QStringLiteral("%1 %2").arg(label).arg(*effective) : label);
            m_menu->setAccessibleName(m_menu->text());
            kit::setThemedIcon(m_menu, QStringLiteral("arrow_drop_down"), &theme::WorkspaceColors::foreground, 20);
            m_menu->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            m_menu->setLayoutDirection(Qt::RightToLeft);
            m_menu->setAutoRaise(true);
            m_menu->setCursor(Qt::PointingHandCursor);
            auto* menu = new QMenu(m_menu);
            menu->setObjectName(QStringLiteral("chooseRoundMenu"));
            for (qint64 round : m_options.rounds) {
                QAction* item = menu->addAction(QStringLiteral("Round %1").arg(round));
                item->setObjectName(QStringLiteral("chooseRound-%1").arg(round));
                item->setCheckable(true);
                item->setChecked(effective == round);
                connect(item, &QAction::triggered, this, [this, round] { choose(round); });
            }
            menu->setStyleSheet(QStringLiteral("QMenu::item { min-height: 40px; padding: 4px 24px 4px 12px; }"));
            // Opened from the keyboard, the menu starts at the round shown.
            connect(menu, &QMenu::aboutToShow, menu, [menu] {
                for (QAction* item : menu->actions()) {
                    if (item->isChecked()) {
                        menu->setActiveAction(item);
                    }
                }
            });
            m_menu->setMenu(menu);
            m_menu->setPopupMode(QToolButton::InstantPopup);
            m_next = iconButton(
                QStringLiteral("nextRoundButton"), QStringLiteral("chevron_right"), QStringLiteral("Next round"));
            m_next->setEnabled(position >= 0 && position + 1 < m_options.rounds.size());
            connect(m_next, &QToolButton::clicked, this, [this] {
                const std::optional<qint64> shown = effectiveRound();
                const qsizetype at = shown ? m_options.rounds.indexOf(*shown) : -1;
                if (at >= 0 && at + 1 < m_options.rounds.size()) {
                    choose(m_options.rounds[at + 1]);
                }
            });
            m_parts = {m_previous, m_menu, m_next};
        } else {
            auto* caption = new QLabel(label, this);
            caption->setTextFormat(Qt::PlainText);
            caption->setObjectName(QStringLiteral("roundChooserLabel"));
            kit::setThemedFont(caption, theme::TextRole::labelLarge);
            caption->setForegroundRole(QPalette::PlaceholderText);
            kit::KitChoiceChips::Options chips;
            chips.title = label;
            for (qint64 round : m_options.rounds) {
                chips.options.append({QString::number(round), QString::number(round)});
            }
            chips.key = [](const QString& value) {
                return QStringLiteral("results-round-") + value;
            };
            chips.semanticLabel = [](const QString& value) {
                return QStringLiteral("Round ") + value;
            };
            chips.selected = effective ? QString::number(*effective) : QString();
            chips.onChanged = [this](const QString& value) {
                // Reported after the click has finished, since the owner may give other rounds.
                QTimer::singleShot(0, this, [this, round = value.toLongLong()] { choose(round); });
            };
            auto* group = new kit::KitChoiceChips(chips, this);
            group->setObjectName(QStringLiteral("roundChips"));
            m_chips = group;
            for (kit::KitChoiceTab* tab : group->tabs()) {
                tab->setToolTip(QStringLiteral("Round ") + tab->value());
            }
            m_parts = {caption, group};
        }
    }
    if ((m_options.cumulative || m_options.followLatest) && !m_options.rounds.isEmpty()) {
        m_follow = new ChoiceChip(
            QStringLiteral("Follow latest"), QStringLiteral("Automatically show the newest round"), {}, this);
        m_follow->setObjectName(QStringLiteral("results-round-0"));
        m_follow->setMinimumSide(48);
        m_follow->setChecked(!m_options.selected.has_value());
        connect(m_follow, &ChoiceChip::clicked, this, [this] {
            const bool following = !m_options.selected.has_value();
            const std::optional<qint64> newest = effectiveRound();
            QTimer::singleShot(0, this, [this, following, newest] { choose(following ? newest : std::nullopt); });
        });
        m_parts.append(m_follow);
    }
    for (QWidget* part : std::as_const(m_parts)) {
        m_flow->addWidget(part);
        // Shown now rather than when the layout gets round to it, so the row never shows a gap.
        part->show();
    }
    for (QWidget* action : std::as_const(m_options.actions)) {
        m_flow->addWidget(action);
    }
    markSelection();
    placeInFocusChain();
    // The new controls are placed now: when the chooser keeps its size, nothing else would lay them
    // out.
    m_flow->invalidate();
    m_flow->activate();
    updateGeometry();
    m_building = false;
    // Shown only once its parts are complete: showing a chooser that was hidden delivers its pending
    // resize at once, and a width that asks for the other form builds that one in place of these
    // parts, instead of beside them.
    setVisible(!m_options.rounds.isEmpty() || !m_options.actions.isEmpty());
    if (compactFor(width()) != m_compact) {
        build(!m_compact);
    }
}

void RoundChooser::placeInFocusChain()
{
    // New controls join the end of the window's focus chain, after whatever the screen shows below
    // the chooser; Tab reaches them where the chooser stands instead: after the last control before
    // it, then the rounds, then the actions in their order.
    QList<QWidget*> order;
    for (QWidget* part : std::as_const(m_parts)) {
        if (part == m_chips) {
            for (kit::KitChoiceTab* tab : m_chips->tabs()) {
                order.append(tab);
            }
        } else if (part->focusPolicy() != Qt::NoFocus) {
            order.append(part);
        }
    }
    for (QWidget* action : std::as_const(m_options.actions)) {
        if (action->focusPolicy() != Qt::NoFocus) {
            order.append(action);
        }
    }
    QWidget* before = previousInFocusChain();
    while (before != this && (isAncestorOf(before) || before->focusPolicy() == Qt::NoFocus)) {
        before = before->previousInFocusChain();
    }
    QWidget* previous = before != this ? before : nullptr;
    for (QWidget* widget : std::as_const(order)) {
        if (previous != nullptr) {
            setTabOrder(previous, widget);
        }
        previous = widget;
    }
}

} // namespace bv::screens
