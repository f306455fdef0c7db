// Feeds arbitrary bytes to the tournament reader. A read may fail only with one of our error types;
// a document that reads must write a form that reads back to an equal document.
#include "core/errors.h"
#include "core/json.h"
#include "core/tournament.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace bv::core;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Json json;
    try {
        json = parseJson(text);
    } catch (const FormatError&) {
        return 0;
    }
    // The reader builds its values in its own way; they must be the library parser's, key order and
    // duplicate keys included.
    if (json.dump() != Json::parse(text.begin(), text.end()).dump()) {
        std::fprintf(stderr, "the reader and the parser disagree\n");
        __builtin_trap();
    }
    (void)canonicalText(json);
    try {
        const Tournament read = Tournament::fromJson(json);
        const Json written = read.toJson();
        const Tournament again = Tournament::fromJson(parseJson(written.dump(2)));
        if (!tournamentsEqual(read, again) || again.toJson().dump() != written.dump()) {
            std::fprintf(stderr, "written form does not read back:\n%s\n", written.dump().c_str());
            __builtin_trap();
        }
        Tournament copy = read.deepCopy();
        copy.logActivity(QStringLiteral("Updated tournament"));
        (void)copy.displayName();
        (void)firstGroupPerEvent({read, copy});
    } catch (const Error&) {
        // TypeError, FormatError (version gates, bye round numbers), InvalidArgumentError: refused input.
    }
    return 0;
}
