/*
 * Joins a text field, its flag and clear button, and a floating list of offers into one federation
 * input. Typing goes through onTextEdited, which refreshes the list and reports a code once the
 * text gives one; a row taken by click or Return goes through choose. However the text changes,
 * refreshDecoration updates flag, button and note. The list is a child of the window, so the
 * picker places it, follows the field's ancestors while it is open and closes it on focus loss or
 * hiding. A disabled picker is just a read-only field without m_input, which is why several
 * methods test that.
 */
#include "screens/common/federation_picker.h"

#include "screens/common/federation_flag.h"
#include "screens/common/federation_options_list.h"
#include "screens/common/federation_rules.h"
#include "shell/kit/date_field.h"
#include "shell/kit/fields.h"
#include "shell/kit/form.h"
#include "shell/kit/icons.h"
#include "shell/kit/kit_paint.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace bv::screens {
namespace {

constexpr int FlagWidth = 24;
constexpr int FlagGap = 8;
// Between the field's face and the list, and between the list and the window's edge.
constexpr int OptionsGap = 4;
constexpr int WindowMargin = 8;

bool isListKey(int key)
{
    return key == Qt::Key_Up || key == Qt::Key_Down;
}

bool isChoiceKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
}

} // namespace

FederationPicker::FederationPicker(Options options, QWidget* parent)
    : QWidget(parent)
    , m_initialCode(options.initialCode.trimmed().toUpper())
    , m_onChanged(std::move(options.onChanged))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const QString text = initialFederationText(m_initialCode);
    if (!options.enabled) {
        const std::optional<core::FederationInfo> info = resolveFederation(text);
        const QString flagCode = info ? info->code : text;
        auto* readOnly = new kit::KitReadOnlyField(QStringLiteral("Federation"), text, {}, this);
        readOnly->setLeading({QSizeF(FlagWidth, FlagWidth * 0.75), [flagCode](QPainter& painter, const QRectF& box) {
                                  paintFederationFlag(painter, box, flagCode);
                              }});
        readOnly->setObjectName(options.key);
        readOnly->setToolTip(federationFlagText(flagCode));
        column->addWidget(readOnly);
        return;
    }
    m_input = new QLineEdit(text);
    m_input->setObjectName(options.key);
    m_input->setPlaceholderText(QStringLiteral("Country or FIDE code"));
    m_input->installEventFilter(this);
    m_flag = new FederationFlag(QString(), FlagWidth, m_input);
    m_flag->installEventFilter(this);
    m_end = kit::addTrailingButton(
        m_input, QStringLiteral("close"), QStringLiteral("Clear federation"), QStringLiteral("clear-federation"));
    // The flag before the text, the button after it.
    m_input->setTextMargins(FlagWidth + FlagGap, 0, 30, 0);
    connect(m_end, &QToolButton::clicked, this, &FederationPicker::clearText);
    // textEdited comes from typing alone, so setText in choose, restart and onFocusOut neither
    // reopens the list nor reports a code. textChanged comes with both and keeps the flag, button
    // and note in step.
    connect(m_input, &QLineEdit::textEdited, this, &FederationPicker::onTextEdited);
    connect(m_input, &QLineEdit::textChanged, this, &FederationPicker::refreshDecoration);
    m_field = new kit::LabeledField(QStringLiteral("Federation"), m_input, this);
    column->addWidget(m_field);
    m_note = new QLabel(QStringLiteral("No matching federation"), this);
    m_note->setObjectName(QStringLiteral("federation-note"));
    m_note->setWordWrap(true);
    m_note->setContentsMargins(theme::RingMargin + 12, 2, 0, 0);
    m_note->hide();
    column->addWidget(m_note);
    restyle();
    refreshDecoration();
    placeFlag();
}

FederationPicker::~FederationPicker()
{
    // The list stands in the window, which outlives the picker.
    delete m_list.data();
}

void FederationPicker::addTo(kit::Form& form)
{
    if (m_input) {
        form.add(
            this, m_input, [this] { return validate(); }, [this] { save(); });
    }
}

QString FederationPicker::text() const
{
    return m_input ? m_input->text() : initialFederationText(m_initialCode);
}

kit::Validation FederationPicker::validate()
{
    if (!m_input) {
        return std::nullopt;
    }
    const kit::Validation error = validateFederationText(m_input->text(), m_initialCode);
    m_field->setError(error.value_or(QString()));
    return error;
}

void FederationPicker::save()
{
    if (m_input) {
        report(savedFederationCode(m_input->text()));
    }
}

// Takes a new starting code without calling m_onChanged, since setText does not send textEdited.
// Later validation gets the new code as the initial one.
void FederationPicker::restart(const QString& code)
{
    m_initialCode = code.trimmed().toUpper();
    if (!m_input) {
        return;
    }
    closeOptions();
    m_dismissed = false;
    m_input->setText(initialFederationText(m_initialCode));
    m_field->setError(QString());
}

bool FederationPicker::showsNoMatchNote() const
{
    // isHidden looks at the note's own state, so the answer holds even while the window is not
    // shown.
    return m_note && !m_note->isHidden();
}

FederationOptionsList* FederationPicker::optionsList() const
{
    return m_list.data();
}

bool FederationPicker::areOptionsOpen() const
{
    return m_list && m_list->isVisible();
}

void FederationPicker::openOptions()
{
    m_dismissed = false;
    refreshOptions();
}

void FederationPicker::closeOptions()
{
    if (m_list) {
        m_list->hide();
    }
    followAncestors(false);
}

void FederationPicker::onTextEdited(const QString& text)
{
    m_dismissed = false;
    refreshOptions();
    // A text that gives no code yet is not reported; the code follows from a later edit, a choice
    // or save.
    if (const std::optional<QString> code = typedFederationCode(text)) {
        report(*code);
    }
}

// info may refer to an element of the list's own offers, so these must not be replaced before
// info.code has been read at the end. setText is a change by program and the focus just refreshes
// the decoration, so neither reopens the list.
void FederationPicker::choose(const core::FederationInfo& info)
{
    m_dismissed = false;
    closeOptions();
    m_input->setText(federationLabel(info, {}));
    m_input->setFocus(Qt::OtherFocusReason);
    validate();
    report(info.code);
}

// clear sends textChanged but not textEdited, so the list and the report are handled here. The
// focus comes first, as refreshOptions opens nothing for a field without it.
void FederationPicker::clearText()
{
    m_input->clear();
    m_input->setFocus(Qt::OtherFocusReason);
    m_dismissed = false;
    refreshOptions();
    report(QString());
}

void FederationPicker::report(const QString& code)
{
    if (m_onChanged) {
        m_onChanged(code);
    }
}

// True means the key is used up and does not reach the line edit. Down or Up on a closed list
// opens it without a further step of the highlight. Return without a highlighted row and Escape
// with the list closed are passed on.
bool FederationPicker::handleKey(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Down:
    case Qt::Key_Up:
        if (!areOptionsOpen()) {
            openOptions();
        } else {
            m_list->moveHighlight(event->key() == Qt::Key_Down ? 1 : -1);
        }
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (areOptionsOpen() && m_list->highlighted() >= 0) {
            choose(m_list->options()[m_list->highlighted()]);
            return true;
        }
        return false;
    case Qt::Key_Escape:
        if (areOptionsOpen()) {
            closeOptions();
            m_dismissed = true;
            return true;
        }
        return false;
    default:
        return false;
    }
}

void FederationPicker::onFocusOut()
{
    closeOptions();
    // A text that names a federation is written out as "<country> (<code>)".
    if (const std::optional<core::FederationInfo> info = resolveFederation(m_input->text())) {
        const QString label = federationLabel(info, {});
        if (m_input->text() != label) {
            m_input->setText(label);
        }
    }
    validate();
    // The field no longer has the focus, so this hides the no-match note. It is called outright
    // because setText may have been skipped above.
    refreshDecoration();
}

void FederationPicker::refreshDecoration()
{
    if (!m_input) {
        return;
    }
    const QString text = m_input->text();
    const std::optional<core::FederationInfo> info = resolveFederation(text);
    m_flag->setCode(info ? info->code : text.trimmed());
    const bool empty = text.isEmpty();
    m_end->setIcon(kit::kitIcon(
        empty ? QStringLiteral("search") : QStringLiteral("close"), theme::themeOf().colors.mutedForeground, 18));
    m_end->setEnabled(!empty);
    m_end->setToolTip(empty ? QString() : QStringLiteral("Clear federation"));
    m_end->setAccessibleName(empty ? QStringLiteral("Search") : QStringLiteral("Clear federation"));
    m_note->setVisible(m_input->hasFocus() && federationOptions(text).isEmpty());
}

void FederationPicker::refreshOptions()
{
    // The same call that opens the list also closes it as soon as one of these conditions fails or
    // nothing matches the text.
    if (!m_input->hasFocus() || m_dismissed || !isVisible()) {
        closeOptions();
        return;
    }
    const QString text = m_input->text();
    QList<core::FederationInfo> options = federationOptions(text);
    if (options.isEmpty()) {
        closeOptions();
        return;
    }
    QWidget* window = m_input->window();
    // Created at first need, and anew when the field has moved to another window, since the list
    // must be a child of the window it floats over.
    if (!m_list || m_list->parentWidget() != window) {
        delete m_list.data();
        m_list = new FederationOptionsList(window);
        connect(m_list, &FederationOptionsList::chosen, this, &FederationPicker::choose);
    }
    const int highlighted = highlightedFederationOption(options, text);
    m_list->setOptions(std::move(options), highlighted);
    placeOptions();
    m_list->show();
    m_list->raise();
    // Scrolled once the list has its size, so that a chosen federation far down the list shows.
    m_list->setHighlighted(highlighted);
    followAncestors(true);
}

void FederationPicker::placeOptions()
{
    if (!m_list) {
        return;
    }
    QWidget* window = m_list->parentWidget();
    const int ring = theme::RingMargin;
    // The input is larger than its visible face by the ring margin on each side, so that margin is
    // taken off. Window coordinates fit, as the list is the window's child.
    const QRect face(m_input->mapTo(window, QPoint(ring, ring)),
                     QSize(m_input->width() - 2 * ring, m_input->height() - 2 * ring));
    const QRect area = window->rect().adjusted(WindowMargin, WindowMargin, -WindowMargin, -WindowMargin);
    m_list->setBox(federationOptionsBox(face, area, m_list->boxHeight(), OptionsGap));
}

void FederationPicker::placeFlag()
{
    if (m_flag) {
        // The flag is 24 × 0.75 = 18 high; in an input 48 high it starts at (48 - 18) / 2 = 15.
        const int height = qRound(FlagWidth * 0.75);
        m_flag->move(theme::RingMargin + 12, (m_input->height() - height) / 2);
    }
}

// Old filters are dropped first, so repeated calls from refreshOptions do not pile up entries in
// m_followed. A pointer turns null when its widget is deleted meanwhile, hence the test.
void FederationPicker::followAncestors(bool follow)
{
    for (const QPointer<QWidget>& widget : std::as_const(m_followed)) {
        if (widget) {
            widget->removeEventFilter(this);
        }
    }
    m_followed.clear();
    if (!follow || !m_input) {
        return;
    }
    // Scrolling moves an ancestor, not the field itself.
    for (QWidget* w = m_input->parentWidget(); w != nullptr; w = w->parentWidget()) {
        w->installEventFilter(this);
        m_followed.append(w);
        if (w->isWindow()) {
            break;
        }
    }
}

void FederationPicker::restyle()
{
    // Null in a disabled picker and until the constructor has made the other parts, so an early
    // theme change does nothing here.
    if (!m_note) {
        return;
    }
    const theme::WorkspaceTheme& t = theme::themeOf();
    m_note->setFont(t.font(theme::TextRole::bodySmall));
    kit::setTextColor(m_note, t.colors.mutedForeground);
    refreshDecoration();
    if (m_list) {
        m_list->update();
    }
}

bool FederationPicker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_input) {
        switch (event->type()) {
        case QEvent::ShortcutOverride: {
            // The list's keys are the field's while it shows, not a window command's.
            auto* key = static_cast<QKeyEvent*>(event);
            // Accepting the override makes Qt send the key as a KeyPress, which handleKey then
            // gets. Up and Down are claimed with the list closed too, as they open it; Return and
            // Escape are left to the window unless the list is open.
            if (isListKey(key->key()) || (isChoiceKey(key->key()) && areOptionsOpen())) {
                key->accept();
                return true;
            }
            break;
        }
        case QEvent::KeyPress:
            if (handleKey(static_cast<QKeyEvent*>(event))) {
                return true;
            }
            break;
        // Focus alone does not open the list, so choose can give the focus back without showing it
        // again.
        case QEvent::FocusIn:
            refreshDecoration();
            break;
        case QEvent::FocusOut:
            // A context menu of the field takes the focus for a moment only.
            if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
                onFocusOut();
            }
            break;
        // Acts on release because the press places the cursor and would drop the selection again.
        // Text the user has marked by dragging stays marked.
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                // A chosen federation is replaced as a whole by what is typed next.
                if (!m_input->hasSelectedText() && resolveFederation(m_input->text())) {
                    m_input->selectAll();
                }
                openOptions();
            }
            break;
        case QEvent::Resize:
            placeFlag();
            if (areOptionsOpen()) {
                placeOptions();
            }
            break;
        default:
            break;
        }
        return QWidget::eventFilter(watched, event);
    }
    if (watched == m_flag && event->type() == QEvent::MouseButtonPress) {
        // The flag is part of the field: a click on it works as one on the text.
        m_input->setFocus(Qt::MouseFocusReason);
        openOptions();
        return true;
    }
    // When an ancestor moves or changes size the list would stay behind, since it hangs on the
    // window.
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && areOptionsOpen()) {
        placeOptions();
    }
    return QWidget::eventFilter(watched, event);
}

void FederationPicker::changeEvent(QEvent* event)
{
    if (theme::isThemeChange(event)) {
        restyle();
    }
    QWidget::changeEvent(event);
}

void FederationPicker::hideEvent(QHideEvent* event)
{
    // The list is not a child of the picker, so hiding the picker's page would leave it standing.
    closeOptions();
    QWidget::hideEvent(event);
}

} // namespace bv::screens
