/*
 * Draws a text as a QR code in two layers: PublicPageQrTile paints a white rounded ground, and its
 * child QrCodeView paints the dark modules over it. The tile keeps no text of its own but passes
 * it to the child, which encodes it once in setText() and paints from the stored modules.
 */
#include "screens/publishing/qr_code_view.h"

#include <QPainter>
#include <QVBoxLayout>

namespace bv::publishing {

namespace {

const QColor CodeColor(0x17, 0x29, 0x43);
constexpr qreal Overlap = 0.3;

} // namespace

QrCodeView::QrCodeView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("publicPageQrCode"));
    // Light modules are left unpainted, so what lies behind the widget has to show through.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void QrCodeView::setText(const QString& text)
{
    if (text == m_text) {
        return;
    }
    m_text = text;
    m_code = encodeQrCode(text);
    update();
}

void QrCodeView::paintEvent(QPaintEvent*)
{
    // An empty text gives a code of size 0; leaving here also avoids dividing by zero below.
    if (m_code.size == 0) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(CodeColor);
    const qreal side = std::min(width(), height());
    // A code of 37 modules on a side of 132 px gets cells of about 3.57 px, each drawn about 3.87
    // px wide. In a widget that is not square the code is centred along the longer side.
    const qreal module = side / m_code.size;
    const QPointF origin((width() - side) / 2.0, (height() - side) / 2.0);
    for (int row = 0; row < m_code.size; ++row) {
        for (int column = 0; column < m_code.size; ++column) {
            if (m_code.isDark(row, column)) {
                painter.drawRect(QRectF(origin.x() + column * module, origin.y() + row * module, module + Overlap,
                                        module + Overlap));
            }
        }
    }
}

PublicPageQrTile::PublicPageQrTile(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("public-page-qr"));
    setAccessibleName(QStringLiteral("QR code of the public tournament page"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(Margin, Margin, Margin, Margin);
    m_code = new QrCodeView(this);
    m_code->setFixedSize(CodeSide, CodeSide);
    layout->addWidget(m_code);
    setFixedSize(CodeSide + 2 * Margin, CodeSide + 2 * Margin);
}

void PublicPageQrTile::setText(const QString& text)
{
    m_code->setText(text);
}

const QString& PublicPageQrTile::text() const
{
    return m_code->text();
}

void PublicPageQrTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
}

} // namespace bv::publishing
