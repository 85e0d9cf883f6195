/*
 * Checks CWinApp::Run from the outside, through a subclass that records what it finds when Run
 * reaches InitInstance. Most tests call EnsureApplication first, so Run meets an existing
 * QApplication and leaves out making one. The command-line test instead lets Run make it in a
 * child process, because only that path hands Qt an argv.
 */
#include "platform/ui/App.h"

#include <QApplication>
#include <QFont>
#include <QGuiApplication>
#include <QStyle>

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

#include "testing/qt/QtTesting.h"

namespace platform::ui::testing {
namespace {

class TestApp : public CWinApp {
  public:
    int initCalls = 0;
    std::vector<std::string> argsSeen;
    CWinApp* currentSeen = nullptr;
    int status = 0;
    bool fail = false;
    Qt::LayoutDirection direction = Qt::LayoutDirectionAuto;

    // Copies the state out while Run is still on the stack, for the test to compare afterwards.
    // Returning false ends the run, so Run hands back the status set here.
    bool InitInstance() override {
        ++initCalls;
        argsSeen = Arguments();
        direction = QGuiApplication::layoutDirection();
        currentSeen = Current();
        SetExitStatus(status);
        if (fail)
            throw std::runtime_error("no base directory");
        return false;
    }
};

TEST(WinApp, RunKeepsTheArgumentsInCp1251AndReturnsTheExitStatus) {
    EnsureApplication();
    char program[] = "kestrovinconfig";
    char first[] = "/user=Анна";
    char second[] = "-x";
    char* argv[] = {program, first, second, nullptr};
    struct Case {
        int status;
    };
    // Status 3 shows that the value travels through Run, which a constant 0 would not.
    for (const Case c : {Case{0}, Case{3}}) {
        TestApp app;
        app.status = c.status;
        EXPECT_EQ(app.Run(3, argv), c.status);
        EXPECT_EQ(app.initCalls, 1);
        EXPECT_EQ(app.argsSeen, (std::vector<std::string>{Cp("/user=Анна"), "-x"}));
        EXPECT_EQ(app.currentSeen, &app);
        // The app stays current after Run returns; the null check below the loop holds only once
        // its destructor has run.
        EXPECT_EQ(CWinApp::Current(), &app);
    }
    EXPECT_EQ(CWinApp::Current(), nullptr);
}

// Qt takes its own options out of the argv it is given; the program's command line stays
// the program's. Each case runs in a process of its own, where Run makes the application.
TEST(WinAppDeathTest, QtsOwnOptionsStayArgumentsOfTheProgram) {
    // The threadsafe style runs the test binary anew for the child, so no QApplication from an
    // earlier test is there and Run has to make one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::vector<std::vector<std::string>> cases = {
        {"-reverse"},
        {"-style=fusion"},
        {"-platform", "x"},
        {"-style", "windows", "user:anna"},
        {"-qwindowgeometry", "10x10+5+5", "-display", ":99"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args.front());
        // The child exits with 0 only if the arguments came through unchanged and -reverse did not
        // flip the layout.
        EXPECT_EXIT(
            {
                ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
                std::vector<std::string> texts = {"kestrovinconfig"};
                texts.insert(texts.end(), args.begin(), args.end());
                std::vector<char*> argv;
                for (std::string& text : texts)
                    argv.push_back(text.data());
                argv.push_back(nullptr);
                TestApp app;
                app.Run(static_cast<int>(texts.size()), argv.data());
                const bool untouched = app.argsSeen == args;
                const bool leftToRight = app.direction == Qt::LeftToRight;
                std::exit(untouched && leftToRight ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

TEST(WinApp, RunSetsTheDialogLook) {
    EnsureApplication();
    // Starts from another font, so the checks below pass only if Run replaces it.
    QApplication::setFont(QFont(QStringLiteral("Serif"), 20));
    TestApp app;
    char program[] = "kestrovinconfig";
    char* argv[] = {program, nullptr};
    app.Run(1, argv);
    EXPECT_EQ(QApplication::font().families(), (QStringList{QStringLiteral("DejaVu Sans Condensed"),
                                                            QStringLiteral("DejaVu Sans")}));
    EXPECT_EQ(QApplication::font().pixelSize(), 11);
    EXPECT_EQ(QApplication::style()->name(), QStringLiteral("fusion"));
}

TEST(WinApp, AnExceptionFromInitInstanceIsReportedAndFailsTheRun) {
    EnsureApplication();
    MessageBoxRecorder boxes;
    TestApp app;
    app.fail = true;
    char program[] = "kestrovinconfig";
    char* argv[] = {program, nullptr};
    // The status member is still 0, so the 1 comes from the exception.
    EXPECT_EQ(app.Run(1, argv), 1);
    // Stops the test here if no box was recorded, since calls[0] would then be out of range.
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, "no base directory");
    EXPECT_EQ(boxes.calls[0].type, MB_ICONERROR);
}

}  // namespace
}  // namespace platform::ui::testing
