/*
 * Shows the reports tab of a team tournament: cards of export buttons, a panel of rating report
 * issues and the activity log. The constructor builds the fixed cards and two empty slots;
 * refresh() fills the slots and stores the tournament in m_shown. A click on an export button
 * deep-copies m_shown and passes the export to the screen's runAction(), so nothing can be
 * exported before the first refresh(). A signature per slot tells whether its panel is out of
 * date, which leaves an opened panel alone during unrelated refreshes.
 */
#include "screens/teams/team_reports_section.h"

#include "core/errors.h"
#include "files/backups.h"
#include "files/trf/rating_report.h"
#include "files/trf/trf_writer.h"
#include "reports/team_csv.h"
#include "reports/team_exports.h"
#include "reports/team_report.h"
#include "shell/kit/fields.h"
#include "shell/kit/flow_layout.h"
#include "shell/kit/icons.h"
#include "shell/kit/page.h"
#include "shell/kit/surfaces.h"
#include "shell/kit/themed_look.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace bv::teams {
namespace {

// The most entries the activity log draws; older ones remain in the tournament's audit list.
constexpr int LogEntries = 60;

// Gives an empty string when the key is missing or holds anything but a string, so an odd log
// entry shows up blank instead of making get() throw.
QString jsonText(const core::Json& entry, const char* key)
{
    const auto it = entry.find(key);
    return it != entry.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// A card: its title, 10 px, and a wrapping row of its buttons (8 px apart), 16 px of padding, 10 below.
QWidget* reportsCard(const QString& key, const QString& title, const QList<QPushButton*>& buttons, QWidget* parent)
{
    // The holder exists for the 10 px gap below: its margin lies outside the card, while the 16 px
    // of padding lies inside. The holder is returned, but the key names the inner card.
    auto* holder = new QWidget(parent);
    auto* outer = new QVBoxLayout(holder);
    outer->setContentsMargins(0, 0, 0, 10);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* heading = new QLabel(title, content);
    heading->setTextFormat(Qt::PlainText);
    kit::setThemedFont(heading, theme::TextRole::titleMedium);
    column->addWidget(heading);
    auto* row = new QWidget(content);
    auto* flow = new kit::FlowLayout(row, 8, 8);
    for (QPushButton* button : buttons) {
        flow->addWidget(button);
    }
    column->addWidget(row);
    auto* card = new kit::PaddedCard(content, QMargins(16, 16, 16, 16), holder);
    card->setObjectName(key);
    outer->addWidget(card);
    return holder;
}

// Empties a slot but keeps its layout, which must already be set. takeAt() gives up one item at a
// time and returns null once none are left; a layout item does not own its widget, so both are
// deleted.
void clearSlot(QWidget* slot)
{
    QLayout* layout = slot->layout();
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

} // namespace

TeamReportsSection::TeamReportsSection(TeamTournamentScreen& screen, QWidget* parent)
    : TeamSectionView(screen, parent)
{
    setObjectName(QStringLiteral("team-reports"));
    kit::PageHeader::Options header;
    header.title = QStringLiteral("Team reports");
    // Created without a parent and left out of the layouts below; header() hands it to the caller.
    auto* pageHeader = new kit::PageHeader(header);
    pageHeader->setObjectName(QStringLiteral("team-reports-header"));
    pageHeader->setContentsMargins(0, 0, 0, 16);
    m_header = pageHeader;

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_content = new QWidget;
    m_column = new QVBoxLayout(m_content);
    m_column->setContentsMargins(0, 0, 0, 48);
    m_column->setSpacing(0);

    using reports::ReportServices;
    // Looks the dialogs up at each call rather than once here. The this-> is needed because the
    // constructor's parameter, also named screen, hides the screen() method.
    const auto dialogs = [this]() -> platform::FileDialogs& {
        return *this->screen().services().reports.dialogs;
    };
    QPushButton* standingsCsv =
        exportButton(QStringLiteral("team-export-standings-csv"),
                     QString::fromUtf8("Standings · CSV"),
                     QStringLiteral("table_chart"),
                     [dialogs](const core::Tournament& t) {
                         return reports::saveTeamTextExport(
                             dialogs(), t, QStringLiteral("team-standings.csv"), reports::teamStandingsCsv(t));
                     });
    QPushButton* standingsPdf =
        exportButton(QStringLiteral("team-export-standings-pdf"),
                     QString::fromUtf8("Standings · PDF"),
                     QStringLiteral("picture_as_pdf"),
                     [this](const core::Tournament& t) {
                         return reports::saveTeamStandingsPdf(this->screen().services().reports, t);
                     });
    // Kept as a member, like the board results button after it, because refresh() hides both until
    // the tournament has a round.
    m_pairingsPdf = exportButton(QStringLiteral("team-export-pairings-pdf"),
                                 QString::fromUtf8("Pairings · PDF"),
                                 QStringLiteral("picture_as_pdf"),
                                 [this](const core::Tournament& t) {
                                     return reports::saveTeamPairingsPdf(this->screen().services().reports, t);
                                 });
    // Exports the last round only. rounds.last() needs a non-empty list, which holds because
    // refresh() hides this button while there are no rounds.
    m_boardsCsv = exportButton(QStringLiteral("team-export-boards-csv"),
                               QString::fromUtf8("Board results · CSV"),
                               QStringLiteral("table_chart"),
                               [dialogs](const core::Tournament& t) {
                                   return reports::saveTeamTextExport(
                                       dialogs(),
                                       t,
                                       QStringLiteral("team-boards.csv"),
                                       reports::teamBoardResultsCsv(t, t.teamEvent->rounds.last()));
                               });
    QPushButton* trf = exportButton(QStringLiteral("team-export-trf"),
                                    QString::fromUtf8("Team report · TRF26"),
                                    QStringLiteral("description"),
                                    [dialogs](const core::Tournament& t) {
                                        return reports::saveTeamTextExport(
                                            dialogs(), t, QStringLiteral("teams.trf"), files::writeTrf(t));
                                    });
    // Uses the same TRF writer as the button before, with ratingReport switched on. Issues found
    // in the rating data do not disable the button; refresh() lists them below the card.
    QPushButton* rating =
        exportButton(QStringLiteral("team-export-rating-report"),
                     QStringLiteral("FIDE rating report"),
                     QStringLiteral("checklist"),
                     [dialogs](const core::Tournament& t) {
                         files::TrfWriteOptions options;
                         options.ratingReport = true;
                         return reports::saveTeamTextExport(
                             dialogs(), t, QStringLiteral("team-rating.trf"), files::writeTrf(t, options));
                     });
    QPushButton* backup =
        exportButton(QStringLiteral("team-export-backup"),
                     QString::fromUtf8("Backup · JSON"),
                     QStringLiteral("save"),
                     [dialogs](const core::Tournament& t) {
                         // The whole document, the organizer's record and its log included: a backup
                         // that drops data cannot restore the tournament.
                         return reports::saveTeamTextExport(
                             dialogs(), t, QStringLiteral("teams.brevanto.json"), files::encodeTournamentBackup(t));
                     });

    m_column->addWidget(reportsCard(QStringLiteral("team-reports-standings"),
                                    QStringLiteral("Standings and results"),
                                    {standingsCsv, standingsPdf, m_pairingsPdf, m_boardsCsv},
                                    m_content));
    m_column->addWidget(reportsCard(
        QStringLiteral("team-reports-federation"), QStringLiteral("Federation reports"), {trf, rating}, m_content));
    // Holds a fixed place in the column, so a panel rebuilt by refresh() lands between the same
    // neighbours. The layout made on the next line attaches itself to the slot.
    m_issuesSlot = new QWidget(m_content);
    new QVBoxLayout(m_issuesSlot);
    m_issuesSlot->layout()->setContentsMargins(0, 0, 0, 10);
    m_column->addWidget(m_issuesSlot);
    auto* pending = new QLabel(QStringLiteral("FIDE acceptance pending."), m_content);
    pending->setForegroundRole(QPalette::PlaceholderText);
    pending->setContentsMargins(0, 0, 0, 16);
    m_column->addWidget(pending);
    m_column->addWidget(
        reportsCard(QStringLiteral("team-reports-backup"), QStringLiteral("Tournament backup"), {backup}, m_content));
    m_logSlot = new QWidget(m_content);
    new QVBoxLayout(m_logSlot);
    m_logSlot->layout()->setContentsMargins(0, 0, 0, 0);
    m_column->addWidget(m_logSlot);
    m_column->addStretch(1);
    m_scroll->setWidget(m_content);
    // Must follow setWidget(), which turns autoFillBackground on for the widget it receives.
    m_content->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(m_scroll);
}

// Registers the new button in m_buttons, through which refresh() disables the exports while the
// screen is busy. The action does not run in the click handler itself but through the screen's
// runAction().
QPushButton* TeamReportsSection::exportButton(const QString& key,
                                              const QString& label,
                                              const QString& icon,
                                              std::function<QFuture<void>(const core::Tournament&)> action)
{
    QPushButton* button = teamSectionActionButton(key, label, icon);
    m_buttons.append(button);
    connect(button, &QPushButton::clicked, this, [this, action = std::move(action)] {
        if (!m_shown) {
            return;
        }
        // A copy: the export reads the tournament as the tab shows it, whatever is stored meanwhile.
        const core::Tournament copy = m_shown->deepCopy();
        // The closure holds its own copies of action and the tournament, so it does not depend on
        // m_shown, which a refresh() may replace in the meantime.
        screen().runAction([action, copy] { return action(copy); });
    });
    return button;
}

QWidget* TeamReportsSection::header() const
{
    return m_header;
}

// Needs teamEvent to be set. It has to run again when the screen stops being busy, since a button
// disabled here is enabled only by a later call.
void TeamReportsSection::refresh(const core::Tournament& tournament)
{
    // Kept for clicks that come after this call has returned, when the reference may no longer be
    // valid.
    m_shown = tournament;
    const bool busy = screen().state().busy;
    for (QPushButton* button : std::as_const(m_buttons)) {
        button->setEnabled(!busy);
    }
    const bool rounds = !tournament.teamEvent->rounds.isEmpty();
    m_pairingsPdf->setVisible(rounds);
    m_boardsCsv->setVisible(rounds);

    const QStringList issues = files::collectRatingReportIssues(tournament);
    const QString issuesSignature = issues.join(u'\n');
    // The joined issues serve as the signature, so an unchanged list leaves its panel in place.
    // With no issues the slot stays empty and this branch runs each time, with nothing to clear.
    if (issuesSignature != m_issuesSignature || m_issuesSlot->layout()->count() == 0) {
        m_issuesSignature = issuesSignature;
        clearSlot(m_issuesSlot);
        if (!issues.isEmpty()) {
            auto* lines = new QWidget;
            auto* column = new QVBoxLayout(lines);
            column->setContentsMargins(0, 4, 0, 4);
            column->setSpacing(4);
            for (const QString& issue : issues) {
                auto* line = new QWidget(lines);
                auto* row = new QHBoxLayout(line);
                row->setContentsMargins(0, 0, 0, 0);
                row->setSpacing(8);
                auto* icon = new QLabel(line);
                // The pixmap has the theme's colour drawn into it, so it has to be made again when
                // the theme changes.
                theme::followTheme(icon, [icon] {
                    icon->setPixmap(
                        kit::kitIcon(QStringLiteral("info"), theme::themeOf().colors.mutedForeground, 18).pixmap(18, 18));
                });
                row->addWidget(icon, 0, Qt::AlignTop);
                auto* text = new QLabel(issue, line);
                // Without this, QLabel would guess the format, and an issue that quotes text with
                // markup in it could be rendered as rich text.
                text->setTextFormat(Qt::PlainText);
                text->setObjectName(QStringLiteral("team-rating-issue"));
                text->setWordWrap(true);
                row->addWidget(text, 1);
                column->addWidget(line);
            }
            auto* panel = new kit::ExpandableSection(QStringLiteral("Rating report data"), lines, false);
            panel->setObjectName(QStringLiteral("team-rating-report-data"));
            m_issuesSlot->layout()->addWidget(panel);
        }
    }

    // The newest entries first.
    QString logSignature = QString::number(tournament.audit.size());
    // The signature is the count plus the last entry's id: 12 entries ending in id a7 give 12a7.
    // An appended entry changes the count, and a replaced last entry changes the id. An empty log
    // gives 0.
    if (!tournament.audit.isEmpty()) {
        logSignature += jsonText(tournament.audit.last(), "id");
    }
    if (logSignature != m_logSignature) {
        m_logSignature = logSignature;
        clearSlot(m_logSlot);
        if (!tournament.audit.isEmpty()) {
            auto* entries = new QWidget;
            auto* column = new QVBoxLayout(entries);
            column->setContentsMargins(0, 4, 0, 4);
            column->setSpacing(10);
            int shown = 0;
            // Walks back from the end. i-- compares before it decrements, so with 100 entries i
            // runs from 99 down to 40, where shown reaches the limit; with 3 entries it runs 2, 1,
            // 0.
            for (qsizetype i = tournament.audit.size(); i-- > 0 && shown < LogEntries; ++shown) {
                const core::Json& entry = tournament.audit[i];
                auto* block = new QWidget(entries);
                block->setObjectName(QStringLiteral("team-log-entry"));
                auto* lines = new QVBoxLayout(block);
                lines->setContentsMargins(0, 0, 0, 0);
                lines->setSpacing(2);
                auto* action = new QLabel(jsonText(entry, "action"), block);
                action->setTextFormat(Qt::PlainText);
                kit::setThemedFont(action, theme::TextRole::titleSmall);
                action->setObjectName(QStringLiteral("team-log-action"));
                lines->addWidget(action);
                const QString detail = jsonText(entry, "detail");
                // A missing detail adds no label, while a missing action still leaves an empty
                // heading.
                if (!detail.isEmpty()) {
                    auto* text = new QLabel(detail, block);
                    text->setTextFormat(Qt::PlainText);
                    text->setWordWrap(true);
                    text->setForegroundRole(QPalette::PlaceholderText);
                    lines->addWidget(text);
                }
                column->addWidget(block);
            }
            auto* panel = new kit::ExpandableSection(QStringLiteral("Activity log"), entries, false);
            panel->setObjectName(QStringLiteral("team-activity-log"));
            m_logSlot->layout()->addWidget(panel);
        }
    }
}

} // namespace bv::teams
