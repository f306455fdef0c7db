/*
 * Simulates a tournament by feeding the engine its own earlier pairings with random results. The
 * constructor draws the ratings and the absentees of round 1; playRound writes the history as TRF
 * text through engineInput, has it paired, adds one cell per player and draws the absentees of the
 * next round. All randomness comes from one generator state, so the order and number of draws
 * decide what a seed produces. A refusal leaves that state as it was.
 */
#include "engine/tools/tournament_generator.h"

#include "engine/engine_api.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace bv::engine::tools {

TournamentGenerator::TournamentGenerator(GeneratorOptions options)
    : m_options(options)
    , m_state(0x9E3779B97F4A7C15ULL ^ options.seed)
{
    const int n = m_options.players;
    m_cells.resize(n);
    // Both absence lists need their size before chooseAbsentees runs, since it loops over one and
    // indexes the other.
    m_absentNext.assign(n, 0);
    m_withdrawn.assign(n, 0);
    // Ratings fall from 2700 down the list; a large field spans about 1700 points, down to 1000.
    const double step = std::min(12.0, 3400.0 / std::max(1, n));
    double rating = 2700;
    for (int i = 0; i < n; ++i) {
        // Each player drops between 0 and step points below the one before: up to 12 with 100
        // players, up to 3.4 with 1000.
        rating -= uniform() * step;
        m_ratings.push_back(std::max(1000, static_cast<int>(rating)));
    }
    chooseAbsentees();
}

double TournamentGenerator::uniform()
{
    // splitmix64: deterministic across platforms, unlike the standard distributions.
    m_state += 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = m_state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    // The top 53 bits divided by 2 to the power 53 give a value from 0 up to but not including 1,
    // so a rate of 0 never hits and a rate of 1 always does.
    return static_cast<double>(z >> 11) / 9007199254740992.0;
}

void TournamentGenerator::chooseAbsentees()
{
    for (std::size_t i = 0; i < m_absentNext.size(); ++i) {
        char absence = uniform() < m_options.absenceRate ? 'H' : 0;
        if (m_options.withdrawalRate > 0 && !m_withdrawn[i] && uniform() < m_options.withdrawalRate) {
            m_withdrawn[i] = 1;
        }
        if (m_options.zeroByeRate > 0 && absence == 0 && uniform() < m_options.zeroByeRate) {
            absence = 'Z';
        }
        // Withdrawal overrides a half-point bye drawn in the same pass, and it is permanent
        // because m_withdrawn is never cleared.
        m_absentNext[i] = m_withdrawn[i] ? 'Z' : absence;
    }
}

std::string TournamentGenerator::engineInput() const
{
    const int n = m_options.players;
    std::ostringstream out;
    out << "012 Generated tournament\n";
    out << "062 " << n << "\n";
    out << "142 " << m_options.rounds << "\n";
    out << (m_options.whiteFirst ? "152 W\n" : "152 B\n");
    out << "192 " << (m_options.system == PairingSystem::Dubov ? "FIDE_DUBOV" : "FIDE_DUTCH") << "\n";
    out << "XXR " << m_options.rounds << (m_options.whiteFirst ? "\nXXC white1\n" : "\nXXC black1\n");
    const Scoring& sc = m_options.scoring;
    // Text four characters wide: 5 gives " 0.5" and 105 gives "10.5".
    const auto points = [](Points tenths) {
        char text[16];
        std::snprintf(text, sizeof text, "%2d.%d", tenths / 10, tenths % 10);
        return std::string(text);
    };
    out << "BBW " << points(sc.win) << "\nBBD " << points(sc.draw) << "\nBBL " << points(sc.loss) << "\nBBZ "
        << points(sc.zeroBye) << "\nBBF " << points(sc.forfeitLoss) << "\nBBU " << points(sc.pairingBye) << "\n";
    for (int i = 0; i < n; ++i) {
        // Must use the same point values as readTrf, which does not compare a written total with
        // the cells.
        Points total = 0;
        for (const Cell& c : m_cells[i]) {
            switch (c.result) {
            case '1':
            case '+':
                total += sc.win;
                break;
            case 'U':
                total += sc.pairingBye;
                break;
            case '=':
            case 'H':
                total += sc.draw;
                break;
            case '0':
                total += sc.loss;
                break;
            case '-':
                total += sc.forfeitLoss;
                break;
            default:
                total += sc.zeroBye;
                break;
            }
        }
        char line[256];
        char name[40];
        std::snprintf(name, sizeof name, "Player%04d, Generated", i + 1);
        // Name in columns 15-47, rating 49-52, points 81-84, rank 86-89, rounds from 92.
        std::snprintf(line, sizeof line, "001 %4d      %-33s %4d%28s%s %4d", i + 1, name, m_ratings[i], "",
                      points(total).c_str(), i + 1);
        std::string text = line;
        // Padding to 91 puts the first cell in column 92; a cell is ten characters, so round 2
        // starts in column 102.
        text.resize(91, ' ');
        for (const Cell& c : m_cells[i]) {
            char cell[48];
            std::snprintf(cell, sizeof cell, "%04d %c %c  ", c.opponent, c.colour, c.result);
            text += cell;
        }
        while (!text.empty() && text.back() == ' ') {
            text.pop_back();
        }
        out << text << "\n";
    }
    // The byes of the round to pair, half-point ones before zero-point ones.
    for (const char kind : {'H', 'Z'}) {
        std::string absent;
        for (int i = 0; i < n; ++i) {
            if (m_absentNext[i] == kind) {
                char id[24];
                std::snprintf(id, sizeof id, " %04d", i + 1);
                absent += id;
            }
        }
        if (!absent.empty()) {
            char head[32];
            std::snprintf(head, sizeof head, "240 %c %03d", kind, m_roundsPlayed + 1);
            out << head << absent << "\n";
        }
    }
    return out.str();
}

std::string TournamentGenerator::playRound()
{
    const std::string reply = pairText(engineInput());
    if (reply.rfind("ERROR:", 0) == 0) {
        return reply;
    }
    const int n = m_options.players;
    // Everybody first gets an absence cell; the loop below replaces it through back() for the
    // players who are paired.
    for (int i = 0; i < n; ++i) {
        m_cells[i].push_back(Cell{0, '-', m_absentNext[i] == 'H' ? 'H' : 'Z'});
    }
    std::istringstream in(reply);
    int white = 0;
    int black = 0;
    while (in >> white >> black) {
        if (black == 0) {
            m_cells[white - 1].back() = Cell{0, '-', 'U'};
            continue;
        }
        // Logistic expectation for White, with a draw band of 0.15 on both sides. Equal ratings
        // give 0.5, so White wins below 0.35 and loses above 0.65; 400 points more give about
        // 0.91, and White can then lose only by forfeit.
        const double expected = 1.0 / (1.0 + std::pow(10.0, (m_ratings[black - 1] - m_ratings[white - 1]) / 400.0));
        const double r = uniform();
        char w = '=';
        char b = '=';
        if (uniform() < m_options.forfeitRate) {
            const bool whiteWins = uniform() < 0.5;
            w = whiteWins ? '+' : '-';
            b = whiteWins ? '-' : '+';
        } else if (r < expected - 0.15) {
            w = '1';
            b = '0';
        } else if (r > expected + 0.15) {
            w = '0';
            b = '1';
        }
        m_cells[white - 1].back() = Cell{black, 'w', w};
        m_cells[black - 1].back() = Cell{white, 'b', b};
    }
    ++m_roundsPlayed;
    // Runs after the cells are filled, because it overwrites the absences they were filled from.
    chooseAbsentees();
    return reply;
}

} // namespace bv::engine::tools
