#pragma once

// The word lists of a generation's "terms" table: for each word of the folded names, the rows that
// hold it, so that a search by words finds, filters and orders its rows without reading them.

#include <QtGlobal>

#include <cstddef>
#include <string>
#include <vector>

namespace bv::players::fide::offline {

// One entry of a word's list: the row, the rank of its name in the name order (equal names share
// one) and the rank of its federation in the federation order.
struct Posting
{
    qint64 key = 0;
    quint32 nameRank = 0;
    quint32 federationRank = 0;
};

// A word's list, by ascending row key: each entry is the key (the first as a zigzag varint, then
// the difference to the one before) and the two ranks, all varints.
std::string encodePostings(const std::vector<Posting>& postings);
// Appends the entries of an encoded list to out, in its order.
void decodePostings(const char* data, std::size_t size, std::vector<Posting>& out);

// The upper end of the range of words that begin with a prefix: no folded word holds U+10FFFF.
std::string prefixEnd(const std::string& prefix);

} // namespace bv::players::fide::offline
