/*
 * Turns a WorkspaceTheme into what Qt widgets show. applyTheme() is the entry: it stores the
 * theme, installs the proxy style once, then sets palette, font and style sheet and tells widgets
 * and followers. The sheet covers menus, tabs, lists, combo boxes and the like, while
 * WorkspaceStyle paints push buttons, framed line edits and check and radio indicators itself,
 * reading the theme as it paints. Painting, size hints and content rectangles share the same looks
 * and margins, so a change to one of them usually needs the others too.
 */
#include "shell/theme/theme_style.h"

#include "shell/theme/display_settings.h"
#include "shell/theme/painters.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>

namespace bv::theme {

// What followTheme registers: one connection to installed() per follower, ended with its context.
class ThemeFollowers final : public QObject
{
    Q_OBJECT

public:
    static ThemeFollowers& instance();

signals:
    // Emitted as the last step of applyTheme(), when style, palette, font and sheet are in place.
    void installed();
};
namespace {

// What the workspace adds to every button for the keyboard, installed on each button by the style's
// polish (not on the application):
// - Enter and Return on a focused button do what Space does (press, then click on release; open a
//   button's menu), as a keyboard user expects of a desktop button: Qt answers only Space outside
//   dialogs. Check boxes and radio buttons keep Enter for the form or dialog around them.
// - A tool button with keyboard focus shows the focus ring: the style sheet that paints tool buttons
//   knows no focus look, and a keyboard user would lose track of the focus on them.
class ButtonKeyboard final : public QObject
{
public:
    static ButtonKeyboard& instance()
    {
        // The application owns the filter, and the QPointer turns null when it goes, so a later
        // application in the same process gets a fresh filter and not a dangling one.
        static QPointer<ButtonKeyboard> filter;
        if (filter.isNull()) {
            filter = new ButtonKeyboard;
            filter->setParent(QCoreApplication::instance());
        }
        return *filter;
    }

    // polish() and unpolish() both ask this, so the filter is taken off the same widgets it was
    // put on. Check boxes and radio buttons derive from QAbstractButton too, hence the explicit
    // exclusions.
    static bool applies(const QWidget* widget)
    {
        return qobject_cast<const QAbstractButton*>(widget) != nullptr && qobject_cast<const QCheckBox*>(widget) == nullptr
               && qobject_cast<const QRadioButton*>(widget) == nullptr;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Returning true from here ends the event; returning false lets the button handle it as
        // usual. Paint events for anything but an enabled tool button with keyboard focus come
        // back as false.
        if (event->type() == QEvent::Paint) {
            return paintToolButtonRing(watched, event);
        }
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) {
            return false;
        }
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // The keypad's Enter carries KeypadModifier, so that one is masked out; Ctrl+Enter or
        // Shift+Enter pass through untouched.
        if (!enter || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
            return false;
        }
        // Press and release are both translated, which gives the button its full press-then-click
        // sequence, and the auto-repeat flag is kept so that a held key does not count as new
        // presses. The Space event passes this filter again but is not Enter, so there is no
        // recursion.
        QKeyEvent space(event->type(), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), key->isAutoRepeat());
        QCoreApplication::sendEvent(watched, &space);
        // Nothing uses watched after the send, since a release can run click handlers that delete
        // the button.
        return true;
    }

private:
    static bool paintToolButtonRing(QObject* watched, QEvent* event)
    {
        // The window attribute is set when focus was moved by keyboard, so a tool button focused
        // with a click keeps its plain look.
        auto* button = qobject_cast<QToolButton*>(watched);
        if (button == nullptr || !button->isEnabled() || !button->hasFocus() || button->window() == nullptr
            || !button->window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
            return false;
        }
        // The button paints itself first (event() does not pass the filters again), then the ring
        // lies over its outer band. QObject::event is public and dispatches to the button's own.
        static_cast<QObject*>(button)->event(event);
        const WorkspaceTheme& t = themeOf();
        // Opened after the button's own painting is over, because a widget takes one active
        // painter at a time.
        QPainter painter(button);
        // paintFocusRing strokes the 3 px outside the area it is given. Shrinking the rectangle by
        // 3 first brings the ring's outer edge onto the button's edge; the stroke's centre line is
        // then 1.5 px inside, hence the radius less 1.5.
        const qreal inset = 3;
        paintFocusRing(painter,
                       QRectF(button->rect()).adjusted(inset, inset, -inset, -inset),
                       std::max<qreal>(0, t.r() - 1.5),
                       t.buttonFocusRing(ButtonKind::ghost, {.focused = true}));
        return true;
    }
};

// Dynamic property names: the kind sits on the button itself, the compact flag on the button or on
// a container above it.
const char KindProperty[] = "buttonKind";
const char CompactProperty[] = "compactButtons";

QString css(const QColor& c)
{
    // Qt style sheets take alpha as an integer from 0 to 255, so half-transparent black reads
    // rgba(0,0,0,128).
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

QString px(qreal value)
{
    return QString::number(qRound(value)) + QStringLiteral("px");
}

States statesOf(const QStyleOption& option)
{
    States s;
    s.disabled = !(option.state & QStyle::State_Enabled);
    s.hovered = (option.state & QStyle::State_MouseOver) != 0;
    s.pressed = (option.state & QStyle::State_Sunken) != 0;
    // The ring marks keyboard focus only, as on the web: a click does not show it.
    s.focused = (option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_KeyboardFocusChange);
    s.selected = (option.state & QStyle::State_On) != 0;
    return s;
}

void fillRounded(QPainter& p, const QRectF& rect, qreal radius, const QColor& fill, const QColor& outline)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (outline.isValid() && outline.alpha() > 0) {
        p.setPen(QPen(outline, 1));
        p.setBrush(fill);
        // Half a pixel inward puts the 1 px pen on pixel centres: for an edge at 0 the stroke
        // covers 0 to 1. The outlined and the plain shape thus end at the same outer edge.
        p.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(rect, radius, radius);
    }
    p.restore();
}

// Style sheets take images from files only. The arrows of combo and spin boxes, chevrons in the
// given colour, are written once per colour into a folder of this run's own (removed at exit).
// Empty when no such folder can be made; the box then shows no arrow.
QString arrowImage(const QColor& colour, bool up)
{
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/brevanto-style-XXXXXX"));
    if (!folder.isValid()) {
        return {};
    }
    // The name carries direction and colour with alpha, for example down-ff000000.svg for opaque
    // black, so two opacities of one colour get separate files. mid(1) drops the leading #.
    const QString path = folder.filePath(QStringLiteral("%1-%2.svg").arg(up ? QStringLiteral("up") : QStringLiteral("down"), colour.name(QColor::HexArgb).mid(1)));
    if (QFile::exists(path)) {
        return path;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        return {};
    }
    // Colour and opacity go in separately because the #rrggbb form has no alpha. Each arg() fills
    // the lowest number left, so the path, third in the chain, lands in %3 although that stands
    // first in the text.
    const QString svg = QStringLiteral(
                            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"12\" height=\"12\" viewBox=\"0 0 12 12\">"
                            "<path d=\"%3\" fill=\"none\" stroke=\"%1\" stroke-opacity=\"%2\" stroke-width=\"1.5\""
                            " stroke-linecap=\"round\" stroke-linejoin=\"round\"/></svg>")
                            .arg(colour.name(QColor::HexRgb))
                            .arg(colour.alphaF())
                            .arg(up ? QStringLiteral("M3 7.5l3-3 3 3") : QStringLiteral("M3 4.5l3 3 3-3"));
    // A partly written file is removed, or the exists() check above would hand it out on the next
    // call.
    if (file.write(svg.toUtf8()) < 0 || !file.flush()) {
        file.remove();
        return {};
    }
    return path;
}

QString arrowRule(const QString& selector, const QColor& colour, bool up)
{
    const QString image = arrowImage(colour, up);
    if (image.isEmpty()) {
        return {};
    }
    // The two-argument arg() replaces both places in one go, so a percent sign in the path is not
    // taken for a placeholder.
    return QStringLiteral("%1 { image: url(\"%2\"); width: 12px; height: 12px; }\n").arg(selector, image);
}

// The one test for line edits this style draws itself. Panel, frame, size and contents rectangle
// ask it, so they agree; a line edit without a frame, such as the one inside a spin box, goes to
// the base style.
bool isFramedLineEdit(const QStyleOption* option, const QWidget* widget)
{
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
    return frame != nullptr && frame->lineWidth > 0 && qobject_cast<const QLineEdit*>(widget) != nullptr;
}

} // namespace

QPalette buildPalette(const WorkspaceTheme& theme)
{
    const WorkspaceColors& c = theme.colors;
    QPalette p;
    p.setColor(QPalette::Window, c.background);
    p.setColor(QPalette::WindowText, c.foreground);
    p.setColor(QPalette::Base, c.background);
    p.setColor(QPalette::AlternateBase, over(c.muted, 0.5, c.background));
    p.setColor(QPalette::Text, c.foreground);
    p.setColor(QPalette::PlaceholderText, c.mutedForeground);
    p.setColor(QPalette::Button, c.secondary);
    p.setColor(QPalette::ButtonText, c.foreground);
    p.setColor(QPalette::BrightText, c.destructive);
    p.setColor(QPalette::ToolTipBase, c.foreground);
    p.setColor(QPalette::ToolTipText, c.background);
    p.setColor(QPalette::Highlight, theme.selection());
    p.setColor(QPalette::HighlightedText, c.foreground);
    p.setColor(QPalette::Link, c.primary);
    p.setColor(QPalette::LinkVisited, c.primary);
    p.setColor(QPalette::Light, c.card);
    p.setColor(QPalette::Midlight, c.muted);
    p.setColor(QPalette::Mid, theme.line());
    p.setColor(QPalette::Dark, c.mutedForeground);
    p.setColor(QPalette::Shadow, QColor(0, 0, 0));
    // Setting a role without a group sets it for active, inactive and disabled alike, which is why
    // the disabled colours have to come after the general ones.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Disabled, role, theme.disabled(c.foreground));
    }
    p.setColor(QPalette::Disabled, QPalette::Base, theme.fieldFill());
    return p;
}

// Builds the sheet for one theme as a plain string. Colours, radii and the text scale are written
// in as values, so a change to one of them shows only once the sheet is built and set again.
QString buildStyleSheet(const WorkspaceTheme& t)
{
    const WorkspaceColors& c = t.colors;
    const QString r = px(t.r());
    const QString rPlus = px(t.rPlus());
    const QString rMinus = px(t.rMinus());
    const QString line = css(t.line());
    // Minimum heights in a sheet leave out border and padding, so rules below subtract them from
    // h. With h at 36, a combo box asks for 34 plus two 1 px borders and a tool button for 28 plus
    // two 4 px paddings.
    const int h = t.controlHeight();
    QString s;
    // Push-button labels in the button style's weight; a font-only rule leaves the painting to
    // the proxy style.
    s += QStringLiteral("QPushButton { font-weight: %1; }\n").arg(t.textStyle(TextRole::button).weight);
    // Tooltips swap the page's foreground and background. Their text follows the text scale: 12 px
    // at scale 1, 15 px at 1.25.
    s += QStringLiteral("QToolTip { color: %1; background-color: %2; border: none; border-radius: %3;"
                        " padding: 6px 12px; font-size: %4px; }\n")
             .arg(css(c.background), css(c.foreground), r)
             .arg(qRound(12 * textScale()));
    s += QStringLiteral("QMenu { background-color: %1; border: 1px solid %2; border-radius: %3; padding: 4px; }\n"
                        "QMenu::item { color: %4; padding: 6px 8px; min-height: 20px; min-width: 112px;"
                        " border-radius: %5; background: transparent; }\n"
                        "QMenu::item:selected { background-color: %6; color: %7; }\n"
                        "QMenu::item:disabled { color: %8; }\n"
                        "QMenu::separator { height: 1px; background: %2; margin: 4px 0px; }\n"
                        "QMenu::icon { padding-left: 4px; }\n")
             .arg(css(c.popover),
                  css(c.border),
                  r,
                  css(c.foreground),
                  rMinus,
                  css(c.highlight),
                  css(c.highlightForeground),
                  css(t.disabled(c.foreground)));
    s += QStringLiteral("QMenuBar { background: %1; color: %2; border-bottom: 1px solid %3; }\n"
                        "QMenuBar::item { padding: 4px 8px; border-radius: %4; background: transparent; }\n"
                        "QMenuBar::item:selected { background: %5; color: %6; }\n")
             .arg(css(c.background),
                  css(c.foreground),
                  css(c.border),
                  rMinus,
                  css(c.highlight),
                  css(c.highlightForeground));
    const ScrollbarLook idle = t.scrollbar(false);
    const ScrollbarLook active = t.scrollbar(true);
    // The 10 px bar with a 1 px margin leaves an 8 px thumb, so a radius of 4 gives it round ends.
    // The 10 is repeated in pixelMetric() as the scroll bar extent.
    s += QStringLiteral(
             "QScrollBar:vertical { width: 10px; background: transparent; margin: 0px; border: none; }\n"
             "QScrollBar:horizontal { height: 10px; background: transparent; margin: 0px; border: none; }\n"
             "QScrollBar::handle:vertical { background: %1; border-radius: 4px; min-height: 24px; margin: 1px; }\n"
             "QScrollBar::handle:horizontal { background: %1; border-radius: 4px; min-width: 24px; margin: 1px; }\n"
             "QScrollBar::handle:hover, QScrollBar::handle:pressed { background: %2; }\n"
             "QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; border: none; background: none; }\n"
             "QScrollBar::add-page, QScrollBar::sub-page { background: none; }\n")
             .arg(css(idle.thumb), css(active.thumb));
    // Tabs that are not selected keep a transparent 2 px bottom border, so the label does not jump
    // when the selection draws its line there.
    s += QStringLiteral("QTabWidget::pane { border: none; border-top: 1px solid %1; }\n"
                        "QTabBar { qproperty-drawBase: 0; }\n"
                        "QTabBar::tab { background: transparent; color: %2; padding: 8px 12px; min-height: 20px;"
                        " border: none; border-bottom: 2px solid transparent; font-weight: 500; }\n"
                        "QTabBar::tab:selected { color: %3; border-bottom: 2px solid %3; }\n"
                        "QTabBar::tab:hover:!selected { color: %3; }\n")
             .arg(css(c.border), css(c.mutedForeground), css(c.foreground));
    s += QStringLiteral("QHeaderView { background: %1; border: none; }\n"
                        "QHeaderView::section { background: %1; color: %2; border: none; border-bottom: 1px solid %3;"
                        " padding: 0px 8px; min-height: 40px; font-weight: 500; }\n"
                        "QTableView, QTreeView, QListView { background: %4; color: %2; border: 1px solid %3;"
                        " border-radius: %5; gridline-color: %3; selection-background-color: %6;"
                        " selection-color: %7; outline: 0; }\n"
                        "QTableView::item, QTreeView::item { min-height: 40px; padding: 0px 8px; }\n"
                        "QListView::item { border-radius: %5; padding: 6px 8px; }\n"
                        "QListView::item:hover, QTreeView::item:hover, QTableView::item:hover { background: %8; }\n"
                        "QListView::item:selected, QTreeView::item:selected, QTableView::item:selected"
                        " { background: %6; color: %7; }\n"
                        "QTableCornerButton::section { background: %1; border: none; }\n")
             .arg(css(c.muted),
                  css(c.foreground),
                  css(c.border),
                  css(c.background),
                  r,
                  css(c.highlight),
                  css(c.highlightForeground),
                  css(t.hoverOverlay()));
    // Combo and spin boxes: the sheet draws their outline; focus shows as the ring colour.
    s += QStringLiteral("QComboBox, QAbstractSpinBox { background: %1; color: %2; border: 1px solid %3;"
                        " border-radius: %4; padding: 0px 12px; min-height: %5px; margin: %6px; }\n"
                        "QComboBox:focus, QAbstractSpinBox:focus { border-color: %7; }\n"
                        "QComboBox:disabled, QAbstractSpinBox:disabled { color: %8; border-color: %9; }\n"
                        "QComboBox::drop-down { border: none; width: 24px; }\n"
                        "QComboBox QAbstractItemView { background: %10; border: 1px solid %11; border-radius: %4;"
                        " padding: 4px; selection-background-color: %12; selection-color: %13; outline: 0; }\n")
             .arg(css(t.fieldFill()), css(c.foreground), line, r)
             .arg(h - 2)
             .arg(RingMargin)
             .arg(css(c.ring),
                  css(t.disabled(c.foreground)),
                  css(t.disabled(t.line())),
                  css(c.popover),
                  css(c.border),
                  css(c.highlight),
                  css(c.highlightForeground));
    s += arrowRule(QStringLiteral("QComboBox::down-arrow, QAbstractSpinBox::down-arrow"), c.mutedForeground, false);
    s += arrowRule(QStringLiteral("QAbstractSpinBox::up-arrow"), c.mutedForeground, true);
    s += arrowRule(QStringLiteral("QComboBox::down-arrow:disabled, QAbstractSpinBox::down-arrow:disabled"),
                   t.disabled(c.mutedForeground),
                   false);
    s += arrowRule(QStringLiteral("QAbstractSpinBox::up-arrow:disabled"), t.disabled(c.mutedForeground), true);
    s += QStringLiteral("QAbstractSpinBox::up-button, QAbstractSpinBox::down-button { width: 16px; border: none;"
                        " background: transparent; }\n"
                        "QTextEdit, QPlainTextEdit { background: %1; color: %2; border: 1px solid %3;"
                        " border-radius: %4; padding: 8px; selection-background-color: %5; }\n"
                        "QTextEdit:focus, QPlainTextEdit:focus { border-color: %6; }\n")
             .arg(css(t.fieldFill()), css(c.foreground), line, r, css(t.selection()), css(c.ring));
    // A radius of 3 on a 6 px bar rounds its ends fully. The percentage text is hidden by making
    // it transparent.
    s += QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 3px; max-height: 6px;"
                        " text-align: center; color: transparent; }\n"
                        "QProgressBar::chunk { background: %2; border-radius: 3px; }\n")
             .arg(css(withAlpha(c.primary, 0.2)), css(c.primary));
    // The 20 px top margin of a group box is where its title goes, since the title's origin is the
    // margin. The arguments come in three batches: %1 to %6, then the size for %7, then %8 to %10.
    s += QStringLiteral("QGroupBox { border: 1px solid %1; border-radius: %2; margin-top: 20px; padding: 12px;"
                        " font-weight: 600; }\n"
                        "QGroupBox::title { subcontrol-origin: margin; left: 4px; padding: 0px 4px; color: %3; }\n"
                        "QDialog { background: %4; }\n"
                        "QToolButton { background: transparent; color: %5; border: none; border-radius: %6;"
                        " padding: 4px; min-height: %7px; min-width: %7px; }\n"
                        "QToolButton:hover, QToolButton:checked { background: %8; color: %9; }\n"
                        "QToolButton:disabled { color: %10; }\n"
                        // A button that opens a menu says so with its own icon or arrow: the
                        // stock indicator would stand as a stray caret under its label.
                        "QToolButton::menu-indicator { image: none; width: 0px; }\n"
                        // The buttons inside a text field (its icons, clearing, the calendar) keep
                        // the size they are placed at: a sheet's minimum counts without the
                        // padding, so it would make them taller than placed and push their icons
                        // below the text line.
                        "QLineEdit QToolButton { padding: 0px; min-height: 0px; min-width: 0px; }\n")
             .arg(css(c.border), px(t.l()), css(c.foreground), css(c.background), css(c.mutedForeground), r)
             .arg(h - 8)
             .arg(css(t.hoverFill()), css(c.highlightForeground), css(t.disabled(c.mutedForeground)));
    // Calendars stand on the popover colour, their navigation bar too; the month and year read in
    // the foreground colour, and the grid (whose days the kit's
    // calendar paints itself) has no box of its own.
    s += QStringLiteral("QCalendarWidget QWidget#qt_calendar_navigationbar { background: %2; }\n"
                        "QCalendarWidget QToolButton { color: %1; font-weight: 600; padding: 4px 8px; }\n"
                        "QCalendarWidget QAbstractItemView { background: %2; color: %1; selection-background-color: %3;"
                        " selection-color: %4; border: none; outline: 0; }\n"
                        "QSplitter::handle { background: %5; }\n")
             .arg(css(c.foreground), css(c.popover), css(c.primary), css(c.primaryForeground), css(c.border));
    return s;
}

// An explicit kind on the widget wins. Only without one does a default push button become primary,
// so a button marked outline stays outline even as the default. A missing widget and an unknown
// name give outline as well.
ButtonKind buttonKindOf(const QWidget* widget)
{
    if (widget == nullptr) {
        return ButtonKind::outline;
    }
    const QString kind = widget->property(KindProperty).toString();
    if (kind == QLatin1String("primary")) {
        return ButtonKind::primary;
    }
    if (kind == QLatin1String("secondary")) {
        return ButtonKind::secondary;
    }
    if (kind == QLatin1String("ghost")) {
        return ButtonKind::ghost;
    }
    if (kind == QLatin1String("icon")) {
        return ButtonKind::icon;
    }
    if (kind.isEmpty()) {
        if (const auto* button = qobject_cast<const QPushButton*>(widget); button != nullptr && button->isDefault()) {
            return ButtonKind::primary;
        }
    }
    return ButtonKind::outline;
}

void setButtonKind(QWidget* widget, ButtonKind kind)
{
    static const char* const names[] = {"primary", "secondary", "outline", "ghost", "icon"};
    // The enumerator's value is the index, so the names must stand in the order in which
    // ButtonKind declares them, and a new kind needs an entry here and a case in buttonKindOf().
    widget->setProperty(KindProperty, QString::fromLatin1(names[static_cast<int>(kind)]));
    // Kinds can differ in padding, minimum size and icon size, so the layout has to ask again,
    // besides the repaint.
    widget->updateGeometry();
    widget->update();
}

void setCompactButtons(QWidget* container, bool compact)
{
    container->setProperty(CompactProperty, compact);
    // The buttons below change size.
    for (QWidget* child : container->findChildren<QWidget*>()) {
        child->updateGeometry();
    }
    container->updateGeometry();
}

// The widget itself counts too. A false value does not stop the walk: a container set to false
// inside a compact one still gives compact buttons.
bool usesCompactButtons(const QWidget* widget)
{
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        if (w->property(CompactProperty).toBool()) {
            return true;
        }
    }
    return false;
}

// Painting, size, contents rectangle and icon size go through this one choice, so a compact button
// is compact in each of them.
ButtonLook buttonLookOf(const WorkspaceTheme& theme, const QWidget* button, const States& states)
{
    const ButtonKind kind = buttonKindOf(button);
    return usesCompactButtons(button) ? theme.compactButton(kind, states) : theme.button(kind, states);
}

// Fusion paints whatever is not overridden here, and QProxyStyle takes ownership of it.
WorkspaceStyle::WorkspaceStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
}

void WorkspaceStyle::drawPrimitive(PrimitiveElement element,
                                   const QStyleOption* option,
                                   QPainter* painter,
                                   const QWidget* widget) const
{
    const WorkspaceTheme& t = themeOf();
    switch (element) {
    case PE_FrameFocusRect:
        // Focus is shown by the rings and outlines of the controls themselves.
        return;
    case PE_PanelLineEdit:
        if (isFramedLineEdit(option, widget)) {
            States s = statesOf(*option);
            // A text field shows its ring for any focus, also after a click; statesOf() alone
            // would limit it to keyboard focus.
            s.focused = (option->state & State_HasFocus) != 0;
            s.error = widget->property("fieldError").toBool();
            const FieldLook look = t.field(s);
            // The option's rectangle includes a RingMargin band on each side, reserved by
            // sizeFromContents(); the ring is painted in it and the field's face inside.
            const QRectF face = QRectF(option->rect).adjusted(RingMargin, RingMargin, -RingMargin, -RingMargin);
            paintFocusRing(*painter, face, t.r(), look.ring);
            fillRounded(*painter, face, t.r(), look.fill.alpha() > 0 ? look.fill : t.colors.background, look.outline);
            return;
        }
        break;
    case PE_FrameLineEdit:
        if (isFramedLineEdit(option, widget)) {
            // The panel above draws the outline already, so the base style's frame must not come
            // on top.
            return;
        }
        break;
    case PE_IndicatorCheckBox:
    case PE_IndicatorRadioButton: {
        States s = statesOf(*option);
        s.selected = (option->state & State_On) != 0;
        s.focused = (option->state & State_HasFocus) && (option->state & State_KeyboardFocusChange);
        const bool radio = element == PE_IndicatorRadioButton;
        const IndicatorLook look = radio ? t.radio(s) : t.checkbox(s);
        // For the 16 px indicator this gives a 15 px box whose 1 px outline falls on whole pixels.
        // The overlay circle below has a radius of 7.5 + 3 = 10.5 and so reaches beyond the
        // indicator's rectangle.
        const QRectF box = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        if (look.overlay.alpha() > 0) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(look.overlay);
            painter->drawEllipse(box.center(), box.width() / 2 + 3, box.height() / 2 + 3);
        }
        painter->setPen(QPen(s.disabled ? t.disabled(look.outline) : look.outline, 1));
        painter->setBrush(look.fill);
        if (radio) {
            painter->drawEllipse(box);
            if (s.selected) {
                painter->setPen(Qt::NoPen);
                painter->setBrush(s.disabled ? t.disabled(look.mark) : look.mark);
                painter->drawEllipse(box.center(), box.width() / 4, box.height() / 4);
            }
        } else {
            painter->drawRoundedRect(box, 4, 4);
            // A partly checked box (State_NoChange) gets a level dash, a checked one the tick.
            // Both are fractions of the box width: at 15 px the tick runs from (3.6, 7.8) over
            // (6.45, 10.5) to (11.4, 4.8).
            if (s.selected || (option->state & State_NoChange)) {
                QPen pen(look.mark, 1.8);
                pen.setCapStyle(Qt::RoundCap);
                pen.setJoinStyle(Qt::RoundJoin);
                painter->setPen(pen);
                const qreal w = box.width();
                const QPointF o = box.topLeft();
                if (option->state & State_NoChange) {
                    painter->drawLine(o + QPointF(w * 0.25, w * 0.5), o + QPointF(w * 0.75, w * 0.5));
                } else {
                    const QPointF points[] = {o + QPointF(w * 0.24, w * 0.52),
                                              o + QPointF(w * 0.43, w * 0.70),
                                              o + QPointF(w * 0.76, w * 0.32)};
                    painter->drawPolyline(points, 3);
                }
            }
        }
        painter->restore();
        return;
    }
    default:
        break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

// CE_PushButton splits into bevel and label, each sent back through proxy() so that a style
// wrapped around this one can still step in. In the bevel and label cases an option that is not a
// QStyleOptionButton falls to the base style.
void WorkspaceStyle::drawControl(ControlElement element,
                                 const QStyleOption* option,
                                 QPainter* painter,
                                 const QWidget* widget) const
{
    const WorkspaceTheme& t = themeOf();
    if (element == CE_PushButtonBevel) {
        if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
            const ButtonKind kind = buttonKindOf(widget);
            const States s = statesOf(*option);
            const ButtonLook look = buttonLookOf(t, widget, s);
            const QRectF face = QRectF(option->rect).adjusted(RingMargin, RingMargin, -RingMargin, -RingMargin);
            fillRounded(*painter, face, t.r(), look.background, look.outline);
            // The ring lies in the free band around the face; the filled button's ring, in the colour
            // of its label, lies on the face's own edge instead, where it shows against the fill
            // (around the face it would fade into the page).
            if (kind == ButtonKind::primary) {
                const qreal inset = RingMargin;
                paintFocusRing(*painter,
                               face.adjusted(inset, inset, -inset, -inset),
                               std::max<qreal>(0, t.r() - 1.5),
                               t.buttonFocusRing(kind, s));
            } else {
                paintFocusRing(*painter, face, t.r(), t.buttonFocusRing(kind, s));
            }
            // The arrow is 12 px wide and ends 8 px inside the face. These 20 px are the same ones
            // added in sizeFromContents() and cut off in subElementRect(), which keeps the label
            // clear of it.
            if (button->features & QStyleOptionButton::HasMenu) {
                QStyleOptionButton arrow = *button;
                const int size = 12;
                arrow.rect = QRect(
                    option->rect.right() - RingMargin - 8 - size, option->rect.center().y() - size / 2, size, size);
                arrow.palette.setColor(QPalette::ButtonText, look.foreground);
                proxy()->drawPrimitive(PE_IndicatorArrowDown, &arrow, painter, widget);
            }
            return;
        }
    }
    if (element == CE_PushButtonLabel) {
        if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
            drawButtonLabel(*button, buttonLookOf(t, widget, statesOf(*option)), usesCompactButtons(widget), *painter);
            return;
        }
    }
    if (element == CE_PushButton) {
        proxy()->drawControl(CE_PushButtonBevel, option, painter, widget);
        if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
            QStyleOptionButton label = *button;
            // The label gets the padded rectangle, not the whole button, as drawButtonLabel()
            // centres and elides within what it is given.
            label.rect = proxy()->subElementRect(SE_PushButtonContents, option, widget);
            proxy()->drawControl(CE_PushButtonLabel, &label, painter, widget);
        }
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

QSize WorkspaceStyle::sizeFromContents(ContentsType type,
                                       const QStyleOption* option,
                                       const QSize& size,
                                       const QWidget* widget) const
{
    const WorkspaceTheme& t = themeOf();
    if (type == CT_PushButton) {
        // Measured with no states set, so hovering or pressing does not change the size hint.
        const ButtonLook look = buttonLookOf(t, widget, {});
        int width = size.width() + 2 * look.paddingX;
        if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
            if (button->features & QStyleOptionButton::HasMenu) {
                width += 20;
            }
            // The button counts 4 px between icon and label.
            if (!button->icon.isNull() && !button->text.isEmpty()) {
                width += ButtonIconGap - 4;
            }
        }
        // The minimums apply to the visible face, and the ring's band is added around it
        // afterwards: a minimum height of 36 makes a widget 36 + 2 * RingMargin high.
        const int face = std::max(look.minHeight, size.height());
        width = std::max(width, look.minWidth);
        return QSize(width + 2 * RingMargin, face + 2 * RingMargin);
    }
    if (type == CT_LineEdit && isFramedLineEdit(option, widget)) {
        // With t.e() at 0, a 17 px text line counts as 20 and gives a face of 20 + 26 = 46. The 24
        // in the width is the 12 px on either side that subElementRect() cuts off again.
        const int vertical = 13 + qRound(t.e());
        // One 20 px line between the inner spacing above and below.
        const int height = std::max(size.height(), 20) + 2 * vertical;
        return QSize(size.width() + 24 + 2 * RingMargin, height + 2 * RingMargin);
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

// The inverse of sizeFromContents(): takes off the ring band, the padding and the menu arrow's 20
// px that were added there. A number changed in one has to change in the other, or text is cut or
// sits off centre.
QRect WorkspaceStyle::subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const
{
    if (element == SE_PushButtonContents) {
        const ButtonLook look = buttonLookOf(themeOf(), widget, {});
        const int inset = RingMargin + look.paddingX;
        QRect rect = option->rect.adjusted(inset, RingMargin, -inset, -RingMargin);
        if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
            button != nullptr && (button->features & QStyleOptionButton::HasMenu)) {
            rect.adjust(0, 0, -20, 0);
        }
        return rect;
    }
    if (element == SE_LineEditContents && isFramedLineEdit(option, widget)) {
        return option->rect.adjusted(RingMargin + 12, RingMargin, -RingMargin - 12, -RingMargin);
    }
    if (element == SE_PushButtonFocusRect) {
        return option->rect;
    }
    return QProxyStyle::subElementRect(element, option, widget);
}

int WorkspaceStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    switch (metric) {
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight:
        return 16;
    case PM_ButtonIconSize:
        // Icon buttons draw 18 px icons, compact ones and all other kinds 16 px.
        if (qobject_cast<const QPushButton*>(widget) != nullptr) {
            return buttonLookOf(themeOf(), widget, {}).iconSize;
        }
        return 16;
    case PM_SmallIconSize:
        return 16;
    // No shift, so the label stays still while the button is pressed.
    case PM_ButtonShiftHorizontal:
    case PM_ButtonShiftVertical:
        return 0;
    // Matches the 10 px width and height the sheet gives scroll bars.
    case PM_ScrollBarExtent:
        return 10;
    case PM_CheckBoxLabelSpacing:
    case PM_RadioButtonLabelSpacing:
        return 8;
    case PM_LayoutHorizontalSpacing:
    case PM_LayoutVerticalSpacing:
        return 8;
    default:
        break;
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

int WorkspaceStyle::styleHint(StyleHint hint,
                              const QStyleOption* option,
                              const QWidget* widget,
                              QStyleHintReturn* returnData) const
{
    switch (hint) {
    case SH_ToolTip_WakeUpDelay:
        return 600;
    case SH_DialogButtonBox_ButtonsHaveIcons:
        return 0;
    case SH_UnderlineShortcut:
        return 0;
    default:
        break;
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void WorkspaceStyle::polish(QWidget* widget)
{
    QProxyStyle::polish(widget);
    // Hover colours need hover events on the controls the style paints itself.
    if (qobject_cast<QAbstractButton*>(widget) != nullptr || qobject_cast<QLineEdit*>(widget) != nullptr) {
        widget->setAttribute(Qt::WA_Hover, true);
    }
    // Setting a new sheet polishes widgets again. Installing a filter that is already there moves
    // it and does not add a second one, so Enter is still translated once.
    if (ButtonKeyboard::applies(widget)) {
        widget->installEventFilter(&ButtonKeyboard::instance());
    }
}

// Fixes the icon's size first, gives the text the remaining width, eliding it if it needs more,
// and then draws both from left to right inside the contents rectangle.
void WorkspaceStyle::drawButtonLabel(const QStyleOptionButton& button,
                                     const ButtonLook& look,
                                     bool compact,
                                     QPainter& painter) const
{
    const QRect content = button.rect;
    const bool enabled = (button.state & State_Enabled) != 0;
    const bool hasIcon = !button.icon.isNull();
    QSize iconSize = hasIcon ? button.iconSize : QSize();
    // Compact buttons cap the icon at the look's size, even if a larger one is set on the button
    // itself; other buttons keep their own size.
    if (compact && iconSize.width() > look.iconSize) {
        iconSize = QSize(look.iconSize, look.iconSize);
    }
    const QFontMetrics& metrics = button.fontMetrics;
    const int gap = hasIcon && !button.text.isEmpty() ? ButtonIconGap : 0;
    const int room = std::max(0, content.width() - iconSize.width() - gap);
    QString text = button.text;
    // Measured without the mnemonic mark, as drawn. The & is removed before eliding so that it
    // neither takes up width nor is left cut loose from its letter.
    if (metrics.size(Qt::TextHideMnemonic, text).width() > room) {
        text = metrics.elidedText(QString(text).remove(QLatin1Char('&')), Qt::ElideRight, room);
    }
    const int textWidth = text.isEmpty() ? 0 : metrics.size(Qt::TextHideMnemonic, text).width();
    // Icon and label as one block, centred.
    const int total = iconSize.width() + gap + textWidth;
    // With a content starting at 10, 100 wide, and a block of 60, x is 10 + 20 = 30. A block wider
    // than the content starts at the left edge and not before it.
    int x = std::max(content.left(), content.left() + (content.width() - total) / 2);
    if (hasIcon) {
        const QIcon::Mode mode = enabled ? QIcon::Normal : QIcon::Disabled;
        const QIcon::State state = (button.state & State_On) ? QIcon::On : QIcon::Off;
        // The pixmap is asked for at the device's pixel ratio to stay sharp on high-density
        // screens; target stays in logical pixels.
        const qreal ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
        const QPixmap pixmap = button.icon.pixmap(iconSize, ratio, mode, state);
        const QRect target(
            x, content.top() + (content.height() - iconSize.height()) / 2, iconSize.width(), iconSize.height());
        painter.drawPixmap(target, pixmap);
        x += iconSize.width() + gap;
    }
    if (!text.isEmpty()) {
        QPalette palette = button.palette;
        palette.setColor(QPalette::ButtonText, look.foreground);
        // The look was chosen with the disabled state in its input, so its foreground goes into
        // the disabled group too; otherwise the palette's own disabled colour would be used.
        palette.setColor(QPalette::Disabled, QPalette::ButtonText, look.foreground);
        // QRect::right() is the last pixel inside, hence the + 1: from 30 to 109 is 80 px.
        const QRect textRect(x, content.top(), content.right() - x + 1, content.height());
        proxy()->drawItemText(&painter,
                              textRect,
                              Qt::AlignLeft | Qt::AlignVCenter | Qt::TextHideMnemonic,
                              palette,
                              enabled,
                              text,
                              QPalette::ButtonText);
    }
}

void WorkspaceStyle::unpolish(QWidget* widget)
{
    if (ButtonKeyboard::applies(widget)) {
        widget->removeEventFilter(&ButtonKeyboard::instance());
    }
    QProxyStyle::unpolish(widget);
}

bool isThemeChange(const QEvent* event)
{
    // PaletteChange is also what applyTheme() sends to widgets near its end, so a widget checking
    // this in changeEvent() hears of a new theme once the sheet is set.
    return event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange;
}

// The order matters. The theme becomes current first, since setting style, palette or sheet can
// polish or measure widgets whose style code reads it. The sheet comes after palette and font, and
// the notifications come last, when widgets can read the finished state.
void applyTheme(QApplication& application, const WorkspaceTheme& theme)
{
    setCurrentTheme(theme);
    // Once per run: with a style sheet set, style() answers the sheet's own wrapper.
    static QPointer<WorkspaceStyle> installed;
    // QApplication takes ownership of the style and deletes it, which clears the QPointer; a
    // second application then gets its own.
    if (installed.isNull()) {
        installed = new WorkspaceStyle;
        QApplication::setStyle(installed);
    }
    QApplication::setPalette(buildPalette(theme));
    // The application font in points (at the standard 96 dpi), so that code scaling the point
    // size of the default font keeps working.
    QFont font = theme.font(TextRole::bodyMedium);
    // 14 px gives 14 * 72 / 96 = 10.5 points.
    font.setPointSizeF(font.pixelSize() * 72.0 / 96.0);
    QApplication::setFont(font);
    application.setStyleSheet(buildStyleSheet(theme));
    // The sheet polishes every widget anew, in no fixed order, and a polish resets the colours and
    // fonts a widget gave its children before; a new application palette reaches none of them,
    // since the sheet's palettes are their own. So every widget hears of the change once more, now
    // that the last step is done, as the palette change that widgets styling themselves follow.
    QList<QPointer<QWidget>> widgets;
    // Held through QPointers, because a widget's reaction to the event can delete others in the
    // list.
    for (QWidget* widget : QApplication::allWidgets()) {
        widgets.append(widget);
    }
    for (const QPointer<QWidget>& widget : std::as_const(widgets)) {
        if (widget) {
            QEvent changed(QEvent::PaletteChange);
            QCoreApplication::sendEvent(widget, &changed);
        }
    }
    emit ThemeFollowers::instance().installed();
}

ThemeFollowers& ThemeFollowers::instance()
{
    // Ended with the application, before anything static goes.
    static QPointer<ThemeFollowers> followers;
    if (followers.isNull()) {
        followers = new ThemeFollowers;
        followers->setParent(QCoreApplication::instance());
    }
    return *followers;
}

// Calls apply once right away, so the caller needs no separate first setup, then after each
// applyTheme(). context bounds the connection: when it is destroyed the calls stop, so apply may
// capture it.
void followTheme(QObject* context, std::function<void()> apply)
{
    apply();
    QObject::connect(&ThemeFollowers::instance(), &ThemeFollowers::installed, context, std::move(apply));
}

} // namespace bv::theme

#include "theme_style.moc"
