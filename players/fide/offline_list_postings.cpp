/*
 * Packs a word's postings into a compact byte string and reads them back. The encoder stores
 * differences between neighbouring keys and the decoder adds them up again, so a list can only be
 * read from its start, and both sides must keep the same order of key, name rank and federation
 * rank.
 */
#include "players/fide/offline_list_postings.h"

namespace bv::players::fide::offline {

namespace {

// Seven bits a byte, lowest first, with the high bit set on all but the last: 300 becomes AC 02.
void appendVarint(std::string& out, quint64 value)
{
    while (value >= 0x80) {
        out.push_back(static_cast<char>((value & 0x7F) | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<char>(value));
}

quint64 readVarint(const char* data, std::size_t size, std::size_t& pos)
{
    quint64 value = 0;
    // Ends at the last byte of the data or after ten bytes, the most that 64 bits need.
    for (int shift = 0; pos < size && shift < 64; shift += 7) {
        const auto byte = static_cast<unsigned char>(data[pos++]);
        value |= static_cast<quint64>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) {
            break;
        }
    }
    return value;
}

} // namespace

std::string encodePostings(const std::vector<Posting>& postings)
{
    std::string out;
    qint64 previous = 0;
    for (std::size_t i = 0; i < postings.size(); ++i) {
        const qint64 key = postings[i].key;
        if (i == 0) {
            // Zigzag keeps small negative keys short: -3 becomes 5 and 3 becomes 6.
            appendVarint(out, (static_cast<quint64>(key) << 1) ^ static_cast<quint64>(key >> 63));
        } else {
            // Ascending keys keep this small: after key 10, key 13 is stored as 3.
            appendVarint(out, static_cast<quint64>(key - previous));
        }
        appendVarint(out, postings[i].nameRank);
        appendVarint(out, postings[i].federationRank);
        previous = key;
    }
    return out;
}

void decodePostings(const char* data, std::size_t size, std::vector<Posting>& out)
{
    qint64 previous = 0;
    bool first = true;
    for (std::size_t pos = 0; pos < size;) {
        const quint64 value = readVarint(data, size, pos);
        Posting posting;
        posting.key = first ? static_cast<qint64>(value >> 1) ^ -static_cast<qint64>(value & 1)
                            : previous + static_cast<qint64>(value);
        posting.nameRank = static_cast<quint32>(readVarint(data, size, pos));
        posting.federationRank = static_cast<quint32>(readVarint(data, size, pos));
        out.push_back(posting);
        previous = posting.key;
        first = false;
    }
}

std::string prefixEnd(const std::string& prefix)
{
    // In byte order, the range from "ann" to this end takes in "anna" but not "ano".
    return prefix + "\xF4\x8F\xBF\xBF";
}

} // namespace bv::players::fide::offline
