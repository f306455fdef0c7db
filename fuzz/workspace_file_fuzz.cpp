// Opens arbitrary bytes as a workspace database file. The opening may fail only with a load error;
// a file that opens must hold the same records when it is opened again (after the repair that the
// first opening wrote), and a commit on top of it must survive a further opening.
#include "core/errors.h"
#include "core/json.h"
#include "store/document_db.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

namespace {

using bv::store::DocumentDb;

// Every record of every store the fuzzer can name: the stores of the workspace and the short names
// that the seeds use.
std::map<std::string, std::string> contentOf(const DocumentDb& db)
{
    static const char* const stores[] = {
        "tournaments", "players", "series", "outbox", "metadata", "conflicts", "settings", "s", "t", "a", "b"};
    std::map<std::string, std::string> content;
    for (const char* store : stores) {
        for (const auto& record : db.find(store)) {
            content[std::string(store) + '\n' + record.key.toJson().dump()] = record.value.dump();
        }
    }
    return content;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("brevanto.db"));
    for (const QString& name : QDir(folder.path()).entryList(QDir::Files)) {
        QFile::remove(QDir(folder.path()).filePath(name));
    }
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            __builtin_trap();
        }
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    std::map<std::string, std::string> first;
    try {
        auto db = DocumentDb::open(path);
        first = contentOf(*db);
    } catch (const bv::core::LoadError&) {
        return 0;
    }
    try {
        auto again = DocumentDb::open(path);
        if (contentOf(*again) != first) {
            std::fprintf(stderr, "reopening the repaired file gives other records\n");
            __builtin_trap();
        }
        again->transaction([](bv::store::Transaction& t) {
            t.put("s", "fuzz", bv::core::Json{{"n", 1}});
            t.put("t", "fuzz", bv::core::Json::array({1, 2}));
        });
        first["s\n\"fuzz\""] = R"({"n":1})";
        first["t\n\"fuzz\""] = "[1,2]";
    } catch (const bv::core::Error&) {
        std::fprintf(stderr, "a file that opened once could not be opened or written again\n");
        __builtin_trap();
    }
    try {
        auto third = DocumentDb::open(path);
        if (contentOf(*third) != first) {
            std::fprintf(stderr, "a commit on the repaired file did not come back\n");
            __builtin_trap();
        }
    } catch (const bv::core::Error&) {
        std::fprintf(stderr, "the file no longer opens after a commit\n");
        __builtin_trap();
    }
    return 0;
}
