#include "engine/tools/exhaustive_checker.h"

#include "engine/tools/tournament_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace bv::engine::tools {
namespace {

std::string fileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool refused(const std::string& reply)
{
    return reply.rfind("ERROR:", 0) == 0;
}

// The exhaustive pairer's reading of the rules against the FIDE-endorsed engine's replies: every
// Dutch vector with few enough players present.
TEST(ExhaustivePairer, givesTheVectorsOfSmallRounds)
{
#ifndef BV_ENGINE_VECTORS
    GTEST_SKIP() << "the engine vectors are not beside the checkout";
#else
    int tried = 0;
    for (const char* folder : {"dutch", "dutch-more"}) {
        const std::filesystem::path root = std::filesystem::path(BV_ENGINE_VECTORS) / folder;
        if (!std::filesystem::is_directory(root)) {
            continue;
        }
        std::vector<std::filesystem::path> inputs;
        for (const auto& entry : std::filesystem::directory_iterator(root)) {
            if (entry.path().extension() == ".trf") {
                inputs.push_back(entry.path());
            }
        }
        std::sort(inputs.begin(), inputs.end());
        for (const auto& input : inputs) {
            ExhaustiveVerdict verdict;
            try {
                verdict = exhaustiveDutchPairing(fileText(input));
            } catch (const std::invalid_argument&) {
                continue; // too many players to try every pairing
            }
            ++tried;
            auto expected = input;
            expected.replace_extension(".expected");
            EXPECT_EQ(verdict.reply, fileText(expected)) << input.filename();
        }
    }
    EXPECT_GT(tried, 0) << "no vector is small enough";
#endif
}

// The net under the engine's short cuts: small random events with forfeits, half-point and
// zero-point byes and withdrawals, in every point system the application offers, paired round by
// round through the engine. Each round must be the one the rules give, pairs, colours and boards.
TEST(ExhaustivePairer, agreesWithTheEngineOnSmallRandomEvents)
{
    const Scoring systems[] = {
        {10, 5, 0, 0, 0, 10},   // 1, 1/2, 0
        {30, 10, 0, 0, 0, 30},  // 3, 1, 0
        {20, 10, 0, 0, 0, 20},  // 2, 1, 0
        {30, 20, 10, 0, 0, 30}, // 3, 2, 1 for a played loss, 0
        {10, 5, 0, 0, 0, 5},    // a half-point bye of the pairing
        {30, 10, 0, 0, 0, 10},  // a bye of the pairing worth a draw
    };
    struct Absences
    {
        double half;
        double zero;
        double withdrawal;
        double forfeit;
    };
    const Absences absences[] = {
        {0.08, 0.04, 0.03, 0.05},
        {0.15, 0.0, 0.0, 0.12},
        {0.02, 0.08, 0.06, 0.01},
    };
    for (int k = 0; k < 3000; ++k) {
        GeneratorOptions options;
        options.players = 5 + k % 8;
        options.rounds = 4 + k / 8 % 7;
        options.seed = static_cast<std::uint32_t>(9001 + k);
        const Absences& a = absences[k % 3];
        options.absenceRate = a.half;
        options.zeroByeRate = a.zero;
        options.withdrawalRate = a.withdrawal;
        options.forfeitRate = a.forfeit;
        options.whiteFirst = k / 3 % 2 == 0;
        options.scoring = systems[k / 56 % 6];
        TournamentGenerator gen(options);
        for (int r = 1; r <= options.rounds; ++r) {
            const std::string input = gen.engineInput();
            const std::string reply = gen.playRound();
            const ExhaustiveVerdict verdict = exhaustiveDutchPairing(input, reply);
            if (refused(reply) && refused(verdict.reply)) {
                break;
            }
            ASSERT_EQ(verdict.reply, reply) << "event " << k << ", round " << r << ": " << verdict.explanation << "\n"
                                            << input;
            if (refused(reply)) {
                break;
            }
        }
    }
}

} // namespace
} // namespace bv::engine::tools
