/*
 * Edits one date and time as two strings held in DateTimeFieldState, with the widgets of
 * DateTimeField reading and writing them. Typing in either input updates the state and then calls
 * refresh(), which sets whether the date is required and whether the clear button is enabled. The
 * chooser popup works on its own hour and minute, which reach the time text when "Set time" is
 * pressed. Changes made from code, as in clear() and setChosenTime(), go to the state first and
 * from there to the inputs. A form gets validate() and save() as callbacks through addTo().
 */
#include "shell/kit/date_time_field.h"

#include "shell/kit/date_field.h"
#include "shell/kit/fields.h"
#include "shell/kit/form.h"
#include "shell/kit/icons.h"
#include "shell/kit/popup_surface.h"
#include "shell/kit/themed_look.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QToolButton>

namespace bv::kit {
namespace {

// The whole number of a piece of typed time, brought into 0..maximum; the fallback otherwise.
int timePart(const QString& text, int maximum, int fallback)
{
    // Parsing as 64 bits lets a long number such as 99999999999 clamp to the maximum, where a
    // 32-bit parse would fail and give the fallback. Empty text is no number, so it gives the
    // fallback.
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok) {
        return fallback;
    }
    return static_cast<int>(std::clamp<qint64>(value, 0, maximum));
}

// Pads with a zero, so 7 gives "07", the form validateTimeText() asks for.
QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

// With more than one "T" the middle is dropped: "aTbTc" keeps "a" and "c".
DateTimeFieldState::DateTimeFieldState(const QString& value)
{
    const qsizetype firstT = value.indexOf(u'T');
    dateText = firstT < 0 ? value : value.left(firstT);
    const qsizetype lastT = value.lastIndexOf(u'T');
    timeText = lastT < 0 ? QString() : value.mid(lastT + 1);
}

void DateTimeFieldState::openChooser()
{
    // "25:10" opens at 23 and 10. Text without a colon serves both parts, so "45" opens at hour 23
    // and minute 45.
    const qsizetype first = timeText.indexOf(u':');
    const qsizetype last = timeText.lastIndexOf(u':');
    const QString hourText = first < 0 ? timeText : timeText.left(first);
    const QString minuteText = last < 0 ? timeText : timeText.mid(last + 1);
    hour = timePart(hourText, 23, 9);
    minute = timePart(minuteText, 59, 0);
    ++resetCounter;
}

void DateTimeFieldState::setChosenTime()
{
    timeText = twoDigits(hour) + u':' + twoDigits(minute);
}

void DateTimeFieldState::clear()
{
    dateText.clear();
    timeText.clear();
    ++resetCounter;
}

QString DateTimeFieldState::combinedValue() const
{
    if (isEmpty()) {
        return {};
    }
    // The halves are joined unchecked: a lone date gives the date and a bare "T". Reporting such a
    // value is the job of validate().
    return dateText + u'T' + timeText.trimmed();
}

// Returns no value when the time is acceptable. A time without a date passes here, because
// DateTimeField::validate() covers that case by making the date required.
Validation validateTimeText(const QString& time, const QString& date)
{
    // The hour needs two digits: "09:30" matches, "9:30" and "24:00" do not. Being static, the
    // pattern is built once and reused.
    static const QRegularExpression pattern(QStringLiteral("^([01]\\d|2[0-3]):[0-5]\\d$"));
    const QString trimmed = time.trimmed();
    if (!trimmed.isEmpty()) {
        if (!pattern.match(trimmed).hasMatch()) {
            return QStringLiteral("Use a time from 00:00 to 23:59.");
        }
        return std::nullopt;
    }
    if (!date.trimmed().isEmpty()) {
        return QStringLiteral("Choose a time.");
    }
    return std::nullopt;
}

// m_state is built from m_options.value because options has already been moved from; this relies
// on m_options being declared before m_state.
DateTimeField::DateTimeField(Options options, QWidget* parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_state(m_options.value)
{
    setAccessibleName(m_options.label);
    m_outer = new QBoxLayout(QBoxLayout::LeftToRight, this);
    m_outer->setContentsMargins(0, 0, 0, 0);
    m_outer->setSpacing(12);

    m_labelRow = new QWidget(this);
    auto* labelRow = new QHBoxLayout(m_labelRow);
    labelRow->setContentsMargins(0, 0, 0, 0);
    labelRow->setSpacing(8);
    if (m_options.roundNumber) {
        auto* badge = new QLabel(QString::number(*m_options.roundNumber), m_labelRow);
        badge->setTextFormat(Qt::PlainText);
        badge->setObjectName(QStringLiteral("round-badge"));
        badge->setAlignment(Qt::AlignCenter);
        badge->setFixedSize(24, 24);
        theme::followTheme(badge, [badge] {
            const theme::WorkspaceTheme& t = theme::themeOf();
            badge->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 4px;")
                                     .arg(t.colors.muted.name(), t.colors.foreground.name()));
        });
        labelRow->addWidget(badge);
    }
    m_label = new QLabel(m_options.label, m_labelRow);
    // Plain text keeps markup in the caller's label from being read as rich text.
    m_label->setTextFormat(Qt::PlainText);
    setThemedFont(m_label, theme::TextRole::labelLarge);
    labelRow->addWidget(m_label, 1);

    m_inputs = new QWidget(this);
    m_inputsLayout = new QBoxLayout(QBoxLayout::LeftToRight, m_inputs);
    m_inputsLayout->setContentsMargins(0, 0, 0, 0);
    m_inputsLayout->setSpacing(12);
    // Needs m_inputsLayout, since it inserts the date input at the front. The stretches of 3 and 2
    // give the date the larger share of the row.
    buildDateField();
    m_time = new QLineEdit(m_state.timeText);
    m_time->setObjectName(QStringLiteral("time"));
    m_time->setPlaceholderText(QStringLiteral("HH:mm"));
    m_time->setInputMethodHints(Qt::ImhDate | Qt::ImhTime);
    m_time->installEventFilter(this);
    m_chooseTime = addTrailingButton(m_time, QStringLiteral("schedule"), QStringLiteral("Choose time"), QStringLiteral("choose-time"));
    connect(m_chooseTime, &QToolButton::clicked, this, &DateTimeField::toggleChooser);
    // textEdited reports the user's typing but not setText() or clear(), so code that changes the
    // text has to update m_state itself.
    connect(m_time, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_state.timeText = text;
        refresh();
    });
    m_timeField = new LabeledField(QStringLiteral("Time"), m_time, m_inputs);
    m_inputsLayout->addWidget(m_timeField, 2);

    m_clear = new QToolButton(this);
    m_clear->setObjectName(QStringLiteral("clear-date-time"));
    m_clear->setAutoRaise(true);
    setThemedIcon(m_clear, QStringLiteral("close"), &theme::WorkspaceColors::mutedForeground, 18);
    m_clear->setToolTip(QStringLiteral("Clear ") + m_options.label.toLower());
    m_clear->setAccessibleName(m_clear->toolTip());
    connect(m_clear, &QToolButton::clicked, this, &DateTimeField::clear);
    // The first arrange() fills the still empty outer layout. refresh() uses m_date and m_clear,
    // so it has to come after both exist.
    arrange();
    refresh();
}

DateTimeField::~DateTimeField()
{
    // The QPointer reads null if the popup was never opened or is already gone, and deleting null
    // does nothing.
    delete m_popup.data();
}

// Builds a new DateField from the current state instead of resetting the existing one, so m_state
// must hold the wanted text and counter before the call.
void DateTimeField::buildDateField()
{
    DateField::Options date;
    date.label = QStringLiteral("Date");
    date.value = m_state.dateText;
    date.key = QStringLiteral("date-%1").arg(m_state.resetCounter);
    date.initialDate = m_options.initialDate;
    date.earliest = m_options.earliest;
    date.latest = m_options.latest;
    date.required = !m_state.timeText.trimmed().isEmpty();
    date.onChanged = [this](const QString& text) {
        m_state.dateText = text.trimmed();
        refresh();
    };
    auto* field = new DateField(date, m_inputs);
    if (m_date != nullptr) {
        m_inputsLayout->replaceWidget(m_date, field);
        // deleteLater() keeps the old input alive until control returns to the event loop, so a
        // signal it may be sending can finish; hiding it keeps it out of sight meanwhile.
        m_date->hide();
        m_date->deleteLater();
    } else {
        m_inputsLayout->insertWidget(0, field, 3);
    }
    m_date = field;
}

void DateTimeField::addTo(Form& form)
{
    // Both callbacks capture this, so the field has to be alive whenever the form calls them.
    form.add(this, m_time, [this] { return validate(); }, [this] { save(); });
}

Validation DateTimeField::validate()
{
    // Has to precede the date's own check: with "18:30" typed and no date, this is what makes the
    // empty date count as missing.
    m_date->setRequired(!m_state.timeText.trimmed().isEmpty());
    const Validation dateError = m_date->validate();
    const Validation timeError = validateTimeText(m_state.timeText, m_state.dateText);
    m_timeField->setError(timeError.value_or(QString()));
    // Both parts have been checked by now; if both fail, the caller gets the date's error.
    return dateError ? dateError : timeError;
}

void DateTimeField::save()
{
    if (m_options.onSaved) {
        m_options.onSaved(m_state.combinedValue());
    }
}

void DateTimeField::refresh()
{
    m_date->setRequired(!m_state.timeText.trimmed().isEmpty());
    // isEmpty() does not trim, so a time of spaces enables this button although it does not make
    // the date required.
    m_clear->setEnabled(!m_state.isEmpty());
}

bool DateTimeField::isChooserOpen() const
{
    return m_popup && m_popup->isVisible();
}

// Closing hides the popup; opening discards the old one and builds another, so the boxes start
// from the time text as it reads now. m_hour and m_minute live inside the popup and are replaced
// with it.
void DateTimeField::toggleChooser()
{
    if (isChooserOpen()) {
        m_popup->hide();
        return;
    }
    // Comes before the boxes are built, because it sets the hour and minute they show and the
    // counter in their names.
    m_state.openChooser();
    delete m_popup.data();
    m_popup = new PopupSurface(this);
    m_popup->setObjectName(QStringLiteral("time-popup"));
    auto* column = new QVBoxLayout(m_popup);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    auto* row = new QHBoxLayout;
    auto chooser = [this](const QString& key, int count, int value, const QString& label) {
        auto* box = new QComboBox(m_popup);
        box->setObjectName(key);
        box->setAccessibleName(label);
        // Items run from 0 upwards, so an item's index is the hour or minute it shows and the
        // handlers below can store it directly.
        for (int i = 0; i < count; ++i) {
            box->addItem(twoDigits(i));
        }
        box->setCurrentIndex(value);
        return box;
    };
    m_hour = chooser(QStringLiteral("hour-%1").arg(m_state.resetCounter), 24, m_state.hour, QStringLiteral("Hour"));
    m_minute =
        chooser(QStringLiteral("minute-%1").arg(m_state.resetCounter), 60, m_state.minute, QStringLiteral("Minute"));
    connect(m_hour, &QComboBox::currentIndexChanged, this, [this](int index) { m_state.hour = index; });
    connect(m_minute, &QComboBox::currentIndexChanged, this, [this](int index) { m_state.minute = index; });
    row->addWidget(new LabeledField(QStringLiteral("Hour"), m_hour, m_popup));
    row->addWidget(new LabeledField(QStringLiteral("Minute"), m_minute, m_popup));
    column->addLayout(row);
    auto* set = new QPushButton(QStringLiteral("Set time"), m_popup);
    set->setObjectName(QStringLiteral("set-time"));
    theme::setButtonKind(set, theme::ButtonKind::primary);
    connect(set, &QPushButton::clicked, this, &DateTimeField::setChosenTime);
    column->addWidget(set, 0, Qt::AlignRight);
    // The local variable hides the method of the same name, hence the explicit this->.
    const QRect screen = (this->screen() ? this->screen() : QGuiApplication::primaryScreen())->availableGeometry();
    // On a screen 280 wide this gives 280 - 64 = 216 instead of 240.
    m_popup->setFixedWidth(std::min(240, screen.width() - 64));
    m_popup->adjustSize();
    m_popup->move(m_time->mapToGlobal(QPoint(0, m_time->height())));
    m_popup->show();
}

void DateTimeField::setChosenTime()
{
    m_state.setChosenTime();
    // setText() does not emit textEdited, so the state was written first and the input copies it.
    m_time->setText(m_state.timeText);
    validate();
    if (m_popup) {
        m_popup->hide();
    }
    refresh();
    // The focus goes back to the "Choose time" button.
    m_chooseTime->setFocus(Qt::OtherFocusReason);
}

void DateTimeField::clear()
{
    // Goes first, because buildDateField() reads the emptied date and the raised counter from the
    // state.
    m_state.clear();
    m_time->clear();
    // The date input starts afresh, empty, under its new key.
    buildDateField();
    // With both parts empty the time has no error, so a message left from before is removed.
    validate();
    refresh();
}

void DateTimeField::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange();
}

// Picks one of three arrangements by width: 700 puts label, inputs and clear button in one row;
// 400 puts the inputs under the label, side by side; 300 also stacks the inputs.
void DateTimeField::arrange()
{
    const bool wide = width() >= 640;
    const bool sideBySide = (wide ? width() - 180 - 12 - 40 : width()) >= 310;
    // Resizing calls this constantly, so an unchanged arrangement is left alone. The count check
    // lets the first call through, when the flags' initial values could already match.
    if (m_outer->count() > 0 && wide == m_wide && sideBySide == m_sideBySide) {
        return;
    }
    m_wide = wide;
    m_sideBySide = sideBySide;
    // Deleting a layout item frees the wrapper and not its widget, so the widgets survive as
    // children and can be added again. The nested row of the narrow form is emptied before it is
    // deleted.
    while (m_outer->count() > 0) {
        QLayoutItem* item = m_outer->takeAt(0);
        if (QLayout* inner = item->layout()) {
            while (inner->count() > 0) {
                delete inner->takeAt(0);
            }
        }
        delete item;
    }
    m_inputsLayout->setDirection(sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    if (wide) {
        m_outer->setDirection(QBoxLayout::LeftToRight);
        m_labelRow->setFixedWidth(180);
        m_outer->addWidget(m_labelRow, 0, Qt::AlignTop);
        m_outer->addWidget(m_inputs, 1);
        m_outer->addWidget(m_clear, 0, Qt::AlignTop);
    } else {
        m_outer->setDirection(QBoxLayout::TopToBottom);
        // Undoes setFixedWidth(180), which set both the minimum and the maximum.
        m_labelRow->setMinimumWidth(0);
        m_labelRow->setMaximumWidth(QWIDGETSIZE_MAX);
        auto* top = new QHBoxLayout;
        top->addWidget(m_labelRow, 1);
        top->addWidget(m_clear);
        m_outer->addLayout(top);
        m_outer->addWidget(m_inputs);
    }
}

// Leaving the time input validates the field, except while the chooser is open, when focus may
// just have moved to the popup; setChosenTime() validates then. The event is passed on, so the
// input still handles it.
bool DateTimeField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_time && event->type() == QEvent::FocusOut && !isChooserOpen()) {
        validate();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace bv::kit
