#include "app/root_view.h"

#include "app/storage_error_page.h"
#include "app/workspace_summary_view.h"

namespace bv::app {

QWidget* createRootView(Host& host)
{
    Q_UNUSED(host);
    return new WorkspaceSummaryView();
}

} // namespace bv::app
