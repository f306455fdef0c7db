/*
 * Follows a file from its text to stored tournaments: the text is reviewed, the review is built
 * into tournaments, and these are queued on the fixture's controller. The review's fingerprint
 * joins the steps, since building writes it into the tournaments' logs and storing is handed the
 * same value to recognise a repeated file. Tests that store call load() first and compare the
 * future's result as text, with "<ok>" for success. The last test checks the labels that lists of
 * screen items get from their reviews and from the workspace.
 */
#include "files/import/import_storing.h"

#include "core/testing/tournament_fixtures.h"
#include "core/tournament.h"
#include "core/uuid.h"
#include "files/backups.h"
#include "store/testing/workspace_fixture.h"

#include <gtest/gtest.h>

namespace bv::files {
namespace {

using core::Tournament;
using store::testing::outcome;

ImportReview reviewOf(const QString& text)
{
    ImportReviewRequest request;
    request.bytes = text.toUtf8();
    return reviewTournamentFile(request);
}

QString backupOf(const Tournament& t)
{
    return encodeTournamentBackup(t);
}

// The groups share one new event id, and the varying arguments keep them different: groupBackup(3)
// passes 6, 7 and 8 with seeds 1, 2 and 3, groupBackup(2, 7) passes 6 and 7 with seeds 7 and 8.
QString groupBackup(int groups, std::uint32_t seed = 1)
{
    const QString eventId = core::newUuidV4();
    QList<Tournament> list;
    for (int i = 0; i < groups; ++i) {
        Tournament group = core::fixtures::makeTournament(6 + i, 2, seed + static_cast<std::uint32_t>(i));
        group.eventId = eventId;
        group.groupName = QStringLiteral("Group %1").arg(i + 1);
        list.append(group);
    }
    return encodeGroupBackup(list);
}

qsizetype countAction(const Tournament& t, const char* action)
{
    return std::count_if(
        t.audit.cbegin(), t.audit.cend(), [action](const core::Json& e) { return e["action"] == action; });
}

class ImportStoring : public store::testing::WorkspaceFixture
{
protected:
    // Reviews and builds anew on each call, so importing one text twice yields different
    // tournament ids and the fingerprint has to reveal the repetition. Building refuses by
    // throwing and storing refuses through its future; both come back as the message.
    QString importFile(const QString& text, const QString& name = QStringLiteral("open.brevanto.json"))
    {
        const ImportReview review = reviewOf(text);
        QList<Tournament> built;
        try {
            built = buildImportedTournaments(review, name);
        } catch (const core::Error& error) {
            return error.message();
        }
        return outcome(storeImportedTournaments(controller(), built, review.fingerprint));
    }
};

TEST_F(ImportStoring, buildGivesFreshTournamentsThatCarryTheFile)
{
    // The demo flag is set because a copy of an ordinary tournament could not show that building
    // clears it.
    Tournament demo = core::fixtures::makeTournament(6, 2);
    demo.demo = true;
    const ImportReview review = reviewOf(backupOf(demo));
    const QList<Tournament> built = buildImportedTournaments(review, QString(300, u'x'));
    ASSERT_EQ(built.size(), 1);
    EXPECT_NE(built[0].id, demo.id);
    EXPECT_FALSE(built[0].demo);
    // The fingerprint entry comes just before the file-name entry, which is last, hence size minus
    // two.
    const core::Json& fingerprint = built[0].audit[built[0].audit.size() - 2];
    EXPECT_EQ(fingerprint["action"], "Imported file fingerprint");
    EXPECT_EQ(core::toQString(fingerprint["detail"].get<std::string>()), review.fingerprint);
    EXPECT_EQ(built[0].audit.back()["action"], "Imported tournament file");
    EXPECT_EQ(built[0].audit.back()["detail"], std::string(255, 'x'));
    EXPECT_EQ(buildImportedTournaments(review, QString(255, u'y'))[0].audit.back()["detail"], std::string(255, 'y'));
    EXPECT_TRUE(hasImportedFingerprint(built[0], review.fingerprint));
    EXPECT_FALSE(hasImportedFingerprint(built[0], QString()));

    const QList<Tournament> groups = buildImportedTournaments(reviewOf(groupBackup(3)), QStringLiteral("e.json"));
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0].eventId, groups[2].eventId);
    EXPECT_NE(groups[0].eventId, reviewOf(groupBackup(3)).tournaments[0].eventId);

    // Neither review has tournaments, and the first names an error as well; a fingerprint alone
    // does not make a review importable.
    ImportReview failed;
    failed.fingerprint = review.fingerprint;
    failed.error = QStringLiteral("Invalid JSON.");
    EXPECT_THROW(buildImportedTournaments(failed, QStringLiteral("a.trf")), core::StateError);
    EXPECT_THROW(buildImportedTournaments(ImportReview{}, QStringLiteral("a.trf")), core::StateError);
}

TEST_F(ImportStoring, aFileIsStoredOnceAndAgainAfterItsTournamentWasDeleted)
{
    load();
    const QString backup = backupOf(core::fixtures::makeTournament(6, 2));
    EXPECT_EQ(importFile(backup), QStringLiteral("<ok>"));
    ASSERT_EQ(controller().tournaments().size(), 1);
    // A copy, because the id is needed for the deletion after further imports have gone through
    // the controller.
    const Tournament stored = controller().tournaments()[0];
    EXPECT_EQ(countAction(stored, "Imported file fingerprint"), 1);
    // Imported entrants are linked to library records afresh.
    EXPECT_FALSE(stored.players[0].directoryId.isEmpty());

    // Comparing bytes shows more than the count below: a refused import that still rewrote the
    // file would leave one tournament too.
    const QByteArray before = fileBytes();
    EXPECT_EQ(importFile(backup), QStringLiteral("This file has already been imported."));
    EXPECT_EQ(fileBytes(), before);
    EXPECT_EQ(controller().tournaments().size(), 1);

    // The repetition check looks at live tournaments, so deleting this one frees the file for
    // import.
    EXPECT_EQ(outcome(controller().queueTournamentDeletion(stored.id)), QStringLiteral("<ok>"));
    EXPECT_EQ(importFile(backup), QStringLiteral("<ok>"));
    EXPECT_EQ(controller().tournaments().size(), 1);
}

TEST_F(ImportStoring, twoQueuedImportsOfOneFileStoreItOnce)
{
    load();
    const ImportReview review = reviewOf(backupOf(core::fixtures::makeTournament(6, 2)));
    // Both imports are queued before either is awaited, and their tournaments have different ids.
    // The refusal therefore has to come from the fingerprint check made as the second action runs,
    // after the first has stored its tournament.
    QFuture<void> first = storeImportedTournaments(
        controller(), buildImportedTournaments(review, QStringLiteral("a.json")), review.fingerprint);
    QFuture<void> second = storeImportedTournaments(
        controller(), buildImportedTournaments(review, QStringLiteral("b.json")), review.fingerprint);
    EXPECT_EQ(outcome(first), QStringLiteral("<ok>"));
    EXPECT_EQ(outcome(second), QStringLiteral("This file has already been imported."));
    EXPECT_EQ(controller().tournaments().size(), 1);
}

TEST_F(ImportStoring, everyTournamentOfAFileIsStoredOrNone)
{
    load();
    const ImportReview review = reviewOf(groupBackup(3));
    QList<Tournament> built = buildImportedTournaments(review, QStringLiteral("event.json"));
    EXPECT_EQ(outcome(storeImportedTournaments(controller(), built, review.fingerprint)), QStringLiteral("<ok>"));
    ASSERT_EQ(controller().tournaments().size(), 3);
    EXPECT_EQ(controller().tournaments()[0].eventId, controller().tournaments()[2].eventId);

    // A second file whose last tournament reuses a stored id: nothing of it is stored.
    const ImportReview other = reviewOf(groupBackup(2, 7));
    QList<Tournament> clash = buildImportedTournaments(other, QStringLiteral("other.json"));
    // The other seed gives this file its own fingerprint, so it gets past the repetition check to
    // the id check. The clash sits in the second tournament, behind one that could have been
    // stored alone, which shows that the file is taken whole or not at all.
    clash[1].id = built[0].id;
    const QByteArray before = fileBytes();
    EXPECT_EQ(outcome(storeImportedTournaments(controller(), clash, other.fingerprint)),
              QStringLiteral("An import must create a new tournament."));
    EXPECT_EQ(fileBytes(), before);
    EXPECT_EQ(controller().tournaments().size(), 3);
}

TEST_F(ImportStoring, onlyReviewedFilesAreStored)
{
    load();
    const ImportReview review = reviewOf(backupOf(core::fixtures::makeTournament(6, 2)));
    QList<Tournament> built = buildImportedTournaments(review, QStringLiteral("a.json"));
    const QString unreviewed = QStringLiteral("Review this file before importing.");
    // Refused in turn: no tournaments, no fingerprint, and a fingerprint that the tournaments' own
    // logs do not hold.
    EXPECT_EQ(outcome(storeImportedTournaments(controller(), {}, review.fingerprint)), unreviewed);
    EXPECT_EQ(outcome(storeImportedTournaments(controller(), built, QString())), unreviewed);
    EXPECT_EQ(outcome(storeImportedTournaments(controller(), built, QString(64, u'0'))), unreviewed);
    EXPECT_TRUE(controller().tournaments().isEmpty());
}

// The request stays empty and the flags keep their defaults, selected and not imported, so review
// and label decide what canImport says.
ImportFileItem itemFor(const QString& text)
{
    ImportFileItem item;
    item.review = reviewOf(text);
    return item;
}

std::vector<std::optional<QString>> labels(const QList<ImportFileItem>& items)
{
    std::vector<std::optional<QString>> result;
    for (const ImportFileItem& item : items) {
        result.push_back(item.duplicateLabel);
    }
    return result;
}

TEST_F(ImportStoring, duplicateFilesAreMarked)
{
    load();
    const QString backup = backupOf(core::fixtures::makeTournament(6, 2));
    const QString repeated = QString::fromLatin1(RepeatedFileLabel);
    const QString already = QString::fromLatin1(AlreadyImportedLabel);
    const QString broken = QStringLiteral("{\"name\": ");

    // Two good copies, two copies of a text cut off in mid-JSON and one item without a review; the
    // second good copy alone is labelled.
    QList<ImportFileItem> items = {
        itemFor(backup), itemFor(backup), itemFor(broken), itemFor(broken), ImportFileItem{}};
    markDuplicateImportFiles(items, controller().tournaments());
    EXPECT_EQ(labels(items),
              (std::vector<std::optional<QString>>{std::nullopt, repeated, std::nullopt, std::nullopt, std::nullopt}));
    EXPECT_FALSE(items[1].canImport());
    EXPECT_TRUE(items[0].canImport());
    // With its earlier copy gone the item must lose its old label, so marking has to recompute
    // labels and not just add them.
    items.removeFirst();
    markDuplicateImportFiles(items, controller().tournaments());
    EXPECT_EQ(items[0].duplicateLabel, std::nullopt);

    // A failed review of the same content does not make the next file a repetition.
    QList<ImportFileItem> failedFirst = {itemFor(backup), itemFor(backup)};
    // The fingerprint stays in place, so it is the failed review that keeps this item from
    // counting as an earlier copy.
    failedFirst[0].review->error = QStringLiteral("Invalid JSON.");
    failedFirst[0].review->tournaments.clear();
    markDuplicateImportFiles(failedFirst, controller().tournaments());
    EXPECT_EQ(labels(failedFirst), (std::vector<std::optional<QString>>{std::nullopt, std::nullopt}));

    EXPECT_EQ(importFile(backup), QStringLiteral("<ok>"));
    QList<ImportFileItem> later = {itemFor(backup), itemFor(backup)};
    // The second item matches both an earlier item and the workspace; the workspace label is the
    // one expected.
    later[0].imported = true;
    markDuplicateImportFiles(later, controller().tournaments());
    EXPECT_EQ(labels(later), (std::vector<std::optional<QString>>{std::nullopt, already}));
}

} // namespace
} // namespace bv::files
