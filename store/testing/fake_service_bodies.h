#pragma once

// What every endpoint of the local stand-in of the service reads from a request and writes into its
// answer; for the stand-in's own files.

#include "core/json.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

namespace bv::store::testing::fake {

// The value's JSON text, as a body.
QByteArray dump(const core::Json& value);
// The body read as JSON; none when it is no JSON.
std::optional<core::Json> parseBody(const QByteArray& body);
// The text under the key of a JSON object; empty when there is none.
QString textOf(const core::Json& object, const char* key);
// The service's body of a refusal: {"detail": text}.
core::Json detail(const char* text);
// The parameters of a query as sent, decoded one by one ("+" stays a plus sign).
QHash<QString, QString> queryParameters(const QString& encodedQuery);

} // namespace bv::store::testing::fake
