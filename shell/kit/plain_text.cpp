/*
 * Escapes tooltip text that Qt would otherwise take for markup.
 */
#include "shell/kit/plain_text.h"

#include <QTextDocument>

namespace bv::kit {

QString plainToolTip(const QString& text)
{
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpacePre) : text;
}

} // namespace bv::kit
