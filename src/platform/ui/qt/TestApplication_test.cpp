// Registers the application before any test of this program runs, so that tests which
// make their own static QApplication when none exists use this one instead, and it ends
// before the program exits.

#include <gtest/gtest.h>

#include "testing/qt/QtTesting.h"

namespace platform::ui::testing {
namespace {

// gtest owns registered environments.
[[maybe_unused]] ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

}  // namespace
}  // namespace platform::ui::testing
