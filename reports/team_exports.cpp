/*
 * Hands a team report's text to the shared export saving, with a proposed file name built from the
 * tournament and the suffix; the future returned is the saver's own, so its outcome reaches the
 * caller unchanged.
 */
#include "reports/team_exports.h"

#include "core/tournament.h"
#include "files/export_saving.h"
#include "reports/team_report_texts.h"

namespace bv::reports {

QFuture<void> saveTeamTextExport(platform::FileDialogs& dialogs,
                                 const core::Tournament& tournament,
                                 const QString& suffix,
                                 const QString& text)
{
    return files::saveExportFile(dialogs,
                                 teamReportFileName(tournament, suffix),
                                 text,
                                 files::ExportEncoding::utf8,
                                 QString(),
                                 QStringLiteral("Save report"));
}

} // namespace bv::reports
