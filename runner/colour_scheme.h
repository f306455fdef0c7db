#pragma once

#include <QObject>

#include <memory>

class QWidget;

namespace bv::runner {

// The desktop's light or dark preference, read at start and followed while the program runs.
class ColourScheme : public QObject
{
    Q_OBJECT

public:
    bool prefersDark() const { return m_dark; }

signals:
    // The preference changed; prefersDark() already gives the new value.
    void changed(bool prefersDark);

protected:
    explicit ColourScheme(bool dark, QObject* parent);
    // Takes a newly learned preference and emits changed() when it differs from the current one.
    void setPrefersDark(bool dark);

private:
    bool m_dark = false;
};

// The platform's source of the preference: the desktop portal on Linux, the personalisation
// setting on Windows.
std::unique_ptr<ColourScheme> followDesktopColourScheme(QObject* parent = nullptr);

// Gives the window's frame the look that matches the preference, where the platform draws the frame
// for us and needs to be told (the Windows title bar); elsewhere the window manager follows the
// desktop by itself.
void applyTitleBarTheme(QWidget& window, bool dark);

} // namespace bv::runner
