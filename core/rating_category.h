#pragma once

#include <QString>

#include <array>

namespace bv::core {

// The FIDE rating lists a tournament can be rated in. Stored by name.
enum class RatingCategory
{
    standard,
    rapid,
    blitz,
};

inline constexpr std::array<RatingCategory, 3> AllRatingCategories = {
    RatingCategory::standard,
    RatingCategory::rapid,
    RatingCategory::blitz,
};

// The stored name ("standard", "rapid", "blitz").
QString ratingCategoryName(RatingCategory category);
// The label the screens show ("Standard", "Rapid", "Blitz").
QString ratingCategoryLabel(RatingCategory category);
// Throws InvalidArgumentError when the text names no category (names are case-sensitive).
RatingCategory ratingCategoryFromName(const QString& name);

} // namespace bv::core
