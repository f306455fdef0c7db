#include "store/db_recovery.h"

#include "core/errors.h"
#include "store/for_each_index.h"

#include <algorithm>
#include <iterator>

namespace bv::store {

using bv::core::LoadError;

DbRecovery::DbRecovery(std::string_view content, const QString& path)
    : m_content(content)
    , m_path(path)
{
    splitAndClassify();
    run();
}

void DbRecovery::splitAndClassify()
{
    for (std::size_t pos = 0; pos < m_content.size();) {
        const auto newline = m_content.find('\n', pos);
        const std::size_t end = newline == std::string::npos ? m_content.size() : newline;
        m_texts.emplace_back(m_content.data() + pos, end - pos);
        pos = newline == std::string::npos ? m_content.size() : newline + 1;
    }
    m_lastTorn = !m_content.empty() && m_content.back() != '\n';

    // Lines are independent JSON texts: check and sort them on several threads, in runs of similar
    // byte size since records differ much in length.
    m_lines.resize(m_texts.size());
    constexpr std::size_t RunBytes = 1 << 18;
    std::vector<std::size_t> bounds{0};
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < m_texts.size(); ++i) {
        bytes += m_texts[i].size() + 1;
        if (bytes >= RunBytes) {
            bounds.push_back(i + 1);
            bytes = 0;
        }
    }
    if (bounds.back() != m_texts.size()) {
        bounds.push_back(m_texts.size());
    }
    forEachIndex(bounds.size() - 1, [&](std::size_t run) {
        LineScanner scanner(DbLine::MaxNesting);
        std::vector<LineScanner::Member> members;
        for (std::size_t i = bounds[run]; i < bounds[run + 1]; ++i) {
            m_lines[i] = DbLine::read(m_texts[i], scanner, members);
        }
    });
    splitGluedLines();
    // A file that is not valid UTF-8 is read strictly: only the lines that do not decode are dropped.
    m_strict = std::any_of(m_lines.begin(), m_lines.end(), [](const DbLine& line) { return line.undecodable; });
}

void DbRecovery::splitGluedLines()
{
    if (std::none_of(
            m_lines.begin(), m_lines.end(), [](const DbLine& line) { return line.kind == DbLine::Kind::Bad; })) {
        return;
    }
    std::vector<std::string_view> texts;
    std::vector<DbLine> lines;
    texts.reserve(m_texts.size());
    lines.reserve(m_lines.size());
    LineScanner scanner(DbLine::MaxNesting);
    std::vector<LineScanner::Member> members;
    for (std::size_t i = 0; i < m_texts.size(); ++i) {
        std::string_view text = m_texts[i];
        DbLine line = std::move(m_lines[i]);
        // One byte in place of the line feed glues two lines into one that is no line of ours. The
        // first line's JSON ends where its object closes; when every part reads as a line of ours,
        // they are the lines as written (a checksum over them with their line feeds confirms it
        // within a transaction). Anything less leaves the line as damage.
        if (line.kind == DbLine::Kind::Bad) {
            std::vector<std::string_view> parts;
            std::vector<DbLine> partLines;
            std::string_view rest = text;
            constexpr int MaximumParts = 16;
            while (static_cast<int>(parts.size()) < MaximumParts && rest.starts_with('{')) {
                const std::size_t length = scanner.prefixLength(rest);
                if (length == 0 || length == rest.size()) {
                    break;
                }
                DbLine part = DbLine::read(rest.substr(0, length), scanner, members);
                if (part.kind == DbLine::Kind::Bad || part.undecodable) {
                    break;
                }
                parts.push_back(rest.substr(0, length));
                partLines.push_back(std::move(part));
                if (length + 1 >= rest.size()) {
                    rest = {};
                    break;
                }
                rest = rest.substr(length + 1);
                DbLine last = DbLine::read(rest, scanner, members);
                if (last.kind != DbLine::Kind::Bad && !last.undecodable) {
                    parts.push_back(rest);
                    partLines.push_back(std::move(last));
                    rest = {};
                    break;
                }
            }
            if (parts.size() >= 2 && rest.empty()) {
                texts.insert(texts.end(), parts.begin(), parts.end());
                std::move(partLines.begin(), partLines.end(), std::back_inserter(lines));
                continue;
            }
        }
        texts.push_back(text);
        lines.push_back(std::move(line));
    }
    m_texts = std::move(texts);
    m_lines = std::move(lines);
}

void DbRecovery::repair()
{
    m_rewrite = true;
    m_repair = true;
}

void DbRecovery::cutTail(std::size_t index)
{
    m_rewrite = true;
    if (!m_tail) {
        m_tail = offsetOf(index);
    }
}

void DbRecovery::failDamaged() const
{
    throw LoadError(QStringLiteral("Damaged line in %1.").arg(m_path));
}

std::size_t DbRecovery::offsetOf(std::size_t i) const
{
    return i < m_texts.size() ? static_cast<std::size_t>(m_texts[i].data() - m_content.data()) : m_content.size();
}

std::size_t DbRecovery::lineEnd(std::size_t end) const
{
    return offsetOf(end) + (end == m_texts.size() && m_lastTorn ? 1 : 0);
}

bool DbRecovery::allRecords(std::size_t first, std::size_t end) const
{
    for (std::size_t i = first; i < end; ++i) {
        const DbLine& line = m_lines[i];
        if (!line.isRecord() || (m_strict && line.undecodable)) {
            return false;
        }
    }
    return true;
}

bool DbRecovery::checksumMatches(std::size_t first,
                                 std::size_t end,
                                 std::initializer_list<std::optional<std::uint32_t>> crcs) const
{
    if (end <= first || end > m_texts.size()) {
        return false;
    }
    // Line by line, each with its line feed: the bytes as written, also where a replaced line feed
    // glued two of them together.
    std::uint32_t crc = 0;
    for (std::size_t i = first; i < end; ++i) {
        crc = DbLine::crc32(m_texts[i], crc);
        crc = DbLine::crc32("\n", crc);
    }
    return std::any_of(crcs.begin(), crcs.end(), [crc](const auto& expected) { return expected == crc; });
}

bool DbRecovery::holdsDamagedLine(std::size_t first, std::size_t end) const
{
    for (std::size_t i = first; i < end; ++i) {
        if (m_lines[i].kind == DbLine::Kind::Bad && !isTorn(i)) {
            return true;
        }
    }
    return false;
}

DbRecovery::Group DbRecovery::frameGroup(std::size_t index) const
{
    const DbLine& marker = m_lines[index];
    const std::size_t first = index + 1;
    const std::size_t size = m_texts.size();
    // The next framing line: the closing marker when the transaction's lines are whole.
    std::size_t next = first;
    while (next < size && !m_lines[next].isFraming()) {
        ++next;
    }
    Group group;
    const bool closed = next < size && m_lines[next].kind == DbLine::Kind::EndMarker;
    if (closed) {
        const DbLine& closing = m_lines[next];
        group.end = next + 1;
        if (marker.markerCrc || closing.markerCrc) {
            group.intact =
                allRecords(first, next) && checksumMatches(first, next, {marker.markerCrc, closing.markerCrc});
        } else {
            group.intact = allRecords(first, next) && next - first == static_cast<std::size_t>(marker.markerCount);
        }
        // Without its checksum the lines up to this closing marker may still hold the transaction
        // whole, when the closing marker found is a later transaction's (this one's was damaged and
        // the next opening marker too): the counts below then find it.
        if (group.intact || !marker.markerCrc) {
            return group;
        }
    }
    const auto count = static_cast<std::size_t>(marker.markerCount);
    const std::size_t byCount = count < size - index ? first + count : size + 1;
    // Whether a complete line follows the lines up to end: then the transaction was committed whole
    // (commits are appended one after another) and only its closing marker was damaged.
    const auto followedUpTo = [&](std::size_t end) {
        return next < size || next - end >= 2 || (next - end == 1 && !m_lastTorn);
    };
    if (marker.markerCrc) {
        // The closing marker is damaged, or a crash came before it. Lines after the transaction show
        // that it was committed: the counts then find its lines, which the checksum confirms.
        std::optional<std::size_t> byBytes;
        if (marker.markerBytes && *marker.markerBytes > 0) {
            const std::size_t target = offsetOf(first) + static_cast<std::size_t>(*marker.markerBytes);
            std::size_t best = first;
            const auto distance = [target](std::size_t at) {
                return at > target ? at - target : target - at;
            };
            for (std::size_t end = first; end <= next; ++end) {
                if (distance(lineEnd(end)) < distance(lineEnd(best))) {
                    best = end;
                }
                if (lineEnd(end) >= target) {
                    break;
                }
            }
            byBytes = best;
            if (lineEnd(best) == target && followedUpTo(best) && allRecords(first, best)
                && checksumMatches(first, best, {marker.markerCrc})) {
                group.end = best;
                group.intact = true;
                return group;
            }
        }
        if (byCount <= next && followedUpTo(byCount) && allRecords(first, byCount)
            && checksumMatches(first, byCount, {marker.markerCrc})) {
            group.end = byCount;
            group.intact = true;
            return group;
        }
        if (closed) {
            // Dropped up to the closing marker, which bounds it as before.
            group.end = next + 1;
            return group;
        }
        // Damaged twice, or cut short: the line boundary nearest to where the transaction should end,
        // where bytes changed in place keep it exact.
        group.end = byBytes ? *byBytes : std::min(byCount, next);
        if (next == size && !byBytes) {
            group.end = next;
        }
    } else if (byCount > next && next < size && allRecords(first, next)) {
        // A count of the earlier marker format that runs past the next marker or header: the
        // transaction was committed whole before it (a crash cuts only the end of the file), so its
        // lines are all those before that line, and no later commit is taken along.
        group.end = next;
        group.intact = true;
        return group;
    } else {
        group.end = std::min(byCount, next);
        group.intact = byCount <= next && allRecords(first, byCount);
    }
    group.cutShort = !group.intact && group.end == size && !holdsDamagedLine(first, group.end);
    return group;
}

DbRecovery::Group DbRecovery::orphanGroup(std::size_t from, std::size_t closing) const
{
    const DbLine& marker = m_lines[closing];
    const auto count = static_cast<std::size_t>(std::max<qint64>(marker.markerCount, 0));
    Group group;
    group.end = closing + 1;
    if (count >= 1 && closing - from >= count) {
        const std::size_t start = closing - count;
        if (allRecords(start, closing) && (!marker.markerCrc || checksumMatches(start, closing, {marker.markerCrc}))) {
            group.start = start;
            group.intact = true;
            return group;
        }
    }
    // Damaged: the transaction starts at the line that holds what is left of its opening marker, the
    // last damaged line with room for the transaction's lines after it.
    const auto damagedAt = [&](std::size_t i) {
        return m_lines[i].kind == DbLine::Kind::Bad || (m_strict && m_lines[i].undecodable);
    };
    std::optional<std::size_t> start;
    for (std::size_t i = closing; i-- > from;) {
        if (damagedAt(i) && i + count <= closing) {
            start = i;
            break;
        }
    }
    for (std::size_t i = from; !start && i < closing; ++i) {
        if (damagedAt(i)) {
            start = i;
        }
    }
    group.start = start ? *start : (closing - from >= count ? closing - count : from);
    return group;
}

void DbRecovery::run()
{
    const std::size_t size = m_texts.size();
    // The next framing line at or after each line.
    std::vector<std::size_t> nextFraming(size + 1, size);
    for (std::size_t i = size; i-- > 0;) {
        nextFraming[i] = m_lines[i].isFraming() ? i : nextFraming[i + 1];
    }
    std::optional<Group> orphan;
    for (std::size_t index = 0; index < size;) {
        // A last line without its line feed: the file must end with one before anything is appended.
        const bool torn = isTorn(index);
        DbLine& line = m_lines[index];
        // Lines outside a readable opening marker that a closing marker follows: a transaction whose
        // opening marker was damaged is among them, and it is applied whole or not at all.
        if (const std::size_t closing = nextFraming[index];
            !line.isFraming() && closing < size && m_lines[closing].kind == DbLine::Kind::EndMarker) {
            if (!orphan || orphan->end != closing + 1) {
                orphan = orphanGroup(index, closing);
            }
            if (index == orphan->start) {
                if (orphan->intact) {
                    for (std::size_t i = index; i < closing; ++i) {
                        m_applied.push_back(i);
                    }
                    m_lineCount += closing + 1 - index;
                    if (!m_sawHeader) {
                        repair();
                    }
                } else {
                    if (m_strict) {
                        for (std::size_t i = index; i < closing; ++i) {
                            if (m_lines[i].kind == DbLine::Kind::Bad && !m_lines[i].undecodable) {
                                failDamaged();
                            }
                        }
                    }
                    repair();
                    m_damaged = true;
                }
                index = closing + 1;
                continue;
            }
        }
        if (m_strict && line.undecodable) {
            if (torn) {
                cutTail(index);
            } else {
                repair();
            }
            m_damaged = m_damaged || !torn;
            ++index;
            continue;
        }
        if (line.kind == DbLine::Kind::Bad) {
            // A last line without its line feed is an append that was cut short, never a fault.
            if (torn) {
                cutTail(index);
            } else {
                if (m_strict) {
                    failDamaged();
                }
                repair();
                m_damaged = true;
            }
            ++index;
            continue;
        }
        if (torn) {
            repair();
        }
        if (line.isRecord()) {
            if (!m_sawHeader) {
                repair();
            }
            m_applied.push_back(index);
            ++m_lineCount;
            ++index;
            continue;
        }
        if (line.kind == DbLine::Kind::EndMarker) {
            // Closes nothing that is still open (its transaction was dropped with a damaged line).
            ++m_lineCount;
            ++index;
            continue;
        }
        if (line.kind == DbLine::Kind::Marker) {
            if (line.markerCount <= 1) {
                ++m_lineCount;
                ++index;
                continue;
            }
            const Group group = frameGroup(index);
            if (group.intact) {
                if (!m_sawHeader || (group.end == size && m_lastTorn)) {
                    repair();
                }
                for (std::size_t i = index + 1; i < group.end; ++i) {
                    m_applied.push_back(i);
                }
                m_lineCount += group.end - index;
            } else {
                // A transaction with a damaged line is dropped whole: applying the rest would leave
                // half a commit (an outbox operation without its document) that the rewrite keeps.
                if (m_strict) {
                    for (std::size_t i = index + 1; i < group.end; ++i) {
                        if (m_lines[i].kind == DbLine::Kind::Bad && !m_lines[i].undecodable && !isTorn(i)) {
                            failDamaged();
                        }
                    }
                }
                if (group.cutShort) {
                    cutTail(index);
                } else {
                    repair();
                }
                m_damaged = m_damaged || !group.cutShort;
            }
            index = std::max(group.end, index + 1);
            continue;
        }
        // A header: the first one opens the file, a later one replaces it.
        if (const auto codec = line.header.find("codec"); codec != line.header.end() && !codec->is_null()) {
            throw LoadError(QStringLiteral("Invalid codec signature"));
        }
        if (!m_sawHeader && m_lineCount > 0) {
            repair();
        }
        m_sawHeader = true;
        m_header = std::move(line.header);
        ++m_lineCount;
        ++index;
    }
}

} // namespace bv::store
