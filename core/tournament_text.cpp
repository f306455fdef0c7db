#include "core/tournament_text.h"

#include <algorithm>

namespace bv::core {
namespace {

using Span = TournamentText::Span;

Json parseSpan(std::string_view text, const Span& span)
{
    const std::string_view part = text.substr(span.offset, span.length);
    return parseJsonText(part);
}

// Writes list as a JSON array: the text of each element that same finds the same as the earlier
// list's element at its position is taken over (when the earlier text has a place for it), the
// others are written by write(out, element). Gives, per element, whether it was taken over; depth
// becomes the nesting depth of the array.
template <typename Element, typename Same, typename Write>
std::vector<bool> appendList(std::string& out,
                             std::vector<Span>& spans,
                             const QList<Element>& list,
                             const QList<Element>* earlierList,
                             const std::vector<Span>* earlierSpans,
                             std::string_view earlierText,
                             Same same,
                             Write write,
                             int& depth)
{
    std::vector<bool> takenOver(static_cast<std::size_t>(list.size()), false);
    int deepest = 0;
    spans.reserve(static_cast<std::size_t>(list.size()));
    out += '[';
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        const std::size_t start = out.size();
        const auto index = static_cast<std::size_t>(i);
        if (earlierList && i < earlierList->size() && index < earlierSpans->size()
            && same(list.at(i), earlierList->at(i))) {
            const Span& span = (*earlierSpans)[index];
            out.append(earlierText.substr(span.offset, span.length));
            takenOver[index] = true;
            spans.push_back({start, span.length, span.depth});
        } else {
            write(out, list.at(i));
            const std::size_t length = out.size() - start;
            spans.push_back({start, length, textNestingDepth(std::string_view(out).substr(start, length))});
        }
        deepest = std::max(deepest, spans.back().depth);
    }
    out += ']';
    depth = 1 + deepest;
    return takenOver;
}

// What reading each element's text gives: the earlier reading of the ones taken over (the same
// text reads the same), a fresh one of the others. The earlier list itself when it is all of it.
template <typename Element, typename Read>
QList<Element> readList(const std::vector<bool>& takenOver,
                        const QList<Element>* earlierRead,
                        const std::string& text,
                        const std::vector<Span>& spans,
                        Read read)
{
    const bool allTakenOver = std::all_of(takenOver.begin(), takenOver.end(), [](bool b) { return b; });
    if (earlierRead && allTakenOver && static_cast<std::size_t>(earlierRead->size()) == takenOver.size()) {
        return *earlierRead;
    }
    QList<Element> list;
    list.reserve(static_cast<qsizetype>(takenOver.size()));
    for (std::size_t i = 0; i < takenOver.size(); ++i) {
        if (takenOver[i]) {
            list.append(earlierRead->at(static_cast<qsizetype>(i)));
        } else {
            list.append(read(parseSpan(text, spans[i])));
        }
    }
    return list;
}

// The room to reserve for a text about as long as an earlier one: a little more, so that the text
// itself and what a store puts around it seldom move, and for large texts in steps of 256 KiB, so
// that the buffer of a version that is replaced fits the next but one. Pages that were used before
// cost far less to fill than fresh ones.
std::size_t roomFor(std::size_t earlierSize)
{
    constexpr std::size_t Step = std::size_t{256} << 10;
    const std::size_t room = earlierSize + 4096;
    return room < Step ? room : (room + Step - 1) / Step * Step;
}

} // namespace

TournamentText TournamentText::fromReading(Tournament readBack)
{
    TournamentText form;
    form.m_readBack = std::move(readBack);
    return form;
}

TournamentText TournamentText::write(const Tournament& tournament,
                                     std::string& text,
                                     const TournamentText* earlier,
                                     std::string_view earlierText)
{
    TournamentText form;
    form.m_written = tournament;
    const Tournament* before = earlier ? &earlier->m_written : nullptr;
    std::vector<bool> playersTakenOver;
    std::vector<bool> auditTakenOver;

    // The compact dump of a value is the dump of its parts with the punctuation between them, so the
    // document's text is put together from the texts of its members and their elements.
    const Json head = tournament.writeJson(false);
    text.clear();
    text.reserve(roomFor(earlierText.size()));
    text += '{';
    bool first = true;
    // Kept with the text, so that storing it need not scan megabytes for their depth: a part taken
    // over keeps the depth it was written with.
    int deepestMember = 0;
    for (auto it = head.begin(); it != head.end(); ++it) {
        if (!first) {
            text += ',';
        }
        first = false;
        text += Json(it.key()).dump();
        text += ':';
        int memberDepth = 0;
        if (it.key() == "players") {
            playersTakenOver = appendList(
                text,
                form.m_players,
                tournament.players,
                before ? &before->players : nullptr,
                earlier ? &earlier->m_players : nullptr,
                earlierText,
                [](const TournamentPlayer& a, const TournamentPlayer& b) { return surelySameForm(a, b); },
                [](std::string& out, const TournamentPlayer& player) { out += player.toJson().dump(); },
                memberDepth);
        } else if (it.key() == "rounds") {
            // Every field of a round and its games is written exactly: equal rounds write alike.
            appendList(
                text,
                form.m_rounds,
                tournament.rounds,
                before ? &before->rounds : nullptr,
                earlier ? &earlier->m_rounds : nullptr,
                earlierText,
                [](const Round& a, const Round& b) { return a == b; },
                [](std::string& out, const Round& round) { round.appendText(out); },
                memberDepth);
        } else if (it.key() == "audit") {
            auditTakenOver = appendList(
                text,
                form.m_audit,
                tournament.audit,
                before ? &before->audit : nullptr,
                earlier ? &earlier->m_audit : nullptr,
                earlierText,
                [](const Json& a, const Json& b) { return identicalJson(a, b); },
                [](std::string& out, const Json& entry) { out += entry.dump(); },
                memberDepth);
        } else {
            const std::size_t start = text.size();
            text += it.value().dump();
            memberDepth = textNestingDepth(std::string_view(text).substr(start));
        }
        deepestMember = std::max(deepestMember, memberDepth);
    }
    text += '}';
    form.m_depth = 1 + deepestMember;

    // Read from the text, as a later opening reads it (an unsigned integer, a real that is not
    // finite, read back as the text has them). A round holds integers and flags only, so each
    // reads back as itself.
    Tournament::ReadLists lists;
    lists.players = readList(playersTakenOver,
                             earlier ? &earlier->m_readBack.players : nullptr,
                             text,
                             form.m_players,
                             [](const Json& json) { return TournamentPlayer::fromJson(json); });
    lists.rounds = tournament.rounds;
    lists.audit = readList(auditTakenOver,
                           earlier ? &earlier->m_readBack.audit : nullptr,
                           text,
                           form.m_audit,
                           [](Json json) { return json; });
    form.m_readBack = Tournament::read(Json::parse(head.dump()), &lists);
    return form;
}

} // namespace bv::core
