// Build tool: writes the program's Windows icon file from the brand mark.
//   bv_write_program_icon <brevanto.svg> <brevanto.ico>
#include "runner/icon_file.h"
#include "win32/program_icon.h"

#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: bv_write_program_icon <mark.svg> <icon.ico>\n");
        return 2;
    }
    // No application object: the mark has no text, and painting into an image needs no display.
    QSvgRenderer mark(QString::fromLocal8Bit(argv[1]));
    if (!mark.isValid()) {
        std::fprintf(stderr, "bv_write_program_icon: cannot read %s\n", argv[1]);
        return 1;
    }
    QList<QImage> images;
    for (const int size : bv::win32::ProgramIconSizes) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        mark.render(&painter, QRectF(0, 0, size, size));
        painter.end();
        images.append(image);
    }
    QSaveFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::WriteOnly) || file.write(bv::runner::iconFile(images)) < 0 || !file.commit()) {
        std::fprintf(stderr, "bv_write_program_icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
