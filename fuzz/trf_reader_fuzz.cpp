// Feeds arbitrary bytes to the import decoder and the individual TRF reader: the first byte picks the
// text encoding, the rest is the file. Decoding and reading may fail only with our error types; a
// file that reads must pass the document check, and the TRF26 written from it must read back.
#include "core/errors.h"
#include "core/tournament.h"
#include "core/tournament_validation.h"
#include "files/import/text_decoding.h"
#include "files/trf/declared_ranks.h"
#include "files/trf/trf_probes.h"
#include "files/trf/trf_reader.h"
#include "files/trf/trf_writer.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace bv;
    if (size == 0) {
        return 0;
    }
    const auto encoding = files::AllTournamentFileEncodings[data[0] % files::AllTournamentFileEncodings.size()];
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    QString text;
    try {
        text = files::decodeTournamentFileText(bytes, encoding);
    } catch (const core::FormatError&) {
        return 0;
    }
    try {
        (void)files::isTeamTrf(text);
        (void)files::readPlannedRoundsFromTrf(text);
    } catch (const core::FormatError&) {
    }
    (void)files::countTrfRoundsPlayed(text);
    try {
        (void)files::readDeclaredTrfRanks(text);
    } catch (const core::FormatError&) {
    }

    std::optional<core::Tournament> read;
    try {
        read = files::importTrf(text);
    } catch (const core::Error&) {
        return 0;
    }
    try {
        core::validateTournament(*read);
    } catch (const core::Error& error) {
        std::fprintf(stderr, "an imported tournament breaks a document rule: %s\n", error.what());
        __builtin_trap();
    }
    try {
        (void)files::writeEngineInput(*read);
    } catch (const core::FormatError&) {
        // Numbers too wide for their columns.
    }
    QString written;
    try {
        written = files::writeTrf(*read);
    } catch (const core::FormatError&) {
        // No encoded time control, or numbers too wide for their columns.
        return 0;
    }
    try {
        (void)files::importTrf(written);
    } catch (const core::Error& error) {
        std::fprintf(stderr, "written TRF26 does not read back: %s\n%s\n", error.what(), written.toStdString().c_str());
        __builtin_trap();
    }
    return 0;
}
