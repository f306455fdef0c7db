// Writes one setting into a workspace, for hand runs and screenshots of the program in a given
// state: bench_set_setting <folder> <name> <JSON value>, e.g. theme '"dark"' or sidebarCollapsed true.
#include "core/json.h"
#include "store/document_db.h"
#include "store/workspace_repository.h"

#include <QDir>

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <folder> <name> <JSON value>\n", argv[0]);
        return 2;
    }
    try {
        auto db = bv::store::DocumentDb::open(QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("brevanto.db")));
        bv::store::WorkspaceRepository repository(*db);
        repository.writeSetting(QString::fromLocal8Bit(argv[2]), bv::core::parseJson(argv[3]));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
