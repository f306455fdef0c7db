#include "core/tournament.h"

#include "core/errors.h"

#include <gtest/gtest.h>

using namespace bv::core;

namespace {

Json withoutId(Json json)
{
    json.erase("id");
    return json;
}

} // namespace

TEST(TournamentJson, builtWithOnlyANameWritesTheStoredKeysInOrder)
{
    const Tournament t(QStringLiteral("Spring Open"));
    EXPECT_EQ(withoutId(t.toJson()).dump(),
              R"({"schemaVersion":1,"name":"Spring Open","city":"","federation":"HUN","arbiter":"",)"
              R"("startDate":"","endDate":"","timeControl":"90+30","plannedRounds":7,"system":"dutch",)"
              R"("acceleration":"none","scoring":{"win":1.0,"draw":0.5,"loss":0.0,"absence":0.0,"bye":1.0},)"
              R"("initialWhite":true,"finished":false,"demo":false,"startedAt":"",)"
              R"("tieBreaks":["BH/C1","BH","SB","WON"],"players":[],"rounds":[],"audit":[]})");
    const Json json = t.toJson();
    EXPECT_EQ(json.begin().key(), "schemaVersion");
    EXPECT_EQ(std::next(json.begin()).key(), "id");
    EXPECT_EQ(std::next(json.begin()).value(), toStdString(t.id));
}
