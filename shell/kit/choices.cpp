/*
 * Offers a set of options as widgets and reports the user's pick through a callback.
 * KitChoiceField settles its form once, in the constructor: read-only text, a SegmentedChoiceList,
 * or an editable drop-down. The drop-down keeps value, description and search text in item roles
 * of one model, which ChoiceEntryDelegate draws and ChoiceCompleter searches. KitChoiceChips lays
 * out KitChoiceTab buttons in a wrapping row. Callbacks hang on clicked and activated, so
 * selecting an entry from code, as setValue() does, reports nothing.
 */
#include "shell/kit/choices.h"

#include "shell/kit/fields.h"
#include "shell/kit/flow_layout.h"
#include "shell/kit/icons.h"
#include "shell/kit/kit_layout.h"
#include "shell/kit/kit_paint.h"
#include "shell/theme/painters.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QComboBox>
#include <QCompleter>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace bv::kit {

using theme::themeOf;

namespace {

// Shared by ChoiceSegment's sizeHint() and paintEvent(), so a label is painted in the font it was
// measured with.
QFont segmentFont()
{
    const theme::WorkspaceTheme& t = themeOf();
    theme::TextStyle style = t.textStyle(theme::TextRole::labelLarge);
    style.size = t.metrics.compactControls ? 14 : 12;
    return t.font(style);
}

// What typing into a drop-down is matched against: the label, and the description on a line of
// its own, so that no typed text (which holds no line break) matches across the two.
constexpr int ChoiceSearchTextRole = Qt::UserRole + 2;

// The drop-down's completer. With descriptions the typed text is trimmed before it is matched
// (contained in the label or the description, in any letter case); without, it is matched as
// typed, the standard filter. Whichever text matched, an entry completes to its label.
class ChoiceCompleter final : public QCompleter
{
public:
    // buildMenu() passes true for trimsTyped as soon as one option has a description.
    ChoiceCompleter(bool trimsTyped, QObject* parent)
        : QCompleter(parent)
        , m_trimsTyped(trimsTyped)
    {
    }

    // One element means one level to search, which suits the flat list of the combo box. With
    // trimming, "  sw " is matched as "sw", and blanks alone match every entry.
    QStringList splitPath(const QString& path) const override { return {m_trimsTyped ? path.trimmed() : path}; }
    // Without this the completer would take the text of its completion role, and a pick would put
    // the label, a line break and the description into the line edit.
    QString pathFromIndex(const QModelIndex& index) const override { return index.data(Qt::DisplayRole).toString(); }

private:
    bool m_trimsTyped;
};

// An entry of the drop-down's lists: the label, over its description in the small body style when
// the option has one.
class ChoiceEntryDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static constexpr int PaddingX = 12;
    static constexpr int PaddingY = 8;

    // Static, so that restyle() can work out the number of visible rows without an index. With a
    // label 17 px high and a description 14 px high, a row takes 16 + 17 = 33 px, or 16 + 17 + 2 +
    // 14 = 49 px when described.
    static int heightOf(bool described)
    {
        const theme::WorkspaceTheme& t = themeOf();
        const int label = QFontMetrics(t.font(theme::TextRole::bodyMedium)).height();
        const int description = QFontMetrics(t.font(theme::TextRole::bodySmall)).height();
        return 2 * PaddingY + label + (described ? 2 + description : 0);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The height is decided per entry, so described and plain entries can stand in one list at
        // different heights.
        return {option.rect.width(), heightOf(!index.data(ChoiceDescriptionRole).toString().isEmpty())};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const theme::WorkspaceTheme& t = themeOf();
        // Selection by keyboard and hovering by mouse look the same, and the text colours below
        // follow this flag to stay readable on the highlight.
        const bool marked = (option.state & (QStyle::State_Selected | QStyle::State_MouseOver)) != 0;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        if (marked) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(t.colors.highlight);
            painter->drawRoundedRect(QRectF(option.rect), t.rMinus(), t.rMinus());
        }
        const QRect text = option.rect.adjusted(PaddingX, PaddingY, -PaddingX, -PaddingY);
        const QFont labelFont = t.font(theme::TextRole::bodyMedium);
        const QFont descriptionFont = t.font(theme::TextRole::bodySmall);
        const QFontMetrics labelMetrics(labelFont);
        const QFontMetrics descriptionMetrics(descriptionFont);
        const QString description = index.data(ChoiceDescriptionRole).toString();
        // Label, 2 px gap and description are centred as one block. In a 49 px row the padding
        // leaves 33 px, which a block of 17 + 2 + 14 fills exactly; a taller row spreads the rest
        // evenly above and below.
        const int block = labelMetrics.height() + (description.isEmpty() ? 0 : 2 + descriptionMetrics.height());
        int y = text.top() + (text.height() - block) / 2;
        painter->setFont(labelFont);
        painter->setPen(marked ? t.colors.highlightForeground : t.colors.foreground);
        painter->drawText(
            QRect(text.left(), y, text.width(), labelMetrics.height()),
            Qt::AlignLeft | Qt::AlignVCenter,
            labelMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, text.width()));
        if (!description.isEmpty()) {
            y += labelMetrics.height() + 2;
            painter->setFont(descriptionFont);
            painter->setPen(marked ? theme::withAlpha(t.colors.highlightForeground, 0.8) : t.colors.mutedForeground);
            painter->drawText(QRect(text.left(), y, text.width(), descriptionMetrics.height()),
                              Qt::AlignLeft | Qt::AlignVCenter,
                              descriptionMetrics.elidedText(description, Qt::ElideRight, text.width()));
        }
        painter->restore();
    }
};

} // namespace

ChoiceSegment::ChoiceSegment(const QString& value, const QString& label, QWidget* parent)
    : QAbstractButton(parent)
    , m_value(value)
{
    setText(label);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(label);
}

QSize ChoiceSegment::sizeHint() const
{
    // The height is 6 px below a control's; with compact controls the 3 px margins above and below
    // in SegmentedChoiceList bring a single row back to the full control height.
    const QFontMetrics metrics(segmentFont());
    // 12 px, the label, 6 px, the 18 px check mark, 12 px.
    return {metrics.horizontalAdvance(text()) + 48, themeOf().controlHeight() - 6};
}

void ChoiceSegment::paintEvent(QPaintEvent*)
{
    const theme::WorkspaceTheme& t = themeOf();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (isChecked()) {
        // In dark mode the selected segment gets an outline and a fill made from the input colour
        // at 0.3 of its own alpha; in light mode the plain background colour sets it off from the
        // muted track.
        p.setPen(t.isDark() ? QPen(t.colors.input, 1) : Qt::NoPen);
        p.setBrush(t.isDark() ? theme::over(t.colors.input, t.colors.input.alphaF() * 0.3, t.colors.muted)
                              : t.colors.background);
        p.drawRoundedRect(box, t.r(), t.r());
    }
    if (hasKeyboardFocus(this)) {
        p.setPen(QPen(t.colors.ring, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box, t.r(), t.r());
    }
    p.setFont(segmentFont());
    p.setPen(isChecked() ? t.colors.foreground : theme::withAlpha(t.colors.foreground, 0.6));
    // The 36 px on the right are the 6 px gap, the 18 px check mark and the 12 px padding from
    // sizeHint(). In a segment 100 px wide the text runs from 12 to 64 and the mark from 70 to 88.
    const QRectF text = QRectF(rect()).adjusted(12, 0, -36, 0);
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, this->text());
    // The check mark keeps its room on every segment; only the selected one shows it.
    if (isChecked()) {
        paintIcon(p, QRectF(width() - 30, (height() - 18) / 2.0, 18, 18), QStringLiteral("check"), t.colors.primary);
    }
}

SegmentedChoiceList::SegmentedChoiceList(const ChoiceOptions& options,
                                         const QString& value,
                                         std::function<void(const QString&)> onChanged,
                                         QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("segmentedChoiceList"));
    // The segments wrap, 2 px apart both ways.
    auto* row = new FlowLayout(this, 2, 2);
    const bool cc = themeOf().metrics.compactControls;
    row->setContentsMargins(3, cc ? 3 : 0, 3, cc ? 3 : 0);
    auto* group = new QButtonGroup(this);
    // The exclusive group unchecks the former segment when another is checked. If no option equals
    // the value, none is checked until the first click.
    group->setExclusive(true);
    for (const auto& [optionValue, label] : options) {
        auto* segment = new ChoiceSegment(optionValue, label);
        segment->setObjectName(QStringLiteral("choice-") + optionValue);
        segment->setChecked(optionValue == value);
        group->addButton(segment);
        row->addWidget(segment);
        m_segments.append(segment);
        // Connected to clicked, not toggled, so setChecked() does not report a change. A click on
        // the segment already selected does report its value again. The callback and the value are
        // copied into the lambda, as the constructor's arguments are gone by the time of a click.
        connect(segment, &QAbstractButton::clicked, this, [onChanged, v = optionValue] {
            if (onChanged) {
                onChanged(v);
            }
        });
    }
}

void SegmentedChoiceList::setValue(const QString& value)
{
    for (ChoiceSegment* segment : m_segments) {
        // An exclusive group ignores unchecking its checked button, so it is checking the new
        // segment that clears the old one. For a value that no segment has, the former selection
        // therefore stays.
        segment->setChecked(segment->value() == value);
    }
}

void SegmentedChoiceList::paintEvent(QPaintEvent*)
{
    const theme::WorkspaceTheme& t = themeOf();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(t.colors.muted);
    // The track spans the segments only, with the inner padding around them.
    QRect track;
    // Uniting the geometries gives the bounding box of all rows, so wrapped segments share one
    // track. Two segments spanning x = 3 to 165 get a track from 0 to 168 with the 3 px side
    // margins, even if the widget is wider.
    for (const ChoiceSegment* segment : m_segments) {
        track = track.united(segment->geometry());
    }
    const QMargins padding = layout()->contentsMargins();
    track = track.marginsAdded(padding).intersected(rect());
    const qreal radius = radiusPlusTwo(t.r());
    p.drawRoundedRect(QRectF(track), radius, radius);
}

ChoiceOptions KitChoiceField::filterOptions(const ChoiceOptions& options,
                                            const QMap<QString, QString>& descriptions,
                                            const QString& typed)
{
    // The same rule as the completer of a described drop-down: trimmed, in any letter case,
    // contained in the label or the description. The drop-down matches through its completer and
    // not through this method, so a change of the rule concerns both.
    const QString needle = typed.trimmed().toLower();
    // Blank input filters nothing out.
    if (needle.isEmpty()) {
        return options;
    }
    ChoiceOptions offered;
    for (const auto& option : options) {
        if (option.second.toLower().contains(needle) || descriptions.value(option.first).toLower().contains(needle)) {
            offered.append(option);
        }
    }
    return offered;
}

QString KitChoiceField::readOnlyText(const Options& options)
{
    // A value that no option has is shown as it stands. Otherwise its label is used, with the
    // description after it: "Fast" described as "short games" reads "Fast · short games".
    QString text = options.value;
    for (const auto& option : options.options) {
        if (option.first == options.value) {
            text = option.second;
        }
    }
    const QString description = options.descriptions.value(options.value);
    return description.isEmpty() ? text : text + QStringLiteral(" · ") + description;
}

KitChoiceField::KitChoiceField(Options options, QWidget* parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    // The parameter has been moved from, so everything from here on reads m_options.
    if (!m_options.key.isEmpty()) {
        setObjectName(m_options.key);
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const theme::WorkspaceTheme& t = themeOf();
    // The read-only and segmented forms return early and create no combo box; restyle() and
    // eventFilter() recognise them by m_combo being null.
    if (!m_options.editable) {
        column->addWidget(new KitReadOnlyField(m_options.label, readOnlyText(m_options)));
        return;
    }
    // Only the number of options decides between segments and menu; the segmented form does not
    // show descriptions.
    if (!choiceFieldUsesMenu(static_cast<int>(m_options.options.size()))) {
        if (t.metrics.compactControls) {
            column->addWidget(new FieldLabel(m_options.label));
            column->addSpacing(8);
        } else {
            auto* label = new QLabel(m_options.label);
            label->setTextFormat(Qt::PlainText);
            label->setFont(t.font(theme::TextRole::bodySmall));
            column->addWidget(label);
            column->addSpacing(6);
        }
        m_segments = new SegmentedChoiceList(m_options.options, m_options.value, m_options.onChanged);
        column->addWidget(m_segments);
        return;
    }
    buildMenu(column);
}

void KitChoiceField::buildMenu(QVBoxLayout* column)
{
    m_combo = new QComboBox;
    m_combo->setObjectName(QStringLiteral("choiceMenu"));
    m_combo->setAccessibleName(m_options.label);
    // Must precede setCompleter(), as a combo box without a line edit accepts no completer.
    m_combo->setEditable(true);
    // Pressing Enter on typed text must not add it to the list as a new entry.
    m_combo->setInsertPolicy(QComboBox::NoInsert);
    m_combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Known only after the loop, which is why the completer is created below it.
    bool described = false;
    for (const auto& [value, label] : m_options.options) {
        const QString description = m_options.descriptions.value(value);
        described = described || !description.isEmpty();
        // The value goes in as the item's user data, from which the activated handler reads it
        // back; the visible text is only the label.
        m_combo->addItem(label, value);
        const int row = m_combo->count() - 1;
        m_combo->setItemData(row, description, ChoiceDescriptionRole);
        m_combo->setItemData(
            row, description.isEmpty() ? label : label + QLatin1Char('\n') + description, ChoiceSearchTextRole);
        if (!description.isEmpty()) {
            m_combo->setItemData(row, description, Qt::ToolTipRole);
        }
        if (value == m_options.value) {
            // This emits no activated signal, so showing the initial value does not call
            // onChanged.
            m_combo->setCurrentIndex(row);
        }
    }
    m_combo->setItemDelegate(new ChoiceEntryDelegate(m_combo));
    // Typing offers the matching options in the completer's list; a pick there selects the item
    // of the combo box, which reports it as activated.
    auto* completer = new ChoiceCompleter(described, m_combo);
    // The completer works on the combo box's own model, so a match there can be traced back to a
    // row of the combo box.
    completer->setModel(m_combo->model());
    completer->setCompletionRole(ChoiceSearchTextRole);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchContains);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    completer->popup()->setObjectName(QStringLiteral("choiceMenuPopup"));
    // A second delegate, because Qt advises against sharing one between views. Without it the
    // completer's list would not show the descriptions.
    completer->popup()->setItemDelegate(new ChoiceEntryDelegate(completer->popup()));
    m_combo->setCompleter(completer);
    // The combo box holds the focus for its line edit and hands it the focus events itself.
    m_combo->installEventFilter(this);
    connect(m_combo, &QComboBox::activated, this, [this](int index) {
        // The description is updated before the callback runs, so onChanged finds the field
        // already showing the new choice.
        showDescriptionOf(index);
        const QString value = m_combo->itemData(index).toString();
        // The test is for null and not for empty: an option whose value is an empty but non-null
        // string is still reported.
        if (!value.isNull() && m_options.onChanged) {
            m_options.onChanged(value);
        }
    });
    column->addWidget(new LabeledField(m_options.label, m_combo));
    // Under the field, the current value's description as a small line of its own.
    m_description = new QLabel;
    m_description->setObjectName(QStringLiteral("choiceDescription"));
    m_description->setContentsMargins(theme::RingMargin + 12, 4, 0, 0);
    m_description->setWordWrap(true);
    column->addWidget(m_description);
    // Needs the filled combo box and the label created above; restyle() comes last because it uses
    // the label, the completer and both lists.
    showDescriptionOf(m_combo->currentIndex());
    restyle();
}

void KitChoiceField::showDescriptionOf(int index)
{
    // Index -1 means that no entry is current and counts as having no description. An empty label
    // is hidden so that it leaves no blank line under the field.
    const QString description = index >= 0 ? m_combo->itemData(index, ChoiceDescriptionRole).toString() : QString();
    m_description->setText(description);
    m_description->setVisible(!description.isEmpty());
}

void KitChoiceField::restyle()
{
    // Theme changes also reach the forms without a drop-down, where there is nothing to restyle
    // here.
    if (m_combo == nullptr) {
        return;
    }
    const theme::WorkspaceTheme& t = themeOf();
    m_description->setFont(t.font(theme::TextRole::bodySmall));
    setTextColor(m_description, t.colors.mutedForeground);
    // As many entries as fit the greatest height (rows with a description are the taller ones);
    // the lists themselves never grow beyond it.
    const int rows = std::max(1, ChoiceMenuMaxHeight / ChoiceEntryDelegate::heightOf(true));
    m_combo->setMaxVisibleItems(rows);
    m_combo->completer()->setMaxVisibleItems(rows);
    m_combo->completer()->popup()->setMaximumHeight(ChoiceMenuMaxHeight);
    // The view sits in a popup window of its own, and it is that window which has to be limited,
    // not only the view.
    m_combo->view()->window()->setMaximumHeight(ChoiceMenuMaxHeight);
}

void KitChoiceField::changeEvent(QEvent* event)
{
    if (theme::isThemeChange(event)) {
        restyle();
    }
    QWidget::changeEvent(event);
}

bool KitChoiceField::eventFilter(QObject* watched, QEvent* event)
{
    // Typed text that was not picked gives way to the current value's label when the field is
    // left (not when one of its lists opens).
    if (m_combo != nullptr && watched == m_combo && event->type() == QEvent::FocusOut
        && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        // With "Swiss" current and "rou" typed, leaving the field brings back "Swiss" without
        // calling onChanged. If no entry is current, the text becomes empty.
        const QString current = m_combo->itemText(m_combo->currentIndex());
        if (m_combo->lineEdit()->text() != current) {
            m_combo->setEditText(current);
        }
    }
    // The event is not consumed, so the combo box still handles its own loss of focus.
    return QWidget::eventFilter(watched, event);
}

KitChoiceTab::KitChoiceTab(
    const QString& value, const QString& label, std::optional<int> count, const QString& semanticLabel, QWidget* parent)
    : QAbstractButton(parent)
    , m_value(value)
    , m_count(count)
{
    setText(label);
    setCheckable(true);
    // Tabs with the same parent exclude each other, so no button group is needed as for the
    // segments.
    setAutoExclusive(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Makes Qt repaint the tab when the pointer enters or leaves; paintEvent() reads underMouse()
    // and would otherwise show an outdated hover state.
    setAttribute(Qt::WA_Hover);
    // The semantic label replaces the visible one for assistive technology, and the count follows
    // it in words: "Open" with 8 becomes "Open, 8 players".
    QString announced = semanticLabel.isEmpty() ? label : semanticLabel;
    if (count) {
        announced += QStringLiteral(", ") + countAnnouncement(*count);
    }
    setAccessibleName(announced);
}

QString KitChoiceTab::countAnnouncement(int count)
{
    // Only 1 takes the singular, so 0 reads "0 players".
    return QString::number(count) + (count == 1 ? QStringLiteral(" player") : QStringLiteral(" players"));
}

QSize KitChoiceTab::sizeHint() const
{
    const theme::WorkspaceTheme& t = themeOf();
    const bool cc = t.metrics.compactControls;
    const QFontMetrics metrics(t.font(theme::TextRole::labelLarge));
    // With compact controls a 40 px label gives 40 + 16 = 56; a count 14 px wide adds 5 + 14 and
    // makes it 75. The minimum width at the end keeps very short labels easy to hit.
    int w = metrics.horizontalAdvance(text()) + (cc ? 16 : 20);
    if (m_count) {
        w += 5 + QFontMetrics(t.font(theme::TextRole::bodySmall)).horizontalAdvance(QString::number(*m_count));
    }
    const int h = (cc ? 36 : 48) + qRound(t.e());
    return {std::max(w, cc ? 40 : 48), h};
}

void KitChoiceTab::paintEvent(QPaintEvent*)
{
    const theme::WorkspaceTheme& t = themeOf();
    const bool cc = t.metrics.compactControls;
    const bool hovered = underMouse();
    const bool focused = hasKeyboardFocus(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // With compact controls hovering does not fill the background; it only strengthens the text of
    // an unselected tab, from 0.6 to 0.85 below.
    if (focused || (!cc && hovered)) {
        p.fillRect(rect(), t.scheme.surfaceContainer);
    }
    if (isChecked()) {
        const int line = cc ? 2 : 3;
        p.fillRect(QRect(0, height() - line, width(), line), cc ? t.colors.foreground : t.colors.primary);
    } else {
        // The divider colour of the theme.
        p.fillRect(QRect(0, height() - 1, width(), 1), t.scheme.outlineVariant);
    }
    QColor ink = t.colors.foreground;
    if (!isChecked()) {
        ink = cc ? theme::withAlpha(t.colors.foreground, hovered ? 0.85 : 0.6) : t.colors.mutedForeground;
    }
    theme::TextStyle style = t.textStyle(theme::TextRole::labelLarge);
    style.weight = cc ? 500 : 600;
    const QFont labelFont = t.font(style);
    p.setPen(ink);
    if (!m_count) {
        p.setFont(labelFont);
        p.drawText(rect(), Qt::AlignCenter, text());
    } else {
        // The count follows the label 5 px apart, in the small body style and the same colour.
        const QFont countFont = t.font(theme::TextRole::bodySmall);
        const QString count = QString::number(*m_count);
        const int labelWidth = QFontMetrics(labelFont).horizontalAdvance(text());
        const int countWidth = QFontMetrics(countFont).horizontalAdvance(count);
        // Label, gap and count are centred together. In a tab 100 px wide, a 40 px label and a 14
        // px count leave 41 px, so the label starts at 20 and the count at 20 + 40 + 5 = 65. The
        // extra pixel in each text rectangle allows for rounded widths.
        const int left = (width() - labelWidth - 5 - countWidth) / 2;
        p.setFont(labelFont);
        p.drawText(QRect(left, 0, labelWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
        p.setFont(countFont);
        p.drawText(QRect(left + labelWidth + 5, 0, countWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, count);
    }
    if (focused) {
        // Drawn 3 px inside the edge, since a widget cannot paint beyond its own rectangle.
        theme::paintFocusRing(p, QRectF(rect()).adjusted(3, 3, -3, -3), t.r(), theme::withAlpha(t.colors.ring, 0.6));
    }
}

KitChoiceChips::KitChoiceChips(Options options, QWidget* parent)
    : QWidget(parent)
{
    setAccessibleName(options.title);
    // The tabs flow without gaps and wrap when they do not fit.
    auto* row = new FlowLayout(this);
    for (const auto& [value, label] : options.options) {
        std::optional<int> count;
        // A value missing from the counts gets a tab without a number, whereas a stored 0 is shown
        // as "0".
        if (options.counts.contains(value)) {
            count = options.counts.value(value);
        }
        auto* tab =
            new KitChoiceTab(value, label, count, options.semanticLabel ? options.semanticLabel(value) : QString());
        if (options.key) {
            tab->setObjectName(options.key(value));
        }
        tab->setChecked(value == options.selected);
        // Adding the tab to the layout also gives it this widget as parent, and the tabs' mutual
        // exclusion depends on that common parent.
        row->addWidget(tab);
        m_tabs.append(tab);
        // A structured binding is captured by copy under a name of its own (clang 14 captures none).
        connect(tab, &QAbstractButton::clicked, this, [onChanged = options.onChanged, v = value] {
            // As in the drop-down, a null value is not reported but an empty one is.
            if (onChanged && !v.isNull()) {
                onChanged(v);
            }
        });
    }
}

} // namespace bv::kit
