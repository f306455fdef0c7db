#pragma once

#include "core/tournament.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bv::core {

// One version of a tournament as it is stored: its compact JSON text, exactly toJson().dump(), and
// what reading that text gives, exactly fromJson(parseJson(text)). Written in parts: given the form of an
// earlier version and the text it wrote, each entrant, round and activity-log entry that is the same
// in both is taken over (its text, and for an entrant what reading it gave) instead of being written
// and read again, so that entering one result in a long tournament costs little more than copying
// its text.
class TournamentText
{
public:
    // Writes tournament's text into text and reads it back. earlierText must be the text that
    // earlier wrote. Throws what writing the JSON form and reading it back throw.
    static TournamentText write(const Tournament& tournament,
                                std::string& text,
                                const TournamentText* earlier = nullptr,
                                std::string_view earlierText = {});
    // The form of a text read by other means, as readBack: a later version takes nothing over from it.
    static TournamentText fromReading(Tournament readBack);

    // The document as reading its text gives it.
    const Tournament& readBack() const { return m_readBack; }
    // How deep the arrays and objects of the written text nest; none for a form made by fromReading.
    std::optional<int> depth() const { return m_depth; }

    // Where a part stands in the text.
    struct Span
    {
        std::size_t offset = 0;
        std::size_t length = 0;
        int depth = 0; // of the part's own arrays and objects
    };

private:
    TournamentText() = default;

    // As written, which the places below are of.
    Tournament m_written{QString()};
    Tournament m_readBack{QString()};
    // Where each entrant, round and activity-log entry stands in the text.
    std::vector<Span> m_players;
    std::vector<Span> m_rounds;
    std::vector<Span> m_audit;
    std::optional<int> m_depth;
};

} // namespace bv::core
