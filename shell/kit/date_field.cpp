/*
 * Keeps a date as text in a line edit and lets typing and a popup calendar change that same text.
 * Typed text goes to onChanged through textEdited; a day from the calendar goes through
 * setPickedDate() and commit(), which writes the text, reports it, checks it and hides the popup.
 * validate() combines the field's bounds and options with validateDateText(), and
 * calendarStartDate() does the same with initialCalendarDate(). The popup is rebuilt on each
 * opening, and m_picked holds a day picked since then. A read-only field has no line edit and
 * takes no part in a form.
 */
#include "shell/kit/date_field.h"

#include "core/date_parsing.h"
#include "shell/kit/fields.h"
#include "shell/kit/form.h"
#include "shell/kit/icons.h"
#include "shell/kit/kit_calendar.h"
#include "shell/kit/popup_surface.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace bv::kit {

namespace {

// Keeps a trailing button at the end of its line edit's face, vertically centred, with its icon in
// the muted colour of the theme in use.
class TrailingPlacement final : public QObject
{
public:
    // The edit is the parent, so this object lives as long as the edit it watches and
    // addTrailingButton() need not keep it. Place and icon are set at once, without waiting for a
    // first event.
    TrailingPlacement(QLineEdit* edit, QToolButton* button, QString icon)
        : QObject(edit)
        , m_edit(edit)
        , m_button(button)
        , m_icon(std::move(icon))
    {
        edit->installEventFilter(this);
        button->installEventFilter(this);
        place();
        paintIcon();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_edit && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
            place();
        }
        if (watched == m_button && theme::isThemeChange(event)) {
            paintIcon();
        }
        return false;
    }

private:
    void place()
    {
        // In an edit 40 high the button's top is at (40 - 28) / 2 = 6. Its right edge stops 6
        // short of the ring margin.
        const int side = 28;
        const int right = m_edit->width() - theme::RingMargin - 6;
        m_button->setGeometry(right - side, (m_edit->height() - side) / 2, side, side);
    }

    void paintIcon()
    {
        const QColor colour = theme::themeOf().colors.mutedForeground;
        // m_colour starts as an invalid colour, which differs from a valid one, so the first call
        // sets the icon. Later calls draw it again when the colour has changed.
        if (colour != m_colour) {
            m_colour = colour;
            m_button->setIcon(kitIcon(m_icon, colour, 18));
        }
    }

    QLineEdit* m_edit;
    QToolButton* m_button;
    QString m_icon;
    QColor m_colour;
};

} // namespace

QToolButton* addTrailingButton(QLineEdit* edit, const QString& icon, const QString& tooltip, const QString& key)
{
    auto* button = new QToolButton(edit);
    button->setObjectName(key);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::TabFocus);
    button->setIconSize(QSize(18, 18));
    edit->setTextMargins(0, 0, 30, 0);
    new TrailingPlacement(edit, button, icon);
    return button;
}

QDate earliestFieldDate()
{
    return {1800, 1, 1};
}

QDate latestFieldDate()
{
    return {2199, 12, 31};
}

QString isoDateText(const QDate& date)
{
    // An invalid date gives an empty text.
    return date.toString(Qt::ISODate).left(10);
}

Validation validateDateText(const QString& text,
                            bool required,
                            const QDate& earliest,
                            const QDate& latest,
                            const std::function<Validation(const QString&)>& extraCheck)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        if (required) {
            return QStringLiteral("Required");
        }
        // An empty optional text ends here, so extraCheck is not asked about it.
        return std::nullopt;
    }
    const std::optional<QDate> date = core::parseBirthDate(trimmed);
    if (!date) {
        return QStringLiteral("Enter a valid date: YYYY-MM-DD.");
    }
    // The bounds themselves are allowed: with the defaults, 1800-01-01 passes and 1799-12-31 does
    // not.
    if (*date < earliest) {
        return QStringLiteral("Choose %1 or later.").arg(isoDateText(earliest));
    }
    if (*date > latest) {
        return QStringLiteral("Choose %1 or earlier.").arg(isoDateText(latest));
    }
    if (extraCheck) {
        return extraCheck(trimmed);
    }
    return std::nullopt;
}

QDate initialCalendarDate(const QString& text,
                          const std::optional<QDate>& initialDate,
                          const QDate& today,
                          const QDate& earliest,
                          const QDate& latest)
{
    // An unreadable text falls back to initialDate, then to today. An initial date of 1750-01-01
    // becomes 1800-01-01 under the default bounds; a valid typed date is clamped in the same way.
    QDate date = core::parseBirthDate(text.trimmed()).value_or(initialDate.value_or(today));
    if (date < earliest) {
        date = earliest;
    }
    if (date > latest) {
        date = latest;
    }
    return date;
}

DateField::DateField(Options options, QWidget* parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    const QString key = m_options.key.isEmpty() ? m_options.label : m_options.key;
    setObjectName(key + QStringLiteral("-field"));
    // In this form m_input, m_field and m_calendarButton stay null; text() then gives the option's
    // value and validate() passes.
    if (!m_options.enabled) {
        auto* readOnly = new KitReadOnlyField(m_options.label, m_options.value, {}, this);
        readOnly->setObjectName(key);
        column->addWidget(readOnly);
        return;
    }
    m_input = new QLineEdit(m_options.value);
    m_input->setObjectName(key);
    m_input->setPlaceholderText(QStringLiteral("YYYY-MM-DD"));
    m_input->setInputMethodHints(Qt::ImhDate | Qt::ImhTime);
    m_input->installEventFilter(this);
    m_calendarButton =
        addTrailingButton(m_input, QStringLiteral("calendar_month"), QStringLiteral("Choose date"), QStringLiteral("choose-date"));
    connect(m_calendarButton, &QToolButton::clicked, this, &DateField::toggleCalendar);
    // textEdited comes from the user's edits and not from setText(), so commit() calls onChanged
    // itself and a change is not reported twice.
    connect(m_input, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_options.onChanged) {
            m_options.onChanged(text);
        }
    });
    m_field = new LabeledField(m_options.label, m_input, this);
    column->addWidget(m_field);
}

DateField::~DateField()
{
    // Deleted here, while the members its signals reach still exist. The pointer is null when no
    // popup was built, and deleting null does nothing.
    delete m_popup.data();
}

void DateField::addTo(Form& form)
{
    if (!m_options.enabled) {
        // A read-only field neither checks nor writes: its value stands as it was.
        return;
    }
    form.add(this, m_input, [this] { return validate(); }, [this] { save(); });
}

QString DateField::text() const
{
    return m_input ? m_input->text() : m_options.value;
}

Validation DateField::validate()
{
    if (!m_input) {
        return std::nullopt;
    }
    const QString trimmed = m_input->text().trimmed();
    // With keepsValue and a stored "1956", the text " 1956 " skips the checks while "1957" goes
    // through them. An empty text is left out so that a required field still reports it.
    const bool kept = m_options.keepsValue && !trimmed.isEmpty() && trimmed == m_options.value.trimmed();
    const Validation error =
        kept ? std::nullopt
             : validateDateText(m_input->text(), m_options.required, earliest(), latest(), m_options.extraCheck);
    // Set on success too: the empty text takes away the sentence of an earlier failed check.
    m_field->setError(error.value_or(QString()));
    return error;
}

void DateField::save()
{
    // The text is not checked here, so validate() has to come first where an invalid text must not
    // be written.
    if (m_options.onSaved) {
        m_options.onSaved(text().trimmed());
    }
}

QDate DateField::earliest() const
{
    return m_options.earliest.value_or(earliestFieldDate());
}

QDate DateField::latest() const
{
    return m_options.latest.value_or(latestFieldDate());
}

QDate DateField::today() const
{
    return m_options.today ? m_options.today() : QDate::currentDate();
}

QDate DateField::calendarStartDate() const
{
    return initialCalendarDate(text(), m_options.initialDate, today(), earliest(), latest());
}

bool DateField::isCalendarOpen() const
{
    return m_popup && m_popup->isVisible();
}

void DateField::toggleCalendar()
{
    if (isCalendarOpen()) {
        m_popup->hide();
        return;
    }
    openCalendar();
}

void DateField::openCalendar()
{
    if (!m_input) {
        return;
    }
    m_input->clearFocus();
    // Otherwise "Set date" could enter a day picked in an earlier opening instead of the new start
    // day.
    m_picked.reset();
    // A fresh calendar on the start day: nothing of an earlier opening carries over.
    delete m_popup.data();
    buildPopup();
    const QRect screen = (this->screen() ? this->screen() : QGuiApplication::primaryScreen())->availableGeometry();
    // 344 wide, more when larger text needs it for the seven day columns, never beyond the screen.
    const int width = std::min(screen.width() - 32, std::max(344, m_popup->minimumSizeHint().width()));
    // The width is fixed before adjustSize(), so the height used below to choose the side is the
    // final one.
    m_popup->setFixedWidth(width);
    m_popup->adjustSize();
    QPoint anchor = m_input->mapToGlobal(QPoint(0, m_input->height()));
    // Opens above the field when there is no room below: with the screen's bottom at 1079, an
    // anchor at 900 and a height of 300 reach 1200, so the popup ends at the field's top edge.
    if (anchor.y() + m_popup->height() > screen.bottom()) {
        anchor.setY(m_input->mapToGlobal(QPoint(0, 0)).y() - m_popup->height());
    }
    // The inner max keeps the upper limit from falling below the lower one, which std::clamp
    // requires, even when the popup is wider than the screen.
    anchor.setX(std::clamp(anchor.x(), screen.left(), std::max(screen.left(), screen.right() - width)));
    m_popup->move(anchor);
    m_popup->show();
    m_calendar->setFocus(Qt::PopupFocusReason);
}

void DateField::buildPopup()
{
    m_popup = new PopupSurface(this);
    m_popup->setObjectName(QStringLiteral("date-popup"));
    auto* column = new QVBoxLayout(m_popup);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    auto* calendar = new KitCalendar(m_popup);
    calendar->setToday(today());
    m_calendar = calendar;
    m_calendar->setObjectName(QStringLiteral("date-calendar"));
    // The range is set before the selection, and calendarStartDate() clamps to the same two
    // bounds, so the start day is one the calendar accepts.
    m_calendar->setDateRange(earliest(), latest());
    m_calendar->setSelectedDate(calendarStartDate());
    // Connected after the start day is set: only a day the organizer picks counts as picked.
    connect(m_calendar, &QCalendarWidget::selectionChanged, this, [this] {
        m_picked = m_calendar->selectedDate();
    });
    // Enter or a double click takes the day at once. The day is stored here as well, because
    // activating the day already selected brings no selectionChanged.
    connect(m_calendar, &QCalendarWidget::activated, this, [this](QDate date) {
        m_picked = date;
        setPickedDate();
    });
    column->addWidget(m_calendar);
    if (m_options.startWithYear) {
        // The year is chosen first: its spin box takes the keyboard once the popup shows.
        if (auto* year = m_calendar->findChild<QSpinBox*>()) {
            year->setFocus(Qt::PopupFocusReason);
        }
    }
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    // Read at each opening, since the popup is built anew: a setRequired() call shows in the
    // buttons the next time the calendar opens.
    if (!m_options.required) {
        auto* clear = new QPushButton(QStringLiteral("Clear date"), m_popup);
        clear->setObjectName(QStringLiteral("clear-date"));
        theme::setButtonKind(clear, theme::ButtonKind::ghost);
        connect(clear, &QPushButton::clicked, this, &DateField::clearDate);
        buttons->addWidget(clear);
    }
    auto* set = new QPushButton(QStringLiteral("Set date"), m_popup);
    set->setObjectName(QStringLiteral("set-date"));
    theme::setButtonKind(set, theme::ButtonKind::primary);
    connect(set, &QPushButton::clicked, this, &DateField::setPickedDate);
    buttons->addWidget(set);
    column->addLayout(buttons);
}

void DateField::setPickedDate()
{
    commit(isoDateText(m_picked.value_or(calendarStartDate())));
}

void DateField::clearDate()
{
    commit(QString());
}

void DateField::commit(const QString& text)
{
    if (!m_input) {
        return;
    }
    m_input->setText(text);
    // Called before the check, so a callback that calls setRequired() already affects the result
    // of validate() below.
    if (m_options.onChanged) {
        m_options.onChanged(text);
    }
    validate();
    if (m_popup) {
        m_popup->hide();
    }
    // The focus goes back to the calendar button, as after any popup of the field.
    m_calendarButton->setFocus(Qt::OtherFocusReason);
}

bool DateField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_input && event->type() == QEvent::FocusOut) {
        // Checked when the field loses the focus, except to its own calendar.
        if (!isCalendarOpen()) {
            validate();
        }
    }
    // The event is watched and not consumed, so the line edit still handles its own loss of focus.
    return QWidget::eventFilter(watched, event);
}

} // namespace bv::kit
