/*
 * Lays out form fields with labels and error sentences, and brings the first failing field into
 * view. FormValidator runs the registered validators on the line edits' text and hands each result
 * to LabeledField::setError. If the first failing field sits in a folded ExpandableSection, the
 * section opens first and revealInScrollArea follows from a chain of timers. Labels and titles set
 * their fonts from the theme and set them again in changeEvent, while the painted boxes and
 * headers read the theme on every paint.
 */
#include "shell/kit/fields.h"

#include "shell/kit/icons.h"
#include "shell/kit/kit_layout.h"
#include "shell/kit/kit_paint.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/painters.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace bv::kit {

using theme::themeOf;

namespace {

// The read-only box: a field outline without the ring, not focusable.
class ReadOnlyBox final : public QWidget
{
public:
    ReadOnlyBox(QString value, QString icon)
        : m_value(std::move(value))
        , m_icon(std::move(icon))
    {
        setFocusPolicy(Qt::NoFocus);
        setMinimumHeight(46);
    }

    void setLeading(KitReadOnlyField::Leading leading)
    {
        m_leading = std::move(leading);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const theme::WorkspaceTheme& t = themeOf();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The half pixel centres the 1 px outline on a pixel; without it antialiasing would spread
        // the line over two.
        const QRectF box = QRectF(rect()).adjusted(theme::RingMargin + 0.5, 0.5, -theme::RingMargin - 0.5, -0.5);
        p.setPen(QPen(t.line(), 1));
        p.setBrush(t.field({}).fill);
        p.drawRoundedRect(box, t.r(), t.r());
        qreal x = box.left() + 12;
        // A leading mark wins over the icon. A mark 24 px wide moves the text 32 px to the right,
        // its width plus a gap of 8; with neither, the text starts 12 px inside the box.
        if (m_leading.paint) {
            const QSizeF size = m_leading.size;
            m_leading.paint(p, QRectF(QPointF(x, (height() - size.height()) / 2.0), size));
            x += size.width() + 8;
        } else if (!m_icon.isEmpty()) {
            paintIcon(p, QRectF(x, (height() - 18) / 2.0, 18, 18), m_icon, t.colors.mutedForeground);
            x += 26;
        }
        p.setFont(t.font(theme::TextRole::bodyMedium));
        p.setPen(t.scheme.onSurface);
        p.drawText(QRectF(x, 0, box.right() - x - 12, height()), Qt::AlignVCenter, m_value);
    }

private:
    QString m_value;
    QString m_icon;
    KitReadOnlyField::Leading m_leading;
};

// The header row of an expandable section: the title and a chevron that points down while folded.
class SectionHeaderButton final : public QAbstractButton
{
public:
    explicit SectionHeaderButton(const QString& title)
    {
        setText(title);
        setCheckable(true);
        makeClickable(*this);
        setAccessibleName(title);
    }

    QSize sizeHint() const override
    {
        const theme::WorkspaceTheme& t = themeOf();
        // Inset 8, title, gap 8, chevron 18, inset 8: a title 100 px wide asks for 142. paintEvent
        // places title and chevron by the same numbers, so change them together.
        return {8 + textWidth(t.font(theme::TextRole::titleMedium), text()) + 8 + 18 + 8, t.controlHeight() + 8};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const theme::WorkspaceTheme& t = themeOf();
        QPainter p(this);
        paintGhostFace(p, *this);
        p.setFont(t.font(theme::TextRole::titleMedium));
        p.setPen(t.colors.foreground);
        p.drawText(QRectF(8, 0, width() - 8 - 18 - 16, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
        paintIcon(p,
                  QRectF(width() - 8 - 18, (height() - 18) / 2.0, 18, 18),
                  isChecked() ? QStringLiteral("keyboard_arrow_up") : QStringLiteral("keyboard_arrow_down"),
                  t.colors.mutedForeground);
    }
};

// Scrolls the nearest scrolling area so that the widget's top sits at 20 % of the visible height.
void revealInScrollArea(QWidget* target)
{
    // Errors just shown and sections just opened move the fields: lay them out first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Stops at the nearest scroll area with a content widget; areas further out stay where they
    // are, and without one nothing happens.
    for (QWidget* w = target->parentWidget(); w != nullptr; w = w->parentWidget()) {
        if (auto* scroll = qobject_cast<QScrollArea*>(w); scroll != nullptr && scroll->widget() != nullptr) {
            const int top = target->mapTo(scroll->widget(), QPoint(0, 0)).y();
            const int visible = scroll->viewport()->height();
            // A field 500 px down the content in a 400 px viewport gives 500 - 80 = 420. The
            // scroll bar clamps the value to its range, so near the start or end of the form the
            // field lands above or below the 20 % mark.
            scroll->verticalScrollBar()->setValue(top - qRound(visible * 0.2));
            return;
        }
    }
}

} // namespace

FieldLabel::FieldLabel(const QString& label, QWidget* parent)
    : QLabel(label, parent)
    , m_full(label)
{
    setObjectName(QStringLiteral("fieldLabel"));
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    // The label is capped at two lines, so the tooltip carries the whole text of a longer one.
    setToolTip(label);
    restyle();
}

void FieldLabel::changeEvent(QEvent* event)
{
    if (theme::isThemeChange(event)) {
        restyle();
    }
    QLabel::changeEvent(event);
}

void FieldLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
}

void FieldLabel::restyle()
{
    const theme::WorkspaceTheme& t = themeOf();
    theme::TextStyle style = t.textStyle(theme::TextRole::labelLarge);
    style.lineHeight = 16;
    setFont(t.font(style));
    setTextColor(this, t.colors.foreground);
    // Two lines plus 2 px: a font height of 16 gives 34. It must follow setFont, since
    // fontMetrics() measures the font now set.
    setMaximumHeight(2 * fontMetrics().height() + 2);
}

LabeledField::LabeledField(const QString& label, QWidget* field, QWidget* parent)
    : QWidget(parent)
    , m_labelText(label)
    , m_field(field)
    , m_error(new QLabel)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (!label.isEmpty()) {
        m_label = new FieldLabel(label);
        column->addWidget(m_label);
        column->addSpacing(8 - theme::RingMargin);
    }
    column->addWidget(field);
    m_error->setObjectName(QStringLiteral("fieldError"));
    m_error->setWordWrap(true);
    m_error->setContentsMargins(theme::RingMargin + 12, 2, 0, 0);
    m_error->hide();
    column->addWidget(m_error);
    if (auto* edit = qobject_cast<QLineEdit*>(field)) {
        edit->setAccessibleName(label);
    }
    // Last, because restyle may call setVisible(true) on the label: before the layout has made it
    // a child, that would open it as a window of its own.
    restyle();
}

void LabeledField::setError(const QString& error)
{
    m_error->setText(error);
    m_error->setVisible(!error.isEmpty());
    // Changing a dynamic property does not repaint a widget, so update() has to follow.
    m_field->setProperty("fieldError", !error.isEmpty());
    m_field->update();
}

QString LabeledField::error() const
{
    // isHidden, not isVisible: a field on a page not shown yet still has its sentence.
    return m_error->isHidden() ? QString() : m_error->text();
}

void LabeledField::changeEvent(QEvent* event)
{
    if (theme::isThemeChange(event)) {
        restyle();
    }
    QWidget::changeEvent(event);
}

void LabeledField::restyle()
{
    const theme::WorkspaceTheme& t = themeOf();
    const bool cc = t.metrics.compactControls;
    // Without compactControls the field's own decoration (its placeholder) carries the label.
    if (m_label != nullptr) {
        m_label->setVisible(cc);
    }
    if (auto* edit = qobject_cast<QLineEdit*>(m_field); edit != nullptr && !cc && edit->placeholderText().isEmpty()) {
        edit->setPlaceholderText(m_labelText);
    }
    theme::TextStyle style = t.textStyle(theme::TextRole::bodySmall);
    m_error->setFont(t.font(style));
    setTextColor(m_error, t.colors.destructive);
}

// m_value is declared before m_box and so initialised first; the box relies on that to receive the
// dash for an empty value.
KitReadOnlyField::KitReadOnlyField(const QString& label, const QString& value, const QString& icon, QWidget* parent)
    : QWidget(parent)
    , m_value(value.isEmpty() ? QStringLiteral("—") : value)
    , m_box(new ReadOnlyBox(m_value, icon))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new LabeledField(label, m_box));
    setAccessibleName(label);
    setAccessibleDescription(m_value);
}

void KitReadOnlyField::setLeading(Leading leading)
{
    // The cast holds because the constructor alone sets m_box, to a ReadOnlyBox.
    static_cast<ReadOnlyBox*>(m_box)->setLeading(std::move(leading));
}

FieldGrid::FieldGrid(QList<QWidget*> children, QWidget* parent)
    : QWidget(parent)
    , m_children(std::move(children))
    , m_grid(new QGridLayout(this))
{
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(static_cast<int>(FieldGridGap));
    m_grid->setVerticalSpacing(static_cast<int>(FieldGridGap));
    // One column until the first resize brings a width to choose by. m_columns is still 0, so this
    // call is not skipped.
    arrange(1);
}

void FieldGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange(fieldGridColumns(width(), theme::textScale()));
}

// Fills the grid row by row in the order of the children. columns must be at least 1, as the index
// is divided by it.
void FieldGrid::arrange(int columns)
{
    if (columns == m_columns) {
        return;
    }
    m_columns = columns;
    for (QWidget* child : m_children) {
        m_grid->removeWidget(child);
    }
    // QGridLayout keeps its columns, so going from two to one leaves the second behind; with its
    // stretch still at 1 it would go on taking half the width.
    for (int i = 0; i < m_grid->columnCount(); ++i) {
        m_grid->setColumnStretch(i, 0);
    }
    // With two columns, child 3 goes to row 1, column 1. Top alignment keeps a field in place when
    // its neighbour grows by an error line.
    for (int i = 0; i < m_children.size(); ++i) {
        m_grid->addWidget(m_children[i], i / columns, i % columns, Qt::AlignTop);
    }
    for (int i = 0; i < columns; ++i) {
        m_grid->setColumnStretch(i, 1);
    }
}

FormSection::FormSection(const QString& title, QWidget* content, QWidget* parent)
    : QWidget(parent)
    , m_title(new QLabel(title))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 24);
    column->setSpacing(0);
    m_title->setObjectName(QStringLiteral("formSectionTitle"));
    m_title->setTextFormat(Qt::PlainText);
    column->addWidget(m_title);
    column->addSpacing(12);
    column->addWidget(content);
    m_title->setFont(themeOf().font(theme::TextRole::titleMedium));
}

void FormSection::changeEvent(QEvent* event)
{
    if (theme::isThemeChange(event)) {
        m_title->setFont(themeOf().font(theme::TextRole::titleMedium));
        setTextColor(m_title, themeOf().colors.foreground);
    }
    QWidget::changeEvent(event);
}

// A null content is replaced by an empty widget, so m_content needs no check later. The animation
// is built on m_content and must stay declared after it.
ExpandableSection::ExpandableSection(const QString& title, QWidget* content, bool expanded, QWidget* parent)
    : QWidget(parent)
    , m_header(new SectionHeaderButton(title))
    , m_content(content != nullptr ? content : new QWidget)
    , m_animation(new QPropertyAnimation(m_content, "maximumHeight", this))
    , m_expanded(expanded)
{
    setObjectName(QStringLiteral("expandableSection"));
    m_header->setObjectName(QStringLiteral("expandableSectionHeader"));
    m_header->setChecked(expanded);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_header);
    column->addWidget(m_content);
    m_content->setVisible(expanded);
    m_animation->setDuration(200);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    // Runs when the animation reaches its end, not on stop(). Once open, the height limit is
    // lifted so that the content can still grow, for instance by error lines; once folded, hiding
    // takes its fields out of the tab order.
    connect(m_animation, &QPropertyAnimation::finished, this, [this] {
        if (m_expanded) {
            m_content->setMaximumHeight(QWIDGETSIZE_MAX);
        } else {
            m_content->hide();
        }
    });
    // The checkable header has already flipped itself when clicked arrives, so the new state is
    // taken from m_expanded.
    connect(m_header, &QAbstractButton::clicked, this, [this] { setExpanded(!m_expanded); });
}

void ExpandableSection::setExpanded(bool expanded)
{
    m_header->setChecked(expanded);
    if (expanded == m_expanded) {
        return;
    }
    m_expanded = expanded;
    // Ends a run in the other direction without emitting finished, so its handler does not act
    // halfway.
    m_animation->stop();
    // heightForWidth is -1 for content whose height does not depend on its width; the size hint
    // then gives the height.
    const int full = m_content->heightForWidth(m_content->width()) > 0 ? m_content->heightForWidth(m_content->width())
                                                                       : m_content->sizeHint().height();
    if (theme::reduceMotion()) {
        // An animated fold leaves the maximum at 0. If reduce motion is turned on after that, the
        // content would open without height unless the limit is lifted here.
        m_content->setMaximumHeight(QWIDGETSIZE_MAX);
        m_content->setVisible(expanded);
    } else {
        // Shown in both directions, since a hidden widget takes no room in the layout. A fold
        // begun while the content has opened to 120 px runs from 120 to 0.
        m_content->show();
        m_animation->setStartValue(expanded ? 0 : m_content->height());
        m_animation->setEndValue(expanded ? full : 0);
        m_animation->start();
    }
    // Sent as the state flips; an animated change of height is still under way then.
    emit expandedChanged(expanded);
}

// The search begins at the parent, so a section asked about itself yields the one around it.
ExpandableSection* ExpandableSection::of(const QWidget* widget)
{
    for (QWidget* w = widget != nullptr ? widget->parentWidget() : nullptr; w != nullptr; w = w->parentWidget()) {
        if (auto* section = qobject_cast<ExpandableSection*>(w)) {
            return section;
        }
    }
    return nullptr;
}

// Registration order decides which failing field is revealed. The validator must be callable:
// calling an empty std::function throws.
void FormValidator::addField(LabeledField* field, QLineEdit* input, Validator validator)
{
    m_entries.append({field, input, std::move(validator)});
}

bool FormValidator::validateFormAndRevealFirstError()
{
    LabeledField* first = nullptr;
    for (const Entry& entry : m_entries) {
        // The guarded pointers turn null when their widgets are destroyed; such an entry counts as
        // passed.
        if (entry.field.isNull() || entry.input.isNull()) {
            continue;
        }
        const Validation error = entry.validator(entry.input->text());
        // A passing field gets an empty string, which clears the error of an earlier check. The
        // loop goes on after a failure so that the later fields are brought up to date too.
        entry.field->setError(error.value_or(QString()));
        if (error && first == nullptr) {
            first = entry.field;
        }
    }
    if (first == nullptr) {
        return true;
    }
    ExpandableSection* section = ExpandableSection::of(first);
    if (section == nullptr || section->isExpanded()) {
        revealInScrollArea(first);
        return false;
    }
    section->setExpanded(true);
    // After this frame, once the section has opened (200 ms, none with reduce motion), and after
    // the layout of the next frame.
    QPointer<QWidget> target = first;
    // The field is the timers' context object, so a call still pending when it is destroyed is
    // dropped. The 200 must match the duration ExpandableSection gives its animation; a shorter
    // wait would scroll while the content is still growing.
    QTimer::singleShot(0, first, [target] {
        QTimer::singleShot(theme::reduceMotion() ? 0 : 200, target, [target] {
            QTimer::singleShot(0, target, [target] { revealInScrollArea(target); });
        });
    });
    return false;
}

} // namespace bv::kit
