// Writes the large workspace for start-up measurements: bench_make_workspace <folder> writes
// <folder>/brevanto.db (see bench_workspace.h).
#include "bench/bench_workspace.h"
#include "store/document_db.h"

#include <QDir>
#include <QFile>

#include <cstdio>

// Creates the given folder if needed, has the workspace written there and prints its line count
// and size; a wrong number of arguments ends with exit code 2.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(QStringLiteral("brevanto.db"));
    bv::bench::writeLargeWorkspace(path);
    // Opened again after writing, so the printed count comes from the stored file.
    auto db = bv::store::DocumentDb::open(path);
    std::printf(
        "%s: %zu lines, %lld bytes\n", qPrintable(path), db->lineCount(), static_cast<long long>(QFile(path).size()));
    return 0;
}
