/*
 * Drives the import state with real files written to the fixture's folder, a fake dialog whose
 * answers are queued ahead, and the fixture's workspace. Tests that need a certain moment or
 * failure replace a seam: a gate holds a review or store open until the test lets it go, and other
 * seams count calls or fail on purpose. The remaining seams keep their defaults, so most checks
 * pass through the real review and storage code.
 */
#include "screens/files/tournament_import_state.h"

#include "core/errors.h"
#include "core/testing/tournament_fixtures.h"
#include "core/tournament.h"
#include "files/backups.h"
#include "files/trf/trf_writer.h"
#include "platform/fake/fake_file_dialogs.h"
#include "store/service_client.h"
#include "store/testing/workspace_fixture.h"

#include <QDir>
#include <QFile>
#include <QPromise>

#include <gtest/gtest.h>

#include <memory>

namespace bv::screens {
namespace {

using store::testing::outcome;
using store::testing::spinUntil;
using store::testing::waitFor;

// A review, store or pause that the test lets finish when it chooses.
template <typename T>
class Gate
{
public:
    // Hands out a future that stays unfinished until the test calls release() or fail().
    QFuture<T> open()
    {
        auto promise = std::make_shared<QPromise<T>>();
        promise->start();
        m_pending.append(promise);
        return promise->future();
    }
    qsizetype pending() const { return m_pending.size(); }
    // Has a type parameter of its own because a parameter of type const T& can't be formed for
    // Gate<void>, which would then not compile at all.
    template <typename U>
    void release(const U& value)
    {
        // Futures are let go in the order they were opened. At least one must be pending, so tests
        // wait for pending() first. It is taken off the list before it finishes, so code that
        // resumes at once doesn't find it still counted.
        auto promise = m_pending.takeFirst();
        promise->addResult(value);
        promise->finish();
    }
    void fail(const core::Error& error)
    {
        // Ends the oldest open future with an error, which the waiting coroutine gets as an
        // exception at its co_await.
        auto promise = m_pending.takeFirst();
        promise->setException(error);
        promise->finish();
    }

private:
    // Keeping the promises here is what holds their futures open: a QPromise destroyed before it
    // is finished cancels its future.
    QList<std::shared_ptr<QPromise<T>>> m_pending;
};

// Gives each test its own workspace, fake dialog and state, with helpers that write files and run
// a whole choice.
class TournamentImportStateTest : public store::testing::WorkspaceFixture
{
protected:
    TournamentImportStateTest() { load(); }

    // A file in the folder the fake dialog picks from.
    QString file(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        // The file is closed when the function returns, which flushes the bytes before the state
        // reads them.
        out.write(bytes);
        return path;
    }

    // A file of that size without writing its bytes (a sparse file).
    QString sizedFile(const QString& name, qint64 size)
    {
        const QString path = m_dir.filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        EXPECT_TRUE(out.resize(size));
        return path;
    }

    // A distinct complete tournament's TRF for each seed.
    QString trfFile(const QString& name, std::uint32_t seed = 1)
    {
        // The first argument runs from 6 to 10: seed 1 gives 7 and seed 7 gives 8. Seeds 2 and 7
        // share a size, but the seed also goes into the generator and the name, so the files
        // differ.
        core::Tournament t = core::fixtures::makeTournament(6 + int(seed % 5), 3, seed);
        t.name = QStringLiteral("Open %1").arg(seed);
        t.plannedRounds = 3;
        return file(name, files::writeTrf(t).toUtf8());
    }

    // Replaces the state of an earlier call in the same test, so a reference returned before must
    // not be used again. Seams left empty get the real defaults, except the dialogs, which are the
    // fake ones.
    TournamentImportState& state(TournamentImportState::Seams seams = {})
    {
        if (!seams.dialogs) {
            seams.dialogs = dialogs;
        }
        m_state = std::make_unique<TournamentImportState>(controller(), std::move(seams));
        QObject::connect(m_state.get(), &TournamentImportState::changed, [this] { ++changes; });
        return *m_state;
    }

    // Chooses the files and waits until they are listed and checked.
    void choose(TournamentImportState& s, QStringList paths)
    {
        // The answer is queued first, because the state asks the dialog as soon as it is told to
        // pick.
        dialogs->queueOpenAnswer(std::move(paths));
        // A failed ASSERT leaves only this helper, not the test that called it, so the test goes
        // on with whatever was listed.
        ASSERT_TRUE(waitFor(s.pickFiles(), 20000));
        ASSERT_FALSE(s.isBusy());
    }

    QStringList statuses(const TournamentImportState& s) const
    {
        QStringList words;
        for (const ImportFileEntry& e : s.files()) {
            words.append(importStatusWord(e));
        }
        return words;
    }

    // Shared by the states that a test creates, so the recorded requests add up over all of them.
    std::shared_ptr<platform::FakeFileDialogs> dialogs = std::make_shared<platform::FakeFileDialogs>();
    // Destroyed before the base fixture, and so before the controller that the state refers to.
    std::unique_ptr<TournamentImportState> m_state;
    int changes = 0;
};

// Written out again because the state's own constants are local to its source file. A change of
// the wording has to be made in both places.
const QString LimitsError =
    QStringLiteral("Choose up to 50 files, totaling at most 32 MB. Each file can be up to 4 MB.");
const QString OpenError = QStringLiteral("Files could not be opened. Choose files again to retry.");

TEST_F(TournamentImportStateTest, theDialogAsksForTournamentFilesAndACancelAddsNothing)
{
    // No answer is queued, so the dialog returns no paths, as after a cancel. Neither the limits
    // nor the loop applies then, and only the busy flag and the progress text have to be cleared.
    TournamentImportState& s = state();
    ASSERT_TRUE(waitFor(s.pickFiles()));
    ASSERT_EQ(dialogs->openRequests().size(), 1);
    const platform::FakeFileDialogs::Request& asked = dialogs->openRequests().first();
    EXPECT_EQ(asked.title, QStringLiteral("Import tournaments"));
    EXPECT_TRUE(asked.multiple);
    for (const char* pattern : {"*.trf", "*.trfx", "*.fid", "*.txt", "*.json"}) {
        EXPECT_TRUE(asked.nameFilters.join(u' ').contains(QLatin1StringView(pattern))) << pattern;
    }
    EXPECT_TRUE(s.files().isEmpty());
    EXPECT_FALSE(s.isBusy());
    EXPECT_TRUE(s.pageError().isEmpty());
    EXPECT_TRUE(s.progressText().isEmpty());
}

TEST_F(TournamentImportStateTest, choicesBeyondFiftyFilesOrThirtyTwoMegabytesAddNothing)
{
    TournamentImportState& s = state();
    // Empty files add 0 bytes, so only the number of files can cause the refusal.
    QStringList fiftyOne;
    for (int i = 0; i < 51; ++i) {
        fiftyOne.append(file(QStringLiteral("empty-%1.trf").arg(i), QByteArray()));
    }
    choose(s, fiftyOne);
    EXPECT_EQ(s.pageError(), LimitsError);
    EXPECT_TRUE(s.files().isEmpty());

    // Together 32,000,001 bytes, one more than the 32,000,000 accepted next, so a megabyte counts
    // as a million bytes here.
    choose(s, {sizedFile(QStringLiteral("a.trf"), 20'000'000), sizedFile(QStringLiteral("b.trf"), 12'000'001)});
    EXPECT_EQ(s.pageError(), LimitsError);
    EXPECT_TRUE(s.files().isEmpty());

    // Exactly the limits; the review refuses each file above its own 4 MB.
    choose(s, {sizedFile(QStringLiteral("a.trf"), 20'000'000), sizedFile(QStringLiteral("b.trf"), 12'000'000)});
    EXPECT_TRUE(s.pageError().isEmpty());
    ASSERT_EQ(s.files().size(), 2);
    for (const ImportFileEntry& e : s.files()) {
        EXPECT_EQ(e.review()->error, QStringLiteral("File exceeds 4 MB. Export smaller tournament files."));
        EXPECT_EQ(importStatusWord(e), QStringLiteral("Needs attention"));
        EXPECT_FALSE(isReadyToImport(e));
    }

    // The files listed count: 2 + 49 is one too many, 2 + 48 is the fiftieth.
    choose(s, fiftyOne.mid(0, 49));
    EXPECT_EQ(s.pageError(), LimitsError);
    EXPECT_EQ(s.files().size(), 2);
    // Also shows that a refused choice doesn't block the next one: the page error is cleared when
    // a new choice starts.
    choose(s, fiftyOne.mid(0, 48));
    EXPECT_TRUE(s.pageError().isEmpty());
    EXPECT_EQ(s.files().size(), 50);
    EXPECT_EQ(s.files().last().review()->error, QStringLiteral("This file is empty."));
}

TEST_F(TournamentImportStateTest, oneChosenFileOpensItsCardAndSeveralStayClosed)
{
    TournamentImportState& s = state();
    // One file opens its card even when the review refuses it, so the organizer sees the reason at
    // once.
    choose(s, {sizedFile(QStringLiteral("large.trf"), 5'000'000)});
    ASSERT_EQ(s.files().size(), 1);
    EXPECT_TRUE(s.files()[0].expanded);
    EXPECT_EQ(s.files()[0].size, 5'000'000);
    EXPECT_EQ(s.files()[0].review()->error, QStringLiteral("File exceeds 4 MB. Export smaller tournament files."));

    // A fresh state with an empty list. The first one is destroyed by this call, so s must not be
    // used from here on.
    TournamentImportState& two = state();
    choose(two, {trfFile(QStringLiteral("a.trf"), 1), trfFile(QStringLiteral("b.trf"), 2)});
    ASSERT_EQ(two.files().size(), 2);
    EXPECT_FALSE(two.files()[0].expanded);
    EXPECT_FALSE(two.files()[1].expanded);
    EXPECT_EQ(statuses(two), (QStringList{"Ready", "Ready"}));
}

TEST_F(TournamentImportStateTest, theSameFileTwiceIsRepeatedThenAlreadyImported)
{
    TournamentImportState& s = state();
    const QString open = trfFile(QStringLiteral("open.trf"));
    // The same path chosen twice gives two entries. The second is marked rather than dropped, and
    // it doesn't count as ready, which leaves two of three.
    choose(s, {open, open, trfFile(QStringLiteral("other.trf"), 7)});
    EXPECT_EQ(statuses(s), (QStringList{"Ready", "Repeated file", "Ready"}));
    EXPECT_EQ(readyToImportCount(s.files()), 2);

    // Removing the first copy makes the second the original; choosing it again repeats it.
    const int first = s.files()[0].id;
    s.removeFile(first);
    EXPECT_EQ(statuses(s), (QStringList{"Ready", "Ready"}));
    choose(s, {open});
    EXPECT_EQ(statuses(s), (QStringList{"Ready", "Ready", "Repeated file"}));

    // The list is now the second copy, the other file and the repeat. Two are stored, and the
    // repeat is skipped. Its word then changes, because the same content is now found in the
    // workspace and not only in the list.
    ASSERT_EQ(outcome(s.importSelected(), 20000), QStringLiteral("<ok>"));
    EXPECT_EQ(statuses(s), (QStringList{"Imported", "Imported", "Already imported"}));
    EXPECT_EQ(controller().tournaments().size(), 2);
    const ImportFileEntry& imported = s.files()[0];
    ASSERT_TRUE(imported.importedTournamentId.has_value());
    // The remembered id has to lead to a tournament that the controller lists, since the page
    // opens it by that id.
    EXPECT_NE(controller().listedTournament(*imported.importedTournamentId), nullptr);
    EXPECT_EQ(importBarSummary(s.files()), QString::fromUtf16(u"2 imported · 0 selected"));
    EXPECT_EQ(importButtonText(s.files()), QStringLiteral("Done"));

    // A later choice of the same file finds it in the workspace.
    choose(s, {open});
    EXPECT_EQ(statuses(s).last(), QStringLiteral("Already imported"));
}

TEST_F(TournamentImportStateTest, typedSettingsWaitForACheckAndChoicesReviewAtOnce)
{
    // Counts the reviews while the real one still does the work. Choosing makes 1, the typed
    // numbers add none, the explicit check makes 2, two encodings make 4, the rating category 5
    // and the completed switch 6.
    int reviews = 0;
    TournamentImportState::Seams seams;
    seams.review = [&reviews](const files::ImportReviewRequest& request) {
        ++reviews;
        return files::reviewTournamentFileInBackground(request);
    };
    TournamentImportState& s = state(seams);
    choose(s, {trfFile(QStringLiteral("open.trf"))});
    const int id = s.files()[0].id;
    EXPECT_EQ(reviews, 1);

    s.setPlannedRoundsText(id, QStringLiteral("7"));
    EXPECT_EQ(reviews, 1);
    EXPECT_EQ(importStatusWord(*s.entry(id)), QStringLiteral("Check settings"));
    EXPECT_FALSE(isReadyToImport(*s.entry(id)));
    EXPECT_FALSE(canChangeTick(*s.entry(id), false));
    EXPECT_EQ(s.entry(id)->item.request.plannedRounds, 7);
    // Text that isn't a number is stored as 0, not as an absent value, so the request differs from
    // one in which nothing was typed.
    s.setPlannedRoundsText(id, QStringLiteral("seven"));
    EXPECT_EQ(s.entry(id)->item.request.plannedRounds, 0);
    // Back to 3, the number of planned rounds that trfFile() writes, so the check below can end as
    // ready.
    s.setPlannedRoundsText(id, QStringLiteral("3"));
    ASSERT_TRUE(waitFor(s.checkFile(id)));
    EXPECT_EQ(reviews, 2);
    EXPECT_EQ(importStatusWord(*s.entry(id)), QStringLiteral("Ready"));
    EXPECT_TRUE(isReadyToImport(*s.entry(id)));

    // A choice reviews at once.
    s.setEncoding(id, files::TournamentFileEncoding::windows1250);
    // The setters return no future, so the test waits for the busy flag. That flag is already set
    // when the setter returns, so the wait can't end before the review has begun.
    ASSERT_TRUE(spinUntil([&] { return !s.isBusy(); }));
    EXPECT_EQ(reviews, 3);
    EXPECT_FALSE(s.entry(id)->settingsChanged);
    EXPECT_EQ(s.entry(id)->item.request.encoding, files::TournamentFileEncoding::windows1250);
    s.setEncoding(id, files::TournamentFileEncoding::unicode);
    ASSERT_TRUE(spinUntil([&] { return !s.isBusy(); }));
    s.setRatingCategory(id, core::RatingCategory::blitz);
    ASSERT_TRUE(spinUntil([&] { return !s.isBusy(); }));
    EXPECT_EQ(reviews, 5);
    // An ASSERT, because the lines below use the first tournament through a pointer, which needs a
    // file that was read.
    ASSERT_TRUE(s.entry(id)->wasRead()) << s.entry(id)->review()->error.value_or(QString()).toStdString();
    EXPECT_EQ(s.entry(id)->firstTournament()->ratingCategory, core::RatingCategory::blitz);
    s.setCompleted(id, false);
    ASSERT_TRUE(spinUntil([&] { return !s.isBusy(); }));
    EXPECT_EQ(reviews, 6);
    EXPECT_FALSE(s.entry(id)->firstTournament()->finished);

    EXPECT_TRUE(importFileStatusLine(*s.entry(id)).startsWith(QString::fromUtf16(u"Ready · In progress")));
}

TEST_F(TournamentImportStateTest, whileAFileIsCheckedNothingElseChanges)
{
    Gate<files::ImportReview> gate;
    TournamentImportState::Seams seams;
    // Only a request with the changed scoring is held. The review made while choosing goes
    // through, so the test starts with an ordinary checked file.
    seams.review = [&gate](const files::ImportReviewRequest& request) {
        return request.useThreeOneZeroScoring ? gate.open() : files::reviewTournamentFileInBackground(request);
    };
    TournamentImportState& s = state(seams);
    choose(s, {trfFile(QStringLiteral("a.trf"), 1)});
    const int id = s.files()[0].id;
    s.setUseLegacyScoring(id, true);
    ASSERT_TRUE(s.isBusy());
    EXPECT_EQ(s.progressText(), QStringLiteral("Checking a.trf"));
    // A single file has no share to show, so there is no value and the bar just runs.
    EXPECT_EQ(s.progressValue(), std::nullopt);
    EXPECT_EQ(gate.pending(), 1);
    // Each call from here on has to be ignored. The two that return futures must give finished
    // ones, or the waits would hang until their time limit. A review that slipped through would
    // run with the changed scoring and show up as a second pending one.
    s.setPlannedRoundsText(id, QStringLiteral("9"));
    s.setEncoding(id, files::TournamentFileEncoding::latin1);
    s.setSelected(id, false);
    s.setExpanded(id, false);
    s.removeFile(id);
    EXPECT_TRUE(waitFor(s.importSelected()));
    EXPECT_TRUE(waitFor(s.checkFile(id)));
    EXPECT_EQ(gate.pending(), 1);

    files::ImportReview refused;
    refused.error = QStringLiteral("Score mismatch for player 1");
    gate.release(refused);
    ASSERT_TRUE(spinUntil([&] { return !s.isBusy(); }));
    ASSERT_EQ(s.files().size(), 1);
    const ImportFileEntry& e = s.files()[0];
    // The refused calls must not have left traces: no planned rounds, the first encoding, the
    // tick, and the card that opened for the only file. Only the scoring, set before the check
    // began, has changed.
    EXPECT_FALSE(e.item.request.plannedRounds.has_value());
    EXPECT_EQ(e.item.request.encoding, files::TournamentFileEncoding::unicode);
    EXPECT_TRUE(e.item.selected);
    EXPECT_TRUE(e.expanded);
    EXPECT_TRUE(e.item.request.useThreeOneZeroScoring);
    EXPECT_EQ(importStatusWord(e), QStringLiteral("Needs attention"));
    EXPECT_TRUE(controller().tournaments().isEmpty());
}

TEST_F(TournamentImportStateTest, stopDuringCheckingLeavesTheRestOfTheChoiceOut)
{
    Gate<files::ImportReview> gate;
    TournamentImportState::Seams seams;
    // Holds each review, so the choice stands still at its first file until the gate is released.
    seams.review = [&gate](const files::ImportReviewRequest&) { return gate.open(); };
    TournamentImportState& s = state(seams);
    dialogs->queueOpenAnswer({trfFile(QStringLiteral("a.trf"), 1), trfFile(QStringLiteral("b.trf"), 2), trfFile(QStringLiteral("c.trf"), 3)});
    const QFuture<void> picking = s.pickFiles();
    // A pending review means that the dialog is over and the first file is read and listed. A stop
    // asked for before that, with the dialog still open, would be ignored.
    ASSERT_TRUE(spinUntil([&] { return gate.pending() == 1; }));
    EXPECT_FALSE(s.isChoosingFiles());
    EXPECT_EQ(s.progressText(), QString::fromUtf16(u"Checking 1 of 3 · a.trf"));
    EXPECT_EQ(s.progressValue(), 0.0);
    EXPECT_EQ(s.files().size(), 1);

    // Nothing else starts while a file is checked.
    EXPECT_TRUE(waitFor(s.pickFiles()));
    EXPECT_EQ(dialogs->openRequests().size(), 1);

    // The flag goes up at once, but the first file still waits for its review and gets it stored
    // below.
    s.requestStop();
    EXPECT_TRUE(s.isStopRequested());
    files::ImportReview empty;
    empty.error = QStringLiteral("This file is empty.");
    gate.release(empty);
    ASSERT_TRUE(waitFor(picking));
    // No review was opened for the second file, so the loop ended after the first. The other two
    // chosen files aren't listed at all.
    EXPECT_EQ(gate.pending(), 0);
    ASSERT_EQ(s.files().size(), 1);
    EXPECT_EQ(s.files()[0].fileName(), QStringLiteral("a.trf"));
    EXPECT_EQ(s.files()[0].review()->error, empty.error);
    // Three files were chosen but one is listed, and the list's size decides, so its card opens.
    EXPECT_TRUE(s.files()[0].expanded);
    EXPECT_FALSE(s.isBusy());
}

TEST_F(TournamentImportStateTest, stopDuringImportingLeavesTheRestTickedAndAFailureDoesNotStopTheBatch)
{
    Gate<void> gate;
    int stores = 0;
    TournamentImportState::Seams seams;
    seams.store = [&](QList<core::Tournament> tournaments, QString fingerprint) -> QFuture<void> {
        // Only the first store is held, to be failed by hand. Later ones, including the retry of
        // that same file, really store.
        if (++stores == 1) {
            return gate.open();
        }
        return files::storeImportedTournaments(controller(), std::move(tournaments), std::move(fingerprint));
    };
    TournamentImportState& s = state(seams);
    choose(s, {trfFile(QStringLiteral("a.trf"), 1), trfFile(QStringLiteral("b.trf"), 2), trfFile(QStringLiteral("c.trf"), 3),
               trfFile(QStringLiteral("d.trf"), 4)});
    const QFuture<void> importing = s.importSelected();
    ASSERT_TRUE(spinUntil([&] { return gate.pending() == 1; }));
    EXPECT_EQ(s.progressText(), QString::fromUtf16(u"Importing 1 of 4 · a.trf"));

    // The first file fails: its card opens with the sentence, its tick stays, and the next goes on.
    gate.fail(store::ConnectionError(QStringLiteral("connection refused")));
    // The second file can be stored only after the first one's failure has been handled, so this
    // wait also shows that the loop went on.
    ASSERT_TRUE(spinUntil([&] { return s.files()[1].item.imported; }, 10000));
    EXPECT_EQ(s.files()[0].item.importError, QStringLiteral("Connection unavailable. Please try again."));
    EXPECT_TRUE(s.files()[0].expanded);
    // An import error changes the word shown but not the readiness, which is why the next run
    // takes the file again without a new check.
    EXPECT_TRUE(isReadyToImport(s.files()[0]));
    EXPECT_EQ(importStatusWord(s.files()[0]), QStringLiteral("Needs attention"));

    // "Stop after this file" during the third: the fourth stays ticked.
    ASSERT_TRUE(spinUntil([&] { return s.progressText().startsWith(QString::fromUtf16(u"Importing 3 of 4")); }));
    s.requestStop();
    ASSERT_TRUE(waitFor(importing, 10000));
    EXPECT_EQ(statuses(s), (QStringList{"Needs attention", "Imported", "Imported", "Ready"}));
    EXPECT_TRUE(isReadyToImport(s.files()[3]));
    EXPECT_EQ(controller().tournaments().size(), 2);
    // The two still selected are the failed first file and the fourth, whose turn didn't come.
    EXPECT_EQ(importBarSummary(s.files()), QString::fromUtf16(u"2 imported · 2 selected"));

    // Again: the first file's retry succeeds and clears its error.
    ASSERT_EQ(outcome(s.importSelected(), 20000), QStringLiteral("<ok>"));
    EXPECT_EQ(statuses(s), (QStringList{"Imported", "Imported", "Imported", "Imported"}));
    EXPECT_FALSE(s.files()[0].item.importError.has_value());
    EXPECT_EQ(controller().tournaments().size(), 4);
}

TEST_F(TournamentImportStateTest, aStoreRefusalShowsItsSentence)
{
    TournamentImportState::Seams seams;
    seams.store = [](QList<core::Tournament>, QString) {
        QPromise<void> promise;
        promise.start();
        // This error's own sentence is shown unchanged, unlike the connection error in the test
        // above, whose text is replaced by a general one.
        promise.setException(core::StateError(QStringLiteral("This file has already been imported.")));
        promise.finish();
        return promise.future();
    };
    TournamentImportState& s = state(seams);
    choose(s, {trfFile(QStringLiteral("a.trf"))});
    // The run itself ends well although its only file failed: the error is kept with the entry and
    // isn't passed on through the future.
    ASSERT_EQ(outcome(s.importSelected()), QStringLiteral("<ok>"));
    EXPECT_EQ(s.files()[0].item.importError, QStringLiteral("This file has already been imported."));
    EXPECT_FALSE(s.files()[0].item.imported);
}

TEST_F(TournamentImportStateTest, failuresWhileChoosingKeepTheFilesAddedBefore)
{
    int reads = 0;
    TournamentImportState::Seams seams;
    seams.readFile = [&reads](const QString& path) -> QFuture<QByteArray> {
        // Fails the second of three reads. The first file is already listed, the second fails
        // before it is appended, and the third is never read, which leaves one entry.
        if (++reads == 2) {
            QPromise<QByteArray> promise;
            promise.start();
            promise.setException(core::LoadError(QStringLiteral("unreadable")));
            promise.finish();
            return promise.future();
        }
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return QtFuture::makeReadyFuture(file.readAll());
    };
    TournamentImportState& s = state(seams);
    choose(s, {trfFile(QStringLiteral("a.trf"), 1), trfFile(QStringLiteral("b.trf"), 2), trfFile(QStringLiteral("c.trf"), 3)});
    EXPECT_EQ(s.pageError(), OpenError);
    ASSERT_EQ(s.files().size(), 1);
    EXPECT_EQ(importStatusWord(s.files()[0]), QStringLiteral("Ready"));

    // The next choice clears the page error.
    choose(s, {trfFile(QStringLiteral("d.trf"), 4)});
    EXPECT_TRUE(s.pageError().isEmpty());
    EXPECT_EQ(s.files().size(), 2);
}

TEST_F(TournamentImportStateTest, theDefaultReaderReportsAMissingFile)
{
    TournamentImportState& s = state();
    // The path passes the limits, as its size counts as 0, and fails when the worker opens it. An
    // entry is appended only after its bytes are read, so none is left behind.
    choose(s, {m_dir.filePath(QStringLiteral("gone.trf"))});
    EXPECT_EQ(s.pageError(), OpenError);
    EXPECT_TRUE(s.files().isEmpty());
}

TEST_F(TournamentImportStateTest, aBrokenReviewEndsTheCheckAndKeepsTheLastReview)
{
    bool broken = false;
    TournamentImportState::Seams seams;
    seams.review = [&broken](const files::ImportReviewRequest& request) -> QFuture<files::ImportReview> {
        // Switched on after the choice, so the file first gets a good review that the failed one
        // must not replace.
        if (broken) {
            QPromise<files::ImportReview> promise;
            promise.start();
            promise.setException(core::Error(QStringLiteral("worker crashed")));
            promise.finish();
            return promise.future();
        }
        return files::reviewTournamentFileInBackground(request);
    };
    TournamentImportState& s = state(seams);
    choose(s, {trfFile(QStringLiteral("a.trf"))});
    const int id = s.files()[0].id;
    const QString fingerprint = s.files()[0].review()->fingerprint;
    broken = true;
    // Marks the entry for a new check, which gives the last expectation something to show: only a
    // successful review clears that mark.
    s.setPlannedRoundsText(id, QStringLiteral("4"));
    ASSERT_TRUE(waitFor(s.checkFile(id)));
    EXPECT_FALSE(s.isBusy());
    EXPECT_TRUE(s.progressText().isEmpty());
    EXPECT_EQ(s.entry(id)->review()->fingerprint, fingerprint);
    EXPECT_EQ(importStatusWord(*s.entry(id)), QStringLiteral("Check settings"));
}

TEST_F(TournamentImportStateTest, closingThePageMidCheckStopsTouchingIt)
{
    Gate<files::ImportReview> gate;
    TournamentImportState::Seams seams;
    // Holds the first file's review, so the state can be destroyed while its coroutine is waiting.
    seams.review = [&gate](const files::ImportReviewRequest&) { return gate.open(); };
    TournamentImportState& s = state(seams);
    dialogs->queueOpenAnswer({trfFile(QStringLiteral("a.trf"), 1), trfFile(QStringLiteral("b.trf"), 2)});
    const QFuture<void> picking = s.pickFiles();
    ASSERT_TRUE(spinUntil([&] { return gate.pending() == 1; }));
    // From here on s refers to a destroyed object. Releasing the gate afterwards must not resume
    // the coroutine, which would write to that object's list.
    m_state.reset();
    gate.release(files::ImportReview());
    ASSERT_TRUE(waitFor(picking));
    // The caller isn't left waiting: the future of the abandoned choice ends as cancelled.
    EXPECT_TRUE(picking.isCanceled());
    // A coroutine that had gone on would have asked for the second file's review, leaving one
    // pending.
    EXPECT_EQ(gate.pending(), 0);
}

TEST_F(TournamentImportStateTest, backupsAndTeamFilesReviewWithTheirOwnSettings)
{
    TournamentImportState& s = state();
    core::Tournament open = core::fixtures::makeTournament(6, 2, 3);
    open.name = QStringLiteral("Backup Open");
    // The backup is written by the application's own encoder and goes through the same choice as
    // the other files; the review reports it as JSON.
    choose(s, {file(QStringLiteral("open.brevanto.json"), files::encodeTournamentBackup(open).toUtf8())});
    const ImportFileEntry& backup = s.files()[0];
    EXPECT_TRUE(backup.review()->isJson);
    EXPECT_EQ(importFileTitle(backup), QStringLiteral("Backup Open"));
    ASSERT_EQ(outcome(s.importSelected()), QStringLiteral("<ok>"));
    EXPECT_TRUE(s.files()[0].item.imported);
    const core::Tournament* stored = controller().listedTournament(*s.files()[0].importedTournamentId);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->name, QStringLiteral("Backup Open"));
    // The import stores the tournament under an id other than the backup's, so it can't take the
    // place of the tournament that the backup was made from.
    EXPECT_NE(stored->id, open.id);
}

} // namespace
} // namespace bv::screens
