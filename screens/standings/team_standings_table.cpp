/*
 * Turns a tournament into ranked, ready-formatted team entries and shows them as a table, as lines
 * or as cards, chosen from the width over the text scale. setTournament refills both m_data and
 * the model and then calls rebuild(), which replaces the whole body. A change of form on resize
 * and a change of theme end in the same rebuild(). The table reads its cells from the model while
 * lines and cards read m_data directly, so the two copies must be replaced together. Clearing
 * m_built is what forces a rebuild when the form stays the same.
 */
#include "screens/standings/team_standings_table.h"

#include "core/scoring.h"
#include "shell/kit/flow_layout.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"
#include "standings/team_standings_calculator.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace bv::screens {
namespace {

// Rank, team, MP and GP come before the options, so option j sits in column 4 + j: with BH and BC,
// column 5 shows options[1], BC.
constexpr int FixedColumns = 4;
// Not multiplied by the text scale as the other column widths are; it holds only until the table
// has width to spare and the column stretches.
constexpr int TeamColumnWidth = 230;

QLabel* textLabel(const QString& text, const QFont& font, QWidget* parent, const QColor& colour = {})
{
    auto* label = new QLabel(text, parent);
    // Names come from tournament data: as plain text, one that contains "<b>" is shown as typed
    // and not read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    // The default QColor is invalid and leaves the palette alone, so the label keeps the colour it
    // inherits.
    if (colour.isValid()) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, colour);
        label->setPalette(palette);
    }
    return label;
}

// Used by the table model and by the narrow forms alike, so the emphasis on the primary score
// looks the same in each. The weight is changed in the text style before the theme makes the font
// from it.
QFont scoreFont(bool primary)
{
    const theme::WorkspaceTheme& t = theme::themeOf();
    theme::TextStyle style = t.textStyle(theme::TextRole::bodyMedium);
    style.weight = primary ? 800 : 500;
    return t.font(style);
}

// A team line (form 2) or card (form 3) whose tie-break run opens and folds on a click.
class ExpandableTeam final : public QWidget
{
public:
    // The title may come without a parent: adding it to the layout makes it a child of this
    // widget. The tie-break labels are made once here and later only shown or hidden.
    ExpandableTeam(QWidget* title, QStringList texts, QWidget* parent)
        : QWidget(parent)
    {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 8, 0, 8);
        column->setSpacing(6);
        column->addWidget(title);
        m_details = new QWidget(this);
        m_details->setObjectName(QStringLiteral("team-standing-details"));
        auto* flow = new kit::FlowLayout(m_details, 12, 4);
        const QFont font = theme::themeOf().font(theme::TextRole::bodySmall);
        for (const QString& text : texts) {
            flow->addWidget(textLabel(text, font, m_details, theme::themeOf().colors.mutedForeground));
        }
        // Hidden explicitly, so the run stays folded when the line itself is shown.
        m_details->hide();
        column->addWidget(m_details);
        setCursor(Qt::PointingHandCursor);
        // Tab reaches the line but a click does not focus it; keyPressEvent depends on this focus.
        setFocusPolicy(Qt::TabFocus);
        // Gives the tie-break values to assistive tools even while the run is folded.
        setAccessibleDescription(texts.join(QStringLiteral(", ")));
    }

    bool isExpanded() const { return m_details->isVisible(); }
    void setExpanded(bool expanded) { m_details->setVisible(expanded); }

protected:
    // Toggles on release inside the widget, so a press that is dragged off the line before release
    // changes nothing. Plain labels ignore mouse events, which is why a click on the title arrives
    // here too.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            setExpanded(!isExpanded());
        }
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
            setExpanded(!isExpanded());
            return;
        }
        // Unhandled keys go to the base class, which ignores them so that a parent can still act
        // on them.
        QWidget::keyPressEvent(event);
    }

private:
    QWidget* m_details;
};

// Reads the border colour at each paint, not at construction, so a repaint alone is enough to show
// a new theme's colour.
class Divider final : public QWidget
{
public:
    explicit Divider(QWidget* parent)
        : QWidget(parent)
    {
        setFixedHeight(1);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), theme::themeOf().colors.border);
    }
};

} // namespace

// Copies everything the widgets need into plain texts, so the result no longer depends on the
// tournament or the calculator. The entries keep the order of the calculator's rows; no sorting
// happens here.
TeamStandingsData teamStandingsData(const core::Tournament& tournament)
{
    TeamStandingsData data;
    standings::TeamStandingsCalculator calculator(tournament);
    const QList<standings::TeamStandingRow> rows = calculator.computeTeamStandings();
    data.options = tournament.teamEvent->tieBreaks;
    data.primaryScore = tournament.teamEvent->primaryScore;
    for (const standings::TeamStandingRow& row : rows) {
        TeamStandingEntry entry;
        entry.rank = row.rank;
        entry.number = row.team.number;
        entry.name = row.team.name;
        entry.matchPoints = core::formatPoints(row.matchPoints);
        entry.gamePoints = core::formatPoints(row.gamePoints);
        // One text per option in the options' own order, so tieBreaks[j] always belongs to
        // options[j]. The model's columns and teamTieBreakTexts both rely on this pairing.
        for (const QString& option : data.options) {
            entry.tieBreaks.append(calculator.teamTieBreakText(row.team.number, option));
        }
        data.teams.append(entry);
    }
    return data;
}

TeamStandingsForm teamStandingsForm(qreal width, qreal textScale)
{
    // A text scale below 1 counts as 1, so small text does not bring the table to a narrower
    // width. At scale 1.5 a width of 1140 gives 760 and the table, 1139 gives about 759.3 and
    // lines, and 400 gives about 267 and cards.
    const qreal w = width / std::max<qreal>(textScale, 1);
    if (w >= 760) {
        return TeamStandingsForm::table;
    }
    return w >= 300 ? TeamStandingsForm::lines : TeamStandingsForm::cards;
}

QString teamScoreTooltip(const QString& kind)
{
    // Any kind but "GP" reads as match points, the same fallback that the emphasis of the primary
    // score uses.
    return kind == u"GP" ? QStringLiteral("Game points") : QStringLiteral("Match points");
}

QStringList teamTieBreakTexts(const TeamStandingsData& data, const TeamStandingEntry& team)
{
    QStringList texts;
    // Stops at the shorter list, so an entry with too few values gives fewer texts instead of an
    // index out of range. Option "BH" with value "3" becomes "BH  3".
    for (int j = 0; j < data.options.size() && j < team.tieBreaks.size(); ++j) {
        texts.append(data.options[j] + QStringLiteral("  ") + team.tieBreaks[j]);
    }
    return texts;
}

// A full reset, because new settings can change the columns as well as the rows; an attached view
// then drops the indexes it held.
void TeamStandingsModel::setData(TeamStandingsData data)
{
    beginResetModel();
    m_data = std::move(data);
    endResetModel();
}

// A flat table: a valid parent is a cell, and cells have no children. columnCount keeps the same
// rule.
int TeamStandingsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_data.teams.size());
}

int TeamStandingsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : FixedColumns + int(m_data.options.size());
}

QVariant TeamStandingsModel::data(const QModelIndex& index, int role) const
{
    // The row is tested against the present list, so a row past its end gives an empty value and
    // not a read out of bounds.
    if (!index.isValid() || index.row() >= m_data.teams.size()) {
        return {};
    }
    const TeamStandingEntry& team = m_data.teams[index.row()];
    const int column = index.column();
    // Exactly one score column is primary: GP when the setting says "GP", MP for every other
    // value. The narrow forms decide it the same way.
    const bool primary = (column == 2 && m_data.primaryScore != u"GP") || (column == 3 && m_data.primaryScore == u"GP");
    switch (role) {
    case Qt::DisplayRole:
        switch (column) {
        case 0:
            return team.rank;
        case 1:
            return team.name;
        case 2:
            return team.matchPoints;
        case 3:
            return team.gamePoints;
        default:
            // value() gives an empty string when the entry has no text for this option, so a short
            // tieBreaks list leaves blank cells.
            return team.tieBreaks.value(column - FixedColumns);
        }
    case Qt::ToolTipRole:
        // The name can be cut off with an ellipsis in its column, so the tooltip carries it in
        // full.
        return column == 1 ? QVariant(team.name) : QVariant();
    case Qt::TextAlignmentRole:
        // Cast to int because a view expects the alignment as a plain number in the variant.
        // headerData uses the same split at column 2, which keeps heads and values aligned.
        return column >= 2 ? int(Qt::AlignRight | Qt::AlignVCenter) : int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::FontRole:
        if (column == 2 || column == 3) {
            return scoreFont(primary);
        }
        // An empty variant lets the view use its own font; the colours below fall back in the same
        // way.
        return {};
    case Qt::ForegroundRole:
        if (primary) {
            return theme::themeOf().colors.primary;
        }
        if (column == 0) {
            return theme::themeOf().colors.mutedForeground;
        }
        return {};
    default:
        return {};
    }
}

QVariant TeamStandingsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        switch (section) {
        case 0:
            return QStringLiteral("#");
        case 1:
            return QStringLiteral("Team");
        case 2:
            return QStringLiteral("MP");
        case 3:
            return QStringLiteral("GP");
        default:
            // Same offset as in data(), so each option's head stands over its values.
            return m_data.options.value(section - FixedColumns);
        }
    }
    if (role == Qt::ToolTipRole && (section == 2 || section == 3)) {
        return teamScoreTooltip(section == 2 ? QStringLiteral("MP") : QStringLiteral("GP"));
    }
    if (role == Qt::TextAlignmentRole) {
        return section >= 2 ? int(Qt::AlignRight | Qt::AlignVCenter) : int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    return {};
}

TeamStandingsTable::TeamStandingsTable(const core::Tournament& tournament, QWidget* parent)
    : QWidget(parent)
    , m_column(new QVBoxLayout(this))
    , m_model(new TeamStandingsModel(this))
{
    setObjectName(QStringLiteral("team-standings"));
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // Fonts, colours and column widths come from the theme when the form is built: built again in
    // each new theme, with the same teams opened.
    theme::followTheme(this, [this] {
        // The first body is built by setTournament at the end of the constructor; before that
        // there is nothing to restyle.
        if (m_body == nullptr) {
            return;
        }
        // ExpandableTeam has no Q_OBJECT, so its meta object is that of QWidget and a typed
        // findChildren could not tell the two apart; dynamic_cast can. The search reads m_body at
        // each call, so the second call finds the new widgets.
        const auto teams = [this] {
            QList<ExpandableTeam*> found;
            for (QWidget* child : m_body->findChildren<QWidget*>()) {
                if (auto* team = dynamic_cast<ExpandableTeam*>(child)) {
                    found.append(team);
                }
            }
            return found;
        };
        // Collected before rebuild(), which clears the old names. The names hold the tournament id
        // and the team number, so they match again after the rebuild. Lines and cards use
        // different names: if the form changes as well, the teams start folded.
        QStringList expanded;
        for (const ExpandableTeam* team : teams()) {
            if (team->isExpanded()) {
                expanded.append(team->objectName());
            }
        }
        // The form is often unchanged here, and rebuild() would then return at once.
        m_built = false;
        rebuild();
        for (ExpandableTeam* team : teams()) {
            team->setExpanded(expanded.contains(team->objectName()));
        }
    });
    setTournament(tournament);
}

void TeamStandingsTable::setTournament(const core::Tournament& tournament)
{
    // Set before rebuild(), which puts the id into the object names of the lines and cards.
    m_tournamentId = tournament.id;
    m_data = teamStandingsData(tournament);
    // The model must be filled before rebuild(), which takes the column widths and the fixed
    // height from its counts.
    m_model->setData(m_data);
    m_built = false;
    rebuild();
}

void TeamStandingsTable::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Only a change of form rebuilds, so opened teams stay open while the width moves within one
    // form, say from 500 to 600 at scale 1.
    if (teamStandingsForm(width(), theme::textScale()) != m_form) {
        m_built = false;
        rebuild();
    }
}

// Every widget of a form lives under m_body, so changing form means retiring one widget and
// filling another. Does nothing when the wanted form already stands and m_built has not been
// cleared.
void TeamStandingsTable::rebuild()
{
    const TeamStandingsForm form = teamStandingsForm(width(), theme::textScale());
    if (m_built && form == m_form) {
        return;
    }
    // Both are set before any widget is made, so a resize event during the build would find the
    // form up to date and not start a second one.
    m_form = form;
    m_built = true;
    if (m_body) {
        // Deleted later: a new text size reaches here while the style sheet polishes every widget,
        // which must not lose the ones it is about to polish. Until then nothing finds it by name.
        m_column->removeWidget(m_body);
        m_body->hide();
        for (QObject* child : m_body->findChildren<QObject*>()) {
            child->setObjectName(QString());
        }
        m_body->deleteLater();
    }
    // The old view belongs to the retired body. table() must not hand it out any more, and it
    // stays null in the narrow forms.
    m_table = nullptr;
    m_body = new QWidget(this);
    m_column->addWidget(m_body);
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const theme::WorkspaceTheme& t = theme::themeOf();
    // Same lower limit of 1 as in teamStandingsForm, so small text does not shrink the columns.
    const qreal s = std::max<qreal>(theme::textScale(), 1);

    if (form == TeamStandingsForm::table) {
        m_table = new QTableView(m_body);
        m_table->setObjectName(QStringLiteral("team-standings-table"));
        // Set before the widths below, since a column must exist before it can be sized. The view
        // does not own the model, which therefore outlives each rebuilt table.
        m_table->setModel(m_model);
        m_table->verticalHeader()->hide();
        m_table->setSelectionMode(QAbstractItemView::NoSelection);
        m_table->setFocusPolicy(Qt::NoFocus);
        m_table->setShowGrid(false);
        m_table->setWordWrap(true);
        m_table->setTextElideMode(Qt::ElideRight);
        // The fixed height set below has room for every row, so there is nothing to scroll
        // vertically.
        m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        m_table->horizontalHeader()->setStretchLastSection(false);
        m_table->horizontalHeader()->setMinimumSectionSize(40);
        QPalette palette = m_table->horizontalHeader()->palette();
        QColor tint = t.colors.muted;
        palette.setColor(QPalette::Button, tint);
        palette.setColor(QPalette::Window, tint);
        m_table->horizontalHeader()->setPalette(palette);
        m_table->setColumnWidth(0, qRound(48 * s));
        m_table->setColumnWidth(1, TeamColumnWidth);
        // Score columns get 64 and option columns 88, times the scale: 96 and 132 at scale 1.5.
        for (int c = 2; c < m_model->columnCount(); ++c) {
            m_table->setColumnWidth(c, qRound((c < FixedColumns ? 64 : 88) * s));
        }
        // At least the available width less 2 pixels: the last column takes what is left.
        int natural = 0;
        // With one option at scale 1 the sum is 48 + 230 + 64 + 64 + 88 = 494. At width 1000 the
        // wanted width is 998, so the team column stretches; at 20 options the sum is 2166 and the
        // table scrolls sideways.
        for (int c = 0; c < m_model->columnCount(); ++c) {
            natural += m_table->columnWidth(c);
        }
        const int wanted = width() - 2;
        if (natural < wanted) {
            // The team names take the width left over.
            m_table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
        }
        // Room for a name wrapped onto two lines plus 8, but at least 44: a font height of 17
        // gives 42 and so 44, a height of 20 gives 48.
        const int rowHeight = qRound(std::max<qreal>(44, 2 * QFontMetricsF(m_table->font()).height() + 8));
        m_table->verticalHeader()->setDefaultSectionSize(rowHeight);
        // Header, rows and 2 pixels more, plus the scroll bar only when the columns overflow;
        // without that part the bar would cover the last row. A header of 30 and four rows of 44
        // make 30 + 176 + 2 = 208.
        const int height = m_table->horizontalHeader()->sizeHint().height() + rowHeight * m_model->rowCount() + 2
                           + (natural > wanted ? m_table->horizontalScrollBar()->sizeHint().height() : 0);
        m_table->setFixedHeight(height);
        column->addWidget(m_table);
        return;
    }

    const QFont body = t.font(theme::TextRole::bodyMedium);
    const QColor muted = t.colors.mutedForeground;
    const bool gpPrimary = m_data.primaryScore == u"GP";
    auto scoreLabel = [&](const QString& text, bool primary, QWidget* parent) {
        QLabel* label = textLabel(text, scoreFont(primary), parent, primary ? t.colors.primary : QColor());
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // A fixed width makes the scores of all lines stand in straight columns.
        label->setFixedWidth(qRound(42 * s));
        return label;
    };

    if (form == TeamStandingsForm::lines) {
        auto* header = new QWidget(m_body);
        header->setObjectName(QStringLiteral("team-standings-header"));
        auto* row = new QHBoxLayout(header);
        row->setContentsMargins(0, 4, 0, 4);
        QFont headerFont = t.font(theme::TextRole::labelMedium);
        row->addWidget(textLabel(QStringLiteral("Team"), headerFont, header, muted), 1);
        for (const QString& kind : {QStringLiteral("MP"), QStringLiteral("GP")}) {
            QLabel* label = textLabel(kind, headerFont, header, muted);
            label->setToolTip(teamScoreTooltip(kind));
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Must equal the width in scoreLabel, or the heads move away from the scores below
            // them.
            label->setFixedWidth(qRound(42 * s));
            row->addWidget(label);
        }
        column->addWidget(header);
    }
    for (int j = 0; j < m_data.teams.size(); ++j) {
        const TeamStandingEntry& team = m_data.teams[j];
        // Lines have a divider above the first team too, to part it from the header; cards have
        // one only between teams, so four cards get three.
        if (form == TeamStandingsForm::lines || j > 0) {
            column->addWidget(new Divider(m_body));
        }
        auto* title = new QWidget;
        auto* row = new QHBoxLayout(title);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        QString key;
        if (form == TeamStandingsForm::lines) {
            // Built from the team number and not from the row, so a team keeps its key when its
            // rank changes. The theme change uses it to open the same teams again.
            key = QStringLiteral("team-standing-%1-%2").arg(m_tournamentId).arg(team.number);
            row->addWidget(textLabel(QString::number(team.rank), body, title, muted));
            QLabel* name = textLabel(team.name, body, title);
            name->setWordWrap(true);
            // Limits a long name to two lines: with a line spacing of 20 the label is at most 42
            // high.
            name->setMaximumHeight(qRound(2 * QFontMetricsF(body).lineSpacing()) + 2);
            row->addWidget(name, 1);
            row->addWidget(scoreLabel(team.matchPoints, !gpPrimary, title));
            row->addWidget(scoreLabel(team.gamePoints, gpPrimary, title));
        } else {
            key = QStringLiteral("team-standing-large-%1-%2").arg(m_tournamentId).arg(team.number);
            auto* texts = new QVBoxLayout;
            texts->setSpacing(2);
            QLabel* name = textLabel(QStringLiteral("%1. %2").arg(team.rank).arg(team.name), t.font(theme::TextRole::titleSmall), title);
            name->setWordWrap(true);
            texts->addWidget(name);
            auto* scores = new QHBoxLayout;
            scores->setSpacing(12);
            // The two flags are opposites, so exactly one score gets the heavy font and the
            // primary colour.
            for (const auto& [kind, value, primary] :
                 {std::tuple{QStringLiteral("MP"), team.matchPoints, !gpPrimary}, std::tuple{QStringLiteral("GP"), team.gamePoints, gpPrimary}}) {
                QLabel* label = textLabel(kind + QLatin1Char(' ') + value, scoreFont(primary), title, primary ? t.colors.primary : QColor());
                label->setToolTip(teamScoreTooltip(kind));
                scores->addWidget(label);
            }
            scores->addStretch(1);
            texts->addLayout(scores);
            row->addLayout(texts, 1);
        }
        // Takes over the parentless title through its layout.
        auto* line = new ExpandableTeam(title, teamTieBreakTexts(m_data, team), m_body);
        line->setObjectName(key);
        // The line, not its labels, takes the keyboard focus, so it needs a name of its own.
        line->setAccessibleName(QStringLiteral("%1. %2").arg(team.rank).arg(team.name));
        column->addWidget(line);
    }
    // Takes the spare height, so the teams stay together at the top instead of spreading out.
    column->addStretch(1);
}

} // namespace bv::screens
