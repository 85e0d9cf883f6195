#pragma once
// The fixture of the dialog tests: a base directory tree in a temporary directory that
// is the current directory, the four seams (message box, clock, system names, document
// opener) and the dialog itself, created on the offscreen platform.

#include <gtest/gtest.h>

#include <ctime>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/FileFailure.h"
#include "platform/ui/Services.h"
#include "testing/TempTree.h"
#include "testing/UiInput.h"
#include "ui/ConfigDlg.h"

namespace testing_support {

// Creates the backend's application of the test process once (offscreen on Linux).
void EnsureApplication();

class DialogTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The program's base directory (its path text), and a host path below it.
    std::string Base() const { return m_tree.Text("base"); }
    std::string BaseHost(const std::string& rel = {}) const { return m_tree.Host("base/" + rel); }

    // Writes a player profile with the password stored through the program's scrambler.
    void WritePlayer(const std::string& dir, const std::string& name, const std::string& password,
                     const std::string& extraLines = {});
    // A skin directory with a generated picture (`width` x `height`, one colour).
    void WriteSkin(const std::string& dir, const std::string& name, int width = 100,
                   int height = 50, std::uint32_t colour = 0x3366CC);

    // Creates the dialog with a command line and runs its initialisation.
    CConfigDlg& Start(std::vector<std::string> arguments = {});
    CConfigDlg& Dialog() { return *m_dialog; }
    // Puts `other` in place of the dialog the helpers drive, and the current one into
    // `other`: two editors side by side, driven in turn.
    void SwapDialog(std::unique_ptr<CConfigDlg>& other) { m_dialog.swap(other); }

    // Driving the dialog as a person does: real mouse and key events at the controls'
    // places (testing/UiInput.h). Each fails the test when a person could not do it
    // (the control hidden, the item not shown).
    void Click(int id);                            // a button, in its middle
    void Type(int id, const std::string& text);    // click in, select all, type over it
    void SelectTreeItem(const std::string& text);  // a click on the page tree's item
    void ClickLine(int listId, int line);
    void DoubleClickLine(int listId, int line);  // line -1: the empty part below the lines
    void ChooseCombo(int index);                 // the player list: its arrow, then the line
    void ChoosePlayer(const std::string& name);  // the first line showing `name`
    void Press(platform::ui::input::Key key);    // where the keyboard goes

    // What the dialog shows.
    bool Visible(int id) const;
    platform::ui::CRect Place(int id) const;
    void ExpectPlace(int id, int x, int y, int width, int height) const;
    std::string Text(int id) const;
    std::string Title() const;
    std::vector<std::string> Lines(int listId) const;
    std::vector<std::string> ComboItems() const;  // the player list of the login form

    // The visible controls whose caption does not fit their place (wrapped where the
    // control wraps), as "id: text" lines; empty when every text is whole.
    std::vector<std::string> ClippedTexts() const;

    // Saves the dialog as it looks now to $KESTROVIN_SCREENSHOTS/<name>.png (when set).
    void Screenshot(const std::string& name) const;

    // The day's log of a name, as it stands on disk ("" when missing).
    std::string LogOf(const std::string& logName) const;

    // The warning of a save of `file` (as it is named below the base directory,
    // "users\\anna\\user.lcfg") that failed for `reason`; for the system's own error its
    // start, without the code and the system's message.
    static std::string SaveFailedText(const std::string& file,
                                      platform::FileFailure::Reason reason);

    TempTree m_tree;
    std::time_t m_now = 0;
    std::vector<platform::ui::MessageBoxCall> m_boxes;
    // The buttons the next message boxes are answered with, first one first; OK when none
    // is left.
    std::deque<int> m_answers;
    std::vector<std::string> m_opened;

  private:
    std::unique_ptr<CConfigDlg> m_dialog;
    std::string m_oldDir;
};

}  // namespace testing_support
