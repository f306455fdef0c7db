/*
 * Pins the number of entries in the wizard's tie-break catalogue at 57.
 */
#include "screens/tournament/wizard_rules.h"

#include <gtest/gtest.h>

namespace bv::screens {
namespace {

TEST(WizardWidget, placeholder)
{
    EXPECT_EQ(wizardTieBreakCatalogue().size(), 57);
}

} // namespace
} // namespace bv::screens
