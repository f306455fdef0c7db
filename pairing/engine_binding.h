#pragma once

#include <QFuture>
#include <QList>
#include <QString>

namespace bv::pairing {

// One board of the native engine's reply: pairing numbers, black 0 for the pairing-allocated bye.
struct EnginePair
{
    qint64 white = 0;
    qint64 black = 0;

    friend bool operator==(const EnginePair&, const EnginePair&) = default;
};

using EnginePairs = QList<EnginePair>;

// The file the native Swiss engine is loaded from: the value of BREVANTO_ENGINE, unchanged, whenever
// the variable is set (also when empty, which then fails to load), otherwise the engine's file beside
// the running program ("libpairing.so", "pairing.dll" on Windows).
QString nativeEnginePath();

// Pairs one round through the native engine in a background worker: the engine-input text goes in,
// the boards in reply order come back. The worker shares nothing but the path and the text. Fails,
// with the type and sentence raised in the worker, as callNativePairingEngine does.
QFuture<EnginePairs> runNativePairingEngine(const QString& engineInput);

// The worker's body: opens the library at the path for this call only, looks up bv_pair and bv_free
// before anything is allocated, hands bv_pair a zero-terminated UTF-8 copy of the text and releases
// every buffer on every path (bv_free only for a reply that is not null). Throws LoadError when the
// library cannot be opened or lacks a function, StateError("The pairing engine ran out of memory.")
// for a null reply, and what parseEngineReply throws.
EnginePairs callNativePairingEngine(const QString& path, const QString& engineInput);

// Reads a reply: "ERROR:" followed by the engine's message (thrown as StateError with the text after
// the six characters, white space at either end removed: the sentence shown to the organizer), or
// one board per line in board order. Lines that are blank are skipped.
EnginePairs parseEngineReply(const QString& reply);

// One board line: white-space separated decimal integers, of which the first two count. Throws
// FormatError for a piece that is not an integer and RangeError for a line with fewer than two.
EnginePair parseEnginePairLine(const QString& line);

// Test seam: the input buffers handed to an engine and not yet released; 0 whenever no call runs.
int liveEngineInputBuffers();

} // namespace bv::pairing
