/*
 * Converts a point assignment to JSON and back. Only the points must be present when reading; a
 * missing round reads as 0, which counts in every standings.
 */
#include "core/point_adjustment.h"

#include "core/json_fields.h"

namespace bv::core {

Json PointAdjustment::toJson() const
{
    Json json = Json::object();
    json["points"] = points;
    json["round"] = round;
    json["players"] = intListToJson(players);
    return json;
}

PointAdjustment PointAdjustment::fromJson(const Json& json)
{
    PointAdjustment adjustment;
    adjustment.points = readNumber(json, "points");
    adjustment.round = intOr(json, "round", 0);
    adjustment.players = intListOr(json, "players");
    return adjustment;
}

} // namespace bv::core
