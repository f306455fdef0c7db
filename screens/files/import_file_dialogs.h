#pragma once

// Where the import page and the export tiles get their file dialogs: the desktop's, shown
// window-modal over the given widget, or the fakes a test hands in.

#include <functional>
#include <memory>

class QWidget;

namespace bv::platform {
class FileDialogs;
}

namespace bv::screens {

using FileDialogsFactory = std::function<std::shared_ptr<platform::FileDialogs>(QWidget* parent)>;

// The desktop's file dialogs (platform::WidgetFileDialogs).
FileDialogsFactory desktopFileDialogs();

} // namespace bv::screens
