/*
 * Builds the widgets of the import page once, in the constructor, and afterwards shows, hides and
 * refills them from the state object. Presses on the buttons go to TournamentImportState, which
 * answers with its changed signal; that runs refresh(), which reads the state again and passes on
 * to refreshCards() for the list of files. The page leaves by emitting finished(), from the bottom
 * button or from a card. Fonts, text colours and icons are set by hand in restyle(), which
 * therefore has to run again at each change of theme.
 */
#include "screens/files/tournament_import_page.h"

#include "screens/files/import_file_card.h"
#include "shell/kit/icons.h"
#include "shell/kit/kit_layout.h"
#include "shell/kit/kit_paint.h"
#include "shell/kit/notes.h"
#include "shell/kit/surfaces.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace bv::screens {

using theme::themeOf;

namespace {

// Used both for the body's column and in resizeEvent(), so that the contents of the two strips
// line up with the column between them.
constexpr qreal MaxContentWidth = 1040;

// A strip in the surface colour with a line on one edge, like the page's own bars.
class Strip final : public QWidget
{
public:
    Strip(bool lineOnTop, QWidget* parent)
        : QWidget(parent)
        , m_lineOnTop(lineOnTop)
    {
    }

protected:
    // Reads the theme at each paint, so a strip needs no part in restyle(); the line is drawn
    // after the surface, which would otherwise cover it.
    void paintEvent(QPaintEvent*) override
    {
        const theme::WorkspaceTheme& t = themeOf();
        QPainter p(this);
        p.fillRect(rect(), t.scheme.surface);
        p.fillRect(m_lineOnTop ? QRect(0, 0, width(), 1) : QRect(0, height() - 1, width(), 1), t.colors.border);
    }

private:
    bool m_lineOnTop;
};

// A free function because its result is an argument of the base class constructor, which runs
// before the page has members. The add button is therefore left under an object name, and the
// constructor body looks it up again by that name.
kit::KitPage::Options pageOptions()
{
    kit::KitPage::Options options;
    options.title = QStringLiteral("Import tournaments");
    options.key = QStringLiteral("tournament-import-page");
    options.maxContentWidth = MaxContentWidth;
    options.bottomAction = false;
    options.body = new QWidget;
    auto* add = new QPushButton;
    add->setObjectName(QStringLiteral("import-add-files"));
    add->setToolTip(QStringLiteral("Add files"));
    add->setAccessibleName(QStringLiteral("Add files"));
    add->setCursor(Qt::PointingHandCursor);
    theme::setButtonKind(add, theme::ButtonKind::icon);
    options.primaryAction = add;
    return options;
}

// The format is fixed to plain text because Qt's automatic detection would read a text such as
// "<b>" as markup, and the progress line contains file names. An empty key leaves the label
// without an object name.
QLabel* wrapped(const QString& text, QWidget* parent, const QString& key = {})
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (!key.isEmpty()) {
        label->setObjectName(key);
    }
    return label;
}

} // namespace

TournamentImportPage::TournamentImportPage(store::WorkspaceController& controller,
                                           TournamentImportState::Seams seams,
                                           QWidget* parent)
    : kit::KitPage(pageOptions(), parent)
    , m_state(std::make_unique<TournamentImportState>(controller, std::move(seams)))
{
    // Created in pageOptions(); the name here and there must stay the same, or this is null and
    // the connection below fails.
    m_addFiles = findChild<QPushButton*>(QStringLiteral("import-add-files"));
    connect(m_addFiles, &QPushButton::clicked, this, [this] { m_state->pickFiles(); });

    // The base class lays the page out in a vertical column; the strips are put into that column,
    // outside the body.
    auto* pageColumn = qobject_cast<QVBoxLayout*>(layout());
    Q_ASSERT(pageColumn != nullptr);

    // The progress stays in view above the scrolling list.
    m_progress = new Strip(false, this);
    m_progress->setObjectName(QStringLiteral("import-progress"));
    auto* progressColumn = new QVBoxLayout(m_progress);
    progressColumn->setSpacing(6);
    auto* progressRow = new QHBoxLayout;
    progressRow->setSpacing(12);
    m_progressText = wrapped(QString(), m_progress, QStringLiteral("import-progress-text"));
    m_stop = new QPushButton(QStringLiteral("Stop after this file"), m_progress);
    m_stop->setObjectName(QStringLiteral("import-stop"));
    m_stop->setCursor(Qt::PointingHandCursor);
    theme::setButtonKind(m_stop, theme::ButtonKind::ghost);
    connect(m_stop, &QPushButton::clicked, this, [this] { m_state->requestStop(); });
    progressRow->addWidget(m_progressText, 1);
    progressRow->addWidget(m_stop);
    progressColumn->addLayout(progressRow);
    m_progressBar = new QProgressBar(m_progress);
    m_progressBar->setObjectName(QStringLiteral("import-progress-bar"));
    m_progressBar->setTextVisible(false);
    m_progressBar->setFixedHeight(4);
    progressColumn->addWidget(m_progressBar);
    // Index 1 puts the strip directly after the first entry of the page's column.
    pageColumn->insertWidget(1, m_progress);

    auto* column = new QVBoxLayout(body());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    // Stands above both the landing and the review, so a message about the whole page shows in
    // either view.
    m_pageError = new kit::ErrorNote(QString(), body());
    m_pageError->setObjectName(QStringLiteral("import-page-error"));
    column->addWidget(m_pageError);
    m_landing = buildLanding();
    column->addWidget(m_landing);

    m_review = new QWidget(body());
    m_review->setObjectName(QStringLiteral("import-review"));
    auto* reviewColumn = new QVBoxLayout(m_review);
    reviewColumn->setContentsMargins(0, 0, 0, 0);
    reviewColumn->setSpacing(4);
    QLabel* heading =
        wrapped(QStringLiteral("Review your tournaments"), m_review, QStringLiteral("import-review-title"));
    m_headings.append(heading);
    reviewColumn->addWidget(heading);
    QLabel* line = wrapped(QStringLiteral("Review details, then import the selected files."), m_review);
    m_mutedTexts.append(line);
    reviewColumn->addWidget(line);
    reviewColumn->addSpacing(12);
    // A column of its own for the cards, so that a position in it equals a position in the state's
    // list of files; refreshCards() inserts by that index.
    m_cardsColumn = new QVBoxLayout;
    m_cardsColumn->setSpacing(8);
    reviewColumn->addLayout(m_cardsColumn);
    column->addWidget(m_review);

    m_bottomBar = buildBottomBar();
    pageColumn->addWidget(m_bottomBar);

    // Connected once the widgets exist, since refresh() uses nearly all of them without a null
    // check.
    connect(m_state.get(), &TournamentImportState::changed, this, &TournamentImportPage::refresh);
    restyle();
    refresh();
}

// Members are destroyed before the base class deletes the child widgets, so the state is already
// gone when the cards go. A card's destructor must not use the state it was given.
TournamentImportPage::~TournamentImportPage() = default;

// The labels are entered in m_headings and m_mutedTexts, from which restyle() gives them font and
// colour; a label left out of both keeps Qt's defaults.
QWidget* TournamentImportPage::buildLanding()
{
    auto* landing = new QWidget(body());
    landing->setObjectName(QStringLiteral("import-landing"));
    auto* column = new QVBoxLayout(landing);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(16);
    QLabel* title = wrapped(
        QStringLiteral("Your tournament history,\nin one place."), landing, QStringLiteral("import-landing-title"));
    // Tells restyle() to use the large headline font. The review's heading is in the same list
    // without this property, which reads as false and gives it the title font.
    title->setProperty("importHeadline", true);
    m_headings.append(title);
    column->addWidget(title);
    QLabel* intro =
        wrapped(QStringLiteral("Bring your players, pairings and results from your previous software. Choose "
                               "one tournament or move a whole collection."),
                landing);
    m_mutedTexts.append(intro);
    column->addWidget(intro);

    auto* cardContent = new QWidget;
    auto* cardColumn = new QVBoxLayout(cardContent);
    cardColumn->setContentsMargins(16, 16, 16, 16);
    cardColumn->setSpacing(10);
    auto* icon = new QLabel(cardContent);
    icon->setObjectName(QStringLiteral("import-landing-icon"));
    icon->setFixedSize(40, 40);
    icon->setAlignment(Qt::AlignCenter);
    cardColumn->addWidget(icon, 0, Qt::AlignHCenter);
    auto* choose = new QPushButton(QStringLiteral("Choose files"), cardContent);
    choose->setObjectName(QStringLiteral("import-choose-files"));
    choose->setCursor(Qt::PointingHandCursor);
    theme::setButtonKind(choose, theme::ButtonKind::primary);
    connect(choose, &QPushButton::clicked, this, [this] { m_state->pickFiles(); });
    cardColumn->addWidget(choose, 0, Qt::AlignHCenter);
    // These lines only state the formats and limits; nothing in this class applies them.
    for (const QString& text : {QStringLiteral("TRF, TRFX, FID, TXT or Brevanto JSON"),
                                QString::fromUtf16(u"Up to 50 files · 4 MB per file · 32 MB total")}) {
        QLabel* label = wrapped(text, cardContent);
        label->setAlignment(Qt::AlignHCenter);
        m_mutedTexts.append(label);
        cardColumn->addWidget(label);
    }
    auto* card = new kit::PaddedCard(cardContent, QMargins(8, 8, 8, 8), landing);
    card->setObjectName(QStringLiteral("import-landing-card"));
    column->addWidget(card);

    for (const QString& text :
         {QString::fromUtf16(u"In your previous software, look for Export → FIDE / TRF report. Export each "
                             u"tournament or section as its own file."),
          QStringLiteral("TRF carries tournament results. Payments, invoices and settings that are absent from the "
                         "file cannot be recovered. You can review everything before saving.")}) {
        QLabel* label = wrapped(text, landing);
        m_mutedTexts.append(label);
        column->addWidget(label);
    }
    return landing;
}

QWidget* TournamentImportPage::buildBottomBar()
{
    auto* bar = new Strip(true, this);
    bar->setObjectName(QStringLiteral("import-bottom-bar"));
    auto* row = new QHBoxLayout(bar);
    row->setSpacing(12);
    m_summary = wrapped(QString(), bar, QStringLiteral("import-summary"));
    m_bottomAction = new QPushButton(bar);
    m_bottomAction->setObjectName(QStringLiteral("import-selected"));
    m_bottomAction->setCursor(Qt::PointingHandCursor);
    theme::setButtonKind(m_bottomAction, theme::ButtonKind::primary);
    connect(m_bottomAction, &QPushButton::clicked, this, &TournamentImportPage::onBottomAction);
    row->addWidget(m_summary, 1);
    row->addWidget(m_bottomAction);
    return bar;
}

// One button with two meanings, decided by the same count that chooses its icon in refresh(). With
// two files ready it imports them; with none ready it closes the page with an invalid value,
// meaning that no tournament is to be opened.
void TournamentImportPage::onBottomAction()
{
    if (m_state->isBusy()) {
        return;
    }
    if (readyToImportCount(m_state->files()) == 0) {
        emit finished(QVariant());
        return;
    }
    m_state->importSelected();
}

// Sets each widget from the state alone and not from what it showed before, so it may run any
// number of times and in any order of state changes.
void TournamentImportPage::refresh()
{
    const TournamentImportState& s = *m_state;
    const bool busy = s.isBusy();
    const bool hasFiles = !s.files().isEmpty();

    m_addFiles->setVisible(hasFiles);
    m_addFiles->setEnabled(!busy);
    // Looked up at each call and checked, as the header may have no back button.
    if (auto* back = header()->findChild<QWidget*>(QStringLiteral("pageBackButton"))) {
        back->setEnabled(!busy);
    }
    // Nor does the system back key close the page while files are checked or stored.
    setBackHeld(busy);

    m_progress->setVisible(busy);
    m_progressText->setText(s.progressText());
    // Choosing files counts as busy too, but the stop button is offered only in the phases after
    // it.
    m_stop->setVisible(busy && !s.isChoosingFiles());
    m_stop->setText(s.isStopRequested() ? QString::fromUtf16(u"Stopping…") : QStringLiteral("Stop after this file"));
    m_stop->setEnabled(!s.isStopRequested());
    // The state gives a fraction, shown in thousandths: 0.25 becomes 250. Without a value the
    // range 0 to 0 makes Qt show its moving busy indicator.
    if (s.progressValue()) {
        m_progressBar->setRange(0, 1000);
        m_progressBar->setValue(qRound(*s.progressValue() * 1000));
    } else {
        m_progressBar->setRange(0, 0);
    }
    // The bar shows no text of its own, so screen readers get the progress line as its name.
    m_progressBar->setAccessibleName(s.progressText());

    m_pageError->setText(s.pageError());
    m_pageError->setVisible(!s.pageError().isEmpty());
    m_landing->setVisible(!hasFiles);
    if (QPushButton* choose = m_landing->findChild<QPushButton*>(QStringLiteral("import-choose-files"))) {
        choose->setEnabled(!busy);
    }
    m_review->setVisible(hasFiles);
    refreshCards();

    m_bottomBar->setVisible(hasFiles);
    m_summary->setText(importBarSummary(s.files()));
    m_bottomAction->setText(importButtonText(s.files()));
    const bool importing = readyToImportCount(s.files()) > 0;
    m_bottomAction->setIcon(importing ? kit::kitIcon(QStringLiteral("download"), themeOf().colors.primaryForeground, 16)
                                      : QIcon());
    m_bottomAction->setEnabled(!busy);
}

// Matches cards to files by id and keeps the card of a file that is still listed, so what the user
// has open or is typing there is not thrown away with each change. Cards of removed files go
// first, otherwise the insert positions would be off: with files 1, 2, 3, removing 2 and adding 4
// leaves cards 1 and 3, and 4 goes in at index 2. Cards that stay are not moved, so this relies on
// files keeping their order.
void TournamentImportPage::refreshCards()
{
    const QList<ImportFileEntry>& files = m_state->files();
    QSet<int> listed;
    for (const ImportFileEntry& e : files) {
        listed.insert(e.id);
    }
    for (auto it = m_cards.begin(); it != m_cards.end();) {
        if (!listed.contains(it.key())) {
            // Later: the press that removed the file came from the card's own button.
            it.value()->hide();
            // Taken out of the layout at once, because deletion waits for the event loop and until
            // then the card would still count in the insert positions.
            m_cardsColumn->removeWidget(it.value());
            it.value()->deleteLater();
            it = m_cards.erase(it);
        } else {
            ++it;
        }
    }
    for (qsizetype i = 0; i < files.size(); ++i) {
        const int id = files[i].id;
        // An id without a card gives null here, which marks a new file.
        ImportFileCard* card = m_cards.value(id);
        if (card == nullptr) {
            card = new ImportFileCard(
                *m_state, id, [this](const QString& tournamentId) { emit finished(tournamentId); }, m_review);
            m_cards.insert(id, card);
            m_cardsColumn->insertWidget(int(i), card);
        } else {
            card->refresh();
        }
    }
}

// The strips span the whole window while their contents keep the body's side padding, which
// depends on the width and so is worked out at each resize.
void TournamentImportPage::resizeEvent(QResizeEvent* event)
{
    kit::KitPage::resizeEvent(event);
    const int side = qRound(kit::contentSidePadding(width(), MaxContentWidth));
    m_progress->layout()->setContentsMargins(side, 8, side, 8);
    m_bottomBar->layout()->setContentsMargins(side, 9, side, 8);
}

void TournamentImportPage::changeEvent(QEvent* event)
{
    kit::KitPage::changeEvent(event);
    if (theme::isThemeChange(event)) {
        restyle();
    }
}

// The icons are pictures drawn in a theme colour and have to be made anew, unlike the strips,
// which read the theme as they paint.
void TournamentImportPage::restyle()
{
    const theme::WorkspaceTheme& t = themeOf();
    for (QLabel* heading : std::as_const(m_headings)) {
        const bool headline = heading->property("importHeadline").toBool();
        heading->setFont(t.font(headline ? theme::TextRole::headlineLarge : theme::TextRole::titleLarge));
        kit::setTextColor(heading, t.colors.foreground);
    }
    for (QLabel* text : std::as_const(m_mutedTexts)) {
        text->setFont(t.font(theme::TextRole::bodyMedium));
        kit::setTextColor(text, t.colors.mutedForeground);
    }
    m_progressText->setFont(t.font(theme::TextRole::bodyMedium));
    m_summary->setFont(t.font(theme::TextRole::bodyMedium));
    m_addFiles->setIcon(kit::kitIcon(QStringLiteral("add"), t.colors.foreground, 18));
    if (auto* icon = m_landing->findChild<QLabel*>(QStringLiteral("import-landing-icon"))) {
        icon->setPixmap(kit::iconPixmap(QStringLiteral("drive_folder_upload"), t.colors.primary, 32));
    }
    // The bottom button's icon is coloured in refresh(), and the cards are refreshed from there
    // too, so a change of theme has to pass through it.
    if (m_bottomAction != nullptr) {
        refresh();
    }
}

} // namespace bv::screens
