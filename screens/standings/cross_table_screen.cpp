/*
 * Shows the selected tournament's cross table as a searchable grid, with export buttons and a
 * sheet for the details of a single result. A controller change reaches refresh through a gate;
 * refresh recomputes m_data, applies the search text and hands the result to the model, while
 * typing only filters the rows already held. Both paths end in applyState, which decides what is
 * visible and enabled. applyWidth separately handles what depends on width, text scale and theme.
 * The model holds its own copy of m_data, so a change to m_data shows in the grid only after
 * setCrossTable.
 */
#include "screens/standings/cross_table_screen.h"

#include "core/errors.h"
#include "shell/kit/icons.h"
#include "shell/kit/kit_layout.h"
#include "shell/kit/notes.h"
#include "shell/kit/page.h"
#include "shell/kit/themed_look.h"
#include "shell/refresh_when_shown.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"
#include "standings/tie_break_catalogue.h"
#include "store/service_client.h"
#include "store/task.h"
#include "store/workspace_controller.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace bv::screens {
namespace {

constexpr qreal SheetMaxWidth = 560;

// The search field: the theme's framed line edit with a search icon in front and, while it holds
// text, a clear button behind.
class SearchLineEdit final : public QLineEdit
{
public:
    explicit SearchLineEdit(QWidget* parent)
        : QLineEdit(parent)
        , m_icon(new QLabel(this))
        , m_clear(new QToolButton(this))
    {
        // Clicks on the icon fall through to the line edit, so pressing it puts the cursor in the
        // field.
        m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_clear->setObjectName(QStringLiteral("cross-table-clear-search"));
        m_clear->setToolTip(QStringLiteral("Clear search"));
        m_clear->setAccessibleName(QStringLiteral("Clear search"));
        m_clear->setAutoRaise(true);
        // Without its own cursor the button would inherit the text cursor of the line edit it sits
        // in.
        m_clear->setCursor(Qt::ArrowCursor);
        // Reachable with the Tab key, but a mouse click leaves the focus where it is.
        m_clear->setFocusPolicy(Qt::TabFocus);
        m_clear->hide();
        connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
            m_clear->setVisible(!text.isEmpty());
        });
        restyle();
    }

    QToolButton* clearButton() const { return m_clear; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLineEdit::resizeEvent(event);
        place();
    }
    // The icons are pixmaps painted in a fixed colour and do not follow the palette by themselves,
    // so a palette or style change paints them again.
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
            restyle();
        }
        QLineEdit::changeEvent(event);
    }

private:
    void restyle()
    {
        const QColor muted = theme::themeOf().colors.mutedForeground;
        m_icon->setPixmap(kit::iconPixmap(QStringLiteral("search"), muted, 18));
        m_clear->setIcon(kit::kitIcon(QStringLiteral("close"), muted, 16));
        m_clear->setIconSize(QSize(16, 16));
        // Keeps the text from running under the icon and the clear button. The right margin stays
        // while the button is hidden, so the text does not shift when the first character is
        // typed.
        setTextMargins(26, 0, 28, 0);
        place();
    }
    // Both children are placed by hand because no layout manages them; resizeEvent and restyle
    // call this. Each is centred vertically: in a field 48 high the 18 pixel icon starts at 15 and
    // the 26 pixel button at 11. The button is measured from the right edge, so it moves with the
    // width.
    void place()
    {
        const int ring = theme::RingMargin;
        m_icon->setGeometry(ring + 10, (height() - 18) / 2, 18, 18);
        m_clear->setGeometry(width() - ring - 8 - 26, (height() - 26) / 2, 26, 26);
    }

    QLabel* m_icon;
    QToolButton* m_clear;
};

// The label is returned without a parent, so the caller has to hand it to a widget.
QLabel* noteLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(QStringLiteral("emptyStateNote"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

} // namespace

// Builds the button but connects nothing. The repainting on a theme change covers only buttons
// listed in m_exportButtons; a caller that keeps the button elsewhere has to repaint it from the
// reportIcon property itself.
QPushButton* reportButton(const QString& key, const QString& label, const QString& icon, QWidget* parent)
{
    auto* button = new QPushButton(label, parent);
    button->setObjectName(key);
    button->setProperty("buttonKind", QStringLiteral("outline"));
    button->setCursor(Qt::PointingHandCursor);
    // Painted again in the theme's colour on every theme change (applyWidth).
    button->setProperty("reportIcon", icon);
    button->setIcon(kit::kitIcon(icon, theme::themeOf().colors.foreground, 16));
    button->setIconSize(QSize(16, 16));
    return button;
}

// The sheet copies what it shows into its widgets and keeps no reference to the tournament. It
// does not correct anything itself: the button only emits correctionRequested, and the caller
// decides what follows. The close button ends in reject, the correction in accept.
RoundEntryDetailsSheet::RoundEntryDetailsSheet(qint64 round,
                                               bool published,
                                               const QString& description,
                                               bool offersCorrection,
                                               QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("round-entry-details"));
    setWindowTitle(QStringLiteral("Round %1").arg(round));
    setModal(true);
    // The sheet frees itself once closed, so whoever opened it must not delete it or use it after
    // that.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 16, 24, 24);
    column->setSpacing(16);
    auto* close = new QPushButton(this);
    close->setObjectName(QStringLiteral("round-entry-details-close"));
    close->setProperty("buttonKind", QStringLiteral("icon"));
    close->setToolTip(QStringLiteral("Close"));
    close->setAccessibleName(QStringLiteral("Close"));
    kit::setThemedIcon(close, QStringLiteral("close"), &theme::WorkspaceColors::foreground, 20);
    close->setIconSize(QSize(20, 20));
    close->setCursor(Qt::PointingHandCursor);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    kit::PageHeader::Options header;
    header.title = QStringLiteral("Round %1").arg(round);
    header.subtitle = published ? QStringLiteral("Published") : QStringLiteral("Draft pairing");
    header.trailing = close;
    column->addWidget(new kit::PageHeader(header, this));

    auto* text = new QLabel(description, this);
    text->setTextFormat(Qt::PlainText);
    text->setObjectName(QStringLiteral("round-entry-description"));
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    kit::setThemedFont(text, theme::TextRole::bodyLarge);
    column->addWidget(text);

    if (offersCorrection) {
        auto* correct = new QPushButton(QStringLiteral("Correct result"), this);
        correct->setObjectName(QStringLiteral("round-entry-correct-result"));
        correct->setProperty("buttonKind", QStringLiteral("primary"));
        kit::setThemedIcon(correct, QStringLiteral("edit"), &theme::WorkspaceColors::primaryForeground, 18);
        correct->setIconSize(QSize(18, 18));
        correct->setCursor(Qt::PointingHandCursor);
        connect(correct, &QPushButton::clicked, this, [this] {
            // Closed first, so the correction page opens on the window, not under the sheet.
            hide();
            emit correctionRequested();
            accept();
        });
        auto* row = new QHBoxLayout;
        row->addWidget(correct);
        row->addStretch(1);
        column->addLayout(row);
    }
}

void RoundEntryDetailsSheet::showEvent(QShowEvent* event)
{
    // A sheet at the bottom of the window, at most 560 wide.
    if (QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr) {
        // The sheet is centred along the window's width and never larger than the window. A window
        // 1200 wide gives a sheet 560 wide starting 320 from its left edge; one 400 wide gives a
        // sheet 400 wide starting at the edge. The height follows the content until it reaches the
        // window's height.
        const QRect frame = owner->geometry();
        const int width = std::min<int>(qRound(SheetMaxWidth), frame.width());
        const int height = std::min(sizeHint().height(), frame.height());
        setGeometry(frame.left() + (frame.width() - width) / 2, frame.bottom() - height, width, height);
    }
    QDialog::showEvent(event);
}

CrossTableScreen::CrossTableScreen(store::WorkspaceController& controller, Actions actions, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_actions(std::move(actions))
    , m_model(new CrossTableModel(this))
{
    setObjectName(QStringLiteral("cross-table"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // On a window too short for the minimum height the whole screen scrolls.
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("cross-table-page"));
    // The content follows the size of the viewport until it meets the minimum height set in
    // applyWidth; only below that does the vertical bar come into use.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(m_scroll);
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("cross-table-content"));
    m_scroll->setWidget(m_content);
    m_column = new QVBoxLayout(m_content);
    m_column->setSpacing(12);

    m_exports = new QWidget(m_content);
    m_exports->setObjectName(QStringLiteral("cross-table-exports"));
    auto* exportsRow = new QHBoxLayout(m_exports);
    exportsRow->setContentsMargins(0, 0, 0, 0);
    exportsRow->setSpacing(8);
    // Adds one export button. The action is captured by value because the parameter is gone when
    // the click comes. The actions passed in below read m_data at the time of the click, so they
    // export the table then held, not the one from construction; runExport checks first that a
    // tournament is held, which tournament() needs.
    auto addExport = [&](const QString& key,
                         const QString& label,
                         const QString& icon,
                         std::function<QFuture<void>()> action) {
        QPushButton* button = reportButton(key, label, icon, m_exports);
        connect(button, &QPushButton::clicked, this, [this, action] {
            runExport(action);
        });
        exportsRow->addWidget(button);
        m_exportButtons.append(button);
    };
    if (m_actions.onSavePdf) {
        addExport(QStringLiteral("save-cross-table-pdf"),
                  QStringLiteral("Save PDF"),
                  QStringLiteral("download"),
                  [this] { return m_actions.onSavePdf(m_data.tournament()); });
    }
    if (m_actions.onPrint) {
        addExport(QStringLiteral("print-cross-table"), QStringLiteral("Print"), QStringLiteral("print"), [this] {
            return m_actions.onPrint(m_data.tournament());
        });
    }
    if (m_actions.onSaveCsv) {
        addExport(QStringLiteral("save-cross-table-csv"),
                  QStringLiteral("Save CSV"),
                  QStringLiteral("table_chart"),
                  [this] { return m_actions.onSaveCsv(); });
    }
    m_exports->setVisible(!m_exportButtons.isEmpty());

    kit::PageHeader::Options header;
    header.title = QStringLiteral("Cross table");
    // Only a placeholder: applyState writes the tournament's name into the subtitle label.
    header.subtitle = QStringLiteral(" ");
    m_header = new kit::PageHeader(header, m_content);
    m_header->setObjectName(QStringLiteral("cross-table-header"));
    m_column->addWidget(m_header);
    m_exportLine = new QWidget(m_content);
    auto* exportLine = new QHBoxLayout(m_exportLine);
    exportLine->setContentsMargins(0, 0, 0, 0);
    exportLine->addStretch(1);
    m_column->addWidget(m_exportLine);

    m_search = new SearchLineEdit(m_content);
    m_search->setObjectName(QStringLiteral("cross-table-search"));
    // The cast holds because m_search was created as a SearchLineEdit just above.
    m_clearSearch = static_cast<SearchLineEdit*>(m_search)->clearButton();
    // Clearing emits textChanged, which runs the search again and hides this button; the focus
    // then goes back to the field so that typing can go on.
    connect(m_clearSearch, &QToolButton::clicked, this, [this] {
        m_search->clear();
        m_search->setFocus();
    });
    connect(m_search, &QLineEdit::textChanged, this, &CrossTableScreen::onSearchChanged);
    m_column->addWidget(m_search);

    auto* info = new QHBoxLayout;
    info->setSpacing(12);
    m_stage = new QLabel(m_content);
    m_stage->setTextFormat(Qt::PlainText);
    m_stage->setObjectName(QStringLiteral("cross-table-stage"));
    m_count = new QLabel(m_content);
    m_count->setTextFormat(Qt::PlainText);
    m_count->setObjectName(QStringLiteral("cross-table-count"));
    info->addWidget(m_stage);
    info->addWidget(m_count);
    info->addStretch(1);
    m_column->addLayout(info);

    m_errorNote = new kit::ErrorNote(QString(), m_content);
    m_errorNote->setVisible(false);
    m_column->addWidget(m_errorNote);

    CrossTableScreen* self = this;
    m_grid = new CrossTableGrid(*m_model, m_actions.flags, m_content);
    connect(m_grid, &CrossTableGrid::playerActivated, this, [self](qint64 number) {
        if (self->m_actions.onOpenPlayer) {
            self->m_actions.onOpenPlayer(number);
        }
    });
    connect(m_grid, &CrossTableGrid::resultActivated, this, &CrossTableScreen::showRoundEntryDetails);
    // The grid and the two empty states share the same stretch. applyState shows exactly one of
    // them, and that one takes the height left over.
    m_column->addWidget(m_grid, 1);
    m_noMatches = new kit::EmptyState(QStringLiteral("table_chart"),
                                      QStringLiteral("No matching players"),
                                      noteLabel(QStringLiteral("Try another name, starting number or FIDE ID.")),
                                      m_content);
    m_noMatches->setObjectName(QStringLiteral("cross-table-no-matches"));
    m_noPlayers = new kit::EmptyState(QStringLiteral("table_chart"),
                                      QStringLiteral("No players yet"),
                                      noteLabel(QStringLiteral("Add players to see the cross table.")),
                                      m_content);
    m_noPlayers->setObjectName(QStringLiteral("cross-table-no-players"));
    m_column->addWidget(m_noMatches, 1);
    m_column->addWidget(m_noPlayers, 1);

    m_legend = new QLabel(m_content);
    m_legend->setTextFormat(Qt::PlainText);
    m_legend->setObjectName(QStringLiteral("cross-table-legend"));
    m_legend->setWordWrap(true);
    m_column->addWidget(m_legend);

    // Built but not on show, it catches up when it is shown.
    auto* refreshGate = new shell::RefreshWhenShown(this, [this] { refresh(); });
    connect(&m_controller, &store::WorkspaceController::changed, refreshGate, &shell::RefreshWhenShown::request);
    connect(&theme::DisplaySettings::instance(), &theme::DisplaySettings::changed, this, &CrossTableScreen::applyWidth);
    // Both calls come last because they reach into the widgets created above. applyWidth also
    // gives the export buttons their first place, as until now they belong to m_content and to
    // neither line.
    applyWidth();
    refresh();
}

CrossTableScreen::~CrossTableScreen()
{
    if (m_sheet) {
        m_sheet->close();
    }
}

// Rebuilds the table from the controller's selected tournament and keeps the search text and the
// scroll positions.
void CrossTableScreen::refresh()
{
    const core::Tournament* tournament = m_controller.selectedTournament();
    if (tournament == nullptr || tournament->teamEvent) {
        // The shell replaces the section on the next build; until then it shows the last table.
        return;
    }
    // Positions of both lists, kept over a new shape of the model.
    const int vertical = m_grid->results()->verticalScrollBar()->value();
    const int horizontal = m_grid->results()->horizontalScrollBar()->value();
    try {
        m_data.recompute(*tournament);
        m_error.clear();
    } catch (const core::Error& error) {
        // An empty table replaces the old one, so no outdated ranking stays beside the error. With
        // no tournament held, the exports are disabled and the details cannot be opened.
        m_data = CrossTableData();
        m_error = error.message();
    }
    // Applied after either outcome, as the empty table made on an error has no query. The text
    // field is the source of the query, not the earlier m_data.
    m_data.setQuery(m_search->text());
    m_model->setCrossTable(m_data);
    // A reset of the model can move the views to the top, so the positions are put back after it.
    // The scroll bars clamp a value beyond their new range, for instance when the table has become
    // shorter.
    m_grid->results()->verticalScrollBar()->setValue(vertical);
    m_grid->results()->horizontalScrollBar()->setValue(horizontal);
    applyState();
}

void CrossTableScreen::onSearchChanged()
{
    // Without a tournament there is nothing to filter; the text stays in the field and the next
    // successful refresh picks it up.
    if (m_data.hasTournament()) {
        m_data.setQuery(m_search->text());
        m_model->setCrossTable(m_data);
    }
    m_grid->scrollToTop();
    applyState();
}

// Derives visibility, texts and enabled buttons from m_data, m_error and m_exporting alone, so it
// can be called again after a change to any of them.
void CrossTableScreen::applyState()
{
    const bool held = m_data.hasTournament();
    m_header->subtitleLabel()->setText(held ? m_data.tournament().name : QString());
    m_stage->setText(held ? standings::standingsStageLabelUpper(m_data.tournament()) : QString());
    const int total = int(m_data.rows().size());
    const int shown = int(m_data.shownRows().size());
    m_count->setText(crossTablePlayerCount(shown, total, m_data.isSearching()));
    m_errorNote->setText(m_error);
    m_errorNote->setVisible(!m_error.isEmpty());
    // Exactly one of the three is visible, since the shown rows are a part of the total. With 12
    // players, a search that finds 3 shows the grid and one that finds none shows the no matches
    // note; with 0 players only the no players note appears.
    m_grid->setVisible(shown > 0);
    m_noMatches->setVisible(shown == 0 && total > 0);
    m_noPlayers->setVisible(total == 0);
    m_legend->setText(crossTableLegend(m_data.roundCount() > 0));
    for (QPushButton* button : m_exportButtons) {
        // Tests the total and not the shown rows: the PDF and print actions receive the whole
        // tournament, so a search without matches does not disable them.
        button->setEnabled(!m_exporting && total > 0);
    }
}

// Runs on every resize as well as on theme and display changes, so repeated calls with the same
// width have to leave the layout as it is.
void CrossTableScreen::applyWidth()
{
    const theme::WorkspaceTheme& t = theme::themeOf();
    const qreal width = this->width();
    m_compact = isCompactCrossTable(width);
    // A text scale below 1 counts as 1, so small text does not shrink the metrics: 0.8 gives 1,
    // while 1.3 stays 1.3.
    const qreal s = std::max<qreal>(theme::textScale(), 1);
    const CrossTableMetrics metrics = crossTableMetrics(s, m_compact);
    // The grid gets new metrics only when one of these two values differs, which spares it the
    // work on most steps of a resize. The two stand for the whole set, so a metric that can change
    // without them would need its own test here.
    if (m_grid->metrics().pinnedWidth != metrics.pinnedWidth || m_grid->metrics().rowHeight != metrics.rowHeight) {
        m_grid->setMetrics(metrics);
    }
    m_content->setMinimumHeight(qRound(metrics.minimumContentHeight));
    m_search->setPlaceholderText(crossTableSearchHint(m_compact));
    const int side = qRound(kit::contentSidePadding(width, 1440));
    m_column->setContentsMargins(side, 12, side, 16);

    // The export buttons beside the title on wide screens, on their own line below it otherwise.
    const bool beside = crossTableExportsBesideTitle(width);
    // The parent of m_exports records where the buttons are now. While they sit on their own line,
    // further resizes on the narrow side skip the move; crossing the limit moves the same buttons
    // instead of building new ones.
    if (beside && m_exports->parentWidget() != m_header) {
        m_header->setTrailing(m_exports);
    } else if (!beside && m_exports->parentWidget() != m_exportLine) {
        m_header->setTrailing(nullptr);
        m_exports->setParent(m_exportLine);
        static_cast<QHBoxLayout*>(m_exportLine->layout())->insertWidget(0, m_exports);
    }
    // Has to follow the move, because setParent hides a widget.
    m_exports->setVisible(!m_exportButtons.isEmpty());
    m_exportLine->setVisible(!beside && !m_exportButtons.isEmpty());

    for (QPushButton* button : std::as_const(m_exportButtons)) {
        button->setIcon(kit::kitIcon(button->property("reportIcon").toString(), t.colors.foreground, 16));
    }

    QFont stageFont = t.font(theme::TextRole::labelSmall);
    stageFont.setBold(true);
    stageFont.setCapitalization(QFont::AllUppercase);
    m_stage->setFont(stageFont);
    QPalette stagePalette = m_stage->palette();
    stagePalette.setColor(QPalette::WindowText, t.colors.primary);
    m_stage->setPalette(stagePalette);
    m_count->setFont(t.font(theme::TextRole::bodySmall));
    m_count->setForegroundRole(QPalette::PlaceholderText);
    m_legend->setFont(t.font(theme::TextRole::bodySmall));
    m_legend->setForegroundRole(QPalette::PlaceholderText);
}

void CrossTableScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applyWidth();
}

void CrossTableScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        applyWidth();
    }
    QWidget::changeEvent(event);
}

void CrossTableScreen::runExport(std::function<QFuture<void>()> action)
{
    // One flag covers all the export buttons, so printing is refused while a PDF is still being
    // saved.
    if (m_exporting || !action || !m_data.hasTournament()) {
        return;
    }
    // Set before applyState, which reads it to disable the buttons.
    m_exporting = true;
    applyState();
    QFuture<void> running = store::callCatching(action);
    QPointer<CrossTableScreen> self(this);
    // The continuation takes the future itself, so it also runs when the export failed. Passing
    // this as the context runs it in the screen's thread, where widgets may be touched.
    running.then(this, [self](QFuture<void> done) {
        if (!self) {
            return;
        }
        try {
            // The future is already finished here; the call serves to rethrow the exception it may
            // hold, which becomes the message below.
            done.waitForFinished();
        } catch (...) {
            if (self->m_actions.showMessage) {
                self->m_actions.showMessage(store::userErrorMessage(std::current_exception()));
            }
        }
        // Reached after success and failure alike; otherwise one failed export would leave the
        // buttons disabled.
        self->m_exporting = false;
        self->applyState();
    });
}

// shownRow counts within the shown rows, not the full ranking: if a search leaves only the player
// at position 5 of rows(), that player has shownRow 0. Indexes outside the current table are
// ignored.
void CrossTableScreen::showRoundEntryDetails(int shownRow, int roundIndex)
{
    if (!m_data.hasTournament() || shownRow < 0 || shownRow >= m_data.shownRows().size() || roundIndex < 0
        || roundIndex >= m_data.roundCount()) {
        return;
    }
    if (m_sheet) {
        m_sheet->close();
    }
    const core::Tournament& tournament = m_data.tournament();
    const core::Round& round = tournament.rounds[roundIndex];
    const standings::PlayerRoundEntry entry = m_data.entry(shownRow, roundIndex);
    const std::optional<core::Game> game = entry.game();
    // A correction needs a published round and a game with an opponent, and is not offered in a
    // demo tournament. A game whose black is 0 is a bye, so it has no result to correct.
    const bool offersCorrection = !tournament.demo && round.published && game && game->black != 0;
    m_sheet = new RoundEntryDetailsSheet(round.number, round.published, entry.describeRoundEntry(), offersCorrection, this);
    const qint64 number = round.number;
    // The round number and the game are captured by value, because a refresh while the sheet is
    // open can replace the tournament that the references above point into.
    connect(m_sheet, &RoundEntryDetailsSheet::correctionRequested, this, [this, number, game] {
        if (m_actions.onCorrectResult && game) {
            m_actions.onCorrectResult(number, *game);
        }
    });
    // open() returns at once, so the user's choice arrives later through the signal connected
    // above.
    m_sheet->open();
}

} // namespace bv::screens
