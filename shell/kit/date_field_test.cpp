/*
 * Tests the date field and the date-time field built on it, from the plain check functions up to
 * shown widgets. The first tests call validateDateText() and initialCalendarDate() directly; later
 * ones type, click and pick in a real window and follow the text through onChanged, the check and
 * the form's save. Two tests switch the theme while a widget is shown, one reading the pixels of
 * the open popup and the other comparing with a freshly built field. Theme and display settings
 * are shared by the whole application, so the fixture sets them before each test and tests that
 * override the scale take it back.
 */
#include "shell/kit/date_field.h"

#include "shell/kit/date_time_field.h"
#include "shell/kit/fields.h"
#include "shell/kit/form.h"
#include "shell/kit/icons.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/testing/appearance_restorer.h"
#include "shell/theme/theme_style.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace bv::kit {
namespace {

// Gives each test the light theme, reduced motion and, through show(), a field with a fixed today.
// Members are destroyed after TearDown(), so m_appearance acts last.
class DateFieldTest : public ::testing::Test
{
    // Made before the test installs a theme, ended after it: the look of the application returns.
    theme::testing::AppearanceRestorer m_appearance;

protected:
    void SetUp() override
    {
        theme::DisplaySettings::instance().setReduceMotion(true);
        theme::applyTheme(*qobject_cast<QApplication*>(QCoreApplication::instance()),
                          theme::buildWorkspaceTheme(theme::Brightness::light));
    }
    void TearDown() override { theme::setCurrentTheme(std::nullopt); }

    // A field in its own window, shown.
    std::unique_ptr<DateField> show(DateField::Options options)
    {
        // A fixed day keeps the results independent of the clock; a test that brings its own today
        // keeps it.
        if (!options.today) {
            options.today = [] {
                return QDate(2025, 3, 14);
            };
        }
        auto field = std::make_unique<DateField>(std::move(options));
        field->resize(360, 80);
        field->show();
        // Focus, clicks and grabbed images need a window that is really on screen, so the field is
        // handed over after it is exposed. The caller owns it.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(field.get()));
        return field;
    }

    // Turns a passed check into a visible text, so that tables can list passes and error sentences
    // in one column and a failure prints both.
    static QString message(const Validation& validation) { return validation.value_or(QStringLiteral("<valid>")); }
};

TEST_F(DateFieldTest, datesAreCheckedInOrderAgainstTheBounds)
{
    struct Case
    {
        QString text;
        bool required;
        QString expected;
    };
    // Each row expects the sentence of the first check that fails. Three blanks count as empty
    // after trimming, 30 February has the right shape but does not exist, and the two bounds stand
    // beside the days just outside them.
    const Case cases[] = {
        {QString(), false, QStringLiteral("<valid>")},
        {QStringLiteral("   "), true, QStringLiteral("Required")},
        {QStringLiteral("2025-02-30"), false, QStringLiteral("Enter a valid date: YYYY-MM-DD.")},
        {QStringLiteral("2025-2-3"), false, QStringLiteral("Enter a valid date: YYYY-MM-DD.")},
        {QStringLiteral("3 March"), true, QStringLiteral("Enter a valid date: YYYY-MM-DD.")},
        {QStringLiteral("1799-12-31"), false, QStringLiteral("Choose 1800-01-01 or later.")},
        {QStringLiteral("1800-01-01"), false, QStringLiteral("<valid>")},
        {QStringLiteral("2199-12-31"), false, QStringLiteral("<valid>")},
        {QStringLiteral("2200-01-01"), false, QStringLiteral("Choose 2199-12-31 or earlier.")},
        {QStringLiteral("  2024-02-29 "), true, QStringLiteral("<valid>")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(message(validateDateText(c.text, c.required)), c.expected) << c.text.toStdString();
    }
    // The extra check runs only after the built-in ones have passed.
    const auto extra = [](const QString&) -> Validation {
        return QStringLiteral("extra");
    };
    // The extra check refuses everything, so its text shows whether it ran. 30 February is refused
    // before it is reached; 28 February gets that far.
    EXPECT_EQ(message(validateDateText(QStringLiteral("2025-02-30"), false, earliestFieldDate(), latestFieldDate(), extra)),
              QStringLiteral("Enter a valid date: YYYY-MM-DD."));
    EXPECT_EQ(message(validateDateText(QStringLiteral("2025-02-28"), false, earliestFieldDate(), latestFieldDate(), extra)),
              QStringLiteral("extra"));
    // 10 March is one day past a last day of 9 March, so the sentence names the caller's bound and
    // not the default one.
    EXPECT_EQ(message(validateDateText(QStringLiteral("2025-03-10"), false, QDate(2025, 3, 1), QDate(2025, 3, 9))),
              QStringLiteral("Choose 2025-03-09 or earlier."));
}

TEST_F(DateFieldTest, theCalendarStartsOnTheTypedDateOrTheInitialDateWithinTheBounds)
{
    const QDate today(2025, 3, 14);
    EXPECT_EQ(initialCalendarDate(QStringLiteral(" 2021-06-05 "), QDate(2020, 1, 1), today), QDate(2021, 6, 5));
    // 31 June does not exist, so the text is passed over and the initial date is used.
    EXPECT_EQ(initialCalendarDate(QStringLiteral("2021-06-31"), QDate(2020, 1, 1), today), QDate(2020, 1, 1));
    EXPECT_EQ(initialCalendarDate(QString(), std::nullopt, today), today);
    // Today, 14 March, lies before the first allowed day and moves up to 1 April.
    EXPECT_EQ(initialCalendarDate(QString(), std::nullopt, today, QDate(2025, 4, 1), QDate(2025, 5, 1)),
              QDate(2025, 4, 1));
    // A valid typed date is clamped too: 2030-01-01 comes back to the last allowed day, 1 May
    // 2025.
    EXPECT_EQ(initialCalendarDate(QStringLiteral("2030-01-01"), std::nullopt, today, QDate(2025, 4, 1), QDate(2025, 5, 1)),
              QDate(2025, 5, 1));
}

TEST_F(DateFieldTest, typedAndPickedDatesReachTheFormAlike)
{
    QStringList changes;
    // A marker no field would save, so that "save was not called" differs from "an empty text was
    // saved".
    QString saved = QStringLiteral("<none>");
    DateField::Options options;
    options.label = QStringLiteral("Start date");
    options.value = QString();
    options.onChanged = [&](const QString& text) { changes.append(text); };
    options.onSaved = [&](const QString& text) { saved = text; };
    auto field = show(options);
    Form form;
    field->addTo(form);

    QLineEdit* input = field->input();
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->objectName(), QStringLiteral("Start date"));
    // Typed as keys, because setText() would not emit textEdited. onChanged receives the text with
    // its blanks, while saving trims it.
    QTest::keyClicks(input, QStringLiteral(" 2025-05-02 "));
    EXPECT_EQ(changes.last(), QStringLiteral(" 2025-05-02 "));
    EXPECT_TRUE(form.validate());
    form.save();
    EXPECT_EQ(saved, QStringLiteral("2025-05-02"));

    // The calendar opens on the typed day; a picked day is committed as the same text.
    QTest::mouseClick(field->calendarButton(), Qt::LeftButton);
    ASSERT_TRUE(field->isCalendarOpen());
    EXPECT_EQ(field->calendar()->selectedDate(), QDate(2025, 5, 2));
    // Selecting another day emits selectionChanged, which is what fills pickedDate(). The line
    // edit changes later, when "Set date" is clicked.
    field->calendar()->setSelectedDate(QDate(2025, 5, 9));
    ASSERT_EQ(field->pickedDate(), QDate(2025, 5, 9));
    auto* set = field->findChild<QPushButton*>(QStringLiteral("set-date"));
    ASSERT_NE(set, nullptr);
    QTest::mouseClick(set, Qt::LeftButton);
    EXPECT_FALSE(field->isCalendarOpen());
    EXPECT_EQ(input->text(), QStringLiteral("2025-05-09"));
    EXPECT_EQ(changes.last(), QStringLiteral("2025-05-09"));
    form.save();
    EXPECT_EQ(saved, QStringLiteral("2025-05-09"));

    // "Clear date" empties the field and reports the empty text.
    QTest::mouseClick(field->calendarButton(), Qt::LeftButton);
    // Looked up after the second opening because openCalendar() deletes the old popup with its
    // buttons. The button exists here since the field is not required.
    auto* clear = field->findChild<QPushButton*>(QStringLiteral("clear-date"));
    ASSERT_NE(clear, nullptr);
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_EQ(input->text(), QString());
    EXPECT_EQ(changes.last(), QString());
}

// A stored text of another form (a birth year alone) passes unchanged; the same form typed into
// another field, or another text of that form, does not.
TEST_F(DateFieldTest, aKeptValuePassesAsItIsButNoOtherTextOfItsForm)
{
    DateField::Options options;
    options.label = QStringLiteral("Birth date");
    options.value = QStringLiteral("1956");
    options.keepsValue = true;
    auto kept = show(options);
    const struct
    {
        QString text;
        QString expected;
    } cases[] = {
        {QStringLiteral("1956"), QStringLiteral("<valid>")},
        {QStringLiteral(" 1956 "), QStringLiteral("<valid>")},
        {QStringLiteral("1957"), QStringLiteral("Enter a valid date: YYYY-MM-DD.")},
        {QStringLiteral("1956-03-04"), QStringLiteral("<valid>")},
        {QString(), QStringLiteral("<valid>")},
    };
    // " 1956 " equals the stored text once trimmed and passes as kept. "1957" does not, and is no
    // full date. "1956-03-04" passes as an ordinary date, and the empty text because the field is
    // optional.
    for (const auto& c : cases) {
        kept->input()->setText(c.text);
        EXPECT_EQ(message(kept->validate()), c.expected) << c.text.toStdString();
    }
    options.keepsValue = false;
    auto plain = show(options);
    // The same stored "1956" without keepsValue goes through the date check and fails.
    EXPECT_EQ(message(plain->validate()), QStringLiteral("Enter a valid date: YYYY-MM-DD."));
}

TEST_F(DateFieldTest, setDateWithoutPickingEntersTheStartDay)
{
    DateField::Options options;
    options.label = QStringLiteral("Round 1 date");
    options.required = true;
    options.initialDate = QDate(1750, 1, 1);
    auto field = show(options);
    field->openCalendar();
    // A required field offers no "Clear date"; the initial day is clamped to the first allowed.
    EXPECT_EQ(field->findChild<QPushButton*>(QStringLiteral("clear-date")), nullptr);
    // Nothing was picked, so the start day is entered: 1750-01-01 raised to 1800-01-01.
    field->setPickedDate();
    EXPECT_EQ(field->text(), QStringLiteral("1800-01-01"));
    // The result holds an error sentence, so false means that the date passed.
    EXPECT_FALSE(field->validate());

    field->input()->clear();
    EXPECT_EQ(field->validate(), QStringLiteral("Required"));
}

// The calendar popup in the theme: on the theme's popover colour, with none of the stock colours
// (green arrows, red weekends, the platform's blue), the picked day filled with the primary
// colour; switching the theme while it is open repaints it in the new one.
TEST_F(DateFieldTest, theCalendarIsDrawnInTheThemeAndFollowsASwitchWhileOpen)
{
    DateField::Options options;
    options.label = QStringLiteral("Start date");
    options.value = QStringLiteral("2025-05-02");
    options.today = [] {
        return QDate(2025, 5, 14);
    };
    auto field = show(options);
    const auto use = [](theme::Brightness brightness) {
        theme::applyTheme(*qobject_cast<QApplication*>(QCoreApplication::instance()),
                          theme::buildWorkspaceTheme(brightness));
        // Delivers the pending change events and repaints before the popup is looked at.
        QApplication::processEvents();
    };
    use(theme::Brightness::dark);
    QTest::mouseClick(field->calendarButton(), Qt::LeftButton);
    ASSERT_TRUE(field->isCalendarOpen());
    // The popup is opened in dark, so the first pass checks it as built, and the next two check a
    // switch to light and one back to dark while it stays open.
    for (const theme::Brightness brightness :
         {theme::Brightness::dark, theme::Brightness::light, theme::Brightness::dark}) {
        use(brightness);
        const theme::WorkspaceTheme t = theme::buildWorkspaceTheme(brightness);
        const char* name = brightness == theme::Brightness::dark ? "dark" : "light";
        QWidget* popup = field->calendar()->window();
        const QImage image = popup->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        QHash<QRgb, int> counts;
        int stock = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.alpha() < 255) {
                    continue; // the rounded corners
                }
                ++counts[c.rgb()];
                // Counts strongly coloured pixels on Qt's scale of 0 to 255. Pure red has
                // saturation 255 and value 255 and is counted; a grey has saturation 0 and is not.
                // The value limit leaves out near-black pixels, whose saturation says little.
                if (c.hsvSaturation() > 90 && c.value() > 60) {
                    ++stock;
                }
            }
        }
        // Finds the most frequent colour, taken as the popup's background. The keys are opaque
        // colours with full alpha, so 0 is not among them; its count reads as 0 and the first
        // entry replaces it.
        QRgb surface = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            if (it.value() > counts.value(surface)) {
                surface = it.key();
            }
        }
        EXPECT_EQ(QColor(surface), t.colors.popover) << name;
        // Checked against fixed limits as well, so the test does not rest on the theme's own
        // popover colour alone: dark has to be below 60 and light above 200.
        if (brightness == theme::Brightness::dark) {
            EXPECT_LT(QColor(surface).lightness(), 60) << name;
        } else {
            EXPECT_GT(QColor(surface).lightness(), 200) << name;
        }
        EXPECT_EQ(stock, 0) << name;
        // The picked day's face in the grid.
        const QWidget* grid = field->calendar()->findChild<QWidget*>(QStringLiteral("qt_calendar_calendarview"));
        ASSERT_NE(grid, nullptr);
        const QRect area(grid->mapTo(popup, QPoint(0, 0)), grid->size());
        int primary = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                const QColor p = t.colors.primary;
                // Adds 1 for a pixel whose three channel differences sum to at most 6. Differences
                // of 2, 1 and 2 make 5 and count; 4, 2 and 2 make 8 and do not.
                primary += qAbs(c.red() - p.red()) + qAbs(c.green() - p.green()) + qAbs(c.blue() - p.blue()) <= 6;
            }
        }
        // More than 300 pixels calls for a filled face, such as 18 by 18 = 324, and not just a few
        // thin strokes.
        EXPECT_GT(primary, 300) << name;
    }
}

// Larger text widens the popup, so that the calendar keeps all seven day columns.
TEST_F(DateFieldTest, theCalendarKeepsEveryDayColumnAtLargeText)
{
    for (const qreal scale : {1.0, 1.5, 2.0}) {
        // The scale is set before the theme is built and the field is made, so each pass lays out
        // its popup from the start at that text size.
        theme::DisplaySettings::instance().setOverrides(scale, true);
        theme::applyTheme(*qobject_cast<QApplication*>(QCoreApplication::instance()),
                          theme::buildWorkspaceTheme(theme::Brightness::light));
        DateField::Options options;
        options.label = QStringLiteral("Start date");
        options.value = QStringLiteral("2025-05-02");
        auto field = show(options);
        field->openCalendar();
        ASSERT_TRUE(field->isCalendarOpen());
        QApplication::processEvents();
        // A calendar narrower than its minimum size hint would have to squeeze or cut its columns.
        EXPECT_GE(field->calendar()->width(), field->calendar()->minimumSizeHint().width()) << scale;
        // 344 is the popup's least width as long as the screen leaves room: openCalendar() keeps
        // 32 free, so the screen has to be at least 376 wide.
        EXPECT_GE(field->calendar()->window()->width(), 344) << scale;
    }
    theme::DisplaySettings::instance().setOverrides(std::nullopt, true);
}

TEST_F(DateFieldTest, aReadOnlyFieldShowsItsTextWithoutCalendarAndNeverWrites)
{
    QString saved = QStringLiteral("<none>");
    DateField::Options options;
    options.label = QStringLiteral("End date");
    options.value = QStringLiteral("2025-01-09");
    options.enabled = false;
    options.onSaved = [&](const QString& text) { saved = text; };
    auto field = show(options);
    EXPECT_EQ(field->input(), nullptr);
    EXPECT_EQ(field->calendarButton(), nullptr);
    auto* readOnly = field->findChild<KitReadOnlyField*>();
    ASSERT_NE(readOnly, nullptr);
    EXPECT_EQ(readOnly->shownValue(), QStringLiteral("2025-01-09"));
    Form form;
    field->addTo(form);
    // addTo() returned without joining the form, so there is nothing to check and nothing to save;
    // the marker in saved stays.
    EXPECT_TRUE(form.validate());
    form.save();
    EXPECT_EQ(saved, QStringLiteral("<none>"));
}

TEST_F(DateFieldTest, theDateTimeStateSplitsAndRejoinsItsValue)
{
    struct Case
    {
        QString value;
        QString date;
        QString time;
    };
    const Case cases[] = {
        {QStringLiteral("2025-03-01T14:30"), QStringLiteral("2025-03-01"), QStringLiteral("14:30")},
        {QStringLiteral("2025-03-01"), QStringLiteral("2025-03-01"), QString()},
        {QString(), QString(), QString()},
    };
    for (const Case& c : cases) {
        const DateTimeFieldState state(c.value);
        EXPECT_EQ(state.dateText, c.date);
        EXPECT_EQ(state.timeText, c.time);
        // The condition covers both tests before the question mark. A full value and an empty one
        // come back unchanged, while a date alone comes back with the separator, "2025-03-01" as
        // "2025-03-01T".
        EXPECT_EQ(state.combinedValue(), c.value.contains(u'T') || c.value.isEmpty() ? c.value : c.value + u'T');
    }

    // The chooser opens on the typed time, clamped, with 9:00 for what is no number.
    struct Chooser
    {
        QString typed;
        int hour;
        int minute;
    };
    // The chooser is more lenient than validateTimeText(): "7:5" is read as 7 and 5. "25:70" is
    // cut to 23 and 59, "-3:-1" is raised to 0 and 0, and "noon" gives 9:00.
    const Chooser choosers[] = {
        {QString(), 9, 0},
        {QStringLiteral("7:5"), 7, 5},
        {QStringLiteral("25:70"), 23, 59},
        {QStringLiteral("17:45"), 17, 45},
        {QStringLiteral("noon"), 9, 0},
        {QStringLiteral("-3:-1"), 0, 0},
    };
    for (const Chooser& c : choosers) {
        // A new state for each row, so a single openChooser() has to leave the counter at exactly
        // 1.
        DateTimeFieldState state{QString()};
        state.timeText = c.typed;
        state.openChooser();
        EXPECT_EQ(state.hour, c.hour) << c.typed.toStdString();
        EXPECT_EQ(state.minute, c.minute) << c.typed.toStdString();
        EXPECT_EQ(state.resetCounter, 1);
    }

    EXPECT_EQ(validateTimeText(QStringLiteral(" 09:30 "), QString()), std::nullopt);
    // The hour needs two digits, so "9:30" is refused although it names a real time; "24:00" has
    // the right shape but lies past 23:59.
    EXPECT_EQ(validateTimeText(QStringLiteral("9:30"), QString()), QStringLiteral("Use a time from 00:00 to 23:59."));
    EXPECT_EQ(validateTimeText(QStringLiteral("24:00"), QString()), QStringLiteral("Use a time from 00:00 to 23:59."));
    // An empty time fails once there is a date beside it; the second argument is that date's text.
    EXPECT_EQ(validateTimeText(QString(), QStringLiteral("2025-03-01")), QStringLiteral("Choose a time."));
}

// The round's date and time field built in light at 100 % takes what a field built in dark at
// 150 % has once the theme switches while it is shown: label font, round badge and clear icon.
TEST_F(DateFieldTest, aDateTimeFieldFollowsAThemeSwitchWhileShown)
{
    setAssetsFolder(QStringLiteral(BV_ASSETS_DIR));
    DateTimeField::Options options;
    options.label = QStringLiteral("Round 2");
    options.value = QStringLiteral("2025-03-01T09:30");
    options.roundNumber = 2;
    DateTimeField shown(options);
    shown.resize(700, 120);
    shown.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));

    theme::DisplaySettings::instance().setOverrides(1.5, true);
    theme::applyTheme(*qobject_cast<QApplication*>(QCoreApplication::instance()),
                      theme::buildWorkspaceTheme(theme::Brightness::dark));
    // Built after the switch, this field serves as the reference. Comparing with it avoids fixed
    // sizes and colours, so the test holds when the theme's values change.
    DateTimeField fresh(options);
    // Finds the label by its text and gives null when there is none. The cast makes both return
    // statements yield the same type, which the lambda needs.
    const auto label = [](const DateTimeField& field) {
        for (QLabel* candidate : field.findChildren<QLabel*>()) {
            if (candidate->text() == u"Round 2") {
                return candidate;
            }
        }
        return static_cast<QLabel*>(nullptr);
    };
    ASSERT_NE(label(shown), nullptr);
    ASSERT_NE(label(fresh), nullptr);
    EXPECT_EQ(label(shown)->font().pixelSize(), label(fresh)->font().pixelSize());
    // Compared as std::string so that a failure prints readable style sheets.
    EXPECT_EQ(shown.findChild<QLabel*>(QStringLiteral("round-badge"))->styleSheet().toStdString(),
              fresh.findChild<QLabel*>(QStringLiteral("round-badge"))->styleSheet().toStdString());
    // Both icons are rendered at 18 by 18 and compared pixel by pixel. The comparison is made
    // inside EXPECT_TRUE, so a failure shows the sentence below instead of image data.
    EXPECT_TRUE(shown.clearButton()->icon().pixmap(18, 18).toImage()
                == fresh.clearButton()->icon().pixmap(18, 18).toImage())
        << "the clear icon is drawn in the new theme's colour";
    theme::DisplaySettings::instance().setOverrides(std::nullopt, std::nullopt);
    setAssetsFolder(QString());
}

TEST_F(DateFieldTest, aDateTimeFieldNeverSavesAHalfValue)
{
    QString saved = QStringLiteral("<none>");
    DateTimeField::Options options;
    options.label = QStringLiteral("Round 3");
    options.value = QStringLiteral("2025-03-01T09:30");
    options.roundNumber = 3;
    options.onSaved = [&](const QString& text) { saved = text; };
    DateTimeField field(options);
    field.resize(700, 120);
    field.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&field));
    Form form;
    field.addTo(form);
    EXPECT_EQ(field.clearButton()->toolTip(), QStringLiteral("Clear round 3"));
    ASSERT_TRUE(form.validate());
    form.save();
    EXPECT_EQ(saved, QStringLiteral("2025-03-01T09:30"));

    // A time without a date makes the date required.
    field.dateField()->input()->selectAll();
    // Select all and Backspace empty the field as a user would, so the edit signal is sent and
    // state() follows; setText() would skip it.
    QTest::keyClick(field.dateField()->input(), Qt::Key_Backspace);
    EXPECT_EQ(field.state().dateText, QString());
    // The time 09:30 is still there, so the missing date is now an error and the form refuses to
    // pass.
    EXPECT_FALSE(form.validateAndRevealFirstError());
    EXPECT_EQ(field.validate(), QStringLiteral("Required"));

    // The chooser writes two digits each; clearing empties both parts and disables the button.
    field.timeInput()->selectAll();
    QTest::keyClick(field.timeInput(), Qt::Key_Backspace);
    field.toggleChooser();
    ASSERT_TRUE(field.isChooserOpen());
    // With the time emptied, the chooser falls back to 9:00. Index 9 stands for hour 9, so index
    // and hour are the same number.
    EXPECT_EQ(field.hourChooser()->currentIndex(), 9);
    field.hourChooser()->setCurrentIndex(17);
    field.minuteChooser()->setCurrentIndex(5);
    field.setChosenTime();
    // Hour 17 and minute 5 are joined as "17:05"; without the added zero the text would not pass
    // the time check.
    EXPECT_EQ(field.timeInput()->text(), QStringLiteral("17:05"));

    QTest::mouseClick(field.clearButton(), Qt::LeftButton);
    EXPECT_EQ(field.timeInput()->text(), QString());
    EXPECT_EQ(field.dateField()->text(), QString());
    // The name counts from zero: round 3 has "date-2".
    EXPECT_EQ(field.dateField()->input()->objectName(), QStringLiteral("date-2"));
    EXPECT_FALSE(field.clearButton()->isEnabled());
    // With both parts empty the date is no longer required, so the form passes and saves an empty
    // text in place of the earlier value.
    ASSERT_TRUE(form.validate());
    form.save();
    EXPECT_EQ(saved, QString());
}

} // namespace
} // namespace bv::kit
