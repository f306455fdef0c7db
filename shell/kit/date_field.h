#pragma once

// DateField: the form field of a calendar date. Dates are "YYYY-MM-DD" texts throughout, so the
// field is a text field that takes typed dates, with a calendar button that opens a small calendar
// (a KitCalendar on a PopupSurface, both in the theme). It takes part in a kit Form: it validates
// with the form and hands its trimmed text to its save action when the form is saved. Object
// names: the field's key (the label when none) on the line edit, "choose-date" on the calendar
// button, "date-popup", "date-calendar", "clear-date", "set-date" in the popup.

#include "shell/kit/validators.h"

#include <QDate>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QCalendarWidget;
class QFrame;
class QLineEdit;
class QToolButton;

namespace bv::kit {

class Form;
class LabeledField;

// An icon button inside the end of a framed line edit (the calendar, the clock, clearing); the
// text keeps clear of it. The line edit owns it.
QToolButton* addTrailingButton(QLineEdit* edit, const QString& icon, const QString& tooltip, const QString& key);

// The default bounds of every date field.
QDate earliestFieldDate(); // 1800-01-01
QDate latestFieldDate();   // 2199-12-31

// The date written as "YYYY-MM-DD".
QString isoDateText(const QDate& date);

// The check of a date text, trimmed first: "Required" (empty and required), "Enter a valid date:
// YYYY-MM-DD.", "Choose <earliest> or later.", "Choose <latest> or earlier.", then the extra check.
Validation validateDateText(const QString& text,
                            bool required,
                            const QDate& earliest = earliestFieldDate(),
                            const QDate& latest = latestFieldDate(),
                            const std::function<Validation(const QString&)>& extraCheck = {});

// The day the calendar opens on: the text's date when it is a valid date, else the initial date
// (today when none), clamped into the bounds.
QDate initialCalendarDate(const QString& text,
                          const std::optional<QDate>& initialDate,
                          const QDate& today,
                          const QDate& earliest = earliestFieldDate(),
                          const QDate& latest = latestFieldDate());

class DateField final : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        QString label;
        // Read once, when the field is created.
        QString value;
        std::function<void(const QString&)> onSaved;
        std::function<void(const QString&)> onChanged;
        std::function<Validation(const QString&)> extraCheck;
        std::optional<QDate> earliest;
        std::optional<QDate> latest;
        std::optional<QDate> initialDate;
        bool required = false;
        bool enabled = true;
        // The calendar opens on its year selection.
        bool startWithYear = false;
        // The value passes the checks unchanged whatever its form, so a stored text of another
        // shape (a birth year alone, as report files carry it) saves again as it was; typed anew,
        // the same shape is refused.
        bool keepsValue = false;
        // Object name of the text field; the label when empty.
        QString key;
        // Test seam: today's local date.
        std::function<QDate()> today;
    };

    explicit DateField(Options options, QWidget* parent = nullptr);
    ~DateField() override;

    // Joins the form: validated and saved with it.
    void addTo(Form& form);

    QString text() const;
    // Whether an empty text fails with "Required" (a date-time field needs a date with a time).
    void setRequired(bool required) { m_options.required = required; }
    bool isEditable() const { return m_options.enabled; }
    // The text field (none when read-only), the labelled field around it and the calendar button.
    QLineEdit* input() const { return m_input; }
    LabeledField* field() const { return m_field; }
    QToolButton* calendarButton() const { return m_calendarButton; }

    // Checks the text and shows the sentence under the field; gives it.
    Validation validate();
    // Hands the trimmed text to the save action.
    void save();

    // The popup.
    bool isCalendarOpen() const;
    void toggleCalendar();
    void openCalendar();
    // The day last picked in the open calendar; none until one is picked.
    std::optional<QDate> pickedDate() const { return m_picked; }
    // The day the calendar shows when the popup opens.
    QDate calendarStartDate() const;
    QCalendarWidget* calendar() const { return m_calendar; }
    // "Set date": the picked day, or the start day when none was picked.
    void setPickedDate();
    // "Clear date".
    void clearDate();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPopup();
    void commit(const QString& text);
    QDate earliest() const;
    QDate latest() const;
    QDate today() const;

    Options m_options;
    LabeledField* m_field = nullptr;
    QLineEdit* m_input = nullptr;
    QToolButton* m_calendarButton = nullptr;
    QPointer<QFrame> m_popup;
    QCalendarWidget* m_calendar = nullptr;
    std::optional<QDate> m_picked;
};

} // namespace bv::kit
