#include "store/db_recovery.h"

#include "core/errors.h"
#include "store/for_each_index.h"

#include <algorithm>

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
    // A file that is not valid UTF-8 is read strictly: only the lines that do not decode are dropped.
    m_strict = std::any_of(m_lines.begin(), m_lines.end(), [](const DbLine& line) { return line.undecodable; });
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
    const std::size_t start = offsetOf(first);
    std::uint32_t crc = DbLine::crc32(m_content.substr(start, offsetOf(end) - start));
    if (lineEnd(end) != offsetOf(end)) {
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
    if (next < size && m_lines[next].kind == DbLine::Kind::EndMarker) {
        const DbLine& closing = m_lines[next];
        group.end = next + 1;
        if (marker.markerCrc || closing.markerCrc) {
            group.intact =
                allRecords(first, next) && checksumMatches(first, next, {marker.markerCrc, closing.markerCrc});
        } else {
            group.intact = allRecords(first, next) && next - first == static_cast<std::size_t>(marker.markerCount);
        }
        return group;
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
        // Damaged twice, or cut short: the line boundary nearest to where the transaction should end,
        // where bytes changed in place keep it exact.
        group.end = byBytes ? *byBytes : std::min(byCount, next);
        if (next == size && !byBytes) {
            group.end = next;
        }
    } else {
        group.end = std::min(byCount, next);
        group.intact = byCount <= next && allRecords(first, byCount);
    }
    group.cutShort = !group.intact && group.end == size && !holdsDamagedLine(first, group.end);
    return group;
}

void DbRecovery::run()
{
    for (std::size_t index = 0; index < m_texts.size();) {
        const bool torn = isTorn(index);
        if (torn) {
            // The file must end with a line feed before anything is appended to it.
            m_rewrite = true;
        }
        DbLine& line = m_lines[index];
        if (m_strict && line.undecodable) {
            m_rewrite = true;
            m_damaged = m_damaged || !torn;
            ++index;
            continue;
        }
        if (line.kind == DbLine::Kind::Bad) {
            m_rewrite = true;
            // A last line without its line feed is an append that was cut short, never a fault.
            if (!torn) {
                if (m_strict) {
                    failDamaged();
                }
                m_damaged = true;
            }
            ++index;
            continue;
        }
        if (line.isRecord()) {
            if (!m_sawHeader) {
                m_rewrite = true;
            }
            m_applied.push_back(index);
            ++m_lineCount;
            ++index;
            continue;
        }
        if (line.kind == DbLine::Kind::EndMarker) {
            // Closes a transaction whose opening marker was damaged; its lines were read one by one.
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
                if (!m_sawHeader) {
                    m_rewrite = true;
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
                m_rewrite = true;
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
            m_rewrite = true;
        }
        m_sawHeader = true;
        m_header = std::move(line.header);
        ++m_lineCount;
        ++index;
    }
}

} // namespace bv::store
