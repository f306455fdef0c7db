#pragma once

// Appearance codes: a look copied from one installation to another as text. "BV1." followed by
// the unpadded URL-safe Base64 form of the compact JSON of the appearance's non-default options.

#include "shell/theme/workspace_appearance.h"

#include <QString>

#include <optional>

namespace bv::shell {

// The longest text, after trimming, that is read as a code.
inline constexpr int MaximumAppearanceCodeLength = 1500;

QString encodeAppearanceCode(const theme::WorkspaceAppearance& appearance);
// The appearance of a code, or none for anything that is not a valid code as a whole: a wrong
// prefix (case matters), more than 1500 characters after trimming, bad Base64 (the standard
// alphabet and "=" padding are accepted), bad UTF-8, bad JSON, not an object, an unknown key or a
// value that its option does not allow (an option set to its default is allowed).
std::optional<theme::WorkspaceAppearance> decodeAppearanceCode(const QString& text);

} // namespace bv::shell
