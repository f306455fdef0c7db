// Developer tool: plays random tournaments through the engine and checks every round against the
// absolute rules, and with --exhaustive a small Dutch round also against the exhaustive pairer.
//   bv_engine_play [--players N] [--rounds R] [--seed S] [--count C] [--dubov] [--print]
//                  [--absences PERCENT] [--forfeits PERCENT] [--zero-byes PERCENT]
//                  [--withdrawals PERCENT] [--black-first] [--points W,D,L,BYE] [--exhaustive]
#include "engine/tools/exhaustive_checker.h"
#include "engine/tools/round_checker.h"
#include "engine/tools/tournament_generator.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

// Parses the options, then plays count tournaments one after another, feeding each round's input
// and reply to the checkers. Returns 0 if no check complained, 1 if any did and 2 for a bad
// command line.
int main(int argc, char** argv)
{
    bv::engine::tools::GeneratorOptions options;
    int count = 1;
    bool print = false;
    bool exhaustive = false;
    for (int i = 1; i < argc; ++i) {
        // Consumes the following argument by advancing the loop's own index, so the value is not
        // parsed as an option afterwards. A missing or non-numeric value becomes 0.
        const auto next = [&]() { return i + 1 < argc ? std::atoi(argv[++i]) : 0; };
        if (std::strcmp(argv[i], "--players") == 0) {
            options.players = next();
        } else if (std::strcmp(argv[i], "--rounds") == 0) {
            options.rounds = next();
        } else if (std::strcmp(argv[i], "--seed") == 0) {
            options.seed = static_cast<std::uint32_t>(next());
        } else if (std::strcmp(argv[i], "--count") == 0) {
            count = next();
        } else if (std::strcmp(argv[i], "--dubov") == 0) {
            options.system = bv::engine::PairingSystem::Dubov;
        } else if (std::strcmp(argv[i], "--absences") == 0) {
            // Rates are given in percent and stored as fractions: 25 becomes 0.25.
            options.absenceRate = next() / 100.0;
        } else if (std::strcmp(argv[i], "--forfeits") == 0) {
            options.forfeitRate = next() / 100.0;
        } else if (std::strcmp(argv[i], "--zero-byes") == 0) {
            options.zeroByeRate = next() / 100.0;
        } else if (std::strcmp(argv[i], "--withdrawals") == 0) {
            options.withdrawalRate = next() / 100.0;
        } else if (std::strcmp(argv[i], "--black-first") == 0) {
            // Without this the generator keeps the default of its options for the first colour.
            options.whiteFirst = false;
        } else if (std::strcmp(argv[i], "--points") == 0 && i + 1 < argc) {
            // In tenths: win, draw, played loss, pairing-allocated bye; absences score nothing.
            auto& sc = options.scoring;
            // All four numbers must be read; "30,10,0" yields three and ends the run with code 2.
            // When --points is the last argument, the branch is not entered and it is reported as
            // an unknown option.
            if (std::sscanf(argv[++i], "%d,%d,%d,%d", &sc.win, &sc.draw, &sc.loss, &sc.pairingBye) != 4) {
                std::cerr << "--points takes four numbers of tenths, such as 30,10,0,30\n";
                return 2;
            }
        } else if (std::strcmp(argv[i], "--exhaustive") == 0) {
            exhaustive = true;
        } else if (std::strcmp(argv[i], "--print") == 0) {
            print = true;
        } else {
            std::cerr << "unknown option " << argv[i] << "\n";
            return 2;
        }
    }
    int failures = 0;
    for (int k = 0; k < count; ++k) {
        // A new generator for each tournament, built from the options with the current seed, so no
        // rounds carry over from the one before.
        bv::engine::tools::TournamentGenerator gen(options);
        for (int r = 1; r <= options.rounds; ++r) {
            // Taken before playRound, so that the checkers compare the reply with the position it
            // was made for.
            const std::string input = gen.engineInput();
            const std::string reply = gen.playRound();
            const auto issues = bv::engine::tools::checkRound(input, reply);
            if (print) {
                std::cout << input << "---\n" << reply << "===\n";
            }
            for (const auto& issue : issues) {
                std::cerr << "seed " << options.seed << " round " << r << ": " << issue << "\n";
                ++failures;
            }
            // The limit applies to the configured number of players, not to those present in the
            // round. With --dubov the exhaustive comparison is skipped.
            if (exhaustive && options.system == bv::engine::PairingSystem::Dutch
                && options.players <= bv::engine::tools::ExhaustiveMaxPlayers) {
                const auto verdict = bv::engine::tools::exhaustiveDutchPairing(input, reply);
                // The prefix alone decides: two refusals count as agreement even when their
                // wording differs, while a refusal against a pairing is a failure.
                const bool bothRefuse = verdict.reply.rfind("ERROR:", 0) == 0 && reply.rfind("ERROR:", 0) == 0;
                if (verdict.reply != reply && !bothRefuse) {
                    std::cerr << "seed " << options.seed << " round " << r << ": the rules give\n"
                              << verdict.reply << "the engine gives\n" << reply << verdict.explanation << "\n";
                    ++failures;
                }
            }
            // A refused round ends this tournament, but only after its checks have run; the next
            // one still starts.
            if (reply.rfind("ERROR:", 0) == 0) {
                break;
            }
        }
        // Tournament k therefore runs with the starting seed plus k. Since messages print the
        // current seed, a failure can be replayed alone with that --seed and the same other
        // options.
        ++options.seed;
    }
    std::cout << (failures == 0 ? "all rounds sound\n" : "violations found\n");
    return failures == 0 ? 0 : 1;
}
