/*
 * Builds the frame of a page: a header bar, a scrolling body and a bottom bar, with one primary
 * action that lives in either bar. KitPage::relayout() is the centre of it: after each resize or
 * change of options it works out the side padding and moves the action to where it belongs.
 * Closing runs upwards, from the back button through closeCurrentPage() to the nearest PageFrame,
 * which only emits a signal. PageHeader keeps the full title apart from the label, since the label
 * may hold a shortened one.
 */
#include "shell/kit/page.h"

#include "shell/kit/icons.h"
#include "shell/kit/kit_layout.h"
#include "shell/kit/kit_paint.h"
#include "shell/kit/plain_text.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace bv::kit {

using theme::themeOf;

namespace {

// A bar filled with the surface colour and a 1 px line on one edge.
class BarWidget final : public QWidget
{
public:
    explicit BarWidget(bool lineAtBottom)
        : m_lineAtBottom(lineAtBottom)
    {
    }

protected:
    // The line is painted inside the bar's own rectangle, so the layout on that side needs one
    // pixel more: relayout() gives the header bar 8 above and 9 below, and the bottom bar the
    // reverse.
    void paintEvent(QPaintEvent*) override
    {
        const theme::WorkspaceTheme& t = themeOf();
        QPainter p(this);
        p.fillRect(rect(), t.scheme.surface);
        p.fillRect(m_lineAtBottom ? QRect(0, height() - 1, width(), 1) : QRect(0, 0, width(), 1), t.colors.border);
    }

private:
    bool m_lineAtBottom;
};

} // namespace

PageHeader::PageHeader(Options options, QWidget* parent)
    : QWidget(parent)
    , m_row(new QHBoxLayout(this))
    , m_title(new QLabel)
    , m_fullTitle(options.title)
{
    setObjectName(QStringLiteral("pageHeader"));
    setMinimumHeight(44);
    m_row->setContentsMargins(options.padding);
    m_row->setSpacing(0);
    if (options.backButton != nullptr) {
        m_row->addWidget(options.backButton, 0, Qt::AlignVCenter);
        m_row->addSpacing(8);
    }
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    auto* titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(0);
    if (options.leading != nullptr) {
        titleRow->addWidget(options.leading);
        titleRow->addSpacing(12);
    }
    m_title->setObjectName(QStringLiteral("pageTitle"));
    m_title->setTextFormat(Qt::PlainText);
    // Ignoring the width hint lets the title shrink below its text. Otherwise a long title would
    // set the least width of the page and there would be nothing to elide.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    titleRow->addWidget(m_title, 1);
    column->addLayout(titleRow);
    // Must be set before setSubtitle(), which adds its label to this column.
    m_column = column;
    m_row->addLayout(column, 1);
    setSubtitle(options.subtitle);
    setTrailing(options.trailing);
    restyle();
}

// KitPage calls this on every resize in the wide layout, so the same element again must cost
// nothing. An element taken out stays a child of the header; the caller has to place it elsewhere.
void PageHeader::setTrailing(QWidget* trailing)
{
    if (m_trailing == trailing) {
        return;
    }
    if (m_trailing != nullptr) {
        // The spacer before the old element goes with it.
        const int index = m_row->indexOf(m_trailing);
        m_row->removeWidget(m_trailing);
        if (index > 0) {
            // With a back button the row holds button 0, gap 1, column 2, gap 3 and element 4.
            // Once 4 is removed, the gap to delete is still at 3. Without this, each move in and
            // out would leave 12 px more behind.
            delete m_row->takeAt(index - 1);
        }
    }
    m_trailing = trailing;
    if (trailing != nullptr) {
        m_row->addSpacing(12);
        m_row->addWidget(trailing, 0, Qt::AlignVCenter);
        // Qt hides a widget when its parent changes, so it has to be shown again.
        trailing->show();
    }
}

void PageHeader::changeEvent(QEvent* event)
{
    if (theme::isThemeChange(event)) {
        restyle();
    }
    QWidget::changeEvent(event);
}

void PageHeader::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The layout has already given the title its new width, which elide() measures.
    elide();
}

void PageHeader::restyle()
{
    const theme::WorkspaceTheme& t = themeOf();
    m_title->setFont(t.font(theme::TextRole::headlineMedium));
    setTextColor(m_title, t.colors.foreground);
    if (m_subtitle != nullptr) {
        const bool cc = t.metrics.compactControls;
        m_subtitle->setFont(t.font(cc ? theme::TextRole::bodyMedium : theme::TextRole::bodySmall));
        setTextColor(m_subtitle, t.colors.mutedForeground);
    }
    // A new font changes how much of the title fits.
    elide();
}

// The label is made only for the first subtitle that is not empty, so a header that never has one
// carries no 2 px gap. Later an empty text hides the label but keeps it for reuse.
void PageHeader::setSubtitle(const QString& subtitle)
{
    if (m_subtitle == nullptr) {
        if (subtitle.isEmpty()) {
            return;
        }
        m_column->addSpacing(2);
        m_subtitle = new QLabel(this);
        m_subtitle->setObjectName(QStringLiteral("pageSubtitle"));
        m_subtitle->setWordWrap(true);
        m_subtitle->setTextFormat(Qt::PlainText);
        // Caps a long wrapped subtitle at 44 px, so that it cannot push the header taller.
        m_subtitle->setMaximumHeight(2 * 22);
        m_column->addWidget(m_subtitle);
        restyle();
    }
    m_subtitle->setText(subtitle);
    m_subtitle->setVisible(!subtitle.isEmpty());
}

void PageHeader::setTitle(const QString& title)
{
    // Compared with the full title, because the label's text may be the shortened form.
    if (title != m_fullTitle) {
        m_fullTitle = title;
        elide();
    }
}

void PageHeader::elide()
{
    // One line with an ellipsis; the back button and the trailing action keep their size.
    const QString shown = m_title->fontMetrics().elidedText(m_fullTitle, Qt::ElideRight, std::max(0, m_title->width()));
    m_title->setText(shown);
    // Only a shortened title needs a tooltip. The call from the constructor measures a width that
    // no layout has set yet; resizeEvent() corrects the result.
    m_title->setToolTip(shown == m_fullTitle ? QString() : plainToolTip(m_fullTitle));
}

BackButton::BackButton(QWidget* parent)
    : QPushButton(parent)
{
    setObjectName(QStringLiteral("pageBackButton"));
    setToolTip(QStringLiteral("Back"));
    setAccessibleName(QStringLiteral("Back"));
    theme::setButtonKind(this, theme::ButtonKind::icon);
    setIcon(kitIcon(QStringLiteral("arrow_back"), themeOf().colors.mutedForeground, 18));
    setIconSize(QSize(18, 18));
    connect(this, &QPushButton::clicked, this, [this] { closeCurrentPage(this); });
}

void BackButton::changeEvent(QEvent* event)
{
    if (theme::isThemeChange(event)) {
        setIcon(kitIcon(QStringLiteral("arrow_back"), themeOf().colors.mutedForeground, 18));
    }
    QPushButton::changeEvent(event);
}

// The search starts at the widget itself, so a page may pass itself, and the innermost of nested
// frames wins. It returns straight after the signal, as a receiver may dispose of the page.
void closeCurrentPage(QWidget* context)
{
    for (QWidget* w = context; w != nullptr; w = w->parentWidget()) {
        if (auto* page = qobject_cast<PageFrame*>(w)) {
            emit page->closeRequested();
            return;
        }
    }
}

// The options are moved into m_options first, so the other members read the body from there and no
// longer from the parameter. The bottom bar must be declared before its layout, which is built on
// it.
KitPage::KitPage(Options options, QWidget* parent)
    : PageFrame(parent)
    , m_options(std::move(options))
    , m_headerBar(new BarWidget(true))
    , m_scroll(new QScrollArea)
    , m_body(m_options.body != nullptr ? m_options.body : new QWidget)
    , m_bodyFrame(new QWidget)
    , m_bottomBar(new BarWidget(false))
    , m_bottomLayout(new QHBoxLayout(m_bottomBar))
{
    setObjectName(m_options.key.isEmpty() ? QStringLiteral("kitPage") : m_options.key);
    // The shortcut is skipped without notice when the primary action is null or not a button.
    if (auto* save = qobject_cast<QAbstractButton*>(m_options.primaryAction); save && m_options.saveShortcut) {
        addSaveShortcut(this, {save});
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_headerBar->setObjectName(QStringLiteral("pageHeaderBar"));
    auto* headerLayout = new QVBoxLayout(m_headerBar);
    // The trailing element is null here because relayout() places the action. The padding is zero
    // since the header bar's layout supplies the margins.
    m_header = new PageHeader({m_options.title, m_options.subtitle, m_options.leading, nullptr, new BackButton, {}});
    headerLayout->addWidget(m_header);
    column->addWidget(m_headerBar);

    m_scroll->setObjectName(QStringLiteral("pageBody"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* frameLayout = new QVBoxLayout(m_bodyFrame);
    frameLayout->addWidget(m_body);
    // Takes the spare height, so a short body stays at the top.
    frameLayout->addStretch(1);
    m_scroll->setWidget(m_bodyFrame);
    column->addWidget(m_scroll, 1);

    m_bottomBar->setObjectName(QStringLiteral("pageBottomBar"));
    // Pushes the action to the right edge; this stretch remains when the action leaves.
    m_bottomLayout->addStretch(1);
    column->addWidget(m_bottomBar);
    relayout();
}

// Worked out from the current width at each call, not stored, so it agrees with the next
// relayout().
bool KitPage::actionInBottomBar() const
{
    return m_options.primaryAction != nullptr && pageHasBottomBar(width(), m_options.bottomAction, true);
}

void KitPage::setMaxContentWidth(qreal width)
{
    if (width != m_options.maxContentWidth) {
        m_options.maxContentWidth = width;
        relayout();
    }
}

void KitPage::setBottomAction(bool bottomAction)
{
    if (bottomAction != m_options.bottomAction) {
        m_options.bottomAction = bottomAction;
        relayout();
    }
}

void KitPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void KitPage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), themeOf().colors.background);
}

// May run any number of times: the action moves only when its place changes. On the first run its
// parent is not the bottom bar, so it goes into whichever bar applies.
void KitPage::relayout()
{
    const qreal w = width();
    const int side = qRound(contentSidePadding(w, m_options.maxContentWidth));
    m_headerBar->layout()->setContentsMargins(side, 8, side, 9);
    m_bodyFrame->layout()->setContentsMargins(side, 16, side, 24);
    m_bottomLayout->setContentsMargins(side, 9, side, 8);
    QWidget* action = m_options.primaryAction;
    const bool bottom = actionInBottomBar();
    if (action != nullptr) {
        if (bottom && action->parentWidget() != m_bottomBar) {
            // The header must let go first, so that its gap goes too and it forgets the element;
            // otherwise a later setTrailing() with the same action would return early.
            m_header->setTrailing(nullptr);
            m_bottomLayout->addWidget(action);
            action->show();
        } else if (!bottom) {
            if (action->parentWidget() == m_bottomBar) {
                m_bottomLayout->removeWidget(action);
            }
            m_header->setTrailing(action);
        }
    }
    m_bottomBar->setVisible(bottom);
}

QAction* addSaveShortcut(QWidget* page, const QList<QAbstractButton*>& saves)
{
    // One save per page: a page that builds its form again replaces the shortcut, which would
    // otherwise be ambiguous and do nothing.
    for (QAction* previous : page->actions()) {
        if (previous->objectName() == QLatin1String("actionSave")) {
            // Removing it stops the old shortcut at once, while deleteLater() lets a running
            // handler of that action finish. The loop goes over a copy of the list, so removal
            // does not disturb it.
            page->removeAction(previous);
            previous->deleteLater();
        }
    }
    auto* action = new QAction(QStringLiteral("Save"), page);
    action->setObjectName(QStringLiteral("actionSave"));
    action->setShortcut(QKeySequence::Save);
    action->setShortcutContext(Qt::WindowShortcut);
    page->addAction(action);
    // Guarded pointers turn null when a button is deleted, so a form that is gone is passed over.
    QList<QPointer<QAbstractButton>> buttons;
    for (QAbstractButton* save : saves) {
        buttons.append(save);
    }
    QObject::connect(action, &QAction::triggered, page, [buttons] {
        for (const QPointer<QAbstractButton>& save : buttons) {
            if (save && save->isVisible()) {
                // The first visible button decides, even when disabled. With the first hidden, the
                // second shown but disabled and the third enabled, nothing is pressed.
                if (save->isEnabled()) {
                    save->click();
                }
                return;
            }
        }
    });
    return action;
}

} // namespace bv::kit
