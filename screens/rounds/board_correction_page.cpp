/*
 * Lets the organizer change a published result and hands the old and new game JSON, with reason,
 * timing and report time, to a save callback. CorrectionTimingStep owns the input object for the
 * last three and passes its reports to the page, which keeps the latest in m_report beside the
 * chosen result; together they decide whether saving is enabled. Both classes bring their widgets
 * in line with this state in refresh(). save() locks the page through m_saving, and the answer
 * either emits finished(true) or unlocks it. The functions at the end build such a page for an
 * individual game and connect it to the shell.
 */
#include "screens/rounds/board_correction_page.h"

#include "core/errors.h"
#include "core/result_corrections.h"
#include "core/round.h"
#include "core/team_settings.h"
#include "screens/common/choice_chip.h"
#include "screens/rounds/board_rows.h"
#include "screens/rounds/correction_history_list.h"
#include "screens/rounds/correction_rules.h"
#include "screens/rounds/result_labels.h"
#include "shell/kit/fields.h"
#include "shell/kit/flow_layout.h"
#include "shell/kit/icons.h"
#include "shell/kit/kit_paint.h"
#include "shell/kit/notes.h"
#include "shell/kit/themed_look.h"
#include "shell/shell_host.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"
#include "store/service_client.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace bv::screens {
namespace {

using core::CorrectionTiming;
using core::GameResult;

QLabel* textLine(const QString& text, theme::TextRole role, QWidget* parent, const QString& key = {})
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    kit::setThemedFont(label, role);
    if (!key.isEmpty()) {
        label->setObjectName(key);
    }
    return label;
}

QLabel* mutedLine(const QString& text, QWidget* parent, const QString& key = {})
{
    QLabel* label = textLine(text, theme::TextRole::bodySmall, parent, key);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

// An answer to the timing question: an outlined button with a radio mark, a title and an
// explanation; the current answer is tinted.
class TimingOptionButton final : public QPushButton
{
public:
    TimingOptionButton(const TimingOption& option, QWidget* parent)
        : QPushButton(parent)
        , m_title(option.title)
        , m_explanation(option.explanation)
    {
        setObjectName(QStringLiteral("correction-timing-") + core::correctionTimingName(option.timing));
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(option.title);
        setAccessibleDescription(option.explanation);
        setText(option.title);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setMinimumHeight(64);
    }

    QSize sizeHint() const override { return {320, 64}; }

protected:
    // Draws the whole button without the style or text(), so the checked, hover, focus and
    // disabled looks have to be handled here. The fill comes first because the focus ring, the
    // icon and the two text lines lie on top of it.
    void paintEvent(QPaintEvent*) override
    {
        const theme::WorkspaceTheme& t = theme::themeOf();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Half a pixel inwards puts the 1-pixel pen on pixel centres, which keeps the outline
        // sharp and inside the widget.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(isChecked() ? t.colors.primary : t.line(), 1));
        p.setBrush(isChecked() ? t.scheme.primaryContainer
                               : (underMouse() && isEnabled() ? t.hoverFill() : QColor(Qt::transparent)));
        p.drawRoundedRect(box, t.r(), t.r());
        // The window attribute is set when the user moves focus by keyboard, so focus gained by a
        // click alone does not draw the ring.
        if (hasFocus() && window() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
            p.setPen(QPen(t.colors.ring, 2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(box.adjusted(1, 1, -1, -1), t.r(), t.r());
        }
        const QColor ink = isChecked() ? t.scheme.onPrimaryContainer : t.colors.foreground;
        kit::paintIcon(p,
                       QRectF(14, (height() - 20) / 2.0, 20, 20),
                       isChecked() ? QStringLiteral("radio_button_checked") : QStringLiteral("radio_button_unchecked"),
                       isChecked() ? t.colors.primary : t.colors.mutedForeground);
        QFont title = t.font(theme::TextRole::titleSmall);
        p.setFont(title);
        p.setPen(isEnabled() ? ink : t.disabled(ink));
        // The left edge is the icon's 14 + 20 plus a gap of 12, and 58 leaves 12 on the right. At
        // a height of 64 the text area is 44 high: the title sits at the bottom of the upper 22
        // and the explanation starts 2 below the middle.
        const QRectF text(46, 10, width() - 58, height() - 20);
        p.drawText(QRectF(text.left(), text.top(), text.width(), text.height() / 2),
                   Qt::AlignLeft | Qt::AlignBottom,
                   QFontMetricsF(title).elidedText(m_title, Qt::ElideRight, text.width()));
        const QFont body = t.font(theme::TextRole::bodySmall);
        p.setFont(body);
        p.setPen(isChecked() ? ink : t.colors.mutedForeground);
        p.drawText(QRectF(text.left(), text.center().y() + 2, text.width(), text.height() / 2),
                   Qt::AlignLeft | Qt::AlignTop,
                   QFontMetricsF(body).elidedText(m_explanation, Qt::ElideRight, text.width()));
    }

private:
    QString m_title;
    QString m_explanation;
};

} // namespace

// The timing step --------------------------------------------------------------------------------------

CorrectionTimingStep::CorrectionTimingStep(const core::Tournament& tournament,
                                           qint64 round,
                                           bool ratingOnlyRecorded,
                                           const QDateTime& now,
                                           Changed onChanged,
                                           QWidget* parent)
    : QWidget(parent)
    , m_tournament(tournament)
    , m_round(round)
    , m_onChanged(std::move(onChanged))
{
    setObjectName(QStringLiteral("correctionTimingStep"));
    // The fields below take their first text from the input object, so it is created before them.
    // Its callback reaches refresh(), which uses widgets that do not exist yet at this point, so
    // no report may arrive until they are built.
    m_input = std::make_unique<rounds::CorrectionReportInput>(
        rounds::defaultReportedText(now),
        rounds::defaultCorrectionTiming(tournament, round, ratingOnlyRecorded),
        [this](const rounds::CorrectionReport& report) { onReport(report); });
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    // Without the question, m_question stays null, m_options stays empty and the default timing
    // given to the input above remains the answer.
    if (correctionQuestionShown(tournament, round, ratingOnlyRecorded)) {
        m_question = new QWidget(this);
        m_question->setObjectName(QStringLiteral("correctionTimingQuestion"));
        auto* options = new QVBoxLayout(m_question);
        options->setContentsMargins(0, 0, 0, 0);
        options->setSpacing(8);
        options->addWidget(
            textLine(QStringLiteral("When was the error reported?"), theme::TextRole::titleMedium, m_question));
        for (const TimingOption& option : correctionTimingOptions(tournament, round)) {
            auto* button = new TimingOptionButton(option, m_question);
            connect(
                button, &QPushButton::clicked, this, [this, timing = option.timing] { m_input->setTiming(timing); });
            options->addWidget(button);
            m_options.append(button);
            m_optionTimings.append(option.timing);
        }
        column->addWidget(m_question);
    }

    m_reason = new QLineEdit(this);
    m_reason->setObjectName(QStringLiteral("correctionReasonField"));
    m_reason->setMaxLength(1000);
    m_reason->setText(m_input->reason());
    m_reason->setAccessibleName(QStringLiteral("Reason for correction"));
    auto* reasonField = new kit::LabeledField(QStringLiteral("Reason for correction"), m_reason, this);
    // textEdited fires for typing but not for setText(), so filling the field from code does not
    // report back.
    connect(m_reason, &QLineEdit::textEdited, this, [this](const QString& text) { m_input->setReason(text); });
    column->addWidget(reasonField);

    auto* reported = new QWidget;
    auto* reportedColumn = new QVBoxLayout(reported);
    reportedColumn->setContentsMargins(0, 0, 0, 0);
    reportedColumn->setSpacing(6);
    m_reportedAt = new QLineEdit(reported);
    m_reportedAt->setObjectName(QStringLiteral("correctionReportedAtField"));
    m_reportedAt->setText(m_input->reportedText());
    m_reportedAt->setAccessibleName(QStringLiteral("Reported at"));
    reportedColumn->addWidget(new kit::LabeledField(QStringLiteral("Reported at"), m_reportedAt, reported));
    reportedColumn->addWidget(
        mutedLine(QString::fromUtf16(u"If reported earlier, enter that time · YYYY-MM-DD HH:MM"), reported));
    m_reportedError = textLine(QStringLiteral("Enter a valid local date and time."),
                               theme::TextRole::bodySmall,
                               reported,
                               QStringLiteral("correctionReportedAtError"));
    theme::followTheme(m_reportedError, [label = m_reportedError] {
        kit::setTextColor(label, theme::themeOf().scheme.error);
    });
    reportedColumn->addWidget(m_reportedError);
    reportedColumn->addWidget(mutedLine(
        QStringLiteral("The chief arbiter confirms the notification timing under FIDE C.04.2, 4.3. Use the deadline "
                       "announced in advance; the app does not infer when a round actually ended."),
        reported));
    connect(
        m_reportedAt, &QLineEdit::textEdited, this, [this](const QString& text) { m_input->setReportedText(text); });
    m_reportedBlock = new kit::ExpandableSection(reportedBlockTitle(true), reported, false, this);
    m_reportedBlock->setObjectName(QStringLiteral("correctionReportedBlock"));
    column->addWidget(m_reportedBlock);

    m_impact = textLine(QString(), theme::TextRole::bodyMedium, this, QStringLiteral("correction-impact"));
    column->addWidget(m_impact);
    m_confirmation = mutedLine(
        QStringLiteral("Saving confirms that the error was reported within the announced deadline or before results "
                       "were published."),
        this,
        QStringLiteral("correctionDeadlineConfirmation"));
    column->addWidget(m_confirmation);
    refresh();

    // The owner starts with the defaults, once the step is on screen.
    QTimer::singleShot(0, this, [this] { m_input->submit(); });
}

void CorrectionTimingStep::onReport(const rounds::CorrectionReport& report)
{
    refresh();
    if (m_onChanged) {
        m_onChanged(report);
    }
}

void CorrectionTimingStep::refresh()
{
    const std::optional<CorrectionTiming> timing = m_input->timing();
    // Buttons and timings share an index. An empty timing equals none of the stored values, so
    // then no option is checked.
    for (int i = 0; i < m_options.size(); ++i) {
        m_options[i]->setChecked(timing == m_optionTimings[i]);
    }
    m_reportedBlock->headerButton()->setText(reportedBlockTitle(m_input->isReportedNow()));
    m_reportedBlock->headerButton()->setAccessibleName(m_reportedBlock->headerButton()->text());
    const bool valid = m_input->isReportedTextValid();
    m_reportedError->setVisible(!valid);
    // A style sheet does not react to a changed property by itself; unpolish and polish make the
    // style evaluate fieldError again.
    m_reportedAt->setProperty("fieldError", !valid);
    m_reportedAt->style()->unpolish(m_reportedAt);
    m_reportedAt->style()->polish(m_reportedAt);
    // The section is opened here but not closed again, so once the time is mended it stays as the
    // user left it.
    if (!valid) {
        // An unreadable time must be seen to be mended.
        m_reportedBlock->setExpanded(true);
    }
    m_impact->setVisible(timing.has_value());
    if (timing) {
        m_impact->setText(correctionImpactText(m_tournament, m_round, *timing));
    }
    m_confirmation->setVisible(timing && deadlineConfirmationShown(m_tournament, *timing));
}

// The option buttons are disabled, but the text fields become read-only, so their text can still
// be selected and copied while a save runs.
void CorrectionTimingStep::setEditable(bool editable)
{
    for (QPushButton* option : std::as_const(m_options)) {
        option->setEnabled(editable);
    }
    m_reason->setReadOnly(!editable);
    m_reportedAt->setReadOnly(!editable);
}

// The page ---------------------------------------------------------------------------------------------

namespace {

// Runs as an argument to the base class constructor, before the page's own members exist, so the
// save button cannot be stored from here. The page constructor finds it again by its object name,
// and the two names must stay equal.
kit::KitPage::Options pageOptions()
{
    kit::KitPage::Options options;
    options.title = QStringLiteral("Correct result");
    options.maxContentWidth = 920;
    options.key = QStringLiteral("boardCorrectionPage");
    options.body = new QWidget;
    auto* save = new QPushButton(QStringLiteral("Save correction"));
    save->setObjectName(QStringLiteral("saveCorrectionButton"));
    save->setProperty("buttonKind", QStringLiteral("primary"));
    save->setCursor(Qt::PointingHandCursor);
    save->setDefault(true);
    options.primaryAction = save;
    options.saveShortcut = true;
    return options;
}

} // namespace

BoardCorrectionPage::BoardCorrectionPage(Options options, QWidget* parent)
    : kit::KitPage(pageOptions(), parent)
    , m_options(std::move(options))
{
    m_save = findChild<QPushButton*>(QStringLiteral("saveCorrectionButton"));
    connect(m_save, &QPushButton::clicked, this, &BoardCorrectionPage::save);
    // The key selects the published entry: the home team for a match, the board otherwise. With
    // home team 7 and board 2 the key is 7, and 2 serves later to find the board inside the match;
    // an individual game on board 2 has key 2.
    const qint64 key = m_options.homeTeam.value_or(m_options.board);
    auto* column = new QVBoxLayout(body());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    m_errorNote = new kit::ErrorNote(QString(), body());
    m_errorNote->setObjectName(QStringLiteral("correctionError"));
    column->addWidget(m_errorNote);
    // On failure m_published stays null, which refresh() takes as the sign that the widgets below
    // were not built and that m_step and m_comparison are still null. It then stops after the
    // error note and leaves the save button disabled.
    try {
        m_published = core::publishedGameJson(m_options.tournament, m_options.round, key);
    } catch (const core::Error& error) {
        // A board that is not (or no longer) in the round cannot be corrected; the page says so.
        m_error = error.message().isEmpty() ? QStringLiteral("Choose a published game to correct.") : error.message();
        m_save->setEnabled(false);
        refresh();
        return;
    }
    m_ratingOnlyRecorded = std::any_of(m_options.tournament.resultCorrections.cbegin(),
                                       m_options.tournament.resultCorrections.cend(),
                                       core::isRatingOnlyCorrectionOf(m_options.round, key));
    qint64 white = 0;
    qint64 black = 0;
    // A team match holds several boards, so the one asked for is picked by its number and its
    // colours are resolved from homeWhite. If no number fits, the ids stay 0 and the result stays
    // pending.
    if (m_options.homeTeam) {
        const core::TeamMatch match = core::TeamMatch::fromJson(m_published);
        for (const core::MatchBoard& board : match.boards) {
            if (board.board == m_options.board) {
                white = board.homeWhite ? board.homePlayer : board.awayPlayer;
                black = board.homeWhite ? board.awayPlayer : board.homePlayer;
                m_before = board.result;
            }
        }
    } else {
        const core::Game game = core::Game::fromJson(m_published);
        white = game.white;
        black = game.black;
        m_before = game.result;
    }
    m_chosen = m_before;

    column->addWidget(textLine(QStringLiteral("Round %1 · Board %2").arg(m_options.round).arg(m_options.board),
                               theme::TextRole::titleMedium,
                               body(),
                               QStringLiteral("correctionBoard")));
    // Both names go into one arg() call, which replaces the markers in a single pass; with two
    // chained calls, a first name containing "%2" would be altered by the second.
    column->addWidget(
        textLine(QString::fromUtf16(u"%1 — %2")
                     .arg(boardPlayerName(m_options.tournament, white), boardPlayerName(m_options.tournament, black)),
                 theme::TextRole::bodyLarge,
                 body(),
                 QStringLiteral("correctionPlayers")));
    m_comparison = textLine(QString(), theme::TextRole::headlineSmall, body(), QStringLiteral("correction-comparison"));
    column->addWidget(m_comparison);

    // Adds the chip and its result to two lists with a shared index, for the main and the other
    // group alike. refresh() can therefore treat both groups as one choice and check just the chip
    // whose result equals m_chosen.
    auto chip = [this](GameResult result, QWidget* holder, const QString& label, const QString& tooltip) {
        auto* c = new ChoiceChip(label, tooltip, {}, holder);
        c->setObjectName(QStringLiteral("correction-result-") + core::gameResultName(result));
        connect(c, &ChoiceChip::clicked, this, [this, result] { choose(result); });
        m_chips.append(c);
        m_chipResults.append(result);
        return c;
    };
    auto* main = new QWidget(body());
    auto* mainRow = new kit::FlowLayout(main, 8, 8);
    for (GameResult result : {GameResult::white, GameResult::draw, GameResult::black}) {
        mainRow->addWidget(chip(result, main, shortResultLabel(result), resultDescription(result)));
    }
    column->addWidget(main);

    auto* others = new QWidget;
    auto* otherRow = new kit::FlowLayout(others, 8, 8);
    for (GameResult result : {GameResult::whiteForfeit,
                              GameResult::blackForfeit,
                              GameResult::doubleForfeit,
                              GameResult::whiteHalf,
                              GameResult::blackHalf,
                              GameResult::doubleLoss}) {
        otherRow->addWidget(chip(result, others, shortResultLabel(result), resultDescription(result)));
    }
    if (clearResultOffered(
            m_options.tournament, m_options.round, m_options.homeTeam.has_value(), m_ratingOnlyRecorded)) {
        otherRow->addWidget(
            chip(GameResult::pending, others, QStringLiteral("Clear result"), QStringLiteral("No result yet")));
    }
    // The section starts open when the old result is not among the three main chips, so that its
    // chip can be seen at once: draw keeps it closed, while whiteForfeit and pending open it.
    const bool otherChosen =
        m_before != GameResult::white && m_before != GameResult::draw && m_before != GameResult::black;
    auto* otherBlock = new kit::ExpandableSection(QStringLiteral("Other results"), others, otherChosen, body());
    otherBlock->setObjectName(QStringLiteral("otherResults"));
    column->addWidget(otherBlock);

    column->addWidget(new CorrectionHistoryList(m_options.tournament, m_options.round, key, body()));

    // The callback calls refresh(), which uses m_step, and m_step is not assigned until the step's
    // constructor has returned. The step therefore sends its first report from a zero timer, once
    // control is back in the event loop.
    m_step = new CorrectionTimingStep(
        m_options.tournament,
        m_options.round,
        m_ratingOnlyRecorded,
        m_options.now,
        [this](const rounds::CorrectionReport& report) {
            m_report = report;
            refresh();
        },
        body());
    // Read directly because the first report through the callback is still to come; the refresh()
    // below then judges saving by the actual defaults.
    m_report = m_step->input().report();
    column->addWidget(m_step);
    refresh();
}

BoardCorrectionPage::~BoardCorrectionPage() = default;

void BoardCorrectionPage::choose(GameResult result)
{
    if (m_saving) {
        return;
    }
    m_chosen = result;
    refresh();
}

// Derives the widgets from m_error, m_saving, m_chosen and m_report, so callers change those first
// and then call this.
void BoardCorrectionPage::refresh()
{
    m_errorNote->setText(m_error);
    m_errorNote->setVisible(!m_error.isEmpty());
    if (m_published.is_null()) {
        return;
    }
    m_comparison->setText(QString::fromUtf16(u"%1 → %2").arg(shortResultLabel(m_before), shortResultLabel(m_chosen)));
    for (int i = 0; i < m_chips.size(); ++i) {
        m_chips[i]->setChecked(m_chipResults[i] == m_chosen);
        m_chips[i]->setEnabled(!m_saving);
    }
    m_step->setEditable(!m_saving);
    m_save->setText(m_saving ? QString::fromUtf16(u"Saving…") : QStringLiteral("Save correction"));
    m_save->setEnabled(
        correctionSaveEnabled(m_saving, m_before, m_chosen, m_report.timing, m_report.reason, m_report.reportedAt));
}

// Repeats the test behind the button's enabled state and does nothing without a save callback. The
// call to onSave dereferences timing and reportedAt, so a true answer from correctionSaveEnabled
// has to mean that both hold a value.
void BoardCorrectionPage::save()
{
    if (!correctionSaveEnabled(m_saving, m_before, m_chosen, m_report.timing, m_report.reason, m_report.reportedAt)
        || !m_options.onSave) {
        return;
    }
    // Set before onSave is called, so the chips, fields and button are already locked when storing
    // begins, and a retry does not show the previous error.
    m_saving = true;
    m_error.clear();
    refresh();
    core::Json after;
    // The new JSON comes from a fresh parse of m_published with one result replaced. m_published
    // itself stays untouched, because it is passed along as the state before and is needed again
    // if the user retries.
    if (m_options.homeTeam) {
        core::TeamMatch match = core::TeamMatch::fromJson(m_published);
        for (core::MatchBoard& board : match.boards) {
            if (board.board == m_options.board) {
                board.result = m_chosen;
            }
        }
        after = match.toJson();
    } else {
        core::Game game = core::Game::fromJson(m_published);
        game.result = m_chosen;
        after = game.toJson();
    }
    QFuture<void> stored;
    // Storing can fail in two ways: by throwing here, before a future exists, or later through the
    // future. This handles the first and unlocks the page for another try.
    try {
        stored = m_options.onSave(m_published, after, *m_report.timing, m_report.reason, *m_report.reportedAt);
    } catch (...) {
        m_error = store::userErrorMessage(std::current_exception());
        m_saving = false;
        refresh();
        return;
    }
    QPointer<BoardCorrectionPage> self(this);
    // Taking the future itself rather than its value makes the continuation run for a failed store
    // too, and waitForFinished() then rethrows the error. The context object brings the call to
    // the page's thread. A store cancelled without an error skips this step and reaches
    // onCanceled, which unlocks the page without a message.
    stored
        .then(this,
              [self](QFuture<void> done) {
                  if (!self) {
                      return;
                  }
                  try {
                      done.waitForFinished();
                  } catch (...) {
                      // The page stays open with the organizer's input and the refusal's sentence.
                      self->m_error = store::userErrorMessage(std::current_exception());
                      self->m_saving = false;
                      self->refresh();
                      return;
                  }
                  // m_saving stays true after success, so the page remains locked until its opener
                  // closes it.
                  emit self->finished(true);
              })
        .onCanceled(this, [self] {
            if (self) {
                self->m_saving = false;
                self->refresh();
            }
        });
}

// Round 3 and board 5 give "/rounds/3/boards/5/correction".
QString boardCorrectionPath(core::BoardRef board)
{
    return QStringLiteral("/rounds/%1/boards/%2/correction").arg(board.round).arg(board.board);
}

BoardCorrectionPage*
createBoardCorrectionPage(shell::ShellHost& shell, const core::Tournament& tournament, core::BoardRef board)
{
    BoardCorrectionPage::Options options;
    // homeTeam is left unset below, so the page takes the board number as the key of an individual
    // game.
    options.tournament = tournament.deepCopy();
    options.round = board.round;
    options.board = board.board;
    store::WorkspaceController& controller = shell.controller();
    // The callback captures its own tournament value before options is moved into the page, and
    // passes it on with the correction. The controller is held by reference, so it must outlive
    // the page. Note the different argument order: the reason goes between before and after.
    options.onSave = [&controller, copy = options.tournament, round = board.round](const core::Json& before,
                                                                                   const core::Json& after,
                                                                                   core::CorrectionTiming timing,
                                                                                   const QString& reason,
                                                                                   const QDateTime& reportedAt) {
        return rounds::recordResultCorrection(controller, copy, before, reason, after, reportedAt, round, timing);
    };
    auto* page = new BoardCorrectionPage(std::move(options));
    QPointer<BoardCorrectionPage> guard(page);
    // With the shell's widget as context, this connection and the next end when that widget is
    // destroyed. The guard turns null if the page goes first.
    QObject::connect(page, &BoardCorrectionPage::finished, shell.widget(), [&shell, guard](bool stored) {
        if (guard) {
            shell.closePage(guard, stored);
        }
    });
    QObject::connect(page, &kit::KitPage::closeRequested, shell.widget(), [&shell, guard] {
        // A correction being stored keeps its page until the answer comes.
        if (guard && !guard->isSaving()) {
            shell.closePage(guard, false);
        }
    });
    return page;
}

QFuture<QVariant>
pushBoardCorrectionPage(shell::ShellHost& shell, const core::Tournament& tournament, core::BoardRef board)
{
    return shell.pushPage(boardCorrectionPath(board), createBoardCorrectionPage(shell, tournament, board));
}

} // namespace bv::screens
