/*
 * Checks the stored text of a tournament and the object that describes it, both for a first write
 * and for writes that reuse parts of a previous version. One helper compares the text with a full
 * dump of the document, and the read-back with a fresh parse of that text. The chained test edits
 * the read-back of one version, writes the result against that version and passes the new form and
 * text on together. The last test gives the writer an earlier version of a different tournament.
 */
#include "core/tournament_text.h"

#include "core/testing/tournament_fixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace bv::core;

namespace {

// The text must be the whole document's dump and the read-back what reading that text gives, however
// much of them was taken over from the earlier version.
void expectStoredForm(const TournamentText& form, const std::string& text, const Tournament& tournament)
{
    // Fatal, because the checks below parse this text and mean nothing once it differs. It leaves
    // just this helper, so a calling loop still goes on to its next case.
    ASSERT_EQ(text, tournament.toJson().dump());
    EXPECT_EQ(form.depth(), textNestingDepth(text));
    const Tournament read = Tournament::fromJson(parseJson(text));
    const Tournament& readBack = form.readBack();
    EXPECT_EQ(readBack.toJson().dump(), read.toJson().dump());
    EXPECT_EQ(readBack.storedSchemaVersion, read.storedSchemaVersion);
    EXPECT_TRUE(readBack.players == read.players);
    EXPECT_TRUE(readBack.rounds == read.rounds);
    // The sizes must agree before the loop indexes both lists by the same position.
    ASSERT_EQ(readBack.audit.size(), read.audit.size());
    for (qsizetype i = 0; i < read.audit.size(); ++i) {
        EXPECT_TRUE(identicalJson(readBack.audit.at(i), read.audit.at(i))) << i;
    }
}

} // namespace

TEST(TournamentText, aFirstVersionIsTheWholeDumpAndItsReading)
{
    // Covers a tournament rich in optional data, a generated one and one given nothing but a name.
    for (const Tournament& t : {fixtures::makeFeatureRichTournament(), fixtures::makeTournament(40, 9), Tournament(QStringLiteral("Empty"))}) {
        SCOPED_TRACE(t.name.toStdString());
        std::string text;
        const TournamentText form = TournamentText::write(t, text);
        expectStoredForm(form, text, t);
    }
}

// Each change is made on what reading the previous version gave, as a stored edit does, and written
// against that version; a chain of them must stay exact, whatever part each one touches.
TEST(TournamentText, laterVersionsTakeOverTheirUnchangedPartsExactly)
{
    struct Step
    {
        const char* what;
        std::function<void(Tournament&)> change;
    };
    // The steps build on each other, so their order matters: the minus-zero bye replaces the zero
    // bye set just before, and the appended round is removed again by the next step.
    const std::vector<Step> steps = {
        {"nothing", [](Tournament&) {}},
        {"one result and a log entry",
         [](Tournament& t) {
             t.rounds.last().games[1].result = GameResult::blackForfeit;
             t.logActivity(QStringLiteral("Recorded result"), QStringLiteral("Round 3, board 2"));
         }},
        {"an entrant's name with a lone surrogate",
         [](Tournament& t) { t.players[2].name = QString(QChar(0xDC00)) + QStringLiteral(" Kiss"); }},
        {"a requested bye of zero points", [](Tournament& t) { t.players[6].byes.insert(5, 0.0); }},
        {"that bye as minus zero", [](Tournament& t) { t.players[6].byes.insert(5, -0.0); }},
        {"an entrant added and one removed",
         [](Tournament& t) {
             // Removing the first entrant moves the remaining ones one index down, so equal
             // positions in the two versions no longer hold the same entrant.
             t.players.append(TournamentPlayer(QStringLiteral("Late Entry"), 10));
             t.players.removeAt(0);
         }},
        {"a round added with an empty Baku group",
         [](Tournament& t) {
             Round round = t.rounds.last();
             round.number += 1;
             // A list that is present but empty is a different state from no list, and must stay
             // so in the text.
             round.acceleratedPlayers = QList<qint64>{};
             t.rounds.append(round);
         }},
        {"the last round removed and a head field changed",
         [](Tournament& t) {
             t.rounds.removeLast();
             t.city = QStringLiteral("Pécs \"Belváros\"");
         }},
        {"a log entry's keys reordered, and an integer added to another",
         [](Tournament& t) {
             Json reordered = Json::object();
             const Json& entry = t.audit.first();
             // Walks the entry backwards into a separate object; the entry is replaced after the
             // loop, while the reference is no longer needed.
             for (auto it = entry.crbegin(); it != entry.crend(); ++it) {
                 reordered[it.key()] = it.value();
             }
             t.audit.first() = reordered;
             // The next step stores 1.0 here: equal in value to 1 but of another type, so
             // comparing by value alone would miss the change.
             t.audit.last()["count"] = 1;
         }},
        {"that integer as a real", [](Tournament& t) { t.audit.last()["count"] = 1.0; }},
        {"every entrant's rating", [](Tournament& t) {
             for (TournamentPlayer& player : t.players) {
                 player.rating += 1;
             }
         }},
        {"a log entry nested deeper than the rest", [](Tournament& t) {
             // Adds six nested levels of arrays and objects; the step after it leaves this entry
             // alone, so depth() must also count parts that were taken over.
             t.audit.first()["nested"] = parseJson(R"([{"a":[[1,{"b":[]}]]}])");
         }},
        {"another log entry, the deep one kept", [](Tournament& t) { t.logActivity(QStringLiteral("Checked")); }},
    };
    Tournament current = fixtures::makeFeatureRichTournament();
    std::string text;
    TournamentText form = TournamentText::write(current, text);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        Tournament next = form.readBack();
        step.change(next);
        std::string nextText;
        const TournamentText nextForm = TournamentText::write(next, nextText, &form, text);
        expectStoredForm(nextForm, nextText, next);
        // Form and text advance as a pair, since the next write receives both as its earlier
        // version.
        form = nextForm;
        text = std::move(nextText);
    }
}

// Earlier versions are compared part by part, never trusted blindly: a version written against an
// unrelated one is still its own text.
TEST(TournamentText, anUnrelatedEarlierVersionGivesNothingAway)
{
    const Tournament a = fixtures::makeTournament(12, 4, 1);
    const Tournament b = fixtures::makeTournament(12, 4, 2);
    std::string textA;
    const TournamentText formA = TournamentText::write(a, textA);
    std::string textB;
    const TournamentText formB = TournamentText::write(b, textB, &formA, textA);
    expectStoredForm(formB, textB, b);
}
