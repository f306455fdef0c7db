// Feeds arbitrary text to the team TRF reader. A read may fail only with one of our error types; a
// tournament that reads is a valid document, and what the writer makes of it reads again.
#include "core/errors.h"
#include "core/tournament.h"
#include "core/tournament_validation.h"
#include "files/trf/team_trf_reader.h"
#include "files/trf/trf_writer.h"

#include <QString>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace bv;
    if (size == 0) {
        return 0;
    }
    // The first byte picks the organizer's board count for older files: none, or 1 to 8.
    files::TrfImportOptions options;
    if (data[0] % 9 != 0) {
        options.teamBoardCount = data[0] % 9;
    }
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    core::Tournament read(QStringLiteral("unread"));
    try {
        read = files::importTeamTrf(text, options);
    } catch (const core::Error&) {
        return 0;
    }
    try {
        core::validateTournament(read);
    } catch (const core::Error& error) {
        std::fprintf(stderr, "an imported team file breaks a document rule: %s\n", error.what());
        __builtin_trap();
    }
    // The report writes one decimal: match and bye points finer than tenths are written rounded, and
    // the totals declared with them then disagree with the rounded points.
    const core::TeamSettings& settings = *read.teamEvent;
    for (const double value :
         {settings.matchWin, settings.matchDraw, settings.matchLoss, settings.byeMatchPoints, settings.byeGamePoints}) {
        if (std::fabs(value * 10 - std::round(value * 10)) > 1e-9) {
            return 0;
        }
    }
    QString written;
    try {
        written = files::writeTrf(read);
    } catch (const core::Error&) {
        // An imported file may lack what a report needs (an encoded time control, say).
        return 0;
    }
    try {
        (void)files::importTrf(written);
    } catch (const core::Error& error) {
        std::fprintf(
            stderr, "a written team file does not read back: %s\n%s\n", error.what(), written.toUtf8().constData());
        __builtin_trap();
    }
    return 0;
}
