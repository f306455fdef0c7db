/*
 * Shows one player's profile and refreshes it in place. The constructor builds the cards and
 * strips once, then fill() writes the data of m_history into them, as narrowed by the choices in
 * m_state; only the history rows are created later, as they are needed. Clicking a chip or the
 * "Show more games" button changes m_state and refills the parts that depend on it. The played
 * games card and the game history both read m_selected, so fill() sets it before calling them. A
 * separate step, arrange(), places the two columns side by side or stacked, depending on the
 * width.
 */
#include "screens/players/player_profile_view.h"

#include "core/player_identity.h"
#include "core/scoring.h"
#include "core/tournament.h"
#include "players/player_statistics.h"
#include "screens/common/choice_chip.h"
#include "screens/common/progress_line_chart.h"
#include "screens/players/player_widgets.h"
#include "shell/kit/flow_layout.h"
#include "shell/kit/list_row.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QUrl>
#include <QVBoxLayout>

namespace bv::players {
namespace {

// The order here is a contract: fillRatingTiles() pairs the tile at index i with the category at
// index i, and the first category with recorded ratings is the fallback for the rating chart.
const QList<core::RatingCategory>& categories()
{
    // Being static, the list outlives each call, so the returned reference stays valid.
    static const QList<core::RatingCategory> all{
        core::RatingCategory::standard, core::RatingCategory::rapid, core::RatingCategory::blitz};
    return all;
}

// A rating tile: tinted with the primary colour for the event's own category.
class RatingTile final : public QWidget
{
public:
    explicit RatingTile(QWidget* parent)
        : QWidget(parent)
    {
    }

    void setTinted(bool tinted)
    {
        // A refill sets the tint on each tile, so an unchanged value is dropped here to avoid a
        // needless repaint.
        if (tinted != m_tinted) {
            m_tinted = tinted;
            update();
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const theme::WorkspaceTheme& t = theme::themeOf();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = t.colors.card;
        QColor border = t.colors.border;
        // The fill and border are local copies of the theme's colours, so lowering their alpha
        // leaves the theme itself untouched. An untinted tile keeps the plain card colours chosen
        // above.
        if (m_tinted) {
            fill = t.colors.primary;
            fill.setAlphaF(0.055);
            border = t.colors.primary;
            border.setAlphaF(0.35);
        }
        p.setPen(QPen(border, 1));
        p.setBrush(fill);
        // A pen of width 1 is centred on the outline, so the half pixel inset keeps the whole
        // stroke inside the widget. For a tile 100 wide the outline runs from 0.5 to 99.5 and the
        // stroke covers 0 to 100.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), t.l(), t.l());
    }

private:
    bool m_tinted = false;
};

// The results bar: segments as wide as their share, rounded ends.
class ResultsBar final : public QWidget
{
public:
    explicit ResultsBar(QWidget* parent)
        : QWidget(parent)
    {
        setFixedHeight(8);
    }

    // Takes counts, not widths; the widths are worked out at each paint, so resizing the bar needs
    // no new call. The colours are stored as given, which is why a theme change has to send the
    // segments again.
    void setSegments(QList<QPair<int, QColor>> segments)
    {
        m_segments = std::move(segments);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        int total = 0;
        for (const auto& segment : m_segments) {
            total += segment.first;
        }
        // With no games at all nothing is drawn, and the division by the total further down is
        // never reached.
        if (total == 0) {
            return;
        }
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The segments are plain rectangles. Clipping to one rounded shape rounds the outer ends
        // of the bar whichever segment comes first or last, and leaves the inner joints straight.
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        p.setClipPath(clip);
        qreal x = 0;
        for (const auto& segment : m_segments) {
            if (segment.first <= 0) {
                continue;
            }
            // A bar 200 wide with counts 5, 3 and 2 gives widths of 100, 60 and 40. Multiplying as
            // qreal before dividing avoids integer truncation, and since x adds up the same
            // fractional widths the segments meet without gaps.
            const qreal w = width() * qreal(segment.first) / total;
            p.fillRect(QRectF(x, 0, w, height()), segment.second);
            x += w;
        }
    }

private:
    QList<QPair<int, QColor>> m_segments;
};

// The small disc of the colour played.
class ColourDisc final : public QWidget
{
public:
    explicit ColourDisc(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(12, 12);
        // Goes through the setter although m_white already starts as true, because the tooltip is
        // set there as well.
        setWhite(true);
    }

    void setWhite(bool white)
    {
        m_white = white;
        setToolTip(white ? QStringLiteral("White") : QStringLiteral("Black"));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const theme::WorkspaceTheme& t = theme::themeOf();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(t.colors.mutedForeground, 1));
        // The two disc colours are fixed, since they stand for the side played and must not swap
        // with the theme. The outline does follow the theme, which keeps a white disc visible on a
        // light background.
        p.setBrush(m_white ? QColor(Qt::white) : QColor(23, 41, 67));
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }

private:
    bool m_white = true;
};

// A game's result: large when played, in the primary colour when won; read again after a theme
// change.
void styleHistoryResult(QLabel* result)
{
    const theme::WorkspaceTheme& t = theme::themeOf();
    theme::TextStyle style;
    // A property that was never set counts as played, so a label styled before its first record
    // gets size 16. Only an explicit false gives 12. The line height follows the size: 16 gives
    // 21.6 and 12 gives 16.2.
    style.size = result->property("historyPlayed").toBool() || !result->property("historyPlayed").isValid() ? 16 : 12;
    style.weight = 700;
    style.lineHeight = style.size * 1.35;
    result->setFont(t.font(style));
    // Both branches must set a palette because the labels are reused: a row that showed a win and
    // is filled again with a loss would otherwise keep the primary colour. A default QPalette
    // carries no colours of its own, so the label goes back to inheriting from its parent.
    if (result->property("historyWon").toBool()) {
        QPalette palette = result->palette();
        palette.setColor(QPalette::WindowText, t.colors.primary);
        result->setPalette(palette);
    } else {
        // The colour of the text around it.
        result->setPalette(QPalette());
    }
}

// Gives texts such as "1 game" or "4 games", followed by the score percentage. An empty tally
// gives just "0 games", as a percentage of nothing would mean nothing.
QString gamesText(const PlayedGameTally& tally)
{
    const qsizetype n = tally.size();
    QString text = QString::number(n) + (n == 1 ? QStringLiteral(" game") : QStringLiteral(" games"));
    if (n > 0) {
        text += QStringLiteral(" · ") + percentageText(tally.scorePercentage());
    }
    return text;
}

// The colour is taken by value, so the caller's theme colour keeps its own alpha.
QColor withAlpha(QColor colour, qreal alpha)
{
    colour.setAlphaF(alpha);
    return colour;
}

// Finds the value label through the row's object name: a row named profileClub is expected to hold
// a label named profileClub-value. Renaming a row after it is built therefore breaks this lookup,
// which then returns null.
QLabel* valueOf(QWidget* row)
{
    return row->findChild<QLabel*>(row->objectName() + QStringLiteral("-value"));
}

// Does nothing if the row has no matching value label, so a mismatch in names shows up as a value
// that stays unchanged, not as a crash.
void setRowValue(QWidget* row, const QString& value)
{
    if (QLabel* shown = valueOf(row)) {
        shown->setText(value);
    }
}

} // namespace

// Bundles the widgets of one rating tile that fillRatingTiles() writes to. The pointers do not own
// the widgets, which belong to the Qt parent tree; the struct itself is freed by the view's
// destructor.
struct PlayerProfileView::Tile
{
    RatingTile* tile = nullptr;
    QLabel* value = nullptr;
    QLabel* caption = nullptr;
};

// One row of the game history, filled again for each record it shows.
struct PlayerProfileView::HistoryRow
{
    // These pointers are not owning either. historyRow() sets all of them when it creates the row,
    // so fillHistoryRow() uses them without null checks.
    kit::KitListRow* row = nullptr;
    QLabel* round = nullptr;
    ColourDisc* disc = nullptr;
    QLabel* name = nullptr;
    QLabel* details = nullptr;
    QLabel* result = nullptr;
    QLabel* points = nullptr;
};

// The history is kept as a pointer, not copied, so the caller must keep it alive as long as the
// view uses it or until setHistory() supplies another.
PlayerProfileView::PlayerProfileView(
    const PlayerHistory& history, ProfileViewState& state, OpenPlayer openPlayer, OpenUrl openUrl, QWidget* parent)
    : QWidget(parent)
    , m_history(&history)
    , m_state(state)
    , m_openPlayer(std::move(openPlayer))
    , m_openUrl(std::move(openUrl))
{
    setObjectName(QStringLiteral("playerProfileView"));
    // The layout has to exist before the first build call, because the build methods add their
    // widget through parent->layout(). The same holds for the layouts of m_left and m_right below.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    buildRatingTiles(this);
    buildSummaryStrip(this);
    m_columns = new QWidget(this);
    m_left = new QWidget(m_columns);
    auto* left = new QVBoxLayout(m_left);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(16);
    buildRecordedRatingsCard(m_left);
    buildGameHistory(m_left);
    // The stretch takes up spare height at the bottom, so the cards stay together at the top of
    // the column.
    left->addStretch(1);
    m_right = new QWidget(m_columns);
    auto* right = new QVBoxLayout(m_right);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(16);
    buildProgressCard(m_right);
    buildPlayedGamesCard(m_right);
    buildDetailsCard(m_right);
    right->addStretch(1);
    column->addWidget(m_columns);
    // Until this call m_columns has no layout and the two columns have no place in it. It comes
    // before fill() and uses whatever width the widget has now; resizeEvent() corrects the choice
    // once the real size is known.
    arrange();
    fill();
    // The results bar takes its colours from the theme.
    theme::followTheme(this, [this] { fillPlayedGames(); });
}

// Only the plain structs are deleted by hand, since they are not QObjects and have no parent. The
// widgets they point to are destroyed afterwards by QWidget along with the view's other children.
PlayerProfileView::~PlayerProfileView()
{
    qDeleteAll(m_tiles);
    qDeleteAll(m_historyRows);
}

// Shows another history in the existing widgets. m_state is left alone, so the chosen rating
// category, the tournament scope and the page size carry over. The new object must stay alive just
// like the one passed to the constructor.
void PlayerProfileView::setHistory(const PlayerHistory& history)
{
    m_history = &history;
    fill();
}

void PlayerProfileView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Rebuilds the layout only when the width crosses 800. Going from 790 to 810 rearranges the
    // columns, while going from 810 to 900 leaves the work to the existing layout.
    if ((width() >= 800) != m_twoColumns) {
        arrange();
    }
}

void PlayerProfileView::arrange()
{
    m_twoColumns = width() >= 800;
    // A widget can hold only one layout, so the old one must go before a new one is installed.
    // Deleting a layout does not delete the widgets it managed, so both columns survive with their
    // content. On the first call there is no layout yet, and deleting null does nothing.
    delete m_columns->layout();
    if (m_twoColumns) {
        auto* row = new QHBoxLayout(m_columns);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(16);
        // The stretch factors share the width about 7 to 4: of 1116 pixels, 16 go to the gap and
        // the rest splits into roughly 700 and 400. Top alignment keeps the shorter column at the
        // top instead of spreading it over the full row height.
        row->addWidget(m_left, 7, Qt::AlignTop);
        row->addWidget(m_right, 4, Qt::AlignTop);
    } else {
        auto* stacked = new QVBoxLayout(m_columns);
        stacked->setContentsMargins(0, 0, 0, 0);
        stacked->setSpacing(16);
        // When stacked, the ratings and game history come first and the right column follows below
        // them.
        stacked->addWidget(m_left);
        stacked->addWidget(m_right);
    }
}

void PlayerProfileView::fill()
{
    // Must come first: fillPlayedGames() and fillGameHistory() work on this list and would
    // otherwise show the previous scope. The summary strip does not use it and asks the history
    // for the current tournament itself.
    m_selected = m_state.allTournaments ? m_history->games() : m_history->gamesInCurrentTournament();
    fillRatingTiles();
    fillSummaryStrip();
    fillRecordedRatings();
    fillProgress();
    fillPlayedGames();
    fillDetails();
    fillGameHistory();
}

// Rating tiles -----------------------------------------------------------------------------------

void PlayerProfileView::buildRatingTiles(QWidget* parent)
{
    auto* tiles = new QWidget(parent);
    tiles->setObjectName(QStringLiteral("profileRatingTiles"));
    auto* row = new QHBoxLayout(tiles);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // Tiles are appended in the order of categories(), which lets fillRatingTiles() match them by
    // index.
    for (core::RatingCategory category : categories()) {
        auto* tile = new Tile;
        tile->tile = new RatingTile(tiles);
        tile->tile->setObjectName(QStringLiteral("profileRatingTile-") + core::ratingCategoryName(category));
        auto* column = new QVBoxLayout(tile->tile);
        column->setContentsMargins(16, 12, 16, 12);
        column->setSpacing(2);
        column->addWidget(
            roleLabel(core::ratingCategoryLabel(category), theme::TextRole::labelMedium, true, tile->tile));
        tile->value = styledLabel(QString(), 26, 700, false, tile->tile);
        tile->value->setObjectName(QStringLiteral("profileRatingValue-") + core::ratingCategoryName(category));
        column->addWidget(tile->value);
        // A caption without text holds a single space, here and when filled, so tiles outside the
        // event's category still have a line of text in that place.
        tile->caption = roleLabel(QStringLiteral(" "), theme::TextRole::bodySmall, true, tile->tile);
        column->addWidget(tile->caption);
        // Equal stretch gives the three tiles the same share of the width, whatever the length of
        // their texts.
        row->addWidget(tile->tile, 1);
        m_tiles.append(tile);
    }
    parent->layout()->addWidget(tiles);
}

void PlayerProfileView::fillRatingTiles()
{
    const core::RatingCategory eventCategory = m_history->viewedTournament().ratingCategory;
    const core::TournamentPlayer& entry = m_history->viewedEntry();
    for (int i = 0; i < m_tiles.size(); ++i) {
        // Relies on m_tiles and categories() having the same order and length. With a rapid event,
        // index 1 is the tile that gets the tint and the "This event" caption.
        const core::RatingCategory category = categories()[i];
        const bool own = category == eventCategory;
        m_tiles[i]->tile->setTinted(own);
        m_tiles[i]->value->setText(ratingText(entry.ratingFor(category)));
        m_tiles[i]->caption->setText(own ? QStringLiteral("This event") : QStringLiteral(" "));
    }
}

// Summary strip ----------------------------------------------------------------------------------

void PlayerProfileView::buildSummaryStrip(QWidget* parent)
{
    m_summary = new QWidget(parent);
    m_summary->setObjectName(QStringLiteral("profileSummaryStrip"));
    auto* row = new QHBoxLayout(m_summary);
    row->setContentsMargins(0, 4, 0, 12);
    row->setSpacing(12);
    // fillSummaryStrip() addresses these cells by position, 0 for points up to 3 for score, so
    // reordering the labels here means changing the indexes there. The label also becomes part of
    // the object name, as in profileSummary-Rank.
    for (const QString& label :
         {QStringLiteral("Points"), QStringLiteral("Rank"), QStringLiteral("Played"), QStringLiteral("Score")}) {
        auto* cell = new QWidget(m_summary);
        auto* column = new QVBoxLayout(cell);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        column->addWidget(roleLabel(label, theme::TextRole::labelMedium, true, cell));
        QLabel* shown = styledLabel(QString(), 22, 700, false, cell);
        shown->setObjectName(QStringLiteral("profileSummary-") + label);
        column->addWidget(shown);
        row->addWidget(cell, 1);
        m_summaryValues.append(shown);
    }
    parent->layout()->addWidget(m_summary);
}

void PlayerProfileView::fillSummaryStrip()
{
    // Reads the current tournament even when the history below is switched to all tournaments, so
    // points and rank always refer to the same event.
    const QList<PlayerGameRecord> current = m_history->gamesInCurrentTournament();
    // A single record that is no longer pending is enough to show the strip. With no records
    // any_of gives false, so an empty list hides it just as a list of pending games does.
    const bool anyResult = std::any_of(current.begin(), current.end(), [](const PlayerGameRecord& record) {
        return record.game.result != core::GameResult::pending;
    });
    m_summary->setVisible(anyResult);
    if (!anyResult) {
        return;
    }
    const PlayedGameTally tally(current);
    const std::optional<int> rank = m_history->tournamentRank();
    m_summaryValues[0]->setText(core::formatPoints(tournamentPoints(current)));
    // The rank may be absent, in which case a dash takes its place instead of a number.
    m_summaryValues[1]->setText(rank ? QStringLiteral("#") + QString::number(*rank) : QStringLiteral("—"));
    m_summaryValues[2]->setText(QString::number(tally.size()));
    m_summaryValues[3]->setText(percentageText(tally.scorePercentage()));
}

// Recorded ratings -------------------------------------------------------------------------------

void PlayerProfileView::buildRecordedRatingsCard(QWidget* parent)
{
    m_recordedCard = new PlayerCard(QStringLiteral("Recorded ratings"), parent);
    m_recordedCard->setObjectName(QStringLiteral("profileRecordedRatings"));
    auto* chips = new QWidget(m_recordedCard);
    auto* flow = new kit::FlowLayout(chips, 8, 8);
    for (core::RatingCategory category : categories()) {
        auto* chip = new screens::ChoiceChip(core::ratingCategoryLabel(category), {}, {}, chips);
        chip->setObjectName(QStringLiteral("profileRatingChip-") + core::ratingCategoryName(category));
        chip->setCheckable(true);
        // A checkable button flips its own state before clicked is emitted, so a click on the chip
        // already shown would uncheck it. The refill sets the checked state of the chips again
        // from the category on show. Nothing outside this card depends on m_state.category, so a
        // full fill() is not needed.
        connect(chip, &QAbstractButton::clicked, this, [this, category] {
            m_state.category = category;
            fillRecordedRatings();
        });
        flow->addWidget(chip);
        m_ratingChips.insert(category, chip);
    }
    m_recordedCard->content()->addWidget(chips);
    // The chart starts without points or title; fillRecordedRatings() supplies both once a
    // category is known.
    m_ratingChart = new screens::ProgressLineChart(
        {}, QString(), false, screens::ProgressLineChart::Form::captioned, {}, m_recordedCard);
    m_ratingChart->setObjectName(QStringLiteral("profileRatingChart"));
    m_recordedCard->content()->addWidget(m_ratingChart);
    parent->layout()->addWidget(m_recordedCard);
}

void PlayerProfileView::fillRecordedRatings()
{
    // Collected in the order of categories(), so the first element is a predictable fallback.
    QList<core::RatingCategory> offered;
    for (core::RatingCategory category : categories()) {
        if (isRatingCategoryOffered(recordedRatingsAcrossTournaments(*m_history, category))) {
            offered.append(category);
        }
    }
    // With no category to offer the whole card disappears. The return also protects
    // offered.first() below, which needs a list that is not empty.
    m_recordedCard->setVisible(!offered.isEmpty());
    if (offered.isEmpty()) {
        return;
    }
    // Falls back without overwriting m_state.category. If the user chose rapid and this history
    // offers only standard and blitz, standard is shown, and rapid comes back as soon as a history
    // offers it again.
    const core::RatingCategory shown =
        m_state.category && offered.contains(*m_state.category) ? *m_state.category : offered.first();
    // Chips are hidden instead of removed, so a later history can bring them back. Exactly one
    // chip ends up checked, the one whose chart is shown.
    for (auto it = m_ratingChips.cbegin(); it != m_ratingChips.cend(); ++it) {
        it.value()->setVisible(offered.contains(it.key()));
        it.value()->setChecked(it.key() == shown);
    }
    m_ratingChart->setTitle(core::ratingCategoryLabel(shown) + QStringLiteral(" recorded rating"));
    m_ratingChart->setPoints(recordedRatingPoints(recordedRatingsAcrossTournaments(*m_history, shown)),
                             core::ratingCategoryName(shown));
}

// Tournament progress ----------------------------------------------------------------------------

void PlayerProfileView::buildProgressCard(QWidget* parent)
{
    m_progressCard = new PlayerCard(QStringLiteral("Tournament progress"), parent);
    m_progressCard->setObjectName(QStringLiteral("profileProgressCard"));
    // Points: the whole-number scale from 0.
    m_progressChart = new screens::ProgressLineChart({},
                                                     QStringLiteral("Cumulative tournament points"),
                                                     true,
                                                     screens::ProgressLineChart::Form::captioned,
                                                     {},
                                                     m_progressCard);
    m_progressChart->setObjectName(QStringLiteral("profileProgressChart"));
    m_progressCard->content()->addWidget(m_progressChart);
    parent->layout()->addWidget(m_progressCard);
}

void PlayerProfileView::fillProgress()
{
    const QList<ChartPoint> points = cumulativePointsByRound(*m_history);
    // One point makes no line, so the card needs at least two. The points are handed over even
    // when the card is hidden, which also clears those of the previous player.
    m_progressCard->setVisible(points.size() > 1);
    m_progressChart->setPoints(points);
}

// Played games -----------------------------------------------------------------------------------

void PlayerProfileView::buildPlayedGamesCard(QWidget* parent)
{
    m_playedCard = new PlayerCard(QStringLiteral("Played games"), parent);
    m_playedCard->setObjectName(QStringLiteral("profilePlayedGames"));
    auto* bar = new ResultsBar(m_playedCard);
    // ResultsBar exists only inside this source file, so the member has a more general type and
    // fillPlayedGames() casts it back. Nothing but a ResultsBar may be stored here.
    m_resultsBar = bar;
    m_playedCard->content()->addWidget(bar);
    auto* counts = new QWidget(m_playedCard);
    auto* countRow = new QHBoxLayout(counts);
    countRow->setContentsMargins(0, 0, 0, 0);
    // The order wins, draws, losses, other must match the segments in fillPlayedGames(), which
    // writes the counts by index.
    for (const QString& label :
         {QStringLiteral("Wins"), QStringLiteral("Draws"), QStringLiteral("Losses"), QStringLiteral("Other")}) {
        auto* cell = new QWidget(counts);
        auto* cellColumn = new QVBoxLayout(cell);
        cellColumn->setContentsMargins(0, 0, 0, 0);
        cellColumn->setSpacing(0);
        QLabel* count = styledLabel(QString(), 16, 700, false, cell);
        count->setObjectName(QStringLiteral("profileCount-") + label);
        cellColumn->addWidget(count);
        cellColumn->addWidget(roleLabel(label, theme::TextRole::bodySmall, true, cell));
        countRow->addWidget(cell, 1);
        m_countCells.append(cell);
        m_countValues.append(count);
    }
    m_playedCard->content()->addWidget(counts);
    // Also addressed by position: 0 for the games with White, 1 for those with Black, 2 for the
    // average opponent. The last argument names the row, and setRowValue() finds the value label
    // through that name.
    m_playedRows = {
        labelValueRow(QStringLiteral("White"), {}, m_playedCard, QStringLiteral("profileWhiteGames")),
        labelValueRow(QStringLiteral("Black"), {}, m_playedCard, QStringLiteral("profileBlackGames")),
        labelValueRow(QStringLiteral("Avg. opponent"), {}, m_playedCard, QStringLiteral("profileAverageOpponent"))};
    for (QWidget* row : m_playedRows) {
        m_playedCard->content()->addWidget(row);
    }
    parent->layout()->addWidget(m_playedCard);
}

void PlayerProfileView::fillPlayedGames()
{
    // Runs after a change of data and also after a theme change. It therefore takes the games from
    // m_selected, which is still the current selection when no fill() has gone before.
    const PlayedGameTally tally(m_selected);
    m_playedCard->setVisible(!tally.isEmpty());
    if (tally.isEmpty()) {
        return;
    }
    const theme::WorkspaceTheme& t = theme::themeOf();
    m_playedCard->setTitle(m_state.allTournaments ? QStringLiteral("All played games")
                                                  : QStringLiteral("Played games"));
    // One list feeds both the bar and the numbers, so they cannot disagree. Tallies of 5 wins, 3
    // draws, 1 loss and 0 others write "5", "3", "1" and "0" into the cells, and the bar gives the
    // wins five ninths of its width.
    const QList<QPair<int, QColor>> segments{
        {tally.countWins(), t.colors.primary},
        {tally.countDraws(), withAlpha(t.colors.primary, 0.45)},
        {tally.countLosses(), withAlpha(t.colors.mutedForeground, 0.40)},
        {tally.otherResultCount(), t.colors.border},
    };
    static_cast<ResultsBar*>(m_resultsBar)->setSegments(segments);
    for (int i = 0; i < segments.size(); ++i) {
        m_countValues[i]->setText(QString::number(segments[i].first));
    }
    // The cell for other results is hidden at zero, while wins, draws and losses stay visible with
    // a 0.
    m_countCells[3]->setVisible(tally.otherResultCount() > 0);
    setRowValue(m_playedRows[0], gamesText(tally.whiteGames()));
    setRowValue(m_playedRows[1], gamesText(tally.blackGames()));
    // Without an average the row is hidden and its text emptied, so no number from an earlier
    // player remains in it.
    const std::optional<qint64> average = tally.averageOpponentRating();
    m_playedRows[2]->setVisible(average.has_value());
    setRowValue(m_playedRows[2], average ? QString::number(*average) : QString());
}

// Details ----------------------------------------------------------------------------------------

void PlayerProfileView::buildDetailsCard(QWidget* parent)
{
    m_detailsCard = new PlayerCard(QStringLiteral("Player"), parent);
    m_detailsCard->setObjectName(QStringLiteral("profileDetails"));
    // The list order is the order on the card. The entry with an empty key stands for the link
    // button and keeps it directly below the FIDE ID.
    const QList<QPair<QString, QString>> rows{
        {QStringLiteral("profileTitle"), QStringLiteral("Title")},
        {QStringLiteral("profileFideId"), QStringLiteral("FIDE ID")},
        {QString(), QString()},
        {QStringLiteral("profileFederation"), QStringLiteral("Federation")},
        {QStringLiteral("profileClub"), QStringLiteral("Club")},
        {QStringLiteral("profileBirthDate"), QStringLiteral("Birth date")},
        {QStringLiteral("profileNumber"), QStringLiteral("Pairing number")},
        {QStringLiteral("profileTournamentRating"), QStringLiteral("Tournament rating")},
        {QStringLiteral("profileStatus"), QStringLiteral("Status")},
    };
    for (const auto& [key, label] : rows) {
        if (key.isEmpty()) {
            // The FIDE profile link under the FIDE ID.
            m_fideLink = playerButton(QStringLiteral("openFideProfileButton"),
                                      QStringLiteral("Open FIDE profile"),
                                      QStringLiteral("ghost"),
                                      QStringLiteral("open_in_new"),
                                      m_detailsCard);
            // The address is worked out at the moment of the click from the entry m_history then
            // points to, so the button needs no new connection after setHistory(). If there is no
            // address or no callback, the click does nothing.
            connect(m_fideLink, &QPushButton::clicked, this, [this] {
                const std::optional<QString> address = core::fideProfileUrl(m_history->viewedEntry().fideId);
                if (address && m_openUrl) {
                    m_openUrl(QUrl(*address));
                }
            });
            m_detailsCard->content()->addWidget(m_fideLink, 0, Qt::AlignLeft);
            continue;
        }
        QWidget* row = labelValueRow(label, {}, m_detailsCard, key);
        m_detailsCard->content()->addWidget(row);
        // fillDetails() looks the rows up by this key, so the keys in both methods have to stay
        // the same.
        m_detailRows.insert(key, row);
    }
    parent->layout()->addWidget(m_detailsCard);
}

void PlayerProfileView::fillDetails()
{
    const core::TournamentPlayer& entry = m_history->viewedEntry();
    const core::Tournament& tournament = m_history->viewedTournament();
    // The key must be one that buildDetailsCard() inserted: an unknown key yields a null row,
    // which is used here without a check. The value is written even if the row is hidden, so old
    // text does not linger.
    const auto show = [this](const QString& key, const QString& value, bool shown = true) {
        QWidget* row = m_detailRows.value(key);
        row->setVisible(shown);
        setRowValue(row, value);
    };
    show(QStringLiteral("profileTitle"), entry.title, !entry.title.isEmpty());
    show(QStringLiteral("profileFideId"), entry.fideId, !entry.fideId.isEmpty());
    // The link needs an ID that yields an address, a callback to open it and a tournament that is
    // not a demo. If one of these is missing, the ID may still be shown, but without the button.
    m_fideLink->setVisible(!entry.fideId.isEmpty() && !tournament.demo && core::fideProfileUrl(entry.fideId)
                           && m_openUrl);
    show(QStringLiteral("profileFederation"), entry.federation, !entry.federation.isEmpty());
    show(QStringLiteral("profileClub"), entry.club, !entry.club.isEmpty());
    show(QStringLiteral("profileBirthDate"), entry.birthDate, !entry.birthDate.isEmpty());
    show(QStringLiteral("profileNumber"), QStringLiteral("#") + QString::number(entry.number));
    // Ratings below 1 count as unrated. A rating of 1850 in a rapid event reads as 1850, a dot and
    // the label of the rapid category.
    show(QStringLiteral("profileTournamentRating"),
         entry.rating < 1 ? QStringLiteral("Unrated")
                          : QString::number(entry.rating) + QStringLiteral(" · ")
                                + core::ratingCategoryLabel(tournament.ratingCategory));
    show(QStringLiteral("profileStatus"), entry.active ? QStringLiteral("Active") : QStringLiteral("Withdrawn"));
}

// Game history -----------------------------------------------------------------------------------

void PlayerProfileView::buildGameHistory(QWidget* parent)
{
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("profileGameHistory"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* header = new QWidget(box);
    auto* flow = new kit::FlowLayout(header, 8, 8);
    flow->addWidget(roleLabel(QStringLiteral("Game history"), theme::TextRole::titleMedium, false, header));
    m_historyChips = new QWidget(header);
    auto* chipRow = new QHBoxLayout(m_historyChips);
    chipRow->setContentsMargins(0, 0, 0, 0);
    chipRow->setSpacing(8);
    // False comes first, which puts "This tournament" to the left of "All tournaments".
    for (const bool all : {false, true}) {
        auto* chip = new screens::ChoiceChip(
            all ? QStringLiteral("All tournaments") : QStringLiteral("This tournament"), {}, {}, m_historyChips);
        chip->setObjectName(all ? QStringLiteral("historyAllTournaments") : QStringLiteral("historyThisTournament"));
        chip->setCheckable(true);
        // The scope decides m_selected and with it the played games card, its title and the
        // history, so a full fill() is needed here. It also sets the checked state of both chips
        // again, which the click itself has just flipped on one of them.
        connect(chip, &QAbstractButton::clicked, this, [this, all] {
            m_state.allTournaments = all;
            fill();
        });
        chipRow->addWidget(chip);
        (all ? m_allTournamentsChip : m_thisTournamentChip) = chip;
    }
    flow->addWidget(m_historyChips);
    column->addWidget(header);
    m_historyEmpty = roleLabel(QStringLiteral("No published games yet"), theme::TextRole::bodyMedium, true, box);
    m_historyEmpty->setObjectName(QStringLiteral("historyEmpty"));
    column->addWidget(m_historyEmpty);
    m_historyCard = new PlayerCard(QString(), box, true);
    column->addWidget(m_historyCard);
    m_showMore = playerButton(
        QStringLiteral("showMoreGames"), QStringLiteral("Show more games"), QStringLiteral("outline"), {}, box);
    // More rows change neither the selection nor the other cards, so only the history is filled
    // again. With 120 games and a page size of 50, successive clicks show 100 and then all 120.
    // The larger size stays in m_state and so also applies after a change of scope or player.
    connect(m_showMore, &QPushButton::clicked, this, [this] {
        m_state.pageSize += 50;
        fillGameHistory();
    });
    column->addWidget(m_showMore, 0, Qt::AlignLeft);
    parent->layout()->addWidget(box);
}

void PlayerProfileView::fillGameHistory()
{
    // With a single entry both scopes would cover the same tournament, so there is nothing to
    // choose.
    m_historyChips->setVisible(m_history->entries().size() > 1);
    m_thisTournamentChip->setChecked(!m_state.allTournaments);
    m_allTournamentsChip->setChecked(m_state.allTournaments);
    m_historyEmpty->setVisible(m_selected.isEmpty());
    m_historyCard->setVisible(!m_selected.isEmpty());
    // The number of rows is the smaller of page size and record count. A page size of 50 with 30
    // records gives 30 rows and no button; with 120 records it gives 50 rows and the button is
    // shown.
    const int shown = std::min<int>(m_state.pageSize, int(m_selected.size()));
    // The rows on show are kept and filled in order; those beyond the records are hidden.
    for (int i = 0; i < shown; ++i) {
        HistoryRow* row = historyRow(i);
        fillHistoryRow(*row, m_selected[i]);
        row->row->show();
    }
    // Surplus rows remain for later use, for instance when the scope goes from all tournaments
    // back to one. Their object name is cleared so that a lookup by name cannot find a hidden row
    // that still carries an old game's name.
    for (int i = shown; i < m_historyRows.size(); ++i) {
        m_historyRows[i]->row->hide();
        m_historyRows[i]->row->setObjectName(QString());
    }
    m_showMore->setVisible(shown < m_selected.size());
}

// Returns the row at this index, creating it if needed. A new row is always appended at the end,
// so callers must ask for indexes in rising order without gaps, as the loop in fillGameHistory()
// does.
PlayerProfileView::HistoryRow* PlayerProfileView::historyRow(int index)
{
    if (index < m_historyRows.size()) {
        return m_historyRows[index];
    }
    auto* row = new HistoryRow;
    auto* content = new QWidget;
    auto* line = new QHBoxLayout(content);
    line->setContentsMargins(16, 0, 16, 0);
    line->setSpacing(12);
    auto* roundBox = new QWidget(content);
    // The fixed width lines up the opponents' names from row to row, whether the round has one
    // digit or two.
    roundBox->setFixedWidth(32);
    auto* roundColumn = new QVBoxLayout(roundBox);
    roundColumn->setContentsMargins(0, 0, 0, 0);
    roundColumn->setSpacing(4);
    row->round = styledLabel(QString(), 13, 700, false, roundBox);
    roundColumn->addWidget(row->round);
    row->disc = new ColourDisc(roundBox);
    roundColumn->addWidget(row->disc, 0, Qt::AlignHCenter);
    line->addWidget(roundBox);

    auto* middle = new QVBoxLayout;
    middle->setSpacing(2);
    row->name = styledLabel(QString(), 13, 600, false, content);
    row->name->setObjectName(QStringLiteral("historyOpponent"));
    row->name->setMinimumWidth(40);
    // With the Ignored policy the length of the text does not count towards the row's width, so a
    // long name cannot push the result out or widen the whole column. The minimum of 40 keeps some
    // of the name visible in a narrow view.
    row->name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    middle->addWidget(row->name);
    row->details = roleLabel(QString(), theme::TextRole::bodySmall, true, content);
    row->details->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    middle->addWidget(row->details);
    line->addLayout(middle, 1);

    auto* resultBox = new QWidget(content);
    resultBox->setMinimumWidth(96);
    auto* resultColumn = new QVBoxLayout(resultBox);
    resultColumn->setContentsMargins(0, 0, 0, 0);
    resultColumn->setSpacing(0);
    row->result = new QLabel(resultBox);
    row->result->setTextFormat(Qt::PlainText);
    row->result->setObjectName(QStringLiteral("historyResult"));
    // The font and colour are set by hand on this label, so they must be applied again when the
    // theme changes. The callback needs no record, because fillHistoryRow() leaves what it has to
    // know in the label's properties.
    theme::followTheme(row->result, [label = row->result] { styleHistoryResult(label); });
    row->result->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    resultColumn->addWidget(row->result);
    row->points = roleLabel(QString(), theme::TextRole::bodySmall, true, resultBox);
    row->points->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    resultColumn->addWidget(row->points);
    line->addWidget(resultBox);

    kit::ListRowOptions options;
    options.divider = true;
    // The content is complete by now and is handed to the list row, which takes its place in the
    // card below the rows created earlier.
    row->row = new kit::KitListRow(content, options, m_historyCard);
    m_historyCard->content()->addWidget(row->row);
    m_historyRows.append(row);
    return row;
}

void PlayerProfileView::fillHistoryRow(HistoryRow& row, const PlayerGameRecord& record)
{
    // The opponent can be null, which is shown as a bye. Since rows are reused, each field below
    // is set or hidden for every record; one left out would keep the value of the game shown
    // before.
    const core::TournamentPlayer* opponent = opponentOfGame(record);
    const bool played = hasPlayedOpponent(record);
    row.round->setText(QStringLiteral("R") + QString::number(record.round->number));
    row.disc->setVisible(opponent != nullptr);
    row.disc->setWhite(record.isWhite());
    row.name->setText(opponent ? opponent->name : QStringLiteral("Bye"));
    // Collects only the parts that apply and joins them with dots: an opponent rated 1850, White
    // and board 3 give "1850 · White · Board 3". A bye skips the rating, colour and board, and if
    // nothing is left the line is hidden.
    QStringList details;
    if (opponent && opponent->rating > 0) {
        details.append(QString::number(opponent->rating));
    }
    if (opponent) {
        details.append(record.isWhite() ? QStringLiteral("White") : QStringLiteral("Black"));
        if (record.game.board > 0) {
            details.append(QStringLiteral("Board ") + QString::number(record.game.board));
        }
    }
    // The note is limited to games that were really played, since for others the missing rating
    // goes without saying.
    if (!record.game.rated && played) {
        details.append(QStringLiteral("Not rated"));
    }
    // The tournament's name and category are needed only when rows from several events stand
    // together.
    if (m_state.allTournaments) {
        details.append(record.tournament->name);
        details.append(core::ratingCategoryLabel(record.tournament->ratingCategory));
    }
    row.details->setText(details.join(QStringLiteral(" · ")));
    row.details->setVisible(!details.isEmpty());
    row.result->setText(historyResultLabel(record));
    // Both properties have to be set before styleHistoryResult() is called, as it reads them to
    // choose the size and colour.
    row.result->setProperty("historyPlayed", played);
    // A full point alone is not enough: without a played opponent it is not highlighted as a win.
    // A draw worth 0.5 stays in the normal colour too.
    row.result->setProperty("historyWon", played && gamePointsOfRecord(record) == 1.0);
    styleHistoryResult(row.result);
    row.points->setVisible(record.game.result != core::GameResult::pending);
    row.points->setText(record.game.result != core::GameResult::pending ? historyPointsLine(record) : QString());
    // Names the row after the game it shows, so round 3 on board 2 ends in "-3-2" after the
    // tournament id. The name changes with each refill and must not be used to identify a fixed
    // row position.
    row.row->setObjectName(
        QStringLiteral("history-%1-%2-%3").arg(record.tournament->id).arg(record.round->number).arg(record.game.board));
    // The id and number are copied into the callback, because the record and the opponent pointer
    // may be gone by the time the row is tapped. Without an opponent the callback is cleared;
    // otherwise a reused row would still open the player it showed before.
    if (opponent && m_openPlayer) {
        row.row->setOnTap([this, id = record.tournament->id, number = opponent->number] { m_openPlayer(id, number); });
    } else {
        row.row->setOnTap({});
    }
}

} // namespace bv::players
