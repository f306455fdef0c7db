/*
 * Turns a text into a matrix of dark and light modules with libqrencode and draws it as one filled
 * vector path. The text is encoded once, when the element is created; the element and each box it
 * lays out then share that constant matrix, so layout and painting never encode again.
 */
#include "reports/layout/qr_code.h"

#include "core/errors.h"

#include <QPainter>
#include <QPainterPath>
#include <qrencode.h>

#include <memory>

namespace bv::reports::layout {
namespace {

using Modules = std::vector<std::vector<bool>>;

// Two modules of quiet zone inside the square: with the white page around the block readers
// find the code, and the printed square stays the size the layout asked for.
constexpr int QuietModules = 2;

class QrBox final : public Box
{
public:
    QrBox(qreal size, std::shared_ptr<const Modules> modules, QColor color)
        : Box(QSizeF(size, size))
        , m_modules(std::move(modules))
        , m_color(color)
    {
    }

    void paint(PaintContext& context, QPointF topLeft) const override
    {
        const int count = int(m_modules->size());
        // The quiet zone counts on both sides: 21 modules in a 50-point square give 50 / (21 + 4)
        // = 2 points per module, with the first module 4 points in from the corner.
        const qreal module = width() / (count + 2 * QuietModules);
        const QPointF origin = topLeft + QPointF(QuietModules * module, QuietModules * module);
        // One path of all dark modules, runs of a row merged: no hairline seams between
        // neighbouring squares in PDF viewers.
        QPainterPath path;
        // All rectangles run in the same direction, so with winding fill any overlap from rounded
        // coordinates stays dark; odd-even fill would punch holes there.
        path.setFillRule(Qt::WindingFill);
        for (int y = 0; y < count; ++y) {
            const std::vector<bool>& line = (*m_modules)[std::size_t(y)];
            int x = 0;
            while (x < count) {
                if (!line[std::size_t(x)]) {
                    ++x;
                    continue;
                }
                const int start = x;
                while (x < count && line[std::size_t(x)]) {
                    ++x;
                }
                // Here x is one past the run's last dark module, so a row 1101 gives one rectangle
                // two modules wide at 0 and one a single module wide at 3.
                path.addRect(
                    QRectF(origin.x() + start * module, origin.y() + y * module, (x - start) * module, module));
            }
        }
        QPainter& painter = context.painter();
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.fillPath(path, m_color);
        painter.restore();
    }

private:
    std::shared_ptr<const Modules> m_modules;
    QColor m_color;
};

class QrElement final : public Element
{
public:
    QrElement(std::shared_ptr<const Modules> modules, qreal size, QColor color)
        : m_modules(std::move(modules))
        , m_size(size)
        , m_color(color)
    {
    }
    std::unique_ptr<Box> layout(TextMeasure&, qreal) const override
    {
        // The offered width is ignored because the square has a fixed size, so the box can be
        // wider than the space offered.
        return std::make_unique<QrBox>(m_size, m_modules, m_color);
    }
    qreal naturalWidth(TextMeasure&) const override { return m_size; }

private:
    std::shared_ptr<const Modules> m_modules;
    qreal m_size;
    QColor m_color;
};

} // namespace

std::vector<std::vector<bool>> qrCodeModules(const QString& content)
{
    const QByteArray utf8 = content.toUtf8();
    // Version 0 lets the library pick the smallest symbol that fits. An empty text never reaches
    // it and shares the null path with a failed encoding.
    QRcode* code = utf8.isEmpty() ? nullptr : QRcode_encodeString8bit(utf8.constData(), 0, QR_ECLEVEL_M);
    if (!code) {
        throw core::InvalidArgumentError(QStringLiteral("This link is too long for a QR code."));
    }
    Modules modules(std::size_t(code->width), std::vector<bool>(std::size_t(code->width)));
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            // Bit 0 of each byte is the module's colour (1 = dark).
            modules[std::size_t(y)][std::size_t(x)] = code->data[y * code->width + x] & 1;
        }
    }
    // The library allocated the code, so it is released with its own function, once the modules
    // are copied.
    QRcode_free(code);
    return modules;
}

ElementPtr qrCode(const QString& content, qreal size, const QColor& color)
{
    return std::make_shared<QrElement>(std::make_shared<const Modules>(qrCodeModules(content)), size, color);
}

} // namespace bv::reports::layout
