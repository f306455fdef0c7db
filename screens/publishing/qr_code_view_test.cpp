#include "screens/publishing/qr_code_view.h"

#include "reports/layout/testing/pdf_tools.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace bv::publishing {
namespace {

TEST(PublicPageQrTile, thePaintedCodeDecodesBackToTheLink)
{
    const QString link = QStringLiteral("https://brevanto.app/t/?id=5b0c2f1e-8d3a-4c1b-9e2f-0a1b2c3d4e5f");
    PublicPageQrTile tile;
    tile.setText(link);
    EXPECT_EQ(tile.size(), QSize(152, 152));
    // The tile as it is painted on screen, set on a dark page as in the dark theme.
    QImage image(240, 240, QImage::Format_RGB32);
    image.fill(QColor(0x12, 0x14, 0x18));
    QImage painted = tile.grab().toImage();
    {
        QPainter painter(&image);
        painter.drawImage(QPoint(44, 44), painted);
    }
    EXPECT_EQ(reports::testing::qrCodesIn(image), QStringList{link});
    EXPECT_EQ(tile.accessibleName(), QStringLiteral("QR code of the public tournament page"));
}

TEST(QrCodeView, encodesAtLevelMAndOnlyAnewWhenTheTextChanges)
{
    QrCodeView view;
    view.setText(QStringLiteral("https://brevanto.app/t/?id=5b0c2f1e-8d3a-4c1b-9e2f-0a1b2c3d4e5f"));
    // 64 bytes need version 5 at level M (version 4 would do at level L): 37 modules a side.
    EXPECT_EQ(view.code().size, 37);
    const std::vector<bool> first = view.code().dark;
    view.setText(view.text());
    EXPECT_EQ(view.code().dark, first);
    view.setText(QString());
    EXPECT_EQ(view.code().size, 0);
}

} // namespace
} // namespace bv::publishing
