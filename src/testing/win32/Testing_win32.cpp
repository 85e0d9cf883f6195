// The dialog tests' application on Windows: the common controls registered once; the
// dialog font and units are the system's.

#include "platform/ui/App.h"
#include "testing/UiTesting.h"

namespace platform::ui::testing {

void EnsureApplication() {
    static const bool ready = (ApplyDialogLook(), true);
    (void)ready;
}

}  // namespace platform::ui::testing
