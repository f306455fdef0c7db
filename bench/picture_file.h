#pragma once

// The picture tools under bench/ save what they show through savePicture: a picture that could not be
// written ends the program with a failure, so that a missing picture is never taken for one that was
// made.

#include <QImage>
#include <QPixmap>
#include <QString>

#include <cstdio>
#include <cstdlib>

namespace bv::bench {

// Ends the process at once (no widget outlives its window in a half-torn-down application).
[[noreturn]] inline void failPicture(const QString& path)
{
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(1);
}

inline void savePicture(const QPixmap& picture, const QString& path)
{
    if (!picture.save(path)) {
        failPicture(path);
    }
}

inline void savePicture(const QImage& picture, const QString& path)
{
    if (!picture.save(path)) {
        failPicture(path);
    }
}

} // namespace bv::bench
