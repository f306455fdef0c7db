#include "shell/theme/theme_style.h"

#include "shell/theme/testing/appearance_restorer.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

namespace bv::theme {
namespace {

// Painted blends may differ from the token arithmetic by a rounding step.
bool near(const QColor& a, const QColor& b)
{
    return qAbs(a.red() - b.red()) <= 2 && qAbs(a.green() - b.green()) <= 2 && qAbs(a.blue() - b.blue()) <= 2;
}

class ThemeStyleTest : public ::testing::Test
{
    // Made before the test installs a theme, ended after it: the look of the application returns.
    theme::testing::AppearanceRestorer m_appearance;

protected:
    void TearDown() override { setCurrentTheme(std::nullopt); }

    static QApplication& app() { return *qobject_cast<QApplication*>(QCoreApplication::instance()); }
};

TEST_F(ThemeStyleTest, paletteAndSheetCarryTheTokens)
{
    const WorkspaceTheme dark = buildWorkspaceTheme(Brightness::dark, appearancePresets()[1].appearance);
    const QPalette palette = buildPalette(dark);
    EXPECT_EQ(palette.color(QPalette::Window), dark.colors.background);
    EXPECT_EQ(palette.color(QPalette::ToolTipBase), dark.colors.foreground);
    EXPECT_EQ(palette.color(QPalette::Highlight), over(dark.colors.primary, 0.35, dark.colors.background));
    const QString sheet = buildStyleSheet(dark);
    // Menus on the popover colour, rounded by R (14 for "Rounded").
    const QColor popover = dark.colors.popover;
    EXPECT_TRUE(sheet.contains(QStringLiteral("QMenu { background-color: rgba(%1,%2,%3,255)")
                                   .arg(popover.red())
                                   .arg(popover.green())
                                   .arg(popover.blue())));
    EXPECT_TRUE(sheet.contains(QStringLiteral("border-radius: 14px")));
}

// A sheet that styles a combo box's drop-down must name an arrow image, or the box shows none and
// reads as a text field: each theme gets a chevron in its own muted colour.
TEST_F(ThemeStyleTest, comboAndSpinBoxesShowArrowsInTheThemesMutedColour)
{
    for (const Brightness brightness : {Brightness::light, Brightness::dark}) {
        const WorkspaceTheme theme = buildWorkspaceTheme(brightness, {});
        const QString sheet = buildStyleSheet(theme);
        const QRegularExpression rule(QStringLiteral("QComboBox::down-arrow, [^{]*\\{ image: url\\(\"([^\"]+)\"\\)"));
        const QRegularExpressionMatch match = rule.match(sheet);
        ASSERT_TRUE(match.hasMatch()) << int(brightness);
        QFile image(match.captured(1));
        ASSERT_TRUE(image.open(QIODevice::ReadOnly)) << qPrintable(match.captured(1));
        const QByteArray svg = image.readAll();
        EXPECT_TRUE(svg.contains(theme.colors.mutedForeground.name(QColor::HexRgb).toLatin1())) << svg.constData();
        EXPECT_FALSE(QImage::fromData(svg, "svg").isNull());
        EXPECT_TRUE(sheet.contains(QStringLiteral("QAbstractSpinBox::up-arrow { image: url(")));
    }
}

TEST_F(ThemeStyleTest, buttonKindsComeFromThePropertyOrTheDefaultFlag)
{
    QPushButton plain;
    EXPECT_EQ(buttonKindOf(&plain), ButtonKind::outline);
    plain.setDefault(true);
    EXPECT_EQ(buttonKindOf(&plain), ButtonKind::primary);
    setButtonKind(&plain, ButtonKind::ghost);
    EXPECT_EQ(buttonKindOf(&plain), ButtonKind::ghost);
}

TEST_F(ThemeStyleTest, primaryButtonPaintsItsFaceAndKeyboardFocusRing)
{
    const WorkspaceTheme light = buildWorkspaceTheme(Brightness::light, {});
    applyTheme(app(), light);
    QWidget window;
    auto* first = new QPushButton(QStringLiteral("Cancel"), &window);
    auto* button = new QPushButton(QStringLiteral("Save"), &window);
    first->setObjectName(QStringLiteral("cancelButton"));
    button->setObjectName(QStringLiteral("saveButton"));
    setButtonKind(button, ButtonKind::primary);
    first->move(0, 0);
    button->move(0, 60);
    window.resize(200, 120);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Face height H, plus the ring band on both sides.
    EXPECT_EQ(button->sizeHint().height(), 36 + 2 * RingMargin);

    const QImage idle = button->grab().toImage();
    const QPoint inside(RingMargin + 6, button->height() / 2);
    EXPECT_EQ(idle.pixelColor(inside), light.colors.primary);
    EXPECT_EQ(idle.pixelColor(1, button->height() / 2), light.colors.background);

    // Keyboard focus (Tab) shows the ring on the face's edge, where the label's colour shows against
    // the fill; the middle of the face stays.
    first->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(first, Qt::Key_Tab);
    ASSERT_TRUE(button->hasFocus());
    const QImage focused = button->grab().toImage();
    const QColor ring = focused.pixelColor(RingMargin + 1, button->height() / 2);
    EXPECT_NE(ring, light.colors.primary);
    EXPECT_EQ(focused.pixelColor(inside), light.colors.primary);
}

TEST_F(ThemeStyleTest, pushButtonLabelsUseTheButtonWeightThroughThemeChanges)
{
    applyTheme(app(), buildWorkspaceTheme(Brightness::light, {}));
    QWidget window;
    auto* button = new QPushButton(QStringLiteral("Save"), &window);
    auto* label = new QLabel(QStringLiteral("Body"), &window);
    label->move(0, 60);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(button->font().weight(), QFont::Medium);
    EXPECT_EQ(label->font().weight(), QFont::Normal);
    // A new theme (another interface font) keeps the weight and takes the family.
    applyTheme(app(),
               buildWorkspaceTheme(Brightness::dark,
                                   WorkspaceAppearance().withValue(AppearanceOption::body, QStringLiteral("Manrope"))));
    EXPECT_EQ(button->font().weight(), QFont::Medium);
    EXPECT_EQ(button->font().families().value(0), QStringLiteral("Manrope"));
    EXPECT_EQ(label->font().weight(), QFont::Normal);
}

TEST_F(ThemeStyleTest, buttonsInACompactContainerTakeTheCompactSizes)
{
    applyTheme(app(), buildWorkspaceTheme(Brightness::light, {}));
    QWidget window;
    auto* compact = new QWidget(&window);
    QPixmap glyph(16, 16);
    glyph.fill(Qt::black);
    const auto make = [&glyph](QWidget* parent, ButtonKind kind, const QString& text) {
        auto* button = new QPushButton(text, parent);
        setButtonKind(button, kind);
        if (text.isEmpty()) {
            button->setIcon(QIcon(glyph));
        }
        return button;
    };
    QPushButton* regularIcon = make(&window, ButtonKind::icon, {});
    QPushButton* regularPrimary = make(&window, ButtonKind::primary, QStringLiteral("Pair"));
    QPushButton* icon = make(compact, ButtonKind::icon, {});
    QPushButton* primary = make(compact, ButtonKind::primary, QStringLiteral("Pair"));
    QPushButton* secondary = make(compact, ButtonKind::secondary, QStringLiteral("Pair"));
    setCompactButtons(compact);
    const QSize ring(2 * RingMargin, 2 * RingMargin);
    EXPECT_EQ(regularIcon->sizeHint(), QSize(36, 36) + ring);
    EXPECT_EQ(regularIcon->iconSize(), QSize(18, 18));
    EXPECT_TRUE(usesCompactButtons(icon));
    EXPECT_FALSE(usesCompactButtons(regularIcon));
    EXPECT_EQ(icon->sizeHint(), QSize(32, 32) + ring);
    EXPECT_EQ(icon->iconSize(), QSize(16, 16));
    EXPECT_EQ(primary->sizeHint().height(), 32 + 2 * RingMargin);
    // 12 px on each side instead of 16.
    EXPECT_EQ(regularPrimary->sizeHint().width() - primary->sizeHint().width(), 8);
    EXPECT_EQ(secondary->sizeHint().height(), 36 + 2 * RingMargin);
}

TEST_F(ThemeStyleTest, lineEditShowsFocusRingAndErrorOutline)
{
    const WorkspaceTheme light = buildWorkspaceTheme(Brightness::light, {});
    applyTheme(app(), light);
    QLineEdit field;
    field.setObjectName(QStringLiteral("nameField"));
    field.resize(200, field.sizeHint().height());
    field.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&field));
    field.setFocus();
    ASSERT_TRUE(field.hasFocus());
    EXPECT_EQ(field.sizeHint().height(), 46 + 2 * RingMargin);
    const int y = field.height() / 2;
    QImage image = field.grab().toImage();
    EXPECT_EQ(image.pixelColor(RingMargin, y), light.colors.ring);
    // The outer ring: ring at 50 % over the background.
    EXPECT_TRUE(near(image.pixelColor(1, y), over(light.colors.ring, 0.5, light.colors.background)));
    field.setProperty("fieldError", true);
    field.update();
    image = field.grab().toImage();
    EXPECT_EQ(image.pixelColor(RingMargin, y), light.colors.destructive);
    EXPECT_TRUE(near(image.pixelColor(1, y), over(light.colors.destructive, 0.2, light.colors.background)));
    field.clearFocus();
    field.setProperty("fieldError", false);
    EXPECT_EQ(field.grab().toImage().pixelColor(RingMargin, y), light.colors.border);
}

// Menu buttons (the wizard's step menu, the group and payment menus, the "more" buttons) show
// their own icon; the stock menu indicator would put a caret under it.
TEST_F(ThemeStyleTest, aToolButtonThatOpensAMenuPaintsNoIndicatorUnderItsIcon)
{
    for (const Brightness brightness : {Brightness::light, Brightness::dark}) {
        const WorkspaceTheme theme = buildWorkspaceTheme(brightness, {});
        applyTheme(app(), theme);
        QToolButton button;
        QPixmap square(16, 16);
        square.fill(theme.colors.foreground);
        button.setIcon(QIcon(square));
        button.setIconSize(QSize(16, 16));
        button.setPopupMode(QToolButton::InstantPopup);
        QMenu menu;
        menu.addAction(QStringLiteral("Basics"));
        button.setMenu(&menu);
        button.resize(40, 48);
        button.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
        const QImage image = button.grab().toImage();
        const QColor background = image.pixelColor(2, image.height() / 2);
        int inked = 0;
        // Below the centred icon, down to the bottom edge, clear of the rounded corners.
        for (int y = image.height() / 2 + 10; y < image.height() - 1; ++y) {
            for (int x = 8; x < image.width() - 8; ++x) {
                inked += near(image.pixelColor(x, y), background) ? 0 : 1;
            }
        }
        EXPECT_EQ(inked, 0) << (brightness == Brightness::dark ? "dark" : "light");
    }
}

// A button drawn by its own class, as the sidebar entries and choice chips are.
class PaintedButton final : public QAbstractButton
{
public:
    using QAbstractButton::QAbstractButton;

protected:
    void paintEvent(QPaintEvent*) override {}
};

// Enter (and the keypad's Enter) on a focused button presses it as Space does, on every kind of
// button; a check box leaves Enter to the form around it.
TEST_F(ThemeStyleTest, enterOnAFocusedButtonPressesIt)
{
    applyTheme(app(), buildWorkspaceTheme(Brightness::light, {}));
    struct Case
    {
        const char* name;
        std::function<QAbstractButton*(QWidget*)> make;
        Qt::Key key;
        int clicks;
    };
    const Case cases[] = {
        {"push button", [](QWidget* w) { return new QPushButton(QStringLiteral("Save"), w); }, Qt::Key_Return, 1},
        {"push button, keypad", [](QWidget* w) { return new QPushButton(QStringLiteral("Save"), w); }, Qt::Key_Enter, 1},
        {"tool button", [](QWidget* w) { return new QToolButton(w); }, Qt::Key_Return, 1},
        {"painted button",
         [](QWidget* w) {
             auto* b = new PaintedButton(w);
             b->setFocusPolicy(Qt::StrongFocus);
             return b;
         },
         Qt::Key_Return,
         1},
        {"check box", [](QWidget* w) { return new QCheckBox(QStringLiteral("Invoice"), w); }, Qt::Key_Return, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        QAbstractButton* button = c.make(&window);
        button->resize(120, 40);
        int clicks = 0;
        QObject::connect(button, &QAbstractButton::clicked, &window, [&clicks] { ++clicks; });
        window.resize(200, 80);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        button->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(button->hasFocus());
        QTest::keyClick(button, c.key, c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_EQ(clicks, c.clicks);
        // Space still does what it did; Ctrl+Return is no press.
        QTest::keyClick(button, Qt::Key_Space);
        QTest::keyClick(button, Qt::Key_Return, Qt::ControlModifier);
        EXPECT_EQ(clicks, c.clicks + 1);
        if (auto* box = qobject_cast<QCheckBox*>(button)) {
            EXPECT_TRUE(box->isChecked());
        }
    }
}

// How far the two images differ at their most different pixel (the sum over the channels).
int largestDifference(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y) {
        for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            largest = std::max(largest,
                               std::abs(p.red() - q.red()) + std::abs(p.green() - q.green())
                                   + std::abs(p.blue() - q.blue()));
        }
    }
    return largest;
}

// A keyboard user sees where the focus is: reached by Tab, every kind of button shows a ring that
// stands out from the page and from its own face, in both themes; a click shows none.
TEST_F(ThemeStyleTest, aButtonReachedByTabShowsAFocusRingThatCanBeSeen)
{
    struct Case
    {
        const char* name;
        std::function<QAbstractButton*(QWidget*)> make;
    };
    const auto pushButton = [](ButtonKind kind) {
        return [kind](QWidget* w) {
            auto* b = new QPushButton(QStringLiteral("Save"), w);
            setButtonKind(b, kind);
            return b;
        };
    };
    const Case cases[] = {
        {"primary", pushButton(ButtonKind::primary)},
        {"outline", pushButton(ButtonKind::outline)},
        {"secondary", pushButton(ButtonKind::secondary)},
        {"ghost", pushButton(ButtonKind::ghost)},
        {"tool button",
         [](QWidget* w) {
             auto* b = new QToolButton(w);
             b->setText(QStringLiteral("Collapse"));
             return b;
         }},
    };
    for (const Brightness brightness : {Brightness::light, Brightness::dark}) {
        applyTheme(app(), buildWorkspaceTheme(brightness, {}));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (brightness == Brightness::dark ? ", dark" : ", light"));
            QWidget window;
            auto* first = new QPushButton(QStringLiteral("Cancel"), &window);
            QAbstractButton* button = c.make(&window);
            button->move(0, 60);
            window.resize(200, 120);
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            const QImage idle = button->grab().toImage();
            first->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(first, Qt::Key_Tab);
            ASSERT_TRUE(button->hasFocus());
            EXPECT_GE(largestDifference(idle, button->grab().toImage()), 90);
            // Focus given by a click is not marked.
            first->setFocus(Qt::OtherFocusReason);
            window.setAttribute(Qt::WA_KeyboardFocusChange, false);
            button->setFocus(Qt::MouseFocusReason);
            EXPECT_LE(largestDifference(idle, button->grab().toImage()), 10);
        }
    }
}

} // namespace
} // namespace bv::theme
