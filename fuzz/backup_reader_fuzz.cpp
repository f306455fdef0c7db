// Feeds arbitrary bytes to the import review (as a JSON backup and as a TRF file) and to the group
// backup reader. The review never throws and gives tournaments only without an error; the group
// reader refuses only with one of our error types.
#include "core/errors.h"
#include "core/json.h"
#include "core/tournament.h"
#include "core/tournament_validation.h"
#include "files/backups.h"
#include "files/import/import_review.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace bv;
    files::ImportReviewRequest request;
    request.bytes = QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const files::ImportReview review = files::reviewTournamentFile(request);
    if (review.error.has_value() == !review.tournaments.isEmpty()) {
        __builtin_trap();
    }
    for (const core::Tournament& tournament : review.tournaments) {
        core::validateTournament(tournament); // a reviewed tournament is valid: a throw here is a bug
    }
    try {
        const core::Json json = core::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
        for (const core::Tournament& group : files::readGroupBackup(json)) {
            (void)files::encodeTournamentBackup(group);
        }
    } catch (const core::Error&) {
    }
    return 0;
}
