#pragma once

#include "core/errors.h"
#include "core/json.h"

#include <QString>

#include <string_view>

namespace bv::core {

// Readers of the values inside the list or map under a key. A value of another JSON type throws
// TypeError with a sentence naming the key ("Each value in "roster" must be a whole number.").
QString itemString(const Json& value, std::string_view within);
qint64 itemInt(const Json& value, std::string_view within);
const Json& itemObject(const Json& value, std::string_view within);

// A name taken from a document or an answer as a sentence shows it: in double quotes, on one line,
// cut to 60 characters with an ellipsis.
QString quotedName(const QString& name);
// The InvalidArgumentError of a name that names no value of an enumeration; the sentence shows it.
InvalidArgumentError unknownNameError(const QString& name);

} // namespace bv::core
