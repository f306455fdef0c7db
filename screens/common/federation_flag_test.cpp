/*
 * Checks the flag texts, the painted flag, the line wrapping and the player name widget. The
 * fixture sets the assets folder before each test body, as the flag functions need it to find
 * their pictures. Texts and sizes are read straight from widgets that are not shown, while
 * painting is judged by sampling pixels of an off-screen image.
 */
#include "screens/common/federation_flag.h"

#include "shell/kit/icons.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace bv::screens {
namespace {

class FederationFlagTest : public ::testing::Test
{
protected:
    void SetUp() override { kit::setAssetsFolder(QStringLiteral(BV_ASSETS_DIR)); }
};

TEST_F(FederationFlagTest, namesTheCountryOrSaysWhyNot)
{
    struct Case
    {
        QString code;
        QString text;
        bool fallsBack;
    };
    // Spaces and letter case of the input do not count, and the text carries the code of the
    // federation found, not the one typed: ROM gives ROU and FIDE gives FID. An unknown code is
    // shown in capitals.
    const Case cases[] = {
        {QStringLiteral("HUN"), QStringLiteral("Hungary (HUN)"), false},
        {QStringLiteral(" hun "), QStringLiteral("Hungary (HUN)"), false},
        {QStringLiteral("ROM"), QStringLiteral("Romania (ROU)"), false},
        {QStringLiteral("ENG"), QStringLiteral("England (ENG)"), false},
        // FIDE is a federation of the table, but the flag package has no picture for it.
        {QStringLiteral("FIDE"), QStringLiteral("FIDE (FID)"), true},
        {QStringLiteral("xyz"), QString::fromUtf16(u"Unknown federation · XYZ"), true},
        {QString(), QStringLiteral("Federation not set"), true},
        {QStringLiteral("   "), QStringLiteral("Federation not set"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        EXPECT_EQ(federationFlagText(c.code), c.text);
        EXPECT_EQ(federationFlagFallsBack(c.code), c.fallsBack);
        FederationFlag flag(c.code, 24);
        EXPECT_EQ(flag.toolTip(), c.text);
        EXPECT_EQ(flag.accessibleName(), c.text);
        // The height follows from the width: 24 × 0.75 = 18.
        EXPECT_EQ(flag.size(), QSize(24, 18));
    }
    // The second argument stands in when there is no federation: "?" is not seen for Germany,
    // while "ABC" comes back unchanged.
    EXPECT_EQ(federationLabel(core::lookupFederation(QStringLiteral("GER")), QStringLiteral("?")),
              QStringLiteral("Germany (GER)"));
    EXPECT_EQ(federationLabel(std::nullopt, QStringLiteral("ABC")), QStringLiteral("ABC"));
}

// The flag is drawn from the package's picture: Hungary's red, white and green stripes; an unknown
// code shows the icon and nothing red.
TEST_F(FederationFlagTest, drawsThePictureOrTheOutlinedFlagIcon)
{
    auto render = [](const QString& code) {
        QImage image(40, 30, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter p(&image);
        paintFederationFlag(p, QRectF(0, 0, 40, 30), code);
        return image;
    };
    const QImage hungary = render(QStringLiteral("HUN"));
    // Both samples lie on the middle column, clear of the outline and the rounded corners, in the
    // outer thirds of the 30-high box: 4 is within 0 to 10 and 25 within 20 to 30.
    const QColor top = hungary.pixelColor(20, 4);
    const QColor bottom = hungary.pixelColor(20, 25);
    EXPECT_GT(top.red(), 150);
    EXPECT_LT(top.green(), 90);
    EXPECT_GT(bottom.green(), 90);
    EXPECT_LT(bottom.red(), 90);

    const QImage unknown = render(QStringLiteral("XYZ"));
    bool anyInk = false;
    for (int y = 0; y < unknown.height(); ++y) {
        for (int x = 0; x < unknown.width(); ++x) {
            const QColor c = unknown.pixelColor(x, y);
            // White, grey and black have equal red and blue, so the difference stays near 0, while
            // a red stripe would pass 40. The ink check is needed too, as a blank white image
            // would satisfy this one.
            EXPECT_LT(c.red() - c.blue(), 40) << "no flag colours at " << x << "," << y;
            anyInk = anyInk || c.lightness() < 200;
        }
    }
    EXPECT_TRUE(anyInk) << "the fallback icon is drawn";
}

TEST_F(FederationFlagTest, longNamesWrapToTwoLinesAndAreElided)
{
    QFont font = QApplication::font();
    font.setPixelSize(14);
    const QString name = QStringLiteral("Maximilian Alexander von Hohenzollern-Sigmaringen the Younger");
    const QStringList lines = elidedLines(name, font, 150, 2);
    // Stops the test on a wrong count, so that lines[1] is not read out of range.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].endsWith(QChar(0x2026)));
    EXPECT_EQ(elidedLines(QStringLiteral("Short"), font, 150, 2), QStringList{QStringLiteral("Short")});
    EXPECT_TRUE(elidedLines(QString(), font, 150, 2).isEmpty());
}

TEST_F(FederationFlagTest, aPlayerNameWithATapIsAButtonToTheProfile)
{
    int taps = 0;
    PlayerNameText::Options options;
    options.name = QStringLiteral("Réka Vághegyi");
    options.federation = QStringLiteral("HUN");
    options.semanticsLabel = QStringLiteral("White, Réka Vághegyi");
    options.onTap = [&taps] {
        ++taps;
    };
    PlayerNameText name(options);
    // The tap action decides the accessible name, even with a semantics label given.
    EXPECT_EQ(name.accessibleName(), QStringLiteral("Open player profile"));
    EXPECT_EQ(name.toolTip(), QStringLiteral("Hungary (HUN)"));
    EXPECT_GE(name.heightForWidth(200), 44);

    PlayerNameText plain({.name = QStringLiteral("Anna"),
                          .federation = {},
                          .subtitle = {},
                          .semanticsLabel = {},
                          .maxLines = 2,
                          .font = {},
                          .onTap = {}});
    EXPECT_EQ(plain.accessibleName(), QStringLiteral("Anna"));
    EXPECT_LT(plain.heightForWidth(200), 44);
}

} // namespace
} // namespace bv::screens
