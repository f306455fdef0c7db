#pragma once

class QWidget;

namespace bv::app {

class Host;

// Opens the workspace and builds the view the main window shows: the workspace, or the
// storage-error page when the workspace cannot be opened.
QWidget* createRootView(Host& host);

} // namespace bv::app
