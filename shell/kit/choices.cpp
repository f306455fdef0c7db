#include "shell/kit/choices.h"

#include "shell/kit/fields.h"
#include "shell/kit/flow_layout.h"
#include "shell/kit/icons.h"
#include "shell/kit/kit_layout.h"
#include "shell/kit/kit_paint.h"
#include "shell/theme/painters.h"
#include "shell/theme/workspace_theme.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QPainter>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace bv::kit {

using theme::themeOf;

namespace {

QFont segmentFont()
{
    const theme::WorkspaceTheme& t = themeOf();
    theme::TextStyle style = t.textStyle(theme::TextRole::labelLarge);
    style.size = t.metrics.compactControls ? 14 : 12;
    return t.font(style);
}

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
    group->setExclusive(true);
    for (const auto& [optionValue, label] : options) {
        auto* segment = new ChoiceSegment(optionValue, label);
        segment->setObjectName(QStringLiteral("choice-") + optionValue);
        segment->setChecked(optionValue == value);
        group->addButton(segment);
        row->addWidget(segment);
        m_segments.append(segment);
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
    const QString needle = typed.trimmed().toLower();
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
    if (!m_options.key.isEmpty()) {
        setObjectName(m_options.key);
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const theme::WorkspaceTheme& t = themeOf();
    if (!m_options.editable) {
        column->addWidget(new KitReadOnlyField(m_options.label, readOnlyText(m_options)));
        return;
    }
    if (!choiceFieldUsesMenu(static_cast<int>(m_options.options.size()))) {
        if (t.metrics.compactControls) {
            column->addWidget(new FieldLabel(m_options.label));
            column->addSpacing(8);
        } else {
            auto* label = new QLabel(m_options.label);
            label->setFont(t.font(theme::TextRole::bodySmall));
            column->addWidget(label);
            column->addSpacing(6);
        }
        m_segments = new SegmentedChoiceList(m_options.options, m_options.value, m_options.onChanged);
        column->addWidget(m_segments);
        return;
    }
    m_combo = new QComboBox;
    m_combo->setObjectName(QStringLiteral("choiceMenu"));
    m_combo->setEditable(true);
    m_combo->setInsertPolicy(QComboBox::NoInsert);
    m_combo->setMaxVisibleItems(7); // about 280 px of 40 px rows
    for (const auto& [value, label] : m_options.options) {
        m_combo->addItem(label, value);
        if (!m_options.descriptions.value(value).isEmpty()) {
            m_combo->setItemData(m_combo->count() - 1, m_options.descriptions.value(value), Qt::ToolTipRole);
        }
        if (value == m_options.value) {
            m_combo->setCurrentIndex(m_combo->count() - 1);
        }
    }
    m_combo->completer()->setFilterMode(Qt::MatchContains);
    m_combo->completer()->setCompletionMode(QCompleter::PopupCompletion);
    connect(m_combo, &QComboBox::activated, this, [this](int index) {
        const QString value = m_combo->itemData(index).toString();
        if (!value.isNull() && m_options.onChanged) {
            m_options.onChanged(value);
        }
    });
    auto* field = new LabeledField(m_options.label, m_combo);
    column->addWidget(field);
    const QString description = m_options.descriptions.value(m_options.value);
    if (!description.isEmpty()) {
        auto* line = new QLabel(description);
        line->setObjectName(QStringLiteral("choiceDescription"));
        line->setFont(t.font(theme::TextRole::bodySmall));
        line->setContentsMargins(15, 4, 0, 0);
        column->addWidget(line);
    }
}

KitChoiceTab::KitChoiceTab(
    const QString& value, const QString& label, std::optional<int> count, const QString& semanticLabel, QWidget* parent)
    : QAbstractButton(parent)
    , m_value(value)
    , m_count(count)
{
    setText(label);
    setCheckable(true);
    setAutoExclusive(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    QString announced = semanticLabel.isEmpty() ? label : semanticLabel;
    if (count) {
        announced += QStringLiteral(", ") + countAnnouncement(*count);
    }
    setAccessibleName(announced);
}

QString KitChoiceTab::countAnnouncement(int count)
{
    return QString::number(count) + (count == 1 ? QStringLiteral(" player") : QStringLiteral(" players"));
}

QSize KitChoiceTab::sizeHint() const
{
    const theme::WorkspaceTheme& t = themeOf();
    const bool cc = t.metrics.compactControls;
    const QFontMetrics metrics(t.font(theme::TextRole::labelLarge));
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
        const int left = (width() - labelWidth - 5 - countWidth) / 2;
        p.setFont(labelFont);
        p.drawText(QRect(left, 0, labelWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
        p.setFont(countFont);
        p.drawText(QRect(left + labelWidth + 5, 0, countWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, count);
    }
    if (focused) {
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
        if (options.counts.contains(value)) {
            count = options.counts.value(value);
        }
        auto* tab =
            new KitChoiceTab(value, label, count, options.semanticLabel ? options.semanticLabel(value) : QString());
        if (options.key) {
            tab->setObjectName(options.key(value));
        }
        tab->setChecked(value == options.selected);
        row->addWidget(tab);
        m_tabs.append(tab);
        // A structured binding is captured by copy under a name of its own (clang 14 captures none).
        connect(tab, &QAbstractButton::clicked, this, [onChanged = options.onChanged, v = value] {
            if (onChanged && !v.isNull()) {
                onChanged(v);
            }
        });
    }
}

} // namespace bv::kit
