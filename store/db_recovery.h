#pragma once

#include "core/json.h"
#include "store/db_line.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

namespace bv::store {

// The rules by which an opening reads the database file: which lines count, which transactions are
// intact, what is dropped as damage or as a commit that a crash cut short, and whether the file must
// be rewritten before anything is appended to it.
//
// A crash leaves at most the last commit torn, at the end of the file; everything else that does not
// read is damage. A transaction of several lines is applied whole or not at all, and dropping one
// never drops the transactions around it.
class DbRecovery
{
public:
    // Reads content, the whole file; path names the file in messages. Throws LoadError when a header
    // names a value codec, and when a file that is not valid UTF-8 holds a damaged line that does
    // decode (such a file is read strictly: only the lines that do not decode are dropped).
    DbRecovery(std::string_view content, const QString& path);

    // Every line of the file, in order; the record lines that count are those of applied().
    std::vector<DbLine>& lines() { return m_lines; }
    // The indices of the record lines that count, in file order.
    const std::vector<std::size_t>& applied() const { return m_applied; }
    // Whether the file holds a header line, and the last one read.
    bool sawHeader() const { return m_sawHeader; }
    Json& header() { return m_header; }
    // The lines that count (header and markers included): the file's length as commits see it.
    std::size_t lineCount() const { return m_lineCount; }
    // The file must be rewritten before appends: lines were dropped, the last line is torn, or the
    // lines are out of the format's order.
    bool needsRewrite() const { return m_rewrite; }
    // Lines dropped that held more than the cut-short tail of the last commit: the file as it was is
    // kept aside before a rewrite loses them.
    bool isDamaged() const { return m_damaged; }
    // When the rewrite would only drop a commit that a crash cut short at the end of the file, the
    // length of the file before it: cutting the file there mends it as well, without the room that
    // a rewrite takes. None when the rewrite is needed for more.
    std::optional<std::size_t> lengthWithoutCutTail() const { return m_repair ? std::nullopt : m_tail; }

private:
    // The line after the transaction that a marker opens; intact when its lines are exactly the ones
    // written; cutShort when it runs to the end of the file the way a commit that a crash cut short
    // does.
    struct Group
    {
        std::size_t start = 0; // the first line of a transaction found by its closing marker
        std::size_t end = 0;
        bool intact = false;
        bool cutShort = false;
    };

    void splitAndClassify();
    // Parts a line that a replaced line feed glued together into the lines it was.
    void splitGluedLines();
    void run();
    void failDamaged() const;
    // The file must be rewritten before appends.
    void repair();
    // The lines from index on are the cut-short end of the last commit.
    void cutTail(std::size_t index);

    // Where line i starts in the content; the content's size past the last line.
    std::size_t offsetOf(std::size_t i) const;
    // Where the lines before line end stop, with their line feeds: a last line that lost only its
    // line feed counts as whole, as it does outside transactions.
    std::size_t lineEnd(std::size_t end) const;
    bool isTorn(std::size_t i) const { return m_lastTorn && i + 1 == m_texts.size(); }
    bool allRecords(std::size_t first, std::size_t end) const;
    // Whether the lines from first to end hold exactly the bytes that one of the checksums names.
    bool
    checksumMatches(std::size_t first, std::size_t end, std::initializer_list<std::optional<std::uint32_t>> crcs) const;
    // A complete line (not one cut short at the end of the file) that is no line of ours: damage, as
    // a crash never leaves one.
    bool holdsDamagedLine(std::size_t first, std::size_t end) const;
    Group frameGroup(std::size_t index) const;
    // The transaction that the closing marker at closing ends, when its opening marker cannot be read
    // and the lines from from on are outside every other transaction.
    Group orphanGroup(std::size_t from, std::size_t closing) const;

    std::string_view m_content;
    QString m_path;
    std::vector<std::string_view> m_texts;
    std::vector<DbLine> m_lines;
    bool m_lastTorn = false;
    bool m_strict = false;

    std::vector<std::size_t> m_applied;
    Json m_header;
    bool m_sawHeader = false;
    std::size_t m_lineCount = 0;
    bool m_rewrite = false;
    bool m_repair = false;
    std::optional<std::size_t> m_tail;
    bool m_damaged = false;
};

} // namespace bv::store
