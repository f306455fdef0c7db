#pragma once

// "Go to date": the modal date picker the calendar's month button opens, and its seam. The picker
// opens on its day view with the help text "Go to date", the initial day, the allowed range and
// today marked; it answers the chosen day, or none when it is dismissed.

#include <QDate>
#include <QFuture>

#include <functional>
#include <optional>

class QWidget;

namespace bv::screens {

struct DatePickerRequest
{
    QDate first;
    QDate initial;
    QDate last;
    QDate today;
};

// Test seam: the picker a screen shows; the desktop's dialog by default.
using DatePicker = std::function<QFuture<std::optional<QDate>>(QWidget* parent, const DatePickerRequest& request)>;

// The desktop's picker: a window-modal dialog over the parent, never blocking the caller. Object
// names: "go-to-date-dialog", "go-to-date-calendar", "go-to-date-ok", "go-to-date-cancel".
QFuture<std::optional<QDate>> showGoToDatePicker(QWidget* parent, const DatePickerRequest& request);

} // namespace bv::screens
