/*
 * Turns a tournament into one state per player and settles colours and board order from those
 * states. buildPlayerStates replays the earlier rounds to collect scores, floats and colours, then
 * passes the colours to colourPreference; allocateColours later reads that preference to decide
 * who gets White. States are stored at pairing number minus one, and orderBoards depends on that
 * when it looks players up by id. The functions keep no shared state, so the states must be built
 * before boards are coloured or ordered.
 */
#include "engine/player_state.h"

#include <algorithm>
#include <cstdlib>

namespace bv::engine {

namespace {

Colour opposite(Colour c)
{
    return c == Colour::White ? Colour::Black : c == Colour::Black ? Colour::White : Colour::None;
}

// Depends on the declaration order of Strength, from None up to Absolute; reordering the
// enumerators would change who wins in allocateColours.
int strengthRank(Strength s)
{
    return static_cast<int>(s);
}

} // namespace

ColourPreference colourPreference(const std::vector<Colour>& colours)
{
    ColourPreference p;
    if (colours.empty()) {
        return p;
    }
    int diff = 0;
    for (Colour c : colours) {
        // Counts White minus Black. Any value other than White counts as Black, so the list must
        // hold real colours only.
        diff += c == Colour::White ? 1 : -1;
    }
    const std::size_t n = colours.size();
    const bool repeated = n >= 2 && colours[n - 1] == colours[n - 2];
    // Tested before the repeat so that the overall balance wins: W W W W B B has a difference of 2
    // and asks for Black, although the last two games were Black.
    if (diff > 1 || diff < -1) {
        p.colour = diff > 1 ? Colour::Black : Colour::White;
        p.strength = Strength::Absolute;
    } else if (repeated) {
        // Two equal colours in a row ask for the other one at full strength even when the balance
        // is small: W B B has a difference of -1 and gives an absolute wish for White.
        p.colour = opposite(colours[n - 1]);
        p.strength = Strength::Absolute;
    } else if (diff != 0) {
        p.colour = diff > 0 ? Colour::Black : Colour::White;
        p.strength = Strength::Strong;
    } else {
        // A zero difference here means an even, non-empty list, so the last colour exists. W B
        // gives a mild wish for White.
        p.colour = opposite(colours[n - 1]);
        p.strength = Strength::Mild;
    }
    return p;
}

std::vector<PlayerState> buildPlayerStates(const Tournament& t)
{
    const int n = static_cast<int>(t.players.size());
    const int played = t.round - 1;
    // Pairing score before each round, virtual points of that round included: the float history
    // compares these.
    std::vector<std::vector<Points>> before(n, std::vector<Points>(played + 1, 0));
    // Filled for all players before any state is built, because the main loop below also reads the
    // opponent's row, which may belong to a later player.
    for (int i = 0; i < n; ++i) {
        Points sum = 0;
        for (int r = 0; r < played; ++r) {
            // Rounds are numbered from 1 but stored from 0, hence r + 1. The points of round r are
            // added only afterwards, so the entry shows the score the player brought into that
            // round.
            before[i][r] = sum + t.virtualPoints(i, r + 1);
            sum += t.players[i].rounds[r].points;
        }
    }
    std::vector<PlayerState> out(n);
    for (int i = 0; i < n; ++i) {
        const Player& p = t.players[i];
        PlayerState& s = out[i];
        s.id = p.id;
        s.rating = p.rating;
        s.realScore = p.points;
        s.score = p.points + t.virtualPoints(i, t.round);
        s.present = !t.absent[i];
        s.everPaired = s.present;
        for (int r = 0; r < played; ++r) {
            const RoundEntry& e = p.rounds[r];
            bool down = false;
            bool up = false;
            // A recorded opponent counts as having been paired even if the game was forfeited,
            // whereas the opponents list grows only with played games.
            if (e.opponent != 0 || e.kind == RoundKind::PairingBye) {
                s.everPaired = true;
            }
            switch (e.kind) {
            case RoundKind::Played: {
                s.colours.push_back(e.colour);
                s.opponents.push_back(e.opponent);
                ++s.playedGames;
                // Opponent numbers start at 1, so a Played entry must name a real opponent; 0
                // would index before the first player.
                s.aroSum += t.players[e.opponent - 1].rating;
                const Points mine = before[i][r];
                const Points theirs = before[e.opponent - 1][r];
                down = mine > theirs;
                up = mine < theirs;
                break;
            }
            case RoundKind::PairingBye:
            case RoundKind::FullBye:
            case RoundKind::ForfeitWin:
                // Eligibility can only be lost: one pairing bye, or one full bye or forfeit win
                // worth at least a win, rules the player out for good.
                s.pabEligible = s.pabEligible && e.points < t.scoring.win && e.kind != RoundKind::PairingBye;
                // An unplayed round that scores more than a loss counts as a downfloat.
                down = e.points > t.scoring.loss;
                break;
            case RoundKind::HalfBye:
            case RoundKind::ForfeitLoss:
            case RoundKind::ZeroBye:
                down = e.points > t.scoring.loss;
                break;
            }
            if (e.kind == RoundKind::PairingBye) {
                s.pabEligible = false;
            }
            if (up) {
                ++s.upfloats;
            }
            // Only the last two rounds keep their own flags. When pairing round 4, played is 3, so
            // r = 2 fills the Prev pair and r = 1 the Prev2 pair; in round 1 all four stay false.
            if (r == played - 1) {
                s.downfloatPrev = down;
                s.upfloatPrev = up;
            } else if (r == played - 2) {
                s.downfloatPrev2 = down;
                s.upfloatPrev2 = up;
            }
        }
        for (Colour c : s.colours) {
            s.colourDifference += c == Colour::White ? 1 : -1;
        }
        s.preference = colourPreference(s.colours);
    }
    return out;
}

bool rankedAbove(const PlayerState& a, const PlayerState& b)
{
    if (a.score != b.score) {
        return a.score > b.score;
    }
    return a.id < b.id;
}

std::vector<Board> orderBoards(const std::vector<PlayerState>& players, std::vector<Board> boards)
{
    // Sort key computed once per board, so the comparator need not look up players again.
    struct Key
    {
        Board board;
        bool bye;
        Points high;
        Points low;
        int highId;
    };
    std::vector<Key> keys;
    for (const Board& b : boards) {
        // Starts out as a bye: black is 0, the low score stays 0 and the only player supplies
        // highId.
        Key k{b, b.black == 0, 0, 0, b.white};
        const PlayerState& w = players[b.white - 1];
        if (b.black == 0) {
            k.high = w.realScore;
        } else {
            const PlayerState& bl = players[b.black - 1];
            // Uses realScore rather than score, so virtual points do not move a board up.
            const bool whiteHigher = w.realScore != bl.realScore ? w.realScore > bl.realScore : w.id < bl.id;
            const PlayerState& hi = whiteHigher ? w : bl;
            const PlayerState& lo = whiteHigher ? bl : w;
            k.high = hi.realScore;
            k.low = lo.realScore;
            k.highId = hi.id;
        }
        keys.push_back(k);
    }
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.bye != b.bye) {
            return !a.bye;
        }
        if (a.high != b.high) {
            return a.high > b.high;
        }
        if (a.low != b.low) {
            return a.low > b.low;
        }
        // Boards with equal scores are separated by the higher player's number, which is unique as
        // long as nobody sits on two boards.
        return a.highId < b.highId;
    });
    std::vector<Board> out;
    for (const Key& k : keys) {
        out.push_back(k.board);
    }
    return out;
}

std::vector<int> parityNumbers(const std::vector<PlayerState>& players)
{
    std::vector<int> out(players.size(), 0);
    int next = 0;
    for (std::size_t i = 0; i < players.size(); ++i) {
        if (players[i].everPaired) {
            // Players never paired keep 0 and use up no number: paired, unpaired, paired gives 1,
            // 0, 2.
            out[i] = ++next;
        }
    }
    return out;
}

Board allocateColours(const PlayerState& higher,
                      const PlayerState& lower,
                      bool whiteFirst,
                      int parityNumber,
                      bool dubovRules)
{
    const auto give = [&](Colour higherColour) {
        return higherColour == Colour::White ? Board{higher.id, lower.id} : Board{lower.id, higher.id};
    };
    const ColourPreference& ph = higher.preference;
    const ColourPreference& pl = lower.preference;
    const bool neitherPlayed = higher.colours.empty() && lower.colours.empty();
    if (!(dubovRules && neitherPlayed)) {
        // If both have a wish and the wishes differ, they are opposite, so meeting the higher
        // player's also meets the lower's.
        if (ph.colour != pl.colour) {
            if (ph.colour != Colour::None) {
                return give(ph.colour);
            }
            if (pl.colour != Colour::None) {
                return give(opposite(pl.colour));
            }
        } else if (ph.colour != Colour::None) {
            const int sh = strengthRank(ph.strength);
            const int sl = strengthRank(pl.strength);
            if (sh != sl) {
                // Both want the same colour and the stronger wish gets it: a mild White against a
                // strong White leaves the higher player with Black.
                return give(sh > sl ? ph.colour : opposite(pl.colour));
            }
            if (!dubovRules && ph.strength == Strength::Absolute) {
                const int dh = std::abs(higher.colourDifference);
                const int dl = std::abs(lower.colourDifference);
                // Between two absolute wishes the larger imbalance wins. B W W (1) against W W (2)
                // gives Black to the second player.
                if (dh != dl) {
                    return give(dh > dl ? ph.colour : opposite(pl.colour));
                }
            }
            // Alternate from the latest round in which the two had different colours.
            const auto& ch = higher.colours;
            const auto& cl = lower.colours;
            // Walks back game by game from the end, up to the shorter history. With B W W B for
            // the higher and W B W B for the lower, the third step back differs, and the higher
            // now takes the lower's Black.
            for (std::size_t k = 1; k <= std::min(ch.size(), cl.size()); ++k) {
                const Colour a = ch[ch.size() - k];
                const Colour b = cl[cl.size() - k];
                if (a != b) {
                    return give(b);
                }
            }
            return give(ph.colour);
        }
    }
    const bool odd = parityNumber % 2 == 1;
    const Colour initial = whiteFirst ? Colour::White : Colour::Black;
    // With Black as the initial colour, number 3 gets Black and number 4 gets White.
    return give(odd ? initial : opposite(initial));
}

} // namespace bv::engine
