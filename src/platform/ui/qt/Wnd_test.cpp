/*
 * Drives the wrapped controls of a real dialog and compares what the wrappers report with what the
 * Qt widgets hold or paint. Most tests use the fixture's `dialog`; two tree tests use a dialog of
 * their own that records the caret at each SelChanged. Changes come either through the wrapper, as
 * from the program, or as key and mouse input, as from the user, because the two must differ in
 * modify flags and selection. Painting is checked by grabbing a widget into an image and reading
 * its pixels.
 */
#include "platform/ui/Wnd.h"

#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

#include "testing/UiInput.h"
#include "testing/qt/QtTesting.h"

namespace platform::ui::testing {
namespace {

using namespace input;

using Log = std::vector<std::string>;

// ---- Texts -------------------------------------------------------------------------------

TEST_F(DialogTest, Cp1251TextsRoundTripThroughEveryKindOfControl) {
    struct Case {
        int id;  // 0: the dialog's title
        const char* utf8;
        std::string cp1251;  // what GetWindowText gives back
    };
    // The checks after the loop read the last text given to a control, so the order of the rows
    // counts: the second text for kNotes is the one still there. It goes in with a bare "\n" and
    // comes back with "\r\n", while the first one already has "\r\n" and must not get a second
    // "\r".
    const Case cases[] = {
        {kLabel, "Ёжик в тумане", Cp("Ёжик в тумане")},
        {kName, "Привет, мир №1", Cp("Привет, мир №1")},
        {kNotes, "Строка\r\nещё одна", Cp("Строка\r\nещё одна")},
        {kNotes, "одна\nдве", Cp("одна\r\nдве")},
        {kCombo, "Выбор «кавычки»", Cp("Выбор «кавычки»")},
        {kOk, "Готово", Cp("Готово")},
        {kTitle, "&Амперсанд", Cp("&Амперсанд")},
        {0, "Заголовок окна", Cp("Заголовок окна")},
    };
    for (const Case& c : cases) {
        CWnd& wnd = c.id == 0 ? static_cast<CWnd&>(dialog) : *dialog.GetDlgItem(c.id);
        wnd.SetWindowText(Cp(c.utf8));
        EXPECT_EQ(wnd.GetWindowText(), c.cp1251) << c.utf8;
    }
    // The screen shows UTF-8.
    EXPECT_EQ(WidgetOf<QLineEdit>(dialog, kName)->text(), QStringLiteral("Привет, мир №1"));
    EXPECT_EQ(WidgetOf<QPushButton>(dialog, kOk)->text(), QStringLiteral("Готово"));
    EXPECT_EQ(WidgetOf<QPlainTextEdit>(dialog, kNotes)->toPlainText(), QStringLiteral("одна\nдве"));
    EXPECT_EQ(DialogWindow(dialog)->windowTitle(), QStringLiteral("Заголовок окна"));
    EXPECT_EQ(ToWidget(dialog.GetDlgItem(kOk)->Native())->accessibleName(),
              QStringLiteral("Готово"));
}

TEST_F(DialogTest, EditModifyFlagIsSetByTheUserAndClearedByAProgramText) {
    for (const int id : {kName, kPassword, kNotes}) {
        SCOPED_TRACE(id);
        auto* edit = dialog.GetDlgItemAs<CEdit>(id);
        ASSERT_NE(edit, nullptr);
        QWidget* widget = ToWidget(edit->Native());
        EXPECT_FALSE(edit->GetModify());
        // The flag is already false here, so this shows that a program text does not set it; the
        // "ab" further down shows that it also clears one that was set.
        edit->SetWindowText("set by the program");
        EXPECT_FALSE(edit->GetModify());
        TypeText(widget, QStringLiteral("x"));
        EXPECT_TRUE(edit->GetModify());
        // Also gives Ctrl+A and Backspace something to delete; without text the keys would change
        // nothing.
        edit->SetWindowText("ab");
        EXPECT_FALSE(edit->GetModify());
        // Clearing by keys is a change of the user's too.
        PressKey(widget, Qt::Key_A, Qt::ControlModifier);
        PressKey(widget, Qt::Key_Backspace);
        EXPECT_EQ(edit->GetWindowText(), "");
        EXPECT_TRUE(edit->GetModify());
        edit->SetModify(false);
        EXPECT_FALSE(edit->GetModify());
        edit->SetModify(true);
        EXPECT_TRUE(edit->GetModify());
        // The flag was just set by hand, so the false below can only come from this call, even
        // though the field was already empty.
        edit->SetWindowText("");
        EXPECT_FALSE(edit->GetModify());
    }
}

TEST_F(DialogTest, TypedCharactersThatCp1251LacksComeBackAsQuestionMarks) {
    // Put straight into the widget, because a CP1251 string could not carry these two characters.
    // Each of them becomes one question mark, so the length stays four.
    WidgetOf<QLineEdit>(dialog, kName)->setText(QStringLiteral("a日本ж"));
    EXPECT_EQ(dialog.GetDlgItem(kName)->GetWindowText(), Cp("a??ж"));
    // A no-break space is a CP1251 character and stays one.
    WidgetOf<QPlainTextEdit>(dialog, kNotes)->setPlainText(QStringLiteral("a\u00A0b"));
    // The literal is split because a hex escape takes in as many hex digits as follow, and "\xA0b"
    // would read the b as one.
    EXPECT_EQ(dialog.GetDlgItem(kNotes)->GetWindowText(),
              "a\xA0"
              "b");
}

// ---- List box ----------------------------------------------------------------------------

TEST_F(DialogTest, ListBoxKeepsLinesInTheOrderAdded) {
    auto* list = dialog.GetDlgItemAs<CListBox>(kList);
    // In no sorted order on purpose: a list that sorted its lines would start with "10", and the
    // indexes returned would not run from 0 to 4.
    const char* lines[] = {"zeta", "Альфа", "alpha", "10", "2"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(list->AddString(Cp(lines[i])), i);
    ASSERT_EQ(list->GetCount(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(list->GetText(i), Cp(lines[i]));
    // Index 5 is one past the last line.
    EXPECT_EQ(list->GetText(5), "");
}

TEST_F(DialogTest, ListBoxCurrentLineFollowsSetCurSelAndReset) {
    auto* list = dialog.GetDlgItemAs<CListBox>(kList);
    for (const char* line : {"a", "b", "c"})
        list->AddString(line);
    // Adding lines must not select any of them.
    EXPECT_EQ(list->GetCurSel(), -1);
    list->SetCurSel(2);
    EXPECT_EQ(list->GetCurSel(), 2);
    list->SetCurSel(7);  // out of range: unchanged
    EXPECT_EQ(list->GetCurSel(), 2);
    list->SetCurSel(-1);
    EXPECT_EQ(list->GetCurSel(), -1);
    // Selects a line first, so that ResetContent has a selection to drop as well as lines.
    list->SetCurSel(0);
    list->ResetContent();
    EXPECT_EQ(list->GetCount(), 0);
    EXPECT_EQ(list->GetCurSel(), -1);
}

// ---- Combo box ---------------------------------------------------------------------------

TEST_F(DialogTest, ComboAddStringSelectsNothingAndKeepsTheTypedText) {
    auto* combo = dialog.GetDlgItemAs<CComboBox>(kCombo);
    combo->SetWindowText("typed");
    // The first string is the critical one: Qt would make it current and put "Alpha" over the
    // typed text. The second is added to a box that is no longer empty.
    EXPECT_EQ(combo->AddString("Alpha"), 0);
    EXPECT_EQ(combo->AddString("Beta"), 1);
    EXPECT_EQ(combo->GetWindowText(), "typed");
    // The widget itself must have no current item, beyond what the wrapper reports.
    EXPECT_EQ(WidgetOf<QComboBox>(dialog, kCombo)->currentIndex(), -1);
    EXPECT_EQ(combo->GetCurSel(), -1);
    EXPECT_EQ(combo->GetLBText(1), "Beta");
    EXPECT_EQ(combo->GetLBText(2), "");
}

// The selection is the item chosen; what is typed into the field changes only the field.
TEST_F(DialogTest, ComboSelectionIsTheItemChosenNeverTheTypedText) {
    struct Case {
        const char* name;
        int select;         // SetCurSel first; -2: none
        const char* typed;  // then typed into the field; nullptr: nothing typed
        int expected;
    };
    // Items 0 and 2 of the list below differ only in case. Typing "ALPHA" with item 2 selected
    // would give 0 if the text were looked up without regard to case, and typing "alpha" with item
    // 0 selected would give 2 if it were looked up exactly; both must keep the selection made
    // before.
    const Case cases[] = {
        {"selected item, text unchanged", 2, nullptr, 2},
        {"selected item, its own text typed again", 2, "alpha", 2},
        {"another item's text differing in case", 2, "ALPHA", 2},
        {"another item's exact text", 0, "alpha", 0},
        {"an item's text with nothing selected", -2, "alpha", -1},
        {"Cyrillic text of another item in lower case", 0, "бета", 0},
        {"text that matches no item", 1, "Gamma", 1},
        {"empty text", 3, "", 3},
    };
    const char* items[] = {"Alpha", "Бета", "alpha", "Ёлка"};
    Present(dialog);
    auto* combo = dialog.GetDlgItemAs<CComboBox>(kCombo);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the selection and the field left by the case before, which the row without a
        // selection depends on.
        combo->ResetContent();
        for (const char* item : items)
            combo->AddString(Cp(item));
        // -2 marks "do not call", since -1 is an argument with a meaning of its own, for which
        // SetCurSel returns false.
        if (c.select != -2) {
            ASSERT_TRUE(combo->SetCurSel(c.select));
        }
        if (c.typed != nullptr) {
            ASSERT_TRUE(input::TypeText(dialog, kCombo, Cp(c.typed)));
            EXPECT_EQ(combo->GetWindowText(), Cp(c.typed));
        }
        EXPECT_EQ(combo->GetCurSel(), c.expected);
        // Leaving the field picks nothing either, and keeps the text as typed.
        input::PressKey(dialog, Key::Tab);
        // Makes sure that the focus did move; otherwise the two checks after it would say nothing
        // about leaving the field.
        EXPECT_NE(FocusedControl(dialog), kCombo);
        EXPECT_EQ(combo->GetCurSel(), c.expected);
        if (c.typed != nullptr) {
            EXPECT_EQ(combo->GetWindowText(), Cp(c.typed));
        }
    }
    // Selecting, typing and tabbing through all the cases must have left the dialog's log empty.
    EXPECT_EQ(dialog.log, Log{});
}

TEST_F(DialogTest, ComboSetCurSelPutsTheItemTextIntoTheField) {
    auto* combo = dialog.GetDlgItemAs<CComboBox>(kCombo);
    combo->SetWindowText("kept");
    EXPECT_FALSE(combo->SetCurSel(0));  // empty box: nothing changes
    EXPECT_EQ(combo->GetWindowText(), "kept");

    combo->AddString(Cp("Первый"));
    combo->AddString(Cp("Второй"));
    EXPECT_TRUE(combo->SetCurSel(1));
    EXPECT_EQ(combo->GetWindowText(), Cp("Второй"));
    EXPECT_EQ(combo->GetCurSel(), 1);
    // With two items, 2 is the first index out of range; the selection stays on 1.
    EXPECT_FALSE(combo->SetCurSel(2));
    EXPECT_EQ(combo->GetCurSel(), 1);
    EXPECT_FALSE(combo->SetCurSel(-1));  // clears, and reports no selection as Windows does
    EXPECT_EQ(combo->GetCurSel(), -1);
    EXPECT_EQ(combo->GetWindowText(), "");

    // Puts an item's text into the field, so that ResetContent has something to clear.
    combo->SetCurSel(0);
    combo->ResetContent();
    EXPECT_EQ(combo->GetCount(), 0);
    EXPECT_EQ(combo->GetWindowText(), "");
}

// ---- Tree --------------------------------------------------------------------------------

std::vector<std::string> Texts(const CTreeCtrl& tree, HTREEITEM parent) {
    // Goes one level deep, in display order; a null parent lists the top level.
    std::vector<std::string> texts;
    for (HTREEITEM item : tree.GetChildren(parent))
        texts.push_back(tree.GetItemText(item));
    return texts;
}

TEST_F(DialogTest, TreeSortInsertsBeforeTheFirstSiblingThatComparesGreaterWithoutCase) {
    struct Case {
        std::vector<std::pair<const char*, TreeInsert>> inserts;
        std::vector<const char*> expected;
    };
    const TreeInsert S = TreeInsert::Sort, F = TreeInsert::First, L = TreeInsert::Last;
    // In the second row "alpha" lands after "Alpha" and "BETA" after "beta", since equal keys keep
    // the order of insertion. In the third, Latin bytes are lower than Cyrillic ones, so "ANNA"
    // comes first. In the fourth, "m" goes before "z", the first greater sibling, although "a"
    // comes later. In the last, digits compare as text, so "10" stands before "9".
    const Case cases[] = {
        {{{"b", S}, {"a", S}, {"c", S}}, {"a", "b", "c"}},
        {{{"beta", S}, {"Alpha", S}, {"alpha", S}, {"BETA", S}},
         {"Alpha", "alpha", "beta", "BETA"}},
        {{{"Борис", S}, {"анна", S}, {"Вера", S}, {"ANNA", S}}, {"ANNA", "анна", "Борис", "Вера"}},
        {{{"z", L}, {"a", L}, {"m", S}}, {"m", "z", "a"}},
        {{{"z", L}, {"a", F}, {"b", S}}, {"a", "b", "z"}},
        {{{"10", S}, {"9", S}, {"1", S}}, {"1", "10", "9"}},
    };
    auto* tree = dialog.GetDlgItemAs<CTreeCtrl>(kTree);
    for (const Case& c : cases) {
        tree->DeleteAllItems();
        // Each text is inserted twice, under this item and beside it, so both the child and the
        // top-level path of InsertItem are tested.
        HTREEITEM parent = tree->InsertItem("parent");
        for (const auto& [text, where] : c.inserts) {
            tree->InsertItem(Cp(text), nullptr, where);
            tree->InsertItem(Cp(text), parent, where);
        }
        std::vector<std::string> expected;
        for (const char* text : c.expected)
            expected.push_back(Cp(text));
        EXPECT_EQ(Texts(*tree, parent), expected);
        std::vector<std::string> top = Texts(*tree, nullptr);
        // The extra item sorts along with the others but does not upset their order: in the "z",
        // "a", "m" row, "m" goes before "parent", and without "parent" the rest is still m, z, a.
        top.erase(std::find(top.begin(), top.end(), "parent"));
        EXPECT_EQ(top, expected);
    }
}

class TreeDialog : public RecordingDialog {
  public:
    std::vector<std::string> seen;  // the caret item's text each time SelChanged ran
    void OnSelChanged() {
        auto* tree = GetDlgItemAs<CTreeCtrl>(kTree);
        HTREEITEM item = tree->GetSelectedItem();
        seen.push_back(item == nullptr ? "<none>" : tree->GetItemText(item));
    }
    const MessageMap* GetMessageMap() const override {
        // Built once and kept, so the returned pointer stays valid. The base class's map is passed
        // along with the new entry, and the cast is needed because a pointer to a TreeDialog
        // method does not turn into a CDialog one by itself.
        static const MessageMap map{
            RecordingDialog::GetMessageMap(),
            {{Notification::SelChanged, kTree,
              static_cast<void (CDialog::*)()>(&TreeDialog::OnSelChanged)}}};
        return &map;
    }
};

TEST(TreeCtrl, DeleteAllItemsLeavesNoCaretAndItsSelChangedSeesNone) {
    EnsureApplication();
    TreeDialog dialog;
    dialog.Create();
    auto* tree = dialog.GetDlgItemAs<CTreeCtrl>(kTree);
    HTREEITEM root = tree->InsertItem("root");
    HTREEITEM child = tree->InsertItem("child", root);
    // Adds the first entry, "child", to `seen`; the inserts before it add none.
    tree->SelectItem(child);
    EXPECT_TRUE(tree->IsExpanded(root));  // the caret's parent opens
    EXPECT_EQ(tree->GetSelectedItem(), child);

    tree->DeleteAllItems();
    EXPECT_EQ(tree->GetSelectedItem(), nullptr);
    EXPECT_EQ(tree->GetRootItem(), nullptr);
    EXPECT_TRUE(tree->GetChildren(nullptr).empty());
    // Exactly one more entry: the caret is dropped once, and deleting the items afterwards does
    // not notify again.
    EXPECT_EQ(dialog.seen, (Log{"child", "<none>"}));

    // The first item put into an empty tree must not become the caret by itself.
    HTREEITEM fresh = tree->InsertItem("fresh");
    EXPECT_EQ(tree->GetSelectedItem(), nullptr);
    tree->SelectItem(fresh);
    EXPECT_EQ(dialog.seen, (Log{"child", "<none>", "fresh"}));
}

// A click on an item moves the caret and notifies once, as the arrow keys do; a click on
// the caret, or on an item's button, changes no page.
TEST(TreeCtrl, TheMouseMovesTheCaretAsTheKeysDo) {
    EnsureApplication();
    TreeDialog dialog;
    dialog.Create();
    Present(dialog);
    auto* tree = dialog.GetDlgItemAs<CTreeCtrl>(kTree);
    HTREEITEM root = tree->InsertItem("root");
    HTREEITEM a = tree->InsertItem("a", root);
    tree->InsertItem("a1", a);
    tree->InsertItem("b", root);
    // Both branches are opened through the program, so that "a1" and "b" have rows to click and
    // `a` starts out expanded.
    tree->Expand(root);
    tree->Expand(a);
    struct Step {
        const char* what;
        std::function<bool()> act;
        std::string caret;  // the selected item afterwards
        Log seen;           // every caret the handler saw so far
        bool aExpanded;
    };
    const auto click = [&](const char* text) { return ClickTreeItem(dialog, kTree, text); };
    // The comma operator makes the lambda return true, as a step has to return a bool and a key
    // press has nothing to report here.
    const auto key = [&](Key k) { return input::PressKey(dialog, k), true; };
    // The steps build on each other and cannot be reordered. A second click on "b" adds no entry,
    // and the button steps change only whether `a` is open: the caret stays on "a1" even while
    // that row is hidden. Up then goes from "a1" to its parent "a", and Down goes from "root" to
    // "a", the row below it.
    const Step steps[] = {
        {"click b", [&] { return click("b"); }, "b", {"b"}, true},
        {"click b again", [&] { return click("b"); }, "b", {"b"}, true},
        {"click a1", [&] { return click("a1"); }, "a1", {"b", "a1"}, true},
        {"collapse a by its button",
         [&] { return ClickTreeItemButton(dialog, kTree, "a"); },
         "a1",
         {"b", "a1"},
         false},
        {"expand a by its button",
         [&] { return ClickTreeItemButton(dialog, kTree, "a"); },
         "a1",
         {"b", "a1"},
         true},
        {"Up key", [&] { return key(Key::Up); }, "a", {"b", "a1", "a"}, true},
        {"click root", [&] { return click("root"); }, "root", {"b", "a1", "a", "root"}, true},
        {"Down key", [&] { return key(Key::Down); }, "a", {"b", "a1", "a", "root", "a"}, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        ASSERT_TRUE(step.act());
        HTREEITEM caret = tree->GetSelectedItem();
        EXPECT_EQ(caret == nullptr ? "<none>" : tree->GetItemText(caret), step.caret);
        // Compares the whole history, so a notification too many fails here even when the caret is
        // right.
        EXPECT_EQ(dialog.seen, step.seen);
        EXPECT_EQ(tree->IsExpanded(a), step.aExpanded);
    }
    // The root has no button: the tree has no lines at its root.
    EXPECT_FALSE(ClickTreeItemButton(dialog, kTree, "root"));
}

TEST_F(DialogTest, TreeNavigationFindsExpandsAndReportsItems) {
    auto* tree = dialog.GetDlgItemAs<CTreeCtrl>(kTree);
    HTREEITEM a = tree->InsertItem("a");
    // The same text is used under both `a` and `b`, so that FindItem has a choice to make.
    HTREEITEM a1 = tree->InsertItem(Cp("ключ"), a);
    HTREEITEM b = tree->InsertItem("b");
    HTREEITEM b1 = tree->InsertItem(Cp("ключ"), b);
    EXPECT_EQ(tree->GetRootItem(), a);
    EXPECT_EQ(tree->FindItem(Cp("ключ")), a1);  // depth first: under a before b
    EXPECT_EQ(tree->FindItem("b"), b);
    EXPECT_EQ(tree->FindItem("none"), nullptr);
    EXPECT_EQ(tree->GetChildren(b), std::vector<HTREEITEM>{b1});
    // A new item starts collapsed even though it has a child.
    EXPECT_FALSE(tree->IsExpanded(b));
    tree->Expand(b);
    EXPECT_TRUE(tree->IsExpanded(b));
    EXPECT_EQ(tree->GetItemText(a1), Cp("ключ"));
    EXPECT_EQ(tree->GetItemText(nullptr), "");
}

// ---- Styles ------------------------------------------------------------------------------

TEST_F(DialogTest, ModifyStyleChangesHowAStaticPaints) {
    CWnd* label = dialog.GetDlgItem(kLabel);
    label->ModifyStyle(style::kStaticTypeMask, style::kStaticOwnerDraw);
    EXPECT_EQ(label->GetStyle() & style::kStaticTypeMask, style::kStaticOwnerDraw);
    // The plain CStatic draws nothing itself, so the control shows the button colour only.
    const QImage image = ToWidget(label->Native())->grab().toImage();
    const QRgb face = ToWidget(label->Native())->palette().color(QPalette::Button).rgb();
    // One point near the corner and one in the middle, so that neither an edge nor centred text
    // could go unnoticed.
    for (const QPoint at : {QPoint(1, 1), QPoint(image.width() / 2, image.height() / 2)})
        EXPECT_EQ(image.pixel(at), face);
    // Removing the whole type mask first is what lets the type go back; the owner-draw bits would
    // stay otherwise.
    label->ModifyStyle(style::kStaticTypeMask, style::kStaticLeft);
    EXPECT_EQ(label->GetStyle() & style::kStaticTypeMask, style::kStaticLeft);
}

// The columns of `widget` that hold text pixels (dark on the light dialog face).
std::vector<int> InkedColumns(QWidget* widget) {
    const QImage image = widget->grab().toImage();
    std::vector<int> columns;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            // One dark pixel is enough to count the column, hence the break. Columns are visited
            // from left to right, so front() is the leftmost ink and back() the rightmost.
            if (qGray(image.pixel(x, y)) < 100) {
                columns.push_back(x);
                break;
            }
        }
    }
    return columns;
}

TEST_F(DialogTest, StaticTextIsLeftAlignedOrCentredByItsType) {
    CWnd* label = dialog.GetDlgItem(kLabel);
    label->SetWindowText(Cp("Ш"));
    struct Case {
        unsigned type;
        int firstMin, firstMax;
    };
    const int width = ToWidget(label->Native())->width();  // 60
    // With a width of 60 the centred letter must start between 22 and 30, which leaves room for a
    // letter up to about 16 pixels wide. Left-aligned it must start within the first four columns.
    const Case cases[] = {{style::kStaticLeft, 0, 3},
                          {style::kStaticCenter, width / 2 - 8, width / 2}};
    for (const Case& c : cases) {
        label->ModifyStyle(style::kStaticTypeMask, c.type);
        const std::vector<int> inked = InkedColumns(ToWidget(label->Native()));
        // Has to stop the test, because front() on an empty vector is undefined.
        ASSERT_FALSE(inked.empty()) << c.type;
        EXPECT_GE(inked.front(), c.firstMin) << c.type;
        EXPECT_LE(inked.front(), c.firstMax) << c.type;
    }
}

TEST_F(DialogTest, StaticShowsAmpersandsAsWritten) {
    CWnd* label = dialog.GetDlgItem(kLabel);
    label->SetWindowText("&");
    // Both texts start at the same left edge, so a longer text shows as a rightmost inked column
    // further to the right.
    const std::vector<int> one = InkedColumns(ToWidget(label->Native()));
    label->SetWindowText("&&");
    const std::vector<int> two = InkedColumns(ToWidget(label->Native()));
    ASSERT_FALSE(one.empty());
    EXPECT_GT(two.back(), one.back() + 3);  // a second "&", not one mnemonic-escaped "&"
}

TEST_F(DialogTest, EtchedLineShowsShadowOverHighlight) {
    QWidget* line = ToWidget(dialog.GetDlgItem(kLine)->Native());
    // The line is two pixels high, so the two rows read below are all of it. Column 10 keeps clear
    // of the left end.
    ASSERT_EQ(line->height(), 2);
    const QImage image = line->grab().toImage();
    EXPECT_EQ(image.pixel(10, 0), line->palette().color(QPalette::Dark).rgb());
    EXPECT_EQ(image.pixel(10, 1), line->palette().color(QPalette::Light).rgb());
}

}  // namespace
}  // namespace platform::ui::testing
