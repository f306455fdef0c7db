// Writes a few realistic tournament documents into a folder, as the starting corpus of the fuzzer.
#include "core/testing/tournament_fixtures.h"

#include <QDir>
#include <QFile>

#include <cstdio>

// Exits with 2 for a wrong argument count, 1 when a seed cannot be opened and 0 once the whole set
// is written.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds <folder>\n");
        return 2;
    }
    using namespace bv::core;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // The result is not looked at here: a folder that could not be made shows up as the failed
    // open in the loop, which ends the run with 1.
    QDir().mkpath(folder);
    fixtures::FixtureOptions draft;
    draft.players = 7;
    draft.rounds = 3;
    draft.lastRoundDraft = true;
    draft.ratingHistories = true;
    Tournament team = fixtures::makeTournament(4, 0);
    team.teamEvent = TeamSettings(2);
    const Json seeds[] = {
        Tournament(QStringLiteral("Spring Open")).toJson(),
        fixtures::makeTournament(6, 2).toJson(),
        fixtures::makeTournament(draft).toJson(),
        fixtures::makeFeatureRichTournament().toJson(),
        team.toJson(),
    };
    int index = 0;
    for (const Json& seed : seeds) {
        // The counter advances after its value is used, so the five documents become seed-0.json
        // to seed-4.json in array order.
        QFile file(QStringLiteral("%1/seed-%2.json").arg(folder).arg(index++));
        if (!file.open(QIODevice::WriteOnly)) {
            return 1;
        }
        const std::string text = seed.dump();
        file.write(text.data(), static_cast<qint64>(text.size()));
    }
    return 0;
}
