#include "testing/qt/QtTesting.h"

#include "platform/ui/App.h"

namespace platform::ui::testing {

// Makes sure the offscreen application exists (in a test program that registered no
// ApplicationEnvironment, one is registered now; gtest tears it down at the end) and sets
// the dialog look once.
void EnsureApplication() {
    if (QCoreApplication::instance() == nullptr) {
        // gtest owns registered environments.
        ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment)->SetUp();
    }
    ASSERT_NE(qobject_cast<QApplication*>(QCoreApplication::instance()), nullptr);
    static const bool looked = (ApplyDialogLook(), true);
    (void)looked;
}

}  // namespace platform::ui::testing
