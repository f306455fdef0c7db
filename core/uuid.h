#pragma once

#include <QString>

namespace bv::core {

// A new random (version 4) UUID in lower-case text without braces.
QString newUuidV4();

// The name-based (version 5, SHA-1) UUID of a name in a namespace given as UUID text.
QString uuidV5(const QString& namespaceUuid, const QString& name);

// The RFC 4122 URL namespace, under which library-player ids are derived.
inline constexpr char UrlNamespace[] = "6ba7b811-9dad-11d1-80b4-00c04fd430c8";

// True for the canonical 8-4-4-4-12 hexadecimal text of a UUID (either case).
bool isUuidText(const QString& text);

} // namespace bv::core
