#pragma once

// How the offline user manual is shown: its text, in a small dialect of Markdown, becomes a list
// of lines, each a heading, a body line or a line of a code block. Links keep only their text;
// "**" and "`" are dropped; nothing else is interpreted.

#include <QList>
#include <QString>

namespace bv::shell {

// The asset key of the manual.
inline constexpr char16_t UserManualAsset[] = u"assets/docs/user-manual.md";

struct ManualLine
{
    enum class Kind
    {
        heading,
        body,
        code,
    };

    Kind kind = Kind::body;
    QString text;

    friend bool operator==(const ManualLine&, const ManualLine&) = default;
};

// The lines of the manual in file order: split at "\n" (a "\r" before it stays); fence lines
// ("```" at the start) switch code blocks and are not shown; empty lines and the title line
// "# User manual" are not shown; "## " starts a heading, also inside a code block.
QList<ManualLine> manualLines(const QString& text);
// A shown line's text: links become their text, then every "**" and every "`" is removed.
QString manualLineText(const QString& line);

} // namespace bv::shell
