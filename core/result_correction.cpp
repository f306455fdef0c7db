/*
 * Turns an audited result correction and its timing into JSON and back. The timing is stored by
 * name, and reading goes through the same name function as writing, so the two can't drift apart.
 */
#include "core/result_correction.h"

#include "core/errors.h"
#include "core/reader_errors.h"

namespace bv::core {

QString correctionTimingName(CorrectionTiming timing)
{
    switch (timing) {
    case CorrectionTiming::withinDeadline:
        return QStringLiteral("withinDeadline");
    case CorrectionTiming::beforeNextRoundEnd:
        return QStringLiteral("beforeNextRoundEnd");
    case CorrectionTiming::ratingOnly:
        return QStringLiteral("ratingOnly");
    }
    return {};
}

CorrectionTiming correctionTimingFromName(const QString& name)
{
    // A new timing must also be added to AllCorrectionTimings, or its name would be written but
    // refused on reading.
    for (const CorrectionTiming timing : AllCorrectionTimings) {
        if (correctionTimingName(timing) == name) {
            return timing;
        }
    }
    throw unknownNameError(name);
}

Json ResultCorrection::toJson() const
{
    Json json = Json::object();
    json["id"] = toStdString(id);
    json["round"] = round;
    // The two game or match forms are stored as they are, without being parsed, because later
    // checks compare them as JSON text.
    json["before"] = before;
    json["after"] = after;
    json["timing"] = toStdString(correctionTimingName(timing));
    json["effectiveFromRound"] = effectiveFromRound;
    json["reason"] = toStdString(reason);
    json["reportedAt"] = toStdString(reportedAt);
    json["recordedAt"] = toStdString(recordedAt);
    json["actor"] = toStdString(actor);
    return json;
}

ResultCorrection ResultCorrection::fromJson(const Json& json)
{
    ResultCorrection correction;
    correction.id = readString(json, "id");
    correction.round = readInt(json, "round");
    correction.before = readObject(json, "before");
    correction.after = readObject(json, "after");
    // The timing can fail in two ways: a value that is not text, or text that names no timing.
    correction.timing = correctionTimingFromName(readString(json, "timing"));
    correction.effectiveFromRound = readInt(json, "effectiveFromRound");
    correction.reason = readString(json, "reason");
    correction.reportedAt = readString(json, "reportedAt");
    correction.recordedAt = readString(json, "recordedAt");
    correction.actor = readString(json, "actor");
    return correction;
}

} // namespace bv::core
