#pragma once

#include <QString>

namespace bv::platform {

// The system clipboard, plain text only.
class Clipboard
{
public:
    virtual ~Clipboard() = default;
    // Puts the text on the clipboard; false when it did not arrive there (no clipboard, or another
    // program holds it).
    virtual bool setText(const QString& text) = 0;
};

// The desktop's clipboard, through the GUI application. Needs a QGuiApplication.
class SystemClipboard final : public Clipboard
{
public:
    bool setText(const QString& text) override;
};

} // namespace bv::platform
