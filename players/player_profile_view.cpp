/*
 * Builds the read-only profile of one player out of a PlayerHistory: rating tiles and a summary
 * strip on top, then cards in two columns that stack when the view is narrow. The constructor
 * picks the games in scope and builds every section once, and a section with nothing to show
 * returns null and is left out. Chips and the "Show more games" button don't touch the widgets:
 * they write the choice into the ProfileViewState and emit stateChanged, so a choice shows only
 * once a view is built from that state again. Opening a player or a web page goes through the two
 * callbacks given to the constructor.
 */
#include "players/player_profile_view.h"

#include "core/player_identity.h"
#include "core/scoring.h"
#include "core/tournament.h"
#include "players/player_statistics.h"
#include "players/player_widgets.h"
#include "screens/common/choice_chip.h"
#include "screens/common/progress_line_chart.h"
#include "shell/kit/flow_layout.h"
#include "shell/kit/list_row.h"
#include "shell/theme/workspace_theme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QUrl>
#include <QVBoxLayout>

namespace bv::players {
namespace {

// This order is the order of the tiles and chips, and it also decides the default in
// recordedRatingsCard(), which falls back to the first category on offer. The list is static, so
// the returned reference stays valid.
const QList<core::RatingCategory>& categories()
{
    static const QList<core::RatingCategory> all{
        core::RatingCategory::standard, core::RatingCategory::rapid, core::RatingCategory::blitz};
    return all;
}

// A rating tile: tinted with the primary colour for the event's own category.
class RatingTile final : public QWidget
{
public:
    RatingTile(bool tinted, QWidget* parent)
        : QWidget(parent)
        , m_tinted(tinted)
    {
    }

protected:
    // Paints only the rounded background and border; the labels are child widgets laid out on top.
    void paintEvent(QPaintEvent*) override
    {
        const theme::WorkspaceTheme& t = theme::themeOf();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = t.colors.card;
        QColor border = t.colors.border;
        if (m_tinted) {
            fill = t.colors.primary;
            // The colours are copies, so changing the alpha leaves the shared theme as it is.
            fill.setAlphaF(0.055);
            border = t.colors.primary;
            border.setAlphaF(0.35);
        }
        p.setPen(QPen(border, 1));
        p.setBrush(fill);
        // A pen one pixel wide is centred on its path, so half a pixel of inset keeps the whole
        // border inside the widget instead of cutting off its outer half.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), t.l(), t.l());
    }

private:
    bool m_tinted;
};

// The results bar: segments as wide as their share, rounded ends.
class ResultsBar final : public QWidget
{
public:
    // Each pair is a count and its colour, drawn from left to right in list order.
    ResultsBar(QList<QPair<int, QColor>> segments, QWidget* parent)
        : QWidget(parent)
        , m_segments(std::move(segments))
    {
        setFixedHeight(8);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Widths are shares of this sum, so callers pass plain counts and needn't scale them.
        int total = 0;
        for (const auto& segment : m_segments) {
            total += segment.first;
        }
        // With no games there is nothing to share out, and the division below would be by zero.
        if (total == 0) {
            return;
        }
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        // The clip rounds only the two ends of the whole bar; the segments are plain rectangles
        // and meet in straight edges.
        p.setClipPath(clip);
        qreal x = 0;
        for (const auto& segment : m_segments) {
            if (segment.first <= 0) {
                continue;
            }
            // The count is made a qreal before dividing, so fractions of a pixel survive. In a bar
            // 200 wide, counts of 3, 1 and 1 give 120, 40 and 40. Since x adds up the unrounded
            // widths, neighbours meet without gaps and the last one ends at the right edge.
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
    ColourDisc(bool white, QWidget* parent)
        : QWidget(parent)
        , m_white(white)
    {
        // The size is fixed so the disc stays round whatever the layout offers, and the tooltip
        // gives the colour in words.
        setFixedSize(12, 12);
        setToolTip(white ? QStringLiteral("White") : QStringLiteral("Black"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const theme::WorkspaceTheme& t = theme::themeOf();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The outline keeps the white disc visible on a light card.
        p.setPen(QPen(t.colors.mutedForeground, 1));
        p.setBrush(m_white ? QColor(Qt::white) : QColor(23, 41, 67));
        // The inset leaves a circle 10 across in the box of 12, with room for the outline and its
        // smoothed edge.
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }

private:
    bool m_white;
};

// Gives the count with the right plural, then the score percentage. Zero games gives just "0
// games", as a percentage of nothing would mean nothing.
QString gamesText(const PlayedGameTally& tally)
{
    const qsizetype n = tally.size();
    QString text = QString::number(n) + (n == 1 ? QStringLiteral(" game") : QStringLiteral(" games"));
    if (n > 0) {
        text += QStringLiteral(" · ") + percentageText(tally.scorePercentage());
    }
    return text;
}

// Takes the colour by value, so theme colours can be passed in without being changed.
QColor withAlpha(QColor colour, qreal alpha)
{
    colour.setAlphaF(alpha);
    return colour;
}

} // namespace

PlayerProfileView::PlayerProfileView(const PlayerHistory& history,
                                     ProfileViewState& state,
                                     OpenPlayer openPlayer,
                                     OpenUrl openUrl,
                                     QWidget* parent)
    : QWidget(parent)
    , m_history(history)
    , m_state(state)
    , m_openPlayer(std::move(openPlayer))
    , m_openUrl(std::move(openUrl))
{
    setObjectName(QStringLiteral("playerProfileView"));
    // Must be set before the sections are built: gameHistory() and playedGamesCard() both read
    // m_selected, which keeps the list and the tally on the same set of games.
    m_selected = m_state.allTournaments ? m_history.games() : m_history.gamesInCurrentTournament();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(ratingTiles());
    if (QWidget* strip = summaryStrip()) {
        column->addWidget(strip);
    }
    // Gets no layout here; arrange() installs one and may replace it later, while m_left and
    // m_right stay the same widgets throughout.
    m_columns = new QWidget(this);
    m_left = new QWidget(m_columns);
    auto* left = new QVBoxLayout(m_left);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(16);
    if (QWidget* card = recordedRatingsCard()) {
        left->addWidget(card);
    }
    left->addWidget(gameHistory());
    // The stretch takes up spare height, so the cards keep to the top of the column.
    left->addStretch(1);
    m_right = new QWidget(m_columns);
    auto* right = new QVBoxLayout(m_right);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(16);
    if (QWidget* card = progressCard()) {
        right->addWidget(card);
    }
    if (QWidget* card = playedGamesCard()) {
        right->addWidget(card);
    }
    right->addWidget(detailsCard());
    right->addStretch(1);
    column->addWidget(m_columns);
    // Must come after both columns exist. The width is not final yet, so this is a first guess
    // that resizeEvent() corrects.
    arrange();
}

// Lays the columns out again only when the width crosses 800. Going from 700 to 760 does nothing,
// while going from 790 to 800 switches to two columns.
void PlayerProfileView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if ((width() >= 800) != m_twoColumns) {
        arrange();
    }
}

// Puts the two existing columns side by side or one above the other, and records which in
// m_twoColumns for resizeEvent() to compare with.
void PlayerProfileView::arrange()
{
    m_twoColumns = width() >= 800;
    // A widget holds one layout at a time, so the old one must go before a new one can be
    // installed. Deleting a layout leaves its widgets alive, and on the first call there is none,
    // which delete accepts.
    delete m_columns->layout();
    if (m_twoColumns) {
        auto* row = new QHBoxLayout(m_columns);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(16);
        // The stretch factors share the width 7 to 4: of 1116 pixels, 16 are spacing and the rest
        // splits into 700 and 400, minimum sizes permitting. Top alignment stops the shorter
        // column from being stretched to the height of the taller.
        row->addWidget(m_left, 7, Qt::AlignTop);
        row->addWidget(m_right, 4, Qt::AlignTop);
    } else {
        auto* stacked = new QVBoxLayout(m_columns);
        stacked->setContentsMargins(0, 0, 0, 0);
        stacked->setSpacing(16);
        stacked->addWidget(m_left);
        stacked->addWidget(m_right);
    }
}

// One tile for each category, with the ratings taken from the viewed entry. The tile matching the
// tournament's own category is tinted and marked.
QWidget* PlayerProfileView::ratingTiles()
{
    auto* tiles = new QWidget(this);
    tiles->setObjectName(QStringLiteral("profileRatingTiles"));
    auto* row = new QHBoxLayout(tiles);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    const core::RatingCategory eventCategory = m_history.viewedTournament().ratingCategory;
    const core::TournamentPlayer& entry = m_history.viewedEntry();
    for (core::RatingCategory category : categories()) {
        const bool own = category == eventCategory;
        auto* tile = new RatingTile(own, tiles);
        tile->setObjectName(QStringLiteral("profileRatingTile-") + core::ratingCategoryName(category));
        auto* column = new QVBoxLayout(tile);
        column->setContentsMargins(16, 12, 16, 12);
        column->setSpacing(2);
        column->addWidget(roleLabel(core::ratingCategoryLabel(category), theme::TextRole::labelMedium, true, tile));
        QLabel* value = styledLabel(ratingText(entry.ratingFor(category)), 26, 700, false, tile);
        value->setObjectName(QStringLiteral("profileRatingValue-") + core::ratingCategoryName(category));
        column->addWidget(value);
        // The other tiles get a single space rather than an empty text, so this line keeps its
        // height and the three tiles stay level.
        column->addWidget(
            roleLabel(own ? QStringLiteral("This event") : QStringLiteral(" "), theme::TextRole::bodySmall, true, tile));
        row->addWidget(tile, 1);
    }
    return tiles;
}

// Covers the viewed tournament alone, even when the history below is switched to all tournaments.
// Returns null until at least one game has a result that is not pending.
QWidget* PlayerProfileView::summaryStrip()
{
    const QList<PlayerGameRecord> current = m_history.gamesInCurrentTournament();
    const bool anyResult = std::any_of(current.begin(), current.end(), [](const PlayerGameRecord& record) {
        return record.game.result != core::GameResult::pending;
    });
    if (!anyResult) {
        return nullptr;
    }
    const PlayedGameTally tally(current);
    const std::optional<int> rank = m_history.tournamentRank();
    auto* strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("profileSummaryStrip"));
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 4, 0, 12);
    row->setSpacing(12);
    // Points are summed from all the records of this tournament, while Played and Score come from
    // the tally. A player without a rank gets a dash.
    const QList<QPair<QString, QString>> cells{
        {QStringLiteral("Points"), core::formatPoints(tournamentPoints(current))},
        {QStringLiteral("Rank"), rank ? QStringLiteral("#") + QString::number(*rank) : QStringLiteral("—")},
        {QStringLiteral("Played"), QString::number(tally.size())},
        {QStringLiteral("Score"), percentageText(tally.scorePercentage())},
    };
    for (const auto& [label, value] : cells) {
        auto* cell = new QWidget(strip);
        auto* column = new QVBoxLayout(cell);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        column->addWidget(roleLabel(label, theme::TextRole::labelMedium, true, cell));
        QLabel* shown = styledLabel(value, 22, 700, false, cell);
        // The object name is built from the visible label, so rewording a label also changes the
        // name the widget is found by.
        shown->setObjectName(QStringLiteral("profileSummary-") + label);
        column->addWidget(shown);
        row->addWidget(cell, 1);
    }
    return strip;
}

// Offers a chip for each category that passes isRatingCategoryOffered() and charts one of them.
// Returns null when none passes.
QWidget* PlayerProfileView::recordedRatingsCard()
{
    QList<core::RatingCategory> offered;
    for (core::RatingCategory category : categories()) {
        if (isRatingCategoryOffered(recordedRatingsAcrossTournaments(m_history, category))) {
            offered.append(category);
        }
    }
    if (offered.isEmpty()) {
        return nullptr;
    }
    // The stored choice may be unset or no longer on offer, and then the first offered category is
    // used without changing the state. With blitz stored but only standard and rapid on offer,
    // standard is shown.
    const core::RatingCategory shown =
        m_state.category && offered.contains(*m_state.category) ? *m_state.category : offered.first();
    auto* card = new PlayerCard(QStringLiteral("Recorded ratings"), this);
    card->setObjectName(QStringLiteral("profileRecordedRatings"));
    auto* chips = new QWidget(card);
    auto* flow = new kit::FlowLayout(chips, 8, 8);
    for (core::RatingCategory category : offered) {
        auto* chip = new screens::ChoiceChip(core::ratingCategoryLabel(category), {}, {}, chips);
        chip->setObjectName(QStringLiteral("profileRatingChip-") + core::ratingCategoryName(category));
        chip->setCheckable(true);
        // Compared with the category really shown, not the stored one, so the checked chip matches
        // the chart after a fallback too.
        chip->setChecked(category == shown);
        // The category is captured by value because the loop variable is gone by the time of the
        // click. The state is written before the signal, so whoever handles it reads the new
        // choice.
        connect(chip, &QAbstractButton::clicked, this, [this, category] {
            m_state.category = category;
            emit stateChanged();
        });
        flow->addWidget(chip);
    }
    card->content()->addWidget(chips);
    auto* chart = new screens::ProgressLineChart(recordedRatingPoints(recordedRatingsAcrossTournaments(m_history, shown)),
                                                 core::ratingCategoryLabel(shown) + QStringLiteral(" recorded rating"),
                                                 false,
                                                 screens::ProgressLineChart::Form::captioned,
                                                 core::ratingCategoryName(shown),
                                                 card);
    chart->setObjectName(QStringLiteral("profileRatingChart"));
    card->content()->addWidget(chart);
    return card;
}

QWidget* PlayerProfileView::progressCard()
{
    const QList<ChartPoint> points = cumulativePointsByRound(m_history);
    // A line needs at least two points; with fewer the card is left out.
    if (points.size() <= 1) {
        return nullptr;
    }
    auto* card = new PlayerCard(QStringLiteral("Tournament progress"), this);
    card->setObjectName(QStringLiteral("profileProgressCard"));
    auto* chart = new screens::ProgressLineChart(
        points, QStringLiteral("Cumulative tournament points"), false, screens::ProgressLineChart::Form::captioned, {}, card);
    chart->setObjectName(QStringLiteral("profileProgressChart"));
    card->content()->addWidget(chart);
    return card;
}

// Sums up the games in m_selected, so it follows the tournament chips, and the title says which
// scope applies. Returns null when the tally is empty, which is tested on the tally and not on the
// list of records.
QWidget* PlayerProfileView::playedGamesCard()
{
    const PlayedGameTally tally(m_selected);
    if (tally.isEmpty()) {
        return nullptr;
    }
    const theme::WorkspaceTheme& t = theme::themeOf();
    auto* card = new PlayerCard(
        m_state.allTournaments ? QStringLiteral("All played games") : QStringLiteral("Played games"), this);
    card->setObjectName(QStringLiteral("profilePlayedGames"));
    // The bar and the row of counts are both made from this one list, which keeps their order and
    // numbers in step.
    QList<QPair<QString, QPair<int, QColor>>> segments{
        {QStringLiteral("Wins"), {tally.countWins(), t.colors.primary}},
        {QStringLiteral("Draws"), {tally.countDraws(), withAlpha(t.colors.primary, 0.45)}},
        {QStringLiteral("Losses"), {tally.countLosses(), withAlpha(t.colors.mutedForeground, 0.40)}},
    };
    // Wins, draws and losses appear even at zero, but "Other" gets a cell only when there is
    // something to count.
    if (tally.otherResultCount() > 0) {
        segments.append({QStringLiteral("Other"), {tally.otherResultCount(), t.colors.border}});
    }
    QList<QPair<int, QColor>> bar;
    for (const auto& segment : segments) {
        bar.append(segment.second);
    }
    card->content()->addWidget(new ResultsBar(bar, card));
    auto* counts = new QWidget(card);
    auto* countRow = new QHBoxLayout(counts);
    countRow->setContentsMargins(0, 0, 0, 0);
    for (const auto& segment : segments) {
        auto* cell = new QWidget(counts);
        auto* cellColumn = new QVBoxLayout(cell);
        cellColumn->setContentsMargins(0, 0, 0, 0);
        cellColumn->setSpacing(0);
        QLabel* count = styledLabel(QString::number(segment.second.first), 16, 700, false, cell);
        count->setObjectName(QStringLiteral("profileCount-") + segment.first);
        cellColumn->addWidget(count);
        cellColumn->addWidget(roleLabel(segment.first, theme::TextRole::bodySmall, true, cell));
        countRow->addWidget(cell, 1);
    }
    card->content()->addWidget(counts);
    card->content()->addWidget(labelValueRow(QStringLiteral("White"), gamesText(tally.whiteGames()), card,
                                             QStringLiteral("profileWhiteGames")));
    card->content()->addWidget(labelValueRow(QStringLiteral("Black"), gamesText(tally.blackGames()), card,
                                             QStringLiteral("profileBlackGames")));
    // The average is optional, and its row is dropped when there is no value.
    if (const std::optional<qint64> average = tally.averageOpponentRating()) {
        card->content()->addWidget(labelValueRow(QStringLiteral("Avg. opponent"), QString::number(*average), card,
                                                 QStringLiteral("profileAverageOpponent")));
    }
    return card;
}

// Lists the viewed entry's data. Title, FIDE ID, federation, club and birth date are left out when
// empty; pairing number, rating and status are always there.
QWidget* PlayerProfileView::detailsCard()
{
    const core::TournamentPlayer& entry = m_history.viewedEntry();
    const core::Tournament& tournament = m_history.viewedTournament();
    auto* card = new PlayerCard(QStringLiteral("Player"), this);
    card->setObjectName(QStringLiteral("profileDetails"));
    auto add = [card](const QString& label, const QString& value, const QString& key) {
        card->content()->addWidget(labelValueRow(label, value, card, key));
    };
    if (!entry.title.isEmpty()) {
        add(QStringLiteral("Title"), entry.title, QStringLiteral("profileTitle"));
    }
    if (!entry.fideId.isEmpty()) {
        add(QStringLiteral("FIDE ID"), entry.fideId, QStringLiteral("profileFideId"));
        const std::optional<QString> address = core::fideProfileUrl(entry.fideId);
        // The button needs a real tournament rather than a demo, an address made from the ID, and
        // a callback to open it. The ID itself is shown either way.
        if (!tournament.demo && address && m_openUrl) {
            auto* link = playerButton(QStringLiteral("openFideProfileButton"),
                                      QStringLiteral("Open FIDE profile"),
                                      QStringLiteral("ghost"),
                                      QStringLiteral("open_in_new"),
                                      card);
            // The URL is built now and kept by value, since the local address is gone when the
            // button is clicked.
            connect(link, &QPushButton::clicked, this, [this, url = QUrl(*address)] {
                m_openUrl(url);
            });
            card->content()->addWidget(link, 0, Qt::AlignLeft);
        }
    }
    if (!entry.federation.isEmpty()) {
        add(QStringLiteral("Federation"), entry.federation, QStringLiteral("profileFederation"));
    }
    if (!entry.club.isEmpty()) {
        add(QStringLiteral("Club"), entry.club, QStringLiteral("profileClub"));
    }
    if (!entry.birthDate.isEmpty()) {
        add(QStringLiteral("Birth date"), entry.birthDate, QStringLiteral("profileBirthDate"));
    }
    add(QStringLiteral("Pairing number"), QStringLiteral("#") + QString::number(entry.number),
        QStringLiteral("profileNumber"));
    // A rating below 1 stands for no rating: 0 reads "Unrated", while 2100 reads "2100 · "
    // followed by the label of the tournament's category.
    add(QStringLiteral("Tournament rating"),
        entry.rating < 1 ? QStringLiteral("Unrated")
                         : QString::number(entry.rating) + QStringLiteral(" · ")
                               + core::ratingCategoryLabel(tournament.ratingCategory),
        QStringLiteral("profileTournamentRating"));
    add(QStringLiteral("Status"), entry.active ? QStringLiteral("Active") : QStringLiteral("Withdrawn"),
        QStringLiteral("profileStatus"));
    return card;
}

QWidget* PlayerProfileView::gameHistory()
{
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("profileGameHistory"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* header = new QWidget(box);
    auto* flow = new kit::FlowLayout(header, 8, 8);
    flow->addWidget(roleLabel(QStringLiteral("Game history"), theme::TextRole::titleMedium, false, header));
    // With a single tournament both chips would show the same games, so they appear only from two
    // entries on.
    if (m_history.entries().size() > 1) {
        const QList<QPair<QString, bool>> chips{{QStringLiteral("This tournament"), false},
                                                {QStringLiteral("All tournaments"), true}};
        for (const auto& [label, all] : chips) {
            auto* chip = new screens::ChoiceChip(label, {}, {}, header);
            chip->setObjectName(all ? QStringLiteral("historyAllTournaments") : QStringLiteral("historyThisTournament"));
            chip->setCheckable(true);
            chip->setChecked(m_state.allTournaments == all);
            // The init capture copies the value under the same name, because a structured binding
            // can't be captured directly in C++17.
            connect(chip, &QAbstractButton::clicked, this, [this, all = all] {
                m_state.allTournaments = all;
                emit stateChanged();
            });
            flow->addWidget(chip);
        }
    }
    column->addWidget(header);
    if (m_selected.isEmpty()) {
        QLabel* none = roleLabel(QStringLiteral("No published games yet"), theme::TextRole::bodyMedium, true, box);
        none->setObjectName(QStringLiteral("historyEmpty"));
        column->addWidget(none);
        return box;
    }
    auto* card = new PlayerCard(QString(), box, true);
    // Never more rows than games. With 120 games and a page size of 50, the list shows 50, then
    // 100, then 120, and the button goes away once shown equals the total.
    const int shown = std::min<int>(m_state.pageSize, int(m_selected.size()));
    for (int i = 0; i < shown; ++i) {
        card->content()->addWidget(historyRow(m_selected[i], i));
    }
    column->addWidget(card);
    if (shown < m_selected.size()) {
        auto* more = playerButton(
            QStringLiteral("showMoreGames"), QStringLiteral("Show more games"), QStringLiteral("outline"), {}, box);
        connect(more, &QPushButton::clicked, this, [this] {
            // The larger page size is kept in the state, so a view built from it later still shows
            // the longer list.
            m_state.pageSize += 50;
            emit stateChanged();
        });
        column->addWidget(more, 0, Qt::AlignLeft);
    }
    return box;
}

// Builds one row from round, opponent and result. The record's round and tournament pointers must
// not be null, as they are used unchecked; a missing opponent is allowed and shown as "Bye".
QWidget* PlayerProfileView::historyRow(const PlayerGameRecord& record, int index)
{
    const core::TournamentPlayer* opponent = opponentOfGame(record);
    // Kept apart from the opponent test: an opponent decides the name, disc and tap, while this
    // decides the size and colour of the result and the "Not rated" note.
    const bool played = hasPlayedOpponent(record);
    const theme::WorkspaceTheme& t = theme::themeOf();
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(12);
    auto* roundColumn = new QVBoxLayout;
    roundColumn->setSpacing(4);
    roundColumn->addWidget(styledLabel(QStringLiteral("R") + QString::number(record.round->number), 13, 700, false, content));
    // Without an opponent there is no colour to show, so the disc is left out.
    if (opponent) {
        roundColumn->addWidget(new ColourDisc(record.isWhite(), content), 0, Qt::AlignHCenter);
    }
    auto* roundBox = new QWidget(content);
    // The fixed width lines up the names of all rows, whether or not a disc is present.
    roundBox->setFixedWidth(32);
    roundBox->setLayout(roundColumn);
    roundColumn->setContentsMargins(0, 0, 0, 0);
    row->addWidget(roundBox);

    auto* middle = new QVBoxLayout;
    middle->setSpacing(2);
    QLabel* name = styledLabel(opponent ? opponent->name : QStringLiteral("Bye"), 13, 600, false, content);
    name->setObjectName(QStringLiteral("historyOpponent"));
    name->setMinimumWidth(40);
    // The Ignored policy keeps a long name from widening the row: it takes the space that is left,
    // down to the minimum of 40.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    middle->addWidget(name);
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
    // Said only of games really played, so byes and the like don't carry the note.
    if (!record.game.rated && played) {
        details.append(QStringLiteral("Not rated"));
    }
    // Within one tournament these two would repeat on every row, so they are added only when games
    // of several tournaments are mixed.
    if (m_state.allTournaments) {
        details.append(record.tournament->name);
        details.append(core::ratingCategoryLabel(record.tournament->ratingCategory));
    }
    if (!details.isEmpty()) {
        QLabel* line = roleLabel(details.join(QStringLiteral(" · ")), theme::TextRole::bodySmall, true, content);
        line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        middle->addWidget(line);
    }
    row->addLayout(middle, 1);

    auto* resultColumn = new QVBoxLayout;
    resultColumn->setSpacing(0);
    QLabel* result = styledLabel(historyResultLabel(record), played ? 16 : 12, 700, false, content);
    result->setObjectName(QStringLiteral("historyResult"));
    result->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Only a full point from a played game gets the primary colour; a full point without play
    // stays plain. Comparing exactly is fine here because 1.0 has an exact floating-point form.
    if (played && gamePointsOfRecord(record) == 1.0) {
        QPalette palette = result->palette();
        palette.setColor(QPalette::WindowText, t.colors.primary);
        result->setPalette(palette);
    }
    resultColumn->addWidget(result);
    // A pending game has no points to tell, so its row shows the result label alone.
    if (record.game.result != core::GameResult::pending) {
        QLabel* points = roleLabel(historyPointsLine(record), theme::TextRole::bodySmall, true, content);
        points->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        resultColumn->addWidget(points);
    }
    auto* resultBox = new QWidget(content);
    // A minimum rather than a fixed width, so short results line up and a longer label can still
    // grow.
    resultBox->setMinimumWidth(96);
    resultBox->setLayout(resultColumn);
    resultColumn->setContentsMargins(0, 0, 0, 0);
    row->addWidget(resultBox);

    kit::ListRowOptions options;
    options.divider = true;
    // Tournament, round and board together name the row: tournament 12, round 3, board 5 gives
    // "history-12-3-5". The same key serves as the object name below.
    options.key = QStringLiteral("history-%1-%2-%3")
                      .arg(record.tournament->id)
                      .arg(record.round->number)
                      .arg(record.game.board);
    // The row can be tapped only when there is an opponent to open and a callback to open it with.
    if (opponent && m_openPlayer) {
        // The id and number are copied, so the tap doesn't depend on the record or the opponent
        // pointer still being valid.
        options.onTap = [this, id = record.tournament->id, number = opponent->number] {
            m_openPlayer(id, number);
        };
    }
    auto* listRow = new kit::KitListRow(content, options);
    listRow->setObjectName(options.key);
    Q_UNUSED(index);
    return listRow;
}

} // namespace bv::players
