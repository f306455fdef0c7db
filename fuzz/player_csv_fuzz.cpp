// Feeds arbitrary bytes to the CSV player import. It may refuse only with a sentence; what it reads
// is a list of players numbered from the first number, each with a name.
#include "core/errors.h"
#include "core/tournament_player.h"
#include "files/csv_reader.h"
#include "files/player_csv.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace bv;
    if (size == 0) {
        return 0;
    }
    const auto category = static_cast<core::RatingCategory>(data[0] % 3);
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    QString text;
    try {
        text = files::decodePlayerCsvFile(bytes);
    } catch (const core::FormatError&) {
        text = QString::fromLatin1(bytes);
    }
    (void)files::readCsvRows(text, u';');
    try {
        const QList<core::TournamentPlayer> players = files::parsePlayerCsv(text, category, 5);
        for (qsizetype i = 0; i < players.size(); ++i) {
            if (players[i].number != 5 + i || players[i].name.isEmpty()) {
                __builtin_trap();
            }
        }
    } catch (const core::FormatError& error) {
        if (error.message().isEmpty()) {
            __builtin_trap();
        }
    }
    return 0;
}
