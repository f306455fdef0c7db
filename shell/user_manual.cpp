/*
 * Turns the manual's text into display lines in one pass, carrying from line to line only whether
 * a code block is open.
 */
#include "shell/user_manual.h"

#include <QRegularExpression>

namespace bv::shell {

QString manualLineText(const QString& line)
{
    static const QRegularExpression link(QStringLiteral("\\[([^\\]]+)\\]\\([^)]+\\)"));
    QString text = line;
    text.replace(link, QStringLiteral("\\1"));
    text.remove(QStringLiteral("**"));
    text.remove(u'`');
    return text;
}

QList<ManualLine> manualLines(const QString& text)
{
    QList<ManualLine> lines;
    bool inCode = false;
    for (const QString& line : text.split(u'\n')) {
        if (line.startsWith(QStringLiteral("```"))) {
            // A fence without a partner makes the lines after it code up to the end, headings
            // excepted.
            inCode = !inCode;
            continue;
        }
        // This holds in code blocks too, so blank lines there vanish.
        if (line.isEmpty() || line == u"# User manual") {
            continue;
        }
        if (line.startsWith(QStringLiteral("## "))) {
            lines.append({ManualLine::Kind::heading, manualLineText(line.mid(3))});
            continue;
        }
        lines.append({inCode ? ManualLine::Kind::code : ManualLine::Kind::body, manualLineText(line)});
    }
    return lines;
}

} // namespace bv::shell
