#pragma once
// Shared by the dialog framework's tests: the application, a test dialog template with a
// control of each kind, a dialog that records its notifications, and a message box
// recorder. The Qt backend's own helpers are in testing/qt/QtTesting.h.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Text.h"
#include "platform/ui/App.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Services.h"

namespace platform::ui::testing {

// Makes sure the backend's application exists for the test program (on Linux the offscreen
// Qt application, ended by gtest before the program exits) and sets the dialog look once.
void EnsureApplication();

// Program text is CP1251; the tests are written in UTF-8.
inline std::string Cp(const char* utf8) {
    return Utf8ToCp1251(utf8);
}

enum Id {
    kLabel = 1001,
    kName = 1002,
    kNotes = 1003,
    kList = 1004,
    kCombo = 1005,
    kOk = 1006,
    kTree = 1007,
    kPreview = 1008,
    kLine = 1009,
    kHidden = 1010,
    kPassword = 1011,
    kTitle = 1012,
    kReadOnly = 1013,
    kThrows = 1014,
};

inline const DialogTemplate& TestTemplate() {
    using namespace style;
    static const DialogTemplate dialog{
        500,
        Cp("Настройка"),
        0,
        0,
        200,
        190,
        {
            {kLabel, ControlKind::Static, kVisible | kStaticLeft, Cp("Имя:"), 7, 9, 40, 8},
            {kName, ControlKind::Edit, kVisible | kTabStop | kBorder, "", 50, 7, 100, 12},
            {kNotes, ControlKind::Edit, kVisible | kTabStop | kBorder | kEditMultiLine | kVScroll,
             "", 50, 24, 140, 40},
            {kReadOnly, ControlKind::Edit, kVisible | kEditReadOnly, Cp("только"), 155, 7, 38, 12},
            {kList, ControlKind::ListBox, kVisible | kTabStop | kVScroll | kListNotify, "", 7, 70,
             80, 50},
            {kCombo, ControlKind::ComboBox, kVisible | kTabStop | kVScroll | kComboDropDown, "", 95,
             70, 100, 60},
            {kTree, ControlKind::TreeView,
             kVisible | kTabStop | kBorder | kTreeHasLines | kTreeHasButtons, "", 95, 90, 95, 60},
            {kPreview, ControlKind::Static, kVisible | kStaticOwnerDraw, "", 7, 125, 80, 25},
            {kLine, ControlKind::Static, kVisible | kStaticEtched, "", 7, 155, 186, 1},
            {kTitle, ControlKind::Static, kVisible | kStaticCenter, Cp("&Центр"), 7, 158, 80, 8},
            {kHidden, ControlKind::Button, kTabStop, Cp("Скрытая"), 7, 170, 40, 14},
            {kPassword, ControlKind::Edit, kVisible | kTabStop | kEditPassword, "", 50, 170, 30,
             12},
            {kThrows, ControlKind::Button, kVisible, "Throw", 90, 158, 40, 10},
            {kOk, ControlKind::Button, kVisible | kTabStop | kButtonDefault, "OK", 95, 170, 45, 14},
            {IDCANCEL, ControlKind::Button, kVisible | kTabStop, Cp("Отмена"), 145, 170, 45, 14},
        }};
    return dialog;
}

// Records each handler call as "<notification> <id>", and what the handler saw.
class RecordingDialog : public CDialog {
  public:
    RecordingDialog() : CDialog(TestTemplate()) {}

    std::vector<std::string> log;
    std::vector<std::string> seenNames;  // kName's text when its Change handler ran
    int helpRequests = 0;

    void OnClickedOk() { log.push_back("Clicked 1006"); }
    void OnClickedHidden() { log.push_back("Clicked 1010"); }
    void OnClickedThrows() { throw std::runtime_error("boom"); }
    void OnChangeName() {
        log.push_back("Change 1002");
        seenNames.push_back(GetDlgItem(kName)->GetWindowText());
    }
    void OnChangeNotes() { log.push_back("Change 1003"); }
    void OnDblClkList() { log.push_back("DblClk 1004"); }
    void OnSelEndOkCombo() { log.push_back("SelEndOk 1005"); }
    void OnSelChangedTree() { log.push_back("SelChanged 1007"); }
    void OnHelp() { log.push_back("Help 0"); }
    bool OnHelpInfo() override {
        ++helpRequests;
        return true;
    }

    const MessageMap* GetMessageMap() const override {
        using H = void (CDialog::*)();
        static const MessageMap map{
            DialogMessageMap(),
            {
                {Notification::Clicked, kOk, static_cast<H>(&RecordingDialog::OnClickedOk)},
                {Notification::Clicked, kHidden, static_cast<H>(&RecordingDialog::OnClickedHidden)},
                {Notification::Clicked, kThrows, static_cast<H>(&RecordingDialog::OnClickedThrows)},
                {Notification::Change, kName, static_cast<H>(&RecordingDialog::OnChangeName)},
                {Notification::Change, kNotes, static_cast<H>(&RecordingDialog::OnChangeNotes)},
                {Notification::DblClk, kList, static_cast<H>(&RecordingDialog::OnDblClkList)},
                {Notification::SelEndOk, kCombo, static_cast<H>(&RecordingDialog::OnSelEndOkCombo)},
                {Notification::SelChanged, kTree,
                 static_cast<H>(&RecordingDialog::OnSelChangedTree)},
                {Notification::Help, 0, static_cast<H>(&RecordingDialog::OnHelp)},
            }};
        return &map;
    }
};

// Answers every message box with OK and keeps the calls, for the test's lifetime.
class MessageBoxRecorder {
  public:
    MessageBoxRecorder() {
        SetMessageBoxHandler([this](const MessageBoxCall& call) {
            calls.push_back(call);
            return IDOK_RESULT;
        });
    }
    ~MessageBoxRecorder() { SetMessageBoxHandler({}); }
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    std::vector<MessageBoxCall> calls;
};

// A fixture whose dialog is created (hidden) before each test.
class DialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        EnsureApplication();
        ASSERT_TRUE(dialog.Create());
    }

    MessageBoxRecorder boxes;
    RecordingDialog dialog;
};

}  // namespace platform::ui::testing
