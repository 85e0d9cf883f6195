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

#include "platform/ui/Services.h"
#include "testing/TempTree.h"
#include "ui/ConfigDlg.h"

namespace testing_support {

// Creates the offscreen QApplication of the test process once.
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

    // Driving the dialog as a user would.
    void Click(int id);
    // Replaces an edit's text by keys: Ctrl+A, then one key per character (Ctrl+Enter for
    // a line break), or Backspace for an empty text.
    void Type(int id, const std::string& text);
    // A mouse click at the middle of a button; a double-click on a line of a list.
    void ClickButton(int id);
    void DoubleClickListLine(int listId, int line);
    // Opens the page of a tree item with the arrow keys: Home, then Down until it is the
    // caret item.
    void GoToPage(const std::string& text);
    // Chooses the item showing `text` in the login form's player list with the arrow keys.
    void ChoosePlayer(const std::string& text);
    void SelectTreeItem(const std::string& text);
    void DoubleClickLine(int listId, int line);
    void ChooseCombo(int index);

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

    TempTree m_tree;
    std::time_t m_now = 0;
    std::vector<platform::ui::MessageBoxCall> m_boxes;
    // The buttons the next message boxes are answered with, first one first; OK when none
    // is left.
    std::deque<int> m_answers;
    std::vector<std::string> m_opened;

  private:
    void ShowOnScreen();

    std::unique_ptr<CConfigDlg> m_dialog;
    std::string m_oldDir;
};

}  // namespace testing_support
