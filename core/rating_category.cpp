/*
 * Maps rating categories to their stored names and screen labels, and reads a stored name back by
 * trying each category in turn.
 */
#include "core/rating_category.h"

#include "core/errors.h"
#include "core/reader_errors.h"

namespace bv::core {

QString ratingCategoryName(RatingCategory category)
{
    switch (category) {
    case RatingCategory::standard:
        return QStringLiteral("standard");
    case RatingCategory::rapid:
        return QStringLiteral("rapid");
    case RatingCategory::blitz:
        return QStringLiteral("blitz");
    }
    // Reached only by a value outside the enumeration. There is no default case, so compilers can
    // warn when a new category is not handled.
    return {};
}

QString ratingCategoryLabel(RatingCategory category)
{
    switch (category) {
    case RatingCategory::standard:
        return QStringLiteral("Standard");
    case RatingCategory::rapid:
        return QStringLiteral("Rapid");
    case RatingCategory::blitz:
        return QStringLiteral("Blitz");
    }
    return {};
}

RatingCategory ratingCategoryFromName(const QString& name)
{
    for (const RatingCategory category : AllRatingCategories) {
        if (ratingCategoryName(category) == name) {
            return category;
        }
    }
    throw unknownNameError(name);
}

} // namespace bv::core
