/*
 * Shows a date dialog and delivers the choice through a future. The function returns once the
 * dialog is open; the dialog's finished signal later adds one result to the shared promise and
 * completes it. Both buttons and a day activated in the calendar end in that signal, so the answer
 * is made in one place.
 */
#include "screens/calendar/go_to_date.h"

#include "shell/kit/themed_look.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPromise>
#include <QPushButton>
#include <QTextCharFormat>
#include <QVBoxLayout>

#include <memory>

namespace bv::screens {

QFuture<std::optional<QDate>> showGoToDatePicker(QWidget* parent, const DatePickerRequest& request)
{
    // The promise has to outlive this call, so the finished handler shares its ownership. If the
    // dialog is destroyed without finishing, the last reference goes with it and QPromise cancels
    // the future, which then holds no result.
    auto promise = std::make_shared<QPromise<std::optional<QDate>>>();
    QFuture<std::optional<QDate>> answer = promise->future();
    promise->start();

    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("go-to-date-dialog"));
    dialog->setWindowTitle(QStringLiteral("Go to date"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(20, 20, 20, 16);
    column->setSpacing(12);
    auto* help = new QLabel(QStringLiteral("Go to date"), dialog);
    kit::setThemedFont(help, theme::TextRole::labelLarge);
    column->addWidget(help);
    auto* calendar = new QCalendarWidget(dialog);
    calendar->setObjectName(QStringLiteral("go-to-date-calendar"));
    // The range is set before the initial day so that the selection is kept within it.
    calendar->setMinimumDate(request.first);
    calendar->setMaximumDate(request.last);
    calendar->setSelectedDate(request.initial);
    calendar->setFirstDayOfWeek(Qt::Monday);
    calendar->setGridVisible(false);
    calendar->setLocale(QLocale::c());
    // Today's date is copied into the lambda because request is a reference that may be gone when
    // the lambda runs again. The format is built anew on each run to pick up the current primary
    // colour.
    theme::followTheme(calendar, [calendar, day = request.today] {
        QTextCharFormat today;
        today.setFontWeight(QFont::Bold);
        today.setFontUnderline(true);
        today.setForeground(theme::themeOf().colors.primary);
        calendar->setDateTextFormat(day, today);
    });
    column->addWidget(calendar);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    cancel->setObjectName(QStringLiteral("go-to-date-cancel"));
    theme::setButtonKind(cancel, theme::ButtonKind::ghost);
    auto* ok = new QPushButton(QStringLiteral("OK"), dialog);
    ok->setObjectName(QStringLiteral("go-to-date-ok"));
    ok->setDefault(true);
    theme::setButtonKind(ok, theme::ButtonKind::primary);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    column->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    // A double click or Enter on a day accepts it just as OK does.
    QObject::connect(calendar, &QCalendarWidget::activated, dialog, &QDialog::accept);
    // Escape also arrives here, as a rejection. The calendar is a child of the dialog, so it can
    // still be read at this point.
    QObject::connect(dialog, &QDialog::finished, dialog, [promise, calendar](int result) {
        if (result == QDialog::Accepted) {
            promise->addResult(std::optional<QDate>(calendar->selectedDate()));
        } else {
            promise->addResult(std::optional<QDate>());
        }
        promise->finish();
    });
    // open() returns at once, unlike exec(), so the caller gets the future while the dialog is
    // still showing.
    dialog->open();
    calendar->setFocus(Qt::OtherFocusReason);
    return answer;
}

} // namespace bv::screens
