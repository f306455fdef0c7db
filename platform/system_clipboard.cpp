#include "platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace bv::platform {

bool SystemClipboard::setText(const QString& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        return false;
    }
    clipboard->setText(text);
    // The clipboard is shared with every program: only reading the text back shows it arrived.
    return clipboard->text() == text;
}

} // namespace bv::platform
