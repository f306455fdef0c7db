#include "shell/kit/choices.h"
#include "shell/kit/date_field.h"
#include "shell/kit/entrance_motion.h"
#include "shell/kit/fields.h"
#include "shell/kit/gallery/kit_gallery.h"
#include "shell/kit/icons.h"
#include "shell/kit/kit_layout.h"
#include "shell/kit/notes.h"
#include "shell/kit/page.h"
#include "shell/kit/plain_text.h"
#include "shell/kit/surfaces.h"
#include "shell/kit/themed_look.h"
#include "shell/kit/toolbar.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/testing/appearance_restorer.h"
#include "shell/theme/theme_style.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOption>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace bv::kit {
namespace {

using theme::Brightness;

class KitWidgetsTest : public ::testing::Test
{
    // Made before the test installs a theme, ended after it: the look of the application returns.
    theme::testing::AppearanceRestorer m_appearance;

protected:
    void SetUp() override
    {
        setAssetsFolder(QStringLiteral(BV_ASSETS_DIR));
        theme::DisplaySettings::instance().setOverrides(std::nullopt, true);
        use(theme::buildWorkspaceTheme(Brightness::light));
    }
    void TearDown() override
    {
        theme::DisplaySettings::instance().setOverrides(std::nullopt, std::nullopt);
        theme::setCurrentTheme(std::nullopt);
    }

    static void use(const theme::WorkspaceTheme& theme)
    {
        theme::applyTheme(*qobject_cast<QApplication*>(QCoreApplication::instance()), theme);
    }
};

// The gallery's primary button and card border carry the tokens of each theme.
TEST_F(KitWidgetsTest, galleryPaintsTheTokens)
{
    for (const GalleryTheme& entry : galleryThemes()) {
        use(entry.theme);
        std::unique_ptr<QWidget> gallery(buildKitGallery());
        gallery->resize(1100, 1800);
        gallery->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(gallery.get()));
        auto* button = gallery->findChild<QPushButton*>(QStringLiteral("galleryPrimaryButton"));
        auto* card = gallery->findChild<PaddedCard*>(QStringLiteral("galleryCard"));
        ASSERT_NE(button, nullptr);
        ASSERT_NE(card, nullptr);
        const QImage face = button->grab().toImage();
        EXPECT_EQ(face.pixelColor(theme::RingMargin + 4, face.height() / 2), entry.theme.colors.primary)
            << entry.name.toStdString();
        // The card's 1 px border on its left edge, half way down (the border over the card colour).
        const QImage surface = card->grab().toImage();
        const QRect box = card->boxRect();
        const QColor edge = surface.pixelColor(box.left(), box.center().y());
        const QColor expected =
            theme::over(entry.theme.colors.border, entry.theme.colors.border.alphaF(), entry.theme.colors.card);
        EXPECT_NEAR(edge.red(), expected.red(), 3) << entry.name.toStdString();
        EXPECT_NEAR(edge.green(), expected.green(), 3) << entry.name.toStdString();
        EXPECT_EQ(surface.pixelColor(box.center()), entry.theme.colors.card) << entry.name.toStdString();
        EXPECT_EQ(card->elevation(), entry.theme.isDark() ? theme::Elevation::none : theme::Elevation::raised);
    }
}

// A theme change repolishes every widget while the application walks them: no control may add or
// remove widgets in answer, and each follows the new tokens.
TEST_F(KitWidgetsTest, switchingThemesUnderAShownGalleryRepaintsEveryControl)
{
    std::unique_ptr<QWidget> gallery(buildKitGallery());
    gallery->resize(1100, 1800);
    gallery->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(gallery.get()));
    auto* button = gallery->findChild<QPushButton*>(QStringLiteral("galleryPrimaryButton"));
    ASSERT_NE(button, nullptr);
    for (int round = 0; round < 2; ++round) {
        for (const GalleryTheme& entry : galleryThemes()) {
            use(entry.theme);
            QApplication::processEvents();
            const QImage face = button->grab().toImage();
            EXPECT_EQ(face.pixelColor(theme::RingMargin + 4, face.height() / 2), entry.theme.colors.primary)
                << entry.name.toStdString();
        }
    }
}

// The style sheet polishes every widget anew when a theme is installed, in no fixed order, which
// resets the colours and fonts a widget gave its children. Page titles keep the installed theme's
// colour and the text size through every switch, whatever the order.
TEST_F(KitWidgetsTest, pageTitlesFollowEveryThemeAndTextSizeSwitch)
{
    std::unique_ptr<QWidget> gallery(buildKitGallery());
    gallery->resize(1100, 1800);
    gallery->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(gallery.get()));
    const QList<PageHeader*> headers = gallery->findChildren<PageHeader*>();
    ASSERT_GE(headers.size(), 2);
    struct Step
    {
        Brightness brightness;
        qreal textScale;
    };
    for (const Step& step : {Step{Brightness::dark, 1},
                             Step{Brightness::light, 1},
                             Step{Brightness::dark, 1.5},
                             Step{Brightness::light, 1.5},
                             Step{Brightness::dark, 1},
                             Step{Brightness::light, 1}}) {
        theme::DisplaySettings::instance().setOverrides(step.textScale, true);
        const theme::WorkspaceTheme installed = theme::buildWorkspaceTheme(step.brightness);
        use(installed);
        QApplication::processEvents();
        const QFont title = installed.font(theme::TextRole::headlineMedium);
        for (PageHeader* header : headers) {
            const QLabel* label = header->titleLabel();
            EXPECT_EQ(label->palette().color(QPalette::WindowText), installed.colors.foreground)
                << header->title().toStdString() << " at " << step.textScale;
            EXPECT_EQ(label->font().pixelSize(), title.pixelSize())
                << header->title().toStdString() << " at " << step.textScale;
        }
    }
}

// What a screen gives its plain labels and buttons from the theme stays right through every later
// switch of theme and text size, and a follower that is gone is left out.
TEST_F(KitWidgetsTest, themedLooksOfPlainWidgetsFollowEveryThemeAndTextSizeSwitch)
{
    QWidget window;
    auto* title = new QLabel(QStringLiteral("Finance"), &window);
    setThemedText(title, theme::TextRole::headlineSmall, &theme::WorkspaceColors::foreground);
    auto* more = new QToolButton(&window);
    setThemedIcon(more, QStringLiteral("more_horiz"), &theme::WorkspaceColors::foreground, 20);
    auto* gone = new QLabel(QStringLiteral("Gone"), &window);
    setThemedFont(gone, theme::TextRole::bodySmall, 700);
    delete gone;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (const auto& [brightness, scale] : {std::pair{Brightness::dark, 1.5},
                                            std::pair{Brightness::light, 1.0},
                                            std::pair{Brightness::dark, 1.0}}) {
        theme::DisplaySettings::instance().setOverrides(scale, true);
        const theme::WorkspaceTheme installed = theme::buildWorkspaceTheme(brightness);
        use(installed);
        EXPECT_EQ(title->font().pixelSize(), installed.font(theme::TextRole::headlineSmall).pixelSize()) << scale;
        EXPECT_EQ(title->palette().color(QPalette::WindowText), installed.colors.foreground) << scale;
        const QImage icon = more->icon().pixmap(20, 20).toImage();
        bool inked = false;
        for (int x = 0; x < icon.width() && !inked; ++x) {
            const QColor c = icon.pixelColor(x, icon.height() / 2);
            inked = c.alpha() > 200 && std::abs(c.lightness() - installed.colors.foreground.lightness()) < 40;
        }
        EXPECT_TRUE(inked) << "the dots are drawn in the foreground colour of the theme at " << scale;
    }
}

// In a wide page the dashed empty state's message wraps at the column's own width, and is given the
// height of every line it takes there, at any text size (at 150 % it was cut to a line and a half).
TEST_F(KitWidgetsTest, aDashedEmptyStateShowsEveryLineOfItsWrappedMessage)
{
    for (const qreal scale : {1.0, 1.5}) {
        theme::DisplaySettings::instance().setOverrides(scale, true);
        use(theme::buildWorkspaceTheme(Brightness::light));
        QWidget page;
        auto* column = new QVBoxLayout(&page);
        auto* empty = new DashedEmptyState(QStringLiteral("folder_open"),
                                           QStringLiteral("No tournaments"),
                                           QStringLiteral("Create a tournament, import a backup, or explore the demo."));
        column->addWidget(empty);
        column->addStretch(1);
        page.resize(1000, 700);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        QCoreApplication::processEvents();
        const QList<QLabel*> labels = empty->findChildren<QLabel*>();
        for (const QLabel* label : labels) {
            if (label->wordWrap()) {
                EXPECT_GE(label->height(), label->heightForWidth(label->width()))
                    << label->text().toStdString() << " at " << scale;
            }
        }
    }
}

TEST_F(KitWidgetsTest, pagePutsThePrimaryActionInTheBottomBarOnlyWhenNarrow)
{
    auto* save = new QPushButton(QStringLiteral("Save"));
    save->setObjectName(QStringLiteral("saveButton"));
    KitPage page({QStringLiteral("Tournament"), QString(), new QWidget, save, nullptr, 920, true, {}});
    page.resize(599, 500);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    auto* bottom = page.findChild<QWidget*>(QStringLiteral("pageBottomBar"));
    ASSERT_NE(bottom, nullptr);
    EXPECT_TRUE(bottom->isVisible());
    EXPECT_TRUE(bottom->isAncestorOf(save));
    EXPECT_EQ(page.findChild<QLabel*>(QStringLiteral("pageSubtitle")), nullptr);
    page.resize(600, 500);
    QApplication::processEvents();
    EXPECT_FALSE(bottom->isVisible());
    EXPECT_TRUE(page.header()->isAncestorOf(save));

    QSignalSpy closes(&page, &KitPage::closeRequested);
    auto* back = page.findChild<QPushButton*>(QStringLiteral("pageBackButton"));
    ASSERT_NE(back, nullptr);
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(closes.count(), 1);
}

TEST_F(KitWidgetsTest, longTitlesAreElidedToOneLine)
{
    // Set directly: keyClicks cannot type non-ASCII text.
    const QString title = QStringLiteral("Schachfestival Großraum Nürnberg — Offene Meisterschaft der Senioren");
    PageHeader header({title, {}, nullptr, nullptr, new BackButton, {}});
    header.resize(320, 60);
    header.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&header));
    QLabel* label = header.titleLabel();
    EXPECT_TRUE(label->text().endsWith(QChar(0x2026)));
    EXPECT_EQ(label->toolTip(), title);
}

TEST_F(KitWidgetsTest, toolbarButtonSizesAndDisabledState)
{
    KitToolbarButton none({QStringLiteral("Print"),
                           QStringLiteral("print"),
                           {},
                           false,
                           false,
                           KitButtonSize::regular,
                           QStringLiteral("print-report")});
    EXPECT_FALSE(none.isEnabled());
    EXPECT_EQ(none.objectName(), QStringLiteral("print-report"));
    EXPECT_EQ(none.sizeHint().height(), 36 + 2 * theme::RingMargin);

    use(theme::buildWorkspaceTheme(Brightness::light, theme::appearancePresets()[3].appearance));
    int presses = 0;
    KitToolbarButton icon({QStringLiteral("Save PDF"),
                           QStringLiteral("picture_as_pdf"),
                           [&presses] { ++presses; },
                           true,
                           true,
                           KitButtonSize::regular,
                           {}});
    // Comfortable spacing: 40 × 40, plus the ring band.
    EXPECT_EQ(icon.sizeHint(), QSize(40, 40) + QSize(2 * theme::RingMargin, 2 * theme::RingMargin));
    EXPECT_EQ(icon.toolTip(), QStringLiteral("Save PDF"));
    icon.show();
    QTest::mouseClick(&icon, Qt::LeftButton);
    EXPECT_EQ(presses, 1);
}

// At its size hint a labelled toolbar button has room for its whole label inside the area the
// style leaves for the contents, in every kind and spacing.
TEST_F(KitWidgetsTest, aLabelledToolbarButtonAtItsSizeHintShowsItsWholeLabel)
{
    for (const int preset : {0, 3}) {
        use(theme::buildWorkspaceTheme(Brightness::light, theme::appearancePresets()[preset].appearance));
        for (const bool primary : {false, true}) {
            KitToolbarButton button({QStringLiteral("Save PDF"),
                                     QStringLiteral("picture_as_pdf"),
                                     [] {},
                                     primary,
                                     false,
                                     KitButtonSize::regular,
                                     {}});
            button.resize(button.sizeHint());
            QStyleOptionButton option;
            option.initFrom(&button);
            option.rect = button.rect();
            option.text = button.text();
            option.icon = button.icon();
            option.iconSize = button.iconSize();
            const QRect contents = button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
            const int needed = button.iconSize().width() + theme::ButtonIconGap
                               + button.fontMetrics().horizontalAdvance(button.text());
            EXPECT_GE(contents.width(), needed) << preset << primary;
        }
    }
}

TEST_F(KitWidgetsTest, choiceFieldFormByOptionCount)
{
    ChoiceOptions nine;
    for (int i = 0; i < 10; ++i) {
        nine.append({QString::number(i), QStringLiteral("Option %1").arg(i)});
    }
    const ChoiceOptions ten = nine;
    nine.removeLast();
    QString picked;
    KitChoiceField segments({QStringLiteral("Rounds"),
                             QStringLiteral("3"),
                             nine,
                             [&picked](const QString& v) { picked = v; },
                             true,
                             {},
                             {}});
    EXPECT_TRUE(segments.showsSegments());
    segments.show();
    auto* fifth = segments.findChild<ChoiceSegment*>(QStringLiteral("choice-5"));
    ASSERT_NE(fifth, nullptr);
    QTest::mouseClick(fifth, Qt::LeftButton);
    EXPECT_EQ(picked, QStringLiteral("5"));
    KitChoiceField menu({QStringLiteral("Rounds"), QStringLiteral("3"), ten, {}, true, {}, {}});
    EXPECT_TRUE(menu.showsMenu());
    EXPECT_EQ(menu.menu()->currentText(), QStringLiteral("Option 3"));

    KitChoiceField::Options readOnly{QStringLiteral("System"), QStringLiteral("x"), nine, {}, false, {}, {}};
    EXPECT_EQ(KitChoiceField::readOnlyText(readOnly), QStringLiteral("x"));
    readOnly.value = QStringLiteral("2");
    readOnly.descriptions = {{QStringLiteral("2"), QStringLiteral("FIDE Elo")}};
    EXPECT_EQ(KitChoiceField::readOnlyText(readOnly), QStringLiteral("Option 2 · FIDE Elo"));
    const ChoiceOptions offered = KitChoiceField::filterOptions(nine, readOnly.descriptions, QStringLiteral("  ELO "));
    ASSERT_EQ(offered.size(), 1);
    EXPECT_EQ(offered[0].first, QStringLiteral("2"));
    EXPECT_EQ(KitChoiceTab::countAnnouncement(1), QStringLiteral("1 player"));
    EXPECT_EQ(KitChoiceTab::countAnnouncement(12), QStringLiteral("12 players"));
}

// Twelve tie-break codes, four of them about Elo ratings: in the description, in any letter case,
// or in the label itself.
KitChoiceField::Options describedTieBreaks(std::function<void(const QString&)> onChanged)
{
    const QList<std::array<const char*, 2>> codes = {{
        {"BH", "Buchholz"},
        {"BH/C1", "Buchholz cut 1"},
        {"SB", "Sonneborn-Berger"},
        {"ARO", "Average Elo of opponents"},
        {"AROC1", "Average elo of opponents, cut 1"},
        {"TPR", "Tournament performance rating"},
        {"APRO", "Average performance of opponents (ELO)"},
        {"WIN", "Number of wins"},
        {"KS", "Koya system"},
        {"DE", "Direct encounter"},
        {"ELO-A", ""},
        {"PTP", "Perfect tournament performance"},
    }};
    KitChoiceField::Options options;
    options.label = QStringLiteral("Tie-break 1");
    options.key = options.label;
    options.value = QStringLiteral("BH");
    options.onChanged = std::move(onChanged);
    for (const auto& [code, description] : codes) {
        options.options.append({QString::fromLatin1(code), QString::fromLatin1(code)});
        if (*description != 0) {
            options.descriptions.insert(QString::fromLatin1(code), QString::fromLatin1(description));
        }
    }
    return options;
}

// The labels the drop-down's completer offers now.
QStringList offeredLabels(const KitChoiceField& field)
{
    QStringList labels;
    const QAbstractItemModel* offered = field.menu()->completer()->completionModel();
    for (int row = 0; row < offered->rowCount(); ++row) {
        labels.append(offered->index(row, 0).data().toString());
    }
    return labels;
}

// From ten options the field is a drop-down across its width; typing filters it by label or
// description, trimmed and in any letter case, in a list at most 280 px high that a keyboard
// pick leaves with the picked value reported and its description shown.
TEST_F(KitWidgetsTest, aLongChoiceFieldFiltersByLabelOrDescriptionAndTakesAKeyboardPick)
{
    QStringList picked;
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* field = new KitChoiceField(describedTieBreaks([&picked](const QString& value) { picked.append(value); }));
    auto* next = new QLineEdit;
    column->addWidget(field);
    column->addWidget(next);
    window.resize(480, 200);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(field->showsMenu());
    QComboBox* menu = field->menu();
    EXPECT_GE(menu->width(), field->width() - 2 * theme::RingMargin - 2);
    auto* description = field->findChild<QLabel*>(QStringLiteral("choiceDescription"));
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(description->text(), QStringLiteral("Buchholz"));

    menu->lineEdit()->setFocus();
    menu->lineEdit()->selectAll();
    QTest::keyClicks(menu->lineEdit(), QStringLiteral(" ELO "));
    EXPECT_EQ(
        offeredLabels(*field),
        (QStringList{QStringLiteral("ARO"), QStringLiteral("AROC1"), QStringLiteral("APRO"), QStringLiteral("ELO-A")}));
    QAbstractItemView* popup = menu->completer()->popup();
    EXPECT_EQ(popup->objectName(), QStringLiteral("choiceMenuPopup"));
    ASSERT_TRUE(QTest::qWaitFor([popup] { return popup->isVisible(); }, 1000));
    EXPECT_LE(popup->height(), ChoiceMenuMaxHeight);
    // An entry with a description is taller than one without: the label stands over it.
    EXPECT_GT(popup->sizeHintForRow(0), popup->sizeHintForRow(3));

    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);
    EXPECT_EQ(picked, QStringList{QStringLiteral("AROC1")});
    EXPECT_EQ(menu->lineEdit()->text(), QStringLiteral("AROC1"));
    EXPECT_EQ(description->text(), QStringLiteral("Average elo of opponents, cut 1"));

    // Text typed but not picked gives way to the current value when the field is left.
    QTest::keyClicks(menu->lineEdit(), QStringLiteral("zz"));
    next->setFocus();
    EXPECT_EQ(menu->lineEdit()->text(), QStringLiteral("AROC1"));
    EXPECT_EQ(picked.size(), 1);

    // The whole list, opened from the field, keeps to the same height.
    menu->showPopup();
    ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->view()->isVisible(); }, 1000));
    EXPECT_LE(menu->view()->window()->height(), ChoiceMenuMaxHeight);
    EXPECT_GE(menu->view()->window()->height(), 4 * menu->view()->sizeHintForRow(0));
    menu->hidePopup();
}

// Without descriptions the drop-down filters its labels as typed.
TEST_F(KitWidgetsTest, aLongChoiceFieldWithoutDescriptionsFiltersItsLabels)
{
    KitChoiceField::Options options;
    options.label = QStringLiteral("Rounds");
    for (int i = 1; i <= 12; ++i) {
        options.options.append({QString::number(i), QStringLiteral("%1 rounds").arg(i)});
    }
    options.value = QStringLiteral("5");
    KitChoiceField field(options);
    field.resize(480, 140);
    field.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&field));
    QLineEdit* edit = field.menu()->lineEdit();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("1 R"));
    EXPECT_EQ(offeredLabels(field), (QStringList{QStringLiteral("1 rounds"), QStringLiteral("11 rounds")}));
    EXPECT_FALSE(field.findChild<QLabel*>(QStringLiteral("choiceDescription"))->isVisibleTo(&field));
}

TEST_F(KitWidgetsTest, formRevealsTheFirstInvalidFieldInRegistrationOrder)
{
    QScrollArea scroll;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    auto* codeInput = new QLineEdit(QStringLiteral("12"));
    auto* nameInput = new QLineEdit;
    auto* name = new LabeledField(QStringLiteral("Name"), nameInput);
    column->addWidget(name);
    column->addSpacing(1500);
    auto* code = new LabeledField(QStringLiteral("Federation"), codeInput);
    column->addWidget(code);
    scroll.setWidget(content);
    scroll.setWidgetResizable(true);
    scroll.resize(400, 300);
    scroll.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scroll));
    FormValidator form;
    // The lower field registers first, so it is the one revealed.
    form.addField(code, codeInput, [](const QString& t) { return validateLetterCode(t, 3); });
    form.addField(name, nameInput, [](const QString& t) { return validateText(t, 80, true); });
    EXPECT_FALSE(form.validateFormAndRevealFirstError());
    EXPECT_EQ(code->error(), QStringLiteral("Use a 3-letter code."));
    EXPECT_EQ(name->error(), QStringLiteral("Required"));
    EXPECT_TRUE(codeInput->property("fieldError").toBool());
    EXPECT_GT(scroll.verticalScrollBar()->value(), 1000);
    codeInput->setText(QStringLiteral("GER"));
    nameInput->setText(QStringLiteral("Spring Open"));
    const int before = scroll.verticalScrollBar()->value();
    EXPECT_TRUE(form.validateFormAndRevealFirstError());
    EXPECT_EQ(code->error(), QString());
    EXPECT_EQ(scroll.verticalScrollBar()->value(), before);
}

TEST_F(KitWidgetsTest, fieldGridColumnsFollowTheWidth)
{
    FieldGrid grid({new QLineEdit, new QLineEdit, new QLineEdit});
    grid.resize(1079, 200);
    grid.show();
    QApplication::processEvents();
    EXPECT_EQ(grid.columns(), 2);
    grid.resize(500, 200);
    QApplication::processEvents();
    EXPECT_EQ(grid.columns(), 1);
}

TEST_F(KitWidgetsTest, entranceScopeStaggersRowsOfOneFrame)
{
    EntranceMotionScope scope;
    quint64 frame = 7;
    scope.setFrameSource([&frame] { return frame; });
    QList<int> delays;
    for (int i = 0; i < 15; ++i) {
        delays.append(scope.delayFor(QString::number(i)).value_or(-1));
    }
    EXPECT_EQ(delays, (QList<int>{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 320, 320, 320, 320}));
    // A row seen before is shown at once; rows of a later frame start again at 0.
    EXPECT_EQ(scope.delayFor(QStringLiteral("3")), std::nullopt);
    frame = 8;
    EXPECT_EQ(scope.delayFor(QStringLiteral("new")), 0);
}

TEST_F(KitWidgetsTest, entranceWaitsForItsDelayUnlessMotionIsReduced)
{
    theme::DisplaySettings::instance().setOverrides(std::nullopt, false);
    QWidget host;
    auto* column = new QVBoxLayout(&host);
    auto* button = new QPushButton(QStringLiteral("Row"));
    auto* row = new StaggeredEntrance(button, 3);
    column->addWidget(row);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    EXPECT_TRUE(row->started());
    EXPECT_EQ(row->delayMs(), 96);
    EXPECT_LT(row->value(), 1);
    EXPECT_TRUE(button->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(QTest::qWaitFor([row] { return row->value() == 1; }, 2000));
    EXPECT_FALSE(button->testAttribute(Qt::WA_TransparentForMouseEvents));

    theme::DisplaySettings::instance().setOverrides(std::nullopt, true);
    QWidget reduced;
    auto* reducedColumn = new QVBoxLayout(&reduced);
    auto* still = new StaggeredEntrance(new QPushButton(QStringLiteral("Row")), 5);
    reducedColumn->addWidget(still);
    reduced.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&reduced));
    EXPECT_EQ(still->value(), 1);
}

// Each motion of the workspace has its duration and the entrance curve; with reduce motion every one
// takes no time.
TEST_F(KitWidgetsTest, motionsRunTheirDurationsAlongTheEntranceCurveUnlessMotionIsReduced)
{
    const std::pair<Motion, int> durations[] = {
        {Motion::rowEntrance, 280},
        {Motion::searchOpening, 160},
        {Motion::sidebarWidth, 220},
        {Motion::sidebarLabelFade, 200},
        {Motion::resultChipsOpen, 180},
        {Motion::resultChipsClose, 140},
    };
    for (const auto& [motion, duration] : durations) {
        SCOPED_TRACE(duration);
        const MotionTiming timing = motionTiming(motion, false);
        EXPECT_EQ(timing.durationMs, duration);
        EXPECT_EQ(motionTiming(motion, true).durationMs, 0);
        for (const qreal p : {0.0, 0.1, 0.25, 0.5, 0.75, 1.0}) {
            EXPECT_NEAR(timing.curve.valueForProgress(p), entranceEasing(p), 1e-9) << p;
        }
    }
    // An ease-out: far along early, and at rest where it ends.
    const QEasingCurve curve = entranceCurve();
    EXPECT_GT(curve.valueForProgress(0.25), 0.5);
    EXPECT_DOUBLE_EQ(curve.valueForProgress(1.0), 1.0);
}

TEST_F(KitWidgetsTest, aMotionValueMovesToItsTargetOverTimeOrAtOnce)
{
    theme::DisplaySettings::instance().setOverrides(std::nullopt, false);
    MotionValue fade(Motion::sidebarLabelFade, 1);
    QList<qreal> seen;
    QObject::connect(&fade, &MotionValue::valueChanged, &fade, [&seen](qreal v) { seen.append(v); });
    fade.moveTo(0);
    EXPECT_EQ(fade.target(), 0);
    EXPECT_EQ(fade.value(), 1);
    EXPECT_TRUE(fade.isMoving());
    ASSERT_TRUE(QTest::qWaitFor([&] { return fade.value() == 0; }, 2000));
    EXPECT_GT(seen.size(), 2);
    EXPECT_TRUE(std::any_of(seen.cbegin(), seen.cend(), [](qreal v) { return v > 0 && v < 1; }));

    // Asked to jump (nothing shown), or with reduce motion: at once.
    fade.moveTo(1, false);
    EXPECT_EQ(fade.value(), 1);
    theme::DisplaySettings::instance().setOverrides(std::nullopt, true);
    fade.moveTo(0);
    EXPECT_EQ(fade.value(), 0);
    EXPECT_FALSE(fade.isMoving());

    // Reduce motion switched on halfway ends the motion where it goes.
    theme::DisplaySettings::instance().setOverrides(std::nullopt, false);
    fade.moveTo(1);
    ASSERT_TRUE(fade.isMoving());
    theme::DisplaySettings::instance().setOverrides(std::nullopt, true);
    EXPECT_EQ(fade.value(), 1);
}

TEST_F(KitWidgetsTest, listRowsEnterOnceAfterTheirDelay)
{
    theme::DisplaySettings::instance().setOverrides(std::nullopt, false);
    QListView view;
    ListEntrances entrances(&view);
    qint64 now = 1000;
    entrances.setClock([&now] { return now; });
    // Outside a scope the index gives the delay: row 3 waits 96 ms, then moves for 280 ms.
    EXPECT_EQ(entrances.value(QStringLiteral("a"), 3), 0);
    EXPECT_TRUE(entrances.isEntering());
    now += 96 + 140;
    const qreal halfway = entrances.value(QStringLiteral("a"), 3);
    EXPECT_GT(halfway, 0.5);
    EXPECT_LT(halfway, 1);
    now += 140;
    EXPECT_EQ(entrances.value(QStringLiteral("a"), 3), 1);
    EXPECT_FALSE(entrances.isEntering());

    // In a scope, a key the scope has seen is in place at once.
    QWidget host;
    EntranceMotionScope scope;
    scope.attachTo(&host);
    QListView scoped(&host);
    ListEntrances inScope(&scoped);
    inScope.setClock([&now] { return now; });
    ASSERT_EQ(scope.delayFor(QStringLiteral("seen")), 0);
    EXPECT_EQ(inScope.value(QStringLiteral("seen"), 0), 1);
    EXPECT_EQ(inScope.value(QStringLiteral("new"), 0), 0);

    theme::DisplaySettings::instance().setOverrides(std::nullopt, true);
    ListEntrances reduced(&view);
    EXPECT_EQ(reduced.value(QStringLiteral("b"), 5), 1);
}

// Ctrl+S presses the save of the page that is shown, when it can be pressed.
TEST_F(KitWidgetsTest, ctrlSPressesTheShownSaveOfThePage)
{
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* page = new QWidget;
    auto* pageColumn = new QVBoxLayout(page);
    auto* field = new QLineEdit(page);
    auto* review = new QPushButton(QStringLiteral("Review invoice"), page);
    auto* saveDraft = new QPushButton(QStringLiteral("Save draft"), page);
    pageColumn->addWidget(field);
    pageColumn->addWidget(review);
    pageColumn->addWidget(saveDraft);
    column->addWidget(page);
    int reviewed = 0;
    int saved = 0;
    QObject::connect(review, &QPushButton::clicked, &window, [&reviewed] { ++reviewed; });
    QObject::connect(saveDraft, &QPushButton::clicked, &window, [&saved] { ++saved; });
    addSaveShortcut(page, {saveDraft, review});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    field->setFocus();

    QTest::keyClick(field, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saved, 1);
    // While the first save is off the page, the next one shown is the save.
    saveDraft->hide();
    QTest::keyClick(field, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(reviewed, 1);
    // A disabled save is not pressed, and nothing else is.
    review->setEnabled(false);
    QTest::keyClick(field, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(reviewed, 1);
    EXPECT_EQ(saved, 1);
    // A second call replaces the shortcut instead of making it ambiguous.
    review->setEnabled(true);
    addSaveShortcut(page, {review});
    QTest::keyClick(field, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(reviewed, 2);
    // A page that is not shown does not answer.
    auto* other = new QLineEdit(&window);
    column->addWidget(other);
    page->hide();
    other->setFocus();
    QTest::keyClick(other, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(reviewed, 2);
}

// The vertical middle of what is painted in an area of an image, where it differs from the
// background; none when nothing is.
std::optional<qreal> inkMiddle(const QImage& image, const QRect& area, const QColor& background)
{
    const int left = area.left();
    const int right = area.right();
    int top = image.height();
    int bottom = -1;
    for (int y = std::max(0, area.top()); y <= std::min(area.bottom(), image.height() - 1); ++y) {
        for (int x = std::max(0, left); x <= std::min(right, image.width() - 1); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - background.red()) + qAbs(c.green() - background.green())
                    + qAbs(c.blue() - background.blue()) + qAbs(c.alpha() - background.alpha())
                > 60) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (bottom < 0) {
        return std::nullopt;
    }
    return (top + bottom + 1) / 2.0;
}

// The icons inside text fields (a trailing button such as clearing or the calendar, a leading
// search mark) sit on the text line: their middle is the middle of the field's text area, at
// every text size.
TEST_F(KitWidgetsTest, iconsInsideTextFieldsSitOnTheTextLine)
{
    for (const qreal scale : {1.0, 1.5}) {
        theme::DisplaySettings::instance().setOverrides(scale, true);
        use(theme::buildWorkspaceTheme(Brightness::light));
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* clearable = new QLineEdit(QStringLiteral("Hungary (HUN)"));
        QToolButton* clear =
            addTrailingButton(clearable, QStringLiteral("close"), QStringLiteral("Clear"), QStringLiteral("clear"));
        DateField::Options dateOptions;
        dateOptions.label = QStringLiteral("Birth date");
        auto* date = new DateField(dateOptions);
        auto* search = new QLineEdit;
        search->setPlaceholderText(QStringLiteral("Search players"));
        search->addAction(kitIcon(QStringLiteral("search"), Qt::black, 18), QLineEdit::LeadingPosition);
        column->addWidget(clearable);
        column->addWidget(date);
        column->addWidget(search);
        window.resize(420, 300);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QApplication::processEvents();
        auto* searchMark = search->findChild<QToolButton*>();
        ASSERT_NE(searchMark, nullptr);
        struct Case
        {
            const char* name;
            QLineEdit* edit;
            QWidget* icon;
        };
        for (const Case& c : {Case{"clear", clearable, clear},
                              Case{"calendar", date->input(), date->calendarButton()},
                              Case{"search", search, searchMark}}) {
            QStyleOptionFrame option;
            option.initFrom(c.edit);
            option.rect = c.edit->rect();
            option.lineWidth = c.edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, c.edit);
            const QRect content = c.edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, c.edit);
            // The icon alone, on its own background; its middle is then placed in the field.
            const QImage icon = c.icon->grab().toImage();
            const std::optional<qreal> middle = inkMiddle(icon, icon.rect(), icon.pixelColor(0, 0));
            ASSERT_TRUE(middle.has_value()) << c.name << " at " << scale;
            EXPECT_NEAR(c.icon->y() + *middle, content.top() + content.height() / 2.0, 1.0)
                << c.name << " at " << scale;
        }
    }
}

TEST_F(KitWidgetsTest, iconsComeFromTheAssets)
{
    EXPECT_FALSE(iconPath(QStringLiteral("search")).isEmpty());
    EXPECT_TRUE(iconPath(QStringLiteral("home"), true).endsWith(QStringLiteral("home-fill.svg")));
    EXPECT_TRUE(iconPath(QStringLiteral("no-such-icon")).isEmpty());
    const QImage image = iconPixmap(QStringLiteral("check"), Qt::red, 24).toImage();
    bool red = false;
    for (int y = 0; y < image.height() && !red; ++y) {
        for (int x = 0; x < image.width() && !red; ++x) {
            red = image.pixelColor(x, y).alpha() == 255 && image.pixelColor(x, y).red() == 255;
        }
    }
    EXPECT_TRUE(red);
}

// Qt draws a tooltip that looks like markup as rich text: a name or a message of the service in a
// tooltip reads as the characters it holds, line breaks included, and a plain one is left as it is.
TEST(PlainToolTip, aTextThatLooksLikeMarkupReadsAsTyped)
{
    for (const QString& text : {QStringLiteral("<b>Spring</b> Open"),
                                QStringLiteral("Sync paused: <img src=\"x.png\">"),
                                QStringLiteral("<i>two</i>\nlines & more")}) {
        const QString tip = plainToolTip(text);
        QTextDocument shown;
        shown.setHtml(tip);
        EXPECT_EQ(shown.toPlainText(), text) << tip.toStdString();
    }
    for (const QString& text : {QStringLiteral("Spring Open"), QStringLiteral("Switch tournament: A < B"), QString()}) {
        EXPECT_EQ(plainToolTip(text), text);
    }
}

} // namespace
} // namespace bv::kit
