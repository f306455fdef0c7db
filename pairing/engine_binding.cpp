/*
 * Carries one pairing request into an engine held in a shared library and turns its text reply
 * into pairs of numbers. The path is settled on the caller's thread; a pool worker then loads the
 * library, passes the text in and parses what comes back. Memory crosses the boundary both ways,
 * so two guard objects own it: the input belongs to this side, the reply to the engine. Parsing
 * works on plain text and needs no engine, and failures leave as exceptions.
 */
#include "pairing/engine_binding.h"

#include "core/errors.h"
#include "pairing/native_library.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <cstring>
#include <memory>

namespace bv::pairing {

namespace {

#ifdef _WIN32
const QString EngineFileName = QStringLiteral("pairing.dll");
#else
const QString EngineFileName = QStringLiteral("libpairing.so");
#endif

const QString EngineVariable = QStringLiteral("BREVANTO_ENGINE");

using PairFunction = char* (*)(const char*);
using FreeFunction = void (*)(char*);

// Atomic because calls on several workers may change it at the same time.
std::atomic<int> liveInputBuffers{0};

// The zero-terminated UTF-8 copy of the input that the engine reads; released on every way out of
// the call.
class InputBuffer
{
public:
    explicit InputBuffer(const QString& text)
    {
        const QByteArray utf8 = text.toUtf8();
        const auto size = static_cast<std::size_t>(utf8.size());
        m_bytes = std::make_unique<char[]>(size + 1);
        std::memcpy(m_bytes.get(), utf8.constData(), size);
        m_bytes[size] = '\0';
        // Counted last: if the allocation throws, the destructor does not run, and the count must
        // not have gone up.
        ++liveInputBuffers;
    }
    ~InputBuffer() { --liveInputBuffers; }
    InputBuffer(const InputBuffer&) = delete;
    InputBuffer& operator=(const InputBuffer&) = delete;

    const char* data() const { return m_bytes.get(); }

private:
    std::unique_ptr<char[]> m_bytes;
};

// Hands the reply back to the engine that allocated it, also when reading it fails.
class ReplyRelease
{
public:
    // The reply must not be null, so the caller checks for that before it builds this guard.
    ReplyRelease(FreeFunction release, char* reply)
        : m_release(release)
        , m_reply(reply)
    {
    }
    ~ReplyRelease() { m_release(m_reply); }
    ReplyRelease(const ReplyRelease&) = delete;
    ReplyRelease& operator=(const ReplyRelease&) = delete;

private:
    FreeFunction m_release;
    char* m_reply;
};

} // namespace

QString nativeEnginePath()
{
    if (qEnvironmentVariableIsSet(EngineVariable.toLatin1().constData())) {
        return qEnvironmentVariable(EngineVariable.toLatin1().constData());
    }
    if (!QCoreApplication::instance()) {
        return {};
    }
    return QDir(QCoreApplication::applicationDirPath()).filePath(EngineFileName);
}

QFuture<EnginePairs> runNativePairingEngine(const QString& engineInput)
{
    // The path is read on the caller's thread: the application object is not the worker's to touch.
    const QString path = nativeEnginePath();
    return QtConcurrent::run([path, engineInput] { return callNativePairingEngine(path, engineInput); });
}

EnginePairs callNativePairingEngine(const QString& path, const QString& engineInput)
{
    // Declared first and so destroyed last: the guard below still calls bv_free, whose code lies
    // in this library.
    const NativeLibrary library(path);
    const auto pair = reinterpret_cast<PairFunction>(library.symbol("bv_pair"));
    const auto release = reinterpret_cast<FreeFunction>(library.symbol("bv_free"));

    const InputBuffer input(engineInput);
    char* reply = pair(input.data());
    if (!reply) {
        throw core::StateError(QStringLiteral("The pairing engine ran out of memory."));
    }
    const ReplyRelease releaseReply(release, reply);
    return parseEngineReply(QString::fromUtf8(reply));
}

EnginePairs parseEngineReply(const QString& reply)
{
    static const QLatin1String ErrorPrefix("ERROR:");
    // Checked before any trimming, so the prefix counts only at the very start. A reply of "
    // ERROR: late" goes to the line parser and fails there as a FormatError.
    if (reply.startsWith(ErrorPrefix)) {
        // The engine writes "ERROR: " and its sentence; the organizer sees the sentence alone.
        throw core::StateError(reply.mid(ErrorPrefix.size()).trimmed());
    }
    EnginePairs pairs;
    // An empty reply splits into one empty line, which the loop skips, so it gives an empty list
    // and no error.
    const QStringList lines = reply.trimmed().split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        // A blank line carries no board, also when an engine ends its lines with CR LF.
        if (line.trimmed().isEmpty()) {
            continue;
        }
        pairs.append(parseEnginePairLine(line));
    }
    return pairs;
}

EnginePair parseEnginePairLine(const QString& line)
{
    static const QRegularExpression WhiteSpace(QStringLiteral("\\s+"));
    const QStringList pieces = line.trimmed().split(WhiteSpace, Qt::SkipEmptyParts);
    QList<qint64> numbers;
    for (const QString& piece : pieces) {
        bool ok = false;
        // Fractions such as "2.0" and values beyond 64 bits also clear ok and are refused.
        const qint64 number = piece.toLongLong(&ok, 10);
        if (!ok) {
            throw core::FormatError(
                QStringLiteral("The pairing engine replied with a line that is not a pairing: \"%1\".")
                    .arg(line.trimmed()));
        }
        numbers.append(number);
    }
    // Runs after every piece has been checked: "5" is a RangeError, but "x" alone is already a
    // FormatError. Further numbers are dropped, so "5 0 7" gives 5 and 0.
    if (numbers.size() < 2) {
        throw core::RangeError(
            QStringLiteral("The pairing engine replied with an incomplete pairing: \"%1\".").arg(line.trimmed()));
    }
    return EnginePair{numbers.at(0), numbers.at(1)};
}

int liveEngineInputBuffers()
{
    return liveInputBuffers.load();
}

} // namespace bv::pairing
