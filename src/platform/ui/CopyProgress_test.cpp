#include "platform/ui/CopyProgress.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

#include "testing/TempTree.h"
#include "testing/UiTesting.h"

namespace platform::ui::testing {
namespace {

using testing_support::TempTree;

// What the progress windows showed while a copy ran: sampled whenever the copy lets
// events through.
struct Seen {
    int windows = 0;  // samples with a visible progress window
    std::set<QString> texts;
    int barMaximum = 0;
};

// Copies `files` files; when `slowFirstFile`, the first report takes 700 ms, as the copy
// of a big file on a slow share would.
Seen CopyWatching(CWnd* owner, int files, bool slowFirstFile) {
    TempTree tree;
    for (int i = 0; i < files; ++i)
        tree.Write("from/file" + std::to_string(i) + ".cfg", "x");
    tree.MakeDir("to");
    Seen seen;
    QObject context;
    QTimer sample(&context);
    QObject::connect(&sample, &QTimer::timeout, &context, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* bar = w->findChild<QProgressBar*>();
            if (!w->isVisible() || bar == nullptr)
                continue;
            ++seen.windows;
            seen.barMaximum = bar->maximum();
            seen.texts.insert(w->windowTitle());
            for (const QLabel* label : w->findChildren<QLabel*>())
                seen.texts.insert(label->text());
        }
    });
    sample.start(0);
    if (slowFirstFile) {
        QTimer::singleShot(0, &context,
                           [] { std::this_thread::sleep_for(std::chrono::milliseconds(700)); });
    }
    std::vector<std::string> failed;
    EXPECT_TRUE(CopyWithProgress(owner, tree.Text("from"), tree.Text("to"), &failed));
    EXPECT_TRUE(failed.empty());
    for (int i = 0; i < files; ++i)
        EXPECT_TRUE(tree.Exists("to/file" + std::to_string(i) + ".cfg")) << i;
    return seen;
}

TEST_F(DialogTest, ACopyLongerThanHalfASecondShowsABarAndAFixedTextWithoutFileNames) {
    const Seen seen = CopyWatching(&dialog, 6, /*slowFirstFile=*/true);
    ASSERT_GT(seen.windows, 0) << "no progress window";
    EXPECT_EQ(seen.barMaximum, 6);
    EXPECT_EQ(seen.texts,
              (std::set<QString>{QStringLiteral("KestrovinConfig"), QStringLiteral("Copying...")}));
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible() && w->findChild<QProgressBar*>() != nullptr)
            << "the window outlives the copy";
}

TEST_F(DialogTest, AQuickCopyShowsNoProgressWindow) {
    const Seen seen = CopyWatching(&dialog, 6, /*slowFirstFile=*/false);
    EXPECT_EQ(seen.windows, 0);
}

}  // namespace
}  // namespace platform::ui::testing
