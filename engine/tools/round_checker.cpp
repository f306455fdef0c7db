/*
 * Reads the tournament again, builds the player states and checks the lines of the reply against
 * them. Rules about a single game or bye are reported while the lines are read; the same loop
 * counts appearances and byes, and the checks on the bye total and on attendance come last because
 * they need those counts. A reply that begins with ERROR: ends the check with one issue.
 */
#include "engine/tools/round_checker.h"

#include "engine/player_state.h"
#include "engine/trf_reader.h"

#include <algorithm>
#include <sstream>

namespace bv::engine::tools {

std::vector<std::string> checkRound(std::string_view input, std::string_view reply)
{
    std::vector<std::string> issues;
    const Tournament t = readTrf(input);
    const auto states = buildPlayerStates(t);
    const int n = static_cast<int>(t.players.size());
    if (reply.rfind("ERROR:", 0) == 0) {
        issues.push_back("The engine refused the round:" + std::string(reply.substr(6)));
        return issues;
    }
    std::vector<int> seen(n + 1, 0);
    int byes = 0;
    int present = 0;
    for (const auto& s : states) {
        present += s.present ? 1 : 0;
    }
    std::istringstream in{std::string(reply)};
    std::string line;
    const bool lastRound = t.plannedRounds > 0 && t.round >= t.plannedRounds;
    // More than half of the maximum score, doubled to stay in whole numbers. In round 9 of 9 with
    // 10 tenths a win, 45 passes as 90 > 80 and 40 does not.
    const auto topscorer = [&](const PlayerState& p) {
        return lastRound && 2L * p.score > static_cast<long>(t.round - 1) * t.scoring.win;
    };
    while (std::getline(in, line)) {
        if (line.empty()) {
            continue;
        }
        std::istringstream ls(line);
        int w = -1;
        int b = -1;
        // A rejected line is not counted, so its players can also turn up below as listed 0 times.
        if (!(ls >> w >> b) || w <= 0 || w > n || b < 0 || b > n) {
            issues.push_back("Malformed reply line \"" + line + "\".");
            continue;
        }
        ++seen[w];
        if (b == 0) {
            ++byes;
            if (!states[w - 1].pabEligible) {
                issues.push_back("Player " + std::to_string(w) + " may not receive the bye again.");
            }
            continue;
        }
        ++seen[b];
        const PlayerState& pw = states[w - 1];
        const PlayerState& pb = states[b - 1];
        if (std::find(pw.opponents.begin(), pw.opponents.end(), b) != pw.opponents.end()) {
            issues.push_back("Players " + std::to_string(w) + " and " + std::to_string(b) + " meet again.");
        }
        for (const auto* p : {&pw, &pb}) {
            if (t.system == PairingSystem::Dutch && topscorer(*p)) {
                continue;
            }
            // A copy, so that this round's colour can be added. White, Black, White, White plus
            // White gives a difference of 3 and a run of three.
            std::vector<Colour> cs = p->colours;
            cs.push_back(p == &pw ? Colour::White : Colour::Black);
            int diff = 0;
            for (Colour c : cs) {
                diff += c == Colour::White ? 1 : -1;
            }
            const std::size_t k = cs.size();
            if (diff > 2 || diff < -2 || (k >= 3 && cs[k - 1] == cs[k - 2] && cs[k - 2] == cs[k - 3])) {
                issues.push_back("Player " + std::to_string(p->id) + " breaks an absolute colour rule.");
            }
        }
    }
    // One bye exactly when the number present is odd: 7 present need one, 8 need none.
    if (byes > 1 || (byes == 1) != (present % 2 == 1)) {
        issues.push_back("The round has " + std::to_string(byes) + " byes for " + std::to_string(present)
                         + " players.");
    }
    for (int id = 1; id <= n; ++id) {
        const bool isPresent = states[id - 1].present;
        if (isPresent && seen[id] != 1) {
            issues.push_back("Player " + std::to_string(id) + " is listed " + std::to_string(seen[id]) + " times.");
        }
        if (!isPresent && seen[id] != 0) {
            issues.push_back("Absent player " + std::to_string(id) + " is paired.");
        }
    }
    return issues;
}

} // namespace bv::engine::tools
