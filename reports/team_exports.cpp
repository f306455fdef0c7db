#include "reports/team_exports.h"

#include "core/tournament.h"
#include "files/backups.h"
#include "files/export_saving.h"
#include "reports/team_report_texts.h"

#include <QSet>

namespace bv::reports {
namespace {

// The actions the entry-fee, payment and expense changes log: their details name entrants and
// describe expenses, which stay with the organizer.
bool isMoneyActivity(const QString& action)
{
    static const QSet<QString> actions{QStringLiteral("Recorded entry fee payment"),
                                       QStringLiteral("Confirmed entry fee"),
                                       QStringLiteral("Updated registration"),
                                       QStringLiteral("Recorded entry fee"),
                                       QStringLiteral("Recorded charge"),
                                       QStringLiteral("Recorded credit"),
                                       QStringLiteral("Recorded payment"),
                                       QStringLiteral("Recorded refund"),
                                       QStringLiteral("Recorded expense"),
                                       QStringLiteral("Recorded expenseRefund"),
                                       QStringLiteral("Updated entry fee policy")};
    return actions.contains(action);
}

} // namespace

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

QString teamSharingJson(const core::Tournament& tournament)
{
    core::Tournament shared = tournament.deepCopy();
    shared.operations.reset();
    QList<core::Json> kept;
    for (const core::Json& entry : shared.audit) {
        const auto action = entry.find("action");
        if (action != entry.end() && action->is_string()
            && isMoneyActivity(QString::fromStdString(action->get<std::string>()))) {
            continue;
        }
        kept.append(entry);
    }
    shared.audit = std::move(kept);
    return files::encodeTournamentBackup(shared);
}

} // namespace bv::reports
