/*
 * Remembers the newest outbox operation of each record and decides whether a further write may
 * take its place. A query first catches up on entries with keys above the last one seen, taking
 * record key and base version from the head of the text where possible and from the whole value
 * otherwise. The answer then depends on the claims of synchronizations, the base version and the
 * operation's state in the caller's transaction. The index lives in memory and starts empty, so
 * its first query reads the outbox from the beginning.
 */
#include "store/outbox_index.h"

#include "store/document_db.h"
#include "store/workspace_repository.h"

#include <algorithm>
#include <limits>

namespace bv::store {

namespace {

// The record and base version of an operation, read from the start of its text: the writers put
// "kind", "tournamentId" and "baseVersion" before the document, so the megabytes of the document are
// never parsed. The parse stops at the document, or at the end of the bytes it was given.
class OperationHead
{
public:
    std::optional<std::string> kind;
    std::optional<std::string> id;
    std::optional<qint64> baseVersion;

    bool complete() const { return kind && id && baseVersion; }

    bool null() { return scalar(); }
    bool boolean(bool) { return scalar(); }
    bool number_integer(Json::number_integer_t value)
    {
        if (atTop() && m_key == "baseVersion") {
            baseVersion = value;
        }
        return scalar();
    }
    // The parser reports non-negative integers here and only negative ones through number_integer,
    // so a base version of 3 arrives here. One too large for qint64 leaves baseVersion unset and
    // the head incomplete.
    bool number_unsigned(Json::number_unsigned_t value)
    {
        if (atTop() && m_key == "baseVersion" && value <= static_cast<Json::number_unsigned_t>(std::numeric_limits<qint64>::max())) {
            baseVersion = static_cast<qint64>(value);
        }
        return scalar();
    }
    bool number_float(Json::number_float_t, const Json::string_t&) { return scalar(); }
    bool string(Json::string_t& value)
    {
        if (atTop() && m_key == "kind") {
            kind = value;
        } else if (atTop() && m_key == "tournamentId") {
            id = value;
        }
        return scalar();
    }
    bool binary(Json::binary_t&) { return false; }
    bool start_object(std::size_t) { return open(); }
    bool key(Json::string_t& name)
    {
        if (m_depth == 1) {
            m_key = name;
            // Past this point only the document follows, as the writers order the keys.
            return name != "document";
        }
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(); }
    bool end_array() { return close(); }
    // A prefix that ends in the middle of the text is an error to the parser; the fields read
    // until then stay, and complete() decides whether they suffice.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    bool atTop() const { return m_depth == 1; }
    bool scalar() { return true; }
    bool open()
    {
        ++m_depth;
        return true;
    }
    bool close()
    {
        --m_depth;
        return true;
    }

    int m_depth = 0;
    std::string m_key;
};

struct Identity
{
    QString recordKey;
    qint64 baseVersion = 0;
};

std::optional<Identity> identityOf(const Json& operation)
{
    if (!operation.is_object()) {
        return std::nullopt;
    }
    const auto id = operation.find("tournamentId");
    const auto base = operation.find("baseVersion");
    const auto kind = operation.find("kind");
    if (id == operation.end() || !id->is_string() || base == operation.end() || !base->is_number_integer()) {
        return std::nullopt;
    }
    QString kindText = kinds::Tournament;
    if (kind != operation.end() && !kind->is_null()) {
        if (!kind->is_string()) {
            return std::nullopt;
        }
        kindText = QString::fromStdString(kind->get<std::string>());
    }
    return Identity{workspaceRecordKey(kindText, QString::fromStdString(id->get<std::string>())), base->get<qint64>()};
}

std::optional<Identity> identityOf(const StoredRecord& record)
{
    if (!record.hasValue()) {
        // Enough for the head of any operation of ours; anything else is parsed whole.
        constexpr std::size_t HeadBytes = 512;
        const std::string prefix = record.valuePrefix(HeadBytes);
        OperationHead head;
        Json::sax_parse(prefix.begin(), prefix.end(), &head);
        // An operation without a kind never completes the head, so it reaches the whole parse
        // below, which supplies the default kind.
        if (head.complete()) {
            return Identity{workspaceRecordKey(QString::fromStdString(*head.kind), QString::fromStdString(*head.id)),
                            *head.baseVersion};
        }
        return identityOf(record.copyOfValue());
    }
    return identityOf(record.value());
}

} // namespace

void OutboxIndex::catchUp(const DocumentDb& db)
{
    db.visitAfter(stores::Outbox, m_seenThrough, [&](qint64 key, const StoredRecord& record) {
        // Advances even for an entry whose identity cannot be read, so that entry is not visited
        // again.
        m_seenThrough = std::max(m_seenThrough, key);
        if (const auto identity = identityOf(record)) {
            queued(identity->recordKey, key, identity->baseVersion);
        }
    });
}

std::optional<OutboxIndex::Pending>
OutboxIndex::replaceable(const DocumentDb& db, const Transaction& t, const QString& recordKey, qint64 nextVersion)
{
    catchUp(db);
    const auto it = m_latest.find(recordKey);
    if (it == m_latest.end()) {
        return std::nullopt;
    }
    const Pending pending = it->second;
    // Entries of m_latest are not erased when an operation leaves the outbox, so the transaction
    // is asked about the key itself. With a pending base version of 4, a next version of 5 passes
    // and 6 does not.
    if (m_claimed.contains(pending.key) || pending.baseVersion + 1 != nextVersion
        || !t.isUntouchedCommitted(stores::Outbox, RecordKey(pending.key))) {
        return std::nullopt;
    }
    return pending;
}

void OutboxIndex::queued(const QString& recordKey, qint64 key, qint64 baseVersion)
{
    Pending& latest = m_latest[recordKey];
    // A new record starts with key 0. An older key never displaces a newer one: with 12 stored, 9
    // is ignored, while 12 again updates the base version, as when catchUp meets an operation
    // already announced here.
    if (latest.key <= key) {
        latest = Pending{key, baseVersion};
    }
}

void OutboxIndex::claim(const std::vector<qint64>& keys)
{
    // Claims of several synchronizations gather in one set that does not tell whose they are, so
    // they can only be released together.
    m_claimed.insert(keys.begin(), keys.end());
}

void OutboxIndex::releaseClaims()
{
    m_claimed.clear();
}

} // namespace bv::store
