#pragma once

// DateTimeField: one local date and time of the schedule settings (the registration deadline, the
// start of a round), "YYYY-MM-DD", "T", "HH:mm", or empty. A DateField edits the date, a text field
// "Time" the time with a chooser popup of hours and minutes, and a clear button empties both. It
// hands its value to its save action only when the enclosing form is saved. DateTimeFieldState is
// the field's view state as a plain class. Object names: "date-<n>", "time", "choose-time",
// "time-popup", "hour-<n>", "minute-<n>", "set-time", "clear-date-time" (n the reset counter).

#include "shell/kit/validators.h"

#include <QDate>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QBoxLayout;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QToolButton;

namespace bv::kit {

class DateField;
class Form;
class LabeledField;

class DateTimeFieldState
{
public:
    // The date is the value up to its first "T" (all of it without one); the time what follows
    // its last "T" (empty without one).
    explicit DateTimeFieldState(const QString& value);

    QString dateText;
    QString timeText;
    // What the chooser shows.
    int hour = 9;
    int minute = 0;
    // Part of the keys of the date input and the choosers; a new value starts them afresh.
    int resetCounter = 0;

    // Opening the chooser: hour from the typed text before its first ":", minute from after its
    // last ":" (each the whole text without ":"), clamped into range, 9 and 0 where the text is no
    // whole number; then the reset counter rises.
    void openChooser();
    // "Set time": the chooser's hour and minute, two digits each.
    void setChosenTime();
    // Empties both parts and raises the reset counter.
    void clear();
    // Empty when both parts are empty; else the date, "T" and the trimmed time.
    QString combinedValue() const;
    bool isEmpty() const { return dateText.isEmpty() && timeText.isEmpty(); }
};

// "Use a time from 00:00 to 23:59." for a time that is not HH:mm; "Choose a time." for an empty
// time beside a date.
Validation validateTimeText(const QString& time, const QString& date);

class DateTimeField final : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        QString label;
        QString value;
        std::function<void(const QString&)> onSaved;
        std::optional<QDate> initialDate;
        std::optional<QDate> earliest;
        std::optional<QDate> latest;
        std::optional<int> roundNumber;
    };

    explicit DateTimeField(Options options, QWidget* parent = nullptr);
    ~DateTimeField() override;

    void addTo(Form& form);

    const DateTimeFieldState& state() const { return m_state; }
    DateField* dateField() const { return m_date; }
    QLineEdit* timeInput() const { return m_time; }
    QToolButton* clearButton() const { return m_clear; }

    Validation validate();
    void save();

    bool isChooserOpen() const;
    void toggleChooser();
    QComboBox* hourChooser() const { return m_hour; }
    QComboBox* minuteChooser() const { return m_minute; }
    void setChosenTime();
    void clear();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildDateField();
    void refresh();
    void arrange();

    Options m_options;
    DateTimeFieldState m_state;
    QLabel* m_label = nullptr;
    QToolButton* m_clear = nullptr;
    QWidget* m_inputs = nullptr;
    QBoxLayout* m_inputsLayout = nullptr;
    QBoxLayout* m_outer = nullptr;
    QWidget* m_labelRow = nullptr;
    DateField* m_date = nullptr;
    LabeledField* m_timeField = nullptr;
    QLineEdit* m_time = nullptr;
    QToolButton* m_chooseTime = nullptr;
    QPointer<QFrame> m_popup;
    QComboBox* m_hour = nullptr;
    QComboBox* m_minute = nullptr;
    bool m_wide = true;
    bool m_sideBySide = true;
};

} // namespace bv::kit
