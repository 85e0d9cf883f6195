#include "platform/ui/CopyProgress.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

#include "testing/TempTree.h"
#include "testing/qt/QtTesting.h"

namespace platform::ui::testing {
namespace {

using testing_support::TempTree;

// What the progress windows showed while a copy ran: sampled whenever the copy lets
// events through.
struct Seen {
    int windows = 0;    // samples with a visible progress window
    int unpainted = 0;  // of those, samples of a window on the screen that had not painted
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
    // Counts the paints of progress windows: a window the screen shows must have painted
    // its content, not stand black until the next file is done.
    std::set<QWidget*> painted;
    struct PaintWatch : QObject {
        std::set<QWidget*>* painted;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Paint && o->isWidgetType())
                painted->insert(static_cast<QWidget*>(o)->window());
            return false;
        }
    } watch;
    watch.painted = &painted;
    qApp->installEventFilter(&watch);
    QTimer sample(&context);
    QObject::connect(&sample, &QTimer::timeout, &context, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* bar = w->findChild<QProgressBar*>();
            if (!w->isVisible() || bar == nullptr)
                continue;
            ++seen.windows;
            if (w->windowHandle() != nullptr && w->windowHandle()->isExposed() &&
                painted.count(w) == 0)
                ++seen.unpainted;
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
    std::vector<CopyFailure> failed;
    EXPECT_TRUE(
        CopyWithProgress(owner, "KestrovinConfig", tree.Text("from"), tree.Text("to"), &failed));
    qApp->removeEventFilter(&watch);
    EXPECT_TRUE(failed.empty());
    for (int i = 0; i < files; ++i)
        EXPECT_TRUE(tree.Exists("to/file" + std::to_string(i) + ".cfg")) << i;
    return seen;
}

TEST_F(DialogTest, ACopyLongerThanHalfASecondShowsABarAndAFixedTextWithoutFileNames) {
    const Seen seen = CopyWatching(&dialog, 6, /*slowFirstFile=*/true);
    ASSERT_GT(seen.windows, 0) << "no progress window";
    EXPECT_EQ(seen.unpainted, 0);
    EXPECT_EQ(seen.barMaximum, 6);
    EXPECT_EQ(seen.texts, (std::set<QString>{QStringLiteral("KestrovinConfig"),
                                             QStringLiteral("Копирование...")}));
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
