#pragma once

#include "core/json.h"

#include <QString>

#include <array>

namespace bv::core {

// When a result correction was made, which decides how far back it may reach. Stored by name.
enum class CorrectionTiming
{
    withinDeadline,
    beforeNextRoundEnd,
    ratingOnly,
};

inline constexpr std::array<CorrectionTiming, 3> AllCorrectionTimings = {
    CorrectionTiming::withinDeadline,
    CorrectionTiming::beforeNextRoundEnd,
    CorrectionTiming::ratingOnly,
};

QString correctionTimingName(CorrectionTiming timing);
// Throws InvalidArgumentError when the text names no timing.
CorrectionTiming correctionTimingFromName(const QString& name);

// One audited correction of a published result.
struct ResultCorrection
{
    QString id;
    // Trimmed.
    QString reason;
    // UTC ISO-8601 texts.
    QString reportedAt;
    QString recordedAt;
    // Who recorded it, trimmed.
    QString actor;
    qint64 round = 0;
    // The number of rounds the tournament held when the correction was recorded, plus 1.
    qint64 effectiveFromRound = 0;
    // The game or team match as it was and as corrected, in their JSON forms.
    Json before = Json::object();
    Json after = Json::object();
    CorrectionTiming timing = CorrectionTiming::withinDeadline;

    // Keys "id", "round", "before", "after", "timing", "effectiveFromRound", "reason", "reportedAt",
    // "recordedAt", "actor".
    Json toJson() const;
    // Every key is required. Throws TypeError, or InvalidArgumentError for an unknown timing name.
    static ResultCorrection fromJson(const Json& json);

    friend bool operator==(const ResultCorrection&, const ResultCorrection&) = default;
};

} // namespace bv::core
