/*
 * Derives what the screens show about a tournament's progress from its data. The date span feeds
 * the status, and the status picks the label, icon and colour that the badge draws. The status is
 * worked out once when a badge is built, so a changed tournament needs a new badge, whereas a
 * theme change is followed in place.
 */
#include "screens/tournaments/tournament_status.h"

#include "core/date_parsing.h"
#include "shell/kit/badges.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"

#include <QHBoxLayout>

namespace bv::screens {

// An end on the 8th with a start on the 10th gives a span of the 10th to the 10th. The end is
// tested for presence before it is compared, and this check is what keeps DateSpan's end from
// preceding its start.
std::optional<DateSpan> tournamentDateSpan(const core::Tournament& tournament)
{
    const std::optional<QDate> start = core::parseBirthDate(tournament.startDate);
    if (!start) {
        return std::nullopt;
    }
    const std::optional<QDate> end = core::parseBirthDate(tournament.endDate);
    return DateSpan{*start, end && *end >= *start ? *end : *start};
}

// The order of the tests decides: a finished tournament is completed even without rounds, and one
// with rounds is in progress even without a date. An end date alone leaves it a draft, since the
// span needs a start.
core::TournamentStatus tournamentStatusOf(const core::Tournament& tournament)
{
    if (tournament.finished) {
        return core::TournamentStatus::completed;
    }
    if (!tournament.rounds.isEmpty() || (tournament.teamEvent && !tournament.teamEvent->rounds.isEmpty())) {
        return core::TournamentStatus::inProgress;
    }
    if (tournamentDateSpan(tournament)) {
        return core::TournamentStatus::planned;
    }
    return core::TournamentStatus::draft;
}

QColor tournamentStatusColor(const theme::WorkspaceTheme& theme, core::TournamentStatus status)
{
    switch (status) {
    case core::TournamentStatus::draft:
        // Falls back to the plain surface text colour when the theme leaves the variant unset.
        return theme.scheme.onSurfaceVariant.isValid() ? theme.scheme.onSurfaceVariant : theme.scheme.onSurface;
    case core::TournamentStatus::planned:
        return theme.scheme.primary;
    case core::TournamentStatus::inProgress:
        return theme.isDark() ? QColor(0xFF, 0xCF, 0x85) : QColor(0x90, 0x55, 0x00);
    case core::TournamentStatus::completed:
        return theme.isDark() ? QColor(0x8D, 0xD7, 0xBC) : QColor(0x25, 0x76, 0x60);
    }
    // Reached just for a value outside the four enumerators.
    return theme.scheme.onSurface;
}

QString tournamentStatusIcon(core::TournamentStatus status)
{
    switch (status) {
    case core::TournamentStatus::draft:
        return QStringLiteral("edit_note");
    case core::TournamentStatus::planned:
        return QStringLiteral("event");
    case core::TournamentStatus::inProgress:
        return QStringLiteral("play_circle");
    case core::TournamentStatus::completed:
        return QStringLiteral("check_circle");
    }
    return QStringLiteral("event");
}

TournamentStatusBadge::TournamentStatusBadge(const core::Tournament& tournament, QWidget* parent)
    : QWidget(parent)
    , m_status(tournamentStatusOf(tournament))
{
    setObjectName(QStringLiteral("tournament-status"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const QString label = core::tournamentStatusLabel(m_status);
    // The badge takes its colour when built: another theme builds it anew.
    theme::followTheme(this, [this, layout, label] {
        auto* badge = new kit::IconStatusBadge(
            label, tournamentStatusIcon(m_status), tournamentStatusColor(theme::themeOf(), m_status), this);
        badge->setObjectName(QStringLiteral("tournament-status-badge"));
        // takeAt hands the layout item to the caller, and deleting the item doesn't delete its
        // widget, hence two deletes. On the first run the layout is empty and nothing is removed.
        if (QLayoutItem* old = layout->takeAt(0)) {
            delete old->widget();
            delete old;
        }
        layout->addWidget(badge);
        // A child made after its parent was shown starts hidden. Before that, showing the parent
        // brings the badge along.
        if (isVisible()) {
            badge->show();
        }
    });
    setAccessibleName(QStringLiteral("Tournament status: ") + label);
}

TournamentBadges::TournamentBadges(const core::Tournament& tournament, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(new TournamentStatusBadge(tournament, this));
    if (tournament.demo) {
        layout->addWidget(new kit::LabelBadge(QStringLiteral("Demo"), QStringLiteral("science"), this));
    }
    // The stretch takes the spare width and keeps the badges at the left.
    layout->addStretch(1);
}

} // namespace bv::screens
