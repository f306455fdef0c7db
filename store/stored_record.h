#pragma once

#include "core/json.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace bv::store {

using bv::core::Json;

// A value's compact text inside a buffer that several records may share: a tournament and the outbox
// operation that carries it hold one copy of its megabytes between them.
struct SharedText
{
    std::shared_ptr<const std::string> owner;
    std::string_view text; // within *owner

    static SharedText of(std::string text)
    {
        auto owner = std::make_shared<const std::string>(std::move(text));
        const std::string_view view(*owner);
        return {std::move(owner), view};
    }
};

// The database file as one version of it was written, for reading back the lines that the database
// keeps on disk only.
class LineSource
{
public:
    virtual ~LineSource() = default;
    // The length bytes at offset; throws LoadError when they cannot be read.
    virtual std::string read(std::uint64_t offset, std::size_t length) const = 0;
};
using LineSourcePtr = std::shared_ptr<const LineSource>;

// A committed record as the database holds it: its line of the file, kept for rewrites, and its
// value, parsed from that line only when first used (an opening reads far more records than a
// session ever looks at).
class StoredRecord
{
public:
    // Owns the text that the views point into.
    using Buffer = std::shared_ptr<const void>;
    // What the owner of a store reads a record's value as (a document of its own type), kept with the
    // record so that each version of a value is read once; it goes with the record it was made for.
    class Decoded
    {
    public:
        virtual ~Decoded() = default;
    };
    using DecodedPtr = std::shared_ptr<const Decoded>;

    // The record's line without its line feed, in up to three pieces: a line as it was read from the
    // file is all body; a line written around a shared value text is the head, that text and the tail.
    struct Line
    {
        std::string_view head;
        std::string_view body;
        std::string_view tail;

        std::size_t size() const { return head.size() + body.size() + tail.size(); }
        void appendTo(std::string& out) const
        {
            out += head;
            out += body;
            out += tail;
        }
    };

    // A record whose value is still text inside its line, maybe with its decoded form.
    StoredRecord(Buffer buffer, std::string_view line, std::string_view valueText, DecodedPtr decoded = {});
    // A record whose value is at hand already.
    StoredRecord(Buffer buffer, std::string_view line, Json value);
    // A record whose line is head, value text and tail: the value text is owned by value, the head
    // and tail by frame.
    StoredRecord(Buffer frame, std::string_view head, SharedText value, std::string_view tail, DecodedPtr decoded = {});

    // A record whose line is not held in memory: length bytes at offset of source, its value the
    // valueLength bytes from valueStart within the line.
    static StoredRecord onDisk(LineSourcePtr source,
                               std::uint64_t offset,
                               std::size_t length,
                               std::size_t valueStart,
                               std::size_t valueLength);

    // The value, parsed on the first call and kept. Callers hold the database's lock.
    const Json& value() const;
    // Whether the value is parsed already (or was given as a value).
    bool hasValue() const { return m_value.has_value(); }
    // The first bytes of the value's text, at most length of them; read from the file for a record
    // kept on disk (which may throw LoadError), empty for a record made from a value at hand.
    std::string valuePrefix(std::size_t length) const;
    // The value as a copy; a record kept on disk is read for it and keeps nothing of it in memory.
    Json copyOfValue() const;
    // The kept value, or else a parse of the text into scratch that is not kept: several threads may
    // call this at once, as long as none calls value() meanwhile.
    const Json& valueUsing(Json& scratch) const;
    // The line in memory; empty for a record kept on disk.
    Line line() const
    {
        return m_extra ? Line{m_extra->head, m_line, m_extra->tail} : Line{{}, m_line, {}};
    }
    bool isOnDisk() const { return m_extra && m_extra->source; }
    std::size_t lineSize() const;
    // Appends the line, read from the file for a record kept on disk (which may throw LoadError).
    void appendLineTo(std::string& out) const;
    // The line held apart from the record: its bytes stay valid for as long as the reference lives,
    // whatever becomes of the record, so that another thread may write them out meanwhile.
    class LineRef
    {
    public:
        std::size_t size() const { return m_source ? m_length : m_line.size(); }
        // Hands the line's bytes to sink in order, read from the file for a line kept on disk (which
        // may throw LoadError).
        template <typename Sink>
        void writeTo(Sink&& sink) const
        {
            if (m_source) {
                sink(std::string_view(m_source->read(m_offset, m_length)));
                return;
            }
            for (const std::string_view piece : {m_line.head, m_line.body, m_line.tail}) {
                if (!piece.empty()) {
                    sink(piece);
                }
            }
        }

    private:
        friend class StoredRecord;
        Buffer m_buffer;
        std::shared_ptr<const void> m_extra;
        Line m_line;
        LineSourcePtr m_source;
        std::uint64_t m_offset = 0;
        std::size_t m_length = 0;
    };
    LineRef lineRef() const;
    // Where the value's text starts within the line, and its length; none for a record made from a
    // value at hand.
    std::optional<std::pair<std::size_t, std::size_t>> valuePlace() const;
    // The value's text within the line in memory; empty when the record was made from a value at
    // hand or is kept on disk.
    std::string_view valueText() const { return m_valueText; }
    // The decoded form, or null. Attaching one is for callers that hold the database's lock, with no
    // other thread reading the record meanwhile.
    const Decoded* decoded() const { return m_decoded.get(); }
    void attachDecoded(DecodedPtr decoded) const { m_decoded = std::move(decoded); }

private:
    // What few records need, kept apart so that the many others stay small: the frame of a line
    // written around a shared value text (its head and tail, in frame), or the place of a line kept
    // on disk (source set).
    struct Extra
    {
        Buffer frame;
        std::string_view head;
        std::string_view tail;
        LineSourcePtr source;
        std::uint64_t offset = 0;
        std::size_t length = 0;
        std::size_t valueStart = 0;
        std::size_t valueLength = 0;
    };
    StoredRecord() = default;
    // The value's text of a record kept on disk, read from the file.
    std::string valueFromDisk() const;

    Buffer m_buffer;
    std::string_view m_line;
    std::string_view m_valueText;
    mutable std::optional<Json> m_value;
    mutable DecodedPtr m_decoded;
    std::shared_ptr<const Extra> m_extra;
};

} // namespace bv::store
