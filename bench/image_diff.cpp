// Not a benchmark: compares two pictures of the window, for checking that a screen switched to
// another theme or text size while shown looks the way it looks when opened in them.
// Usage: bench_image_diff <a.png> <b.png> [marked.png]
// Prints how many pixels differ (any channel by more than 8) and the regions they cover, in cells
// of 16 px merged row by row; writes b with the differing cells outlined in red when asked.
// Exits 0 when the pictures agree, 1 when they differ, 2 when one cannot be read or the marked
// picture cannot be written.
#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRect>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

bool differs(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) > 8 || std::abs(qGreen(a) - qGreen(b)) > 8 || std::abs(qBlue(a) - qBlue(b)) > 8;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <a.png> <b.png> [marked.png]\n", argv[0]);
        return 2;
    }
    QGuiApplication application(argc, argv);
    const QImage a = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
    const QImage b = QImage(QString::fromLocal8Bit(argv[2])).convertToFormat(QImage::Format_RGB32);
    if (a.isNull() || b.isNull()) {
        std::fprintf(stderr, "cannot read the pictures\n");
        return 2;
    }
    if (a.size() != b.size()) {
        std::printf("sizes differ: %dx%d and %dx%d\n", a.width(), a.height(), b.width(), b.height());
        return 1;
    }
    constexpr int cell = 16;
    const int columns = (a.width() + cell - 1) / cell;
    const int rows = (a.height() + cell - 1) / cell;
    std::vector<bool> marked(static_cast<std::size_t>(columns * rows), false);
    long count = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* lineA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* lineB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (differs(lineA[x], lineB[x])) {
                ++count;
                marked[static_cast<std::size_t>((y / cell) * columns + x / cell)] = true;
            }
        }
    }
    std::printf("%ld pixels differ\n", count);
    // Runs of marked cells in each row of cells, joined with the run below when they span the same columns.
    std::vector<QRect> regions;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns;) {
            if (!marked[static_cast<std::size_t>(row * columns + column)]) {
                ++column;
                continue;
            }
            int end = column;
            while (end + 1 < columns && marked[static_cast<std::size_t>(row * columns + end + 1)]) {
                ++end;
            }
            const QRect run(column * cell, row * cell, (end - column + 1) * cell, cell);
            bool joined = false;
            for (QRect& region : regions) {
                if (region.bottom() + 1 == run.top() && region.left() == run.left() && region.right() == run.right()) {
                    region.setBottom(run.bottom());
                    joined = true;
                    break;
                }
            }
            if (!joined) {
                regions.push_back(run);
            }
            column = end + 1;
        }
    }
    for (const QRect& region : regions) {
        std::printf("  x %d..%d  y %d..%d\n", region.left(), region.right(), region.top(), region.bottom());
    }
    if (argc > 3) {
        QImage out = b;
        QPainter painter(&out);
        painter.setPen(QPen(Qt::red, 2));
        for (const QRect& region : regions) {
            painter.drawRect(region.adjusted(1, 1, -1, -1));
        }
        painter.end();
        if (!out.save(QString::fromLocal8Bit(argv[3]))) {
            std::fprintf(stderr, "cannot write %s\n", argv[3]);
            return 2;
        }
    }
    return count == 0 ? 0 : 1;
}
