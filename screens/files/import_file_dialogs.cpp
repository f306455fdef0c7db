/*
 * Returns a callable that makes a new widget-based dialogs object for each parent it is given.
 */
#include "screens/files/import_file_dialogs.h"

#include "platform/widget_file_dialogs.h"

namespace bv::screens {

FileDialogsFactory desktopFileDialogs()
{
    return [](QWidget* parent) -> std::shared_ptr<platform::FileDialogs> {
        return std::make_shared<platform::WidgetFileDialogs>(parent);
    };
}

} // namespace bv::screens
