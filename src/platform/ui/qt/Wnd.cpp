/*
 * Carries out Windows-style window and control calls on Qt widgets. A wrapper holds only a native
 * pointer, and its methods cast that to the widget class they need at the time of the call;
 * without a fitting widget they mostly do nothing or return an empty text, null, 0 or -1. Text
 * crosses the border through ToScreen on the way in and FromScreen on the way out, with CP1251 on
 * the program's side. Much of the rest evens out differences in behaviour, such as change
 * notifications, selection in lists and line ends.
 */
#include "platform/ui/Wnd.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTextCursor>
#include <QTextDocument>
#include <QTreeWidget>

#include <algorithm>
#include <functional>

#include "platform/Text.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/qt/Controls.h"

namespace platform::ui {
namespace {

// A control's accessible name follows its caption unless the template gave it one.
void FollowCaption(QWidget* widget, const QString& caption, int id) {
    if (widget->property("fixedAccessibleName").toBool())
        return;
    // An empty caption still leaves a usable name: id 12 gives "control 12".
    widget->setAccessibleName(caption.isEmpty() ? QStringLiteral("control %1").arg(id) : caption);
}

QString WithLf(QString text) {
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Expects bare line feeds, so "a\nb" becomes "a\r\nb"; text that already had CR LF would end up
// with a doubled carriage return.
QString WithCrLf(QString text) {
    return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

// The comparison key of a tree item's text for sorted insertion: CP1251 lower case,
// compared byte by byte as unsigned values.
std::string SortKey(const QString& text) {
    // Goes back to CP1251 so that an item's displayed text yields the same kind of key as
    // InsertItem makes from the program's text.
    return LowerCp1251(FromScreen(text));
}

}  // namespace

// ---- CWnd --------------------------------------------------------------------------------

void CWnd::ShowWindow(int command) {
    if (m_widget == nullptr)
        return;
    // For a top-level window showNormal() also undoes a minimised or maximised state; a child
    // control has no such state and is just shown.
    if (command == SW_HIDE)
        ToWidget(m_widget)->hide();
    else if (command == SW_SHOWNORMAL && ToWidget(m_widget)->isWindow())
        ToWidget(m_widget)->showNormal();
    else
        ToWidget(m_widget)->show();
}

bool CWnd::IsWindowVisible() const {
    // Asks about the window's own hidden state: a control that is not hidden itself counts as
    // visible while its dialog is not on screen, where isVisible() would say no.
    return m_widget != nullptr && !ToWidget(m_widget)->isHidden();
}

void CWnd::MoveWindow(int x, int y, int width, int height, bool repaint) {
    if (m_widget == nullptr)
        return;
    // A combo box's height includes its dropped list; the closed box is one field high.
    if (auto* combo = dynamic_cast<ComboControl*>(ToWidget(m_widget))) {
        // For a height of 120 and a size hint of 24, the list gets 120 and the closed box 24. A
        // height below the hint is kept as it is.
        combo->SetDroppedHeight(height);
        height = std::min(height, combo->sizeHint().height());
    }
    // Negative sizes are taken as zero; `repaint` has no effect, since Qt schedules the painting
    // itself.
    ToWidget(m_widget)->setGeometry(x, y, std::max(0, width), std::max(0, height));
}

CRect CWnd::GetWindowRect() const {
    if (m_widget == nullptr)
        return {};
    if (ToWidget(m_widget)->isWindow())
        return OuterRect(*ToWidget(m_widget));
    // A child's rectangle is relative to its parent widget, in the same coordinates MoveWindow
    // takes. The right and bottom edges are exclusive: x 10 and width 100 give 110, where
    // QRect::right() would give 109.
    const QRect place = ToWidget(m_widget)->geometry();
    return CRect{place.x(), place.y(), place.x() + place.width(), place.y() + place.height()};
}

CRect CWnd::GetClientRect() const {
    if (m_widget == nullptr)
        return {};
    // A static's edge lies outside its client area, as a window's edge does.
    if (auto* label = dynamic_cast<StaticControl*>(ToWidget(m_widget))) {
        const QRect inside = label->contentsRect();
        return CRect{0, 0, inside.width(), inside.height()};
    }
    return CRect{0, 0, ToWidget(m_widget)->width(), ToWidget(m_widget)->height()};
}

// Picks the meaning of "text" by widget class: the content of an edit, the field or choice of a
// combo box, the caption of a button or static, and otherwise the window title. GetWindowText must
// test the same classes to read back what was set here.
void CWnd::SetWindowText(const std::string& text) {
    if (m_widget == nullptr)
        return;
    const QString screen = ToScreen(text);
    if (auto* edit = qobject_cast<QLineEdit*>(ToWidget(m_widget))) {
        edit->setText(screen);
        // Windows reports every program change of an edit, even to the same text.
        if (m_owner != nullptr)
            m_owner->Dispatch(Notification::Change, m_id);
    } else if (auto* multiLine = dynamic_cast<MultiLineEdit*>(ToWidget(m_widget))) {
        // The document works with bare line feeds, so CR LF is reduced here and put back in
        // GetWindowText.
        multiLine->SetProgramText(WithLf(screen));
        multiLine->document()->setModified(false);  // as a line edit's setText does
        if (m_owner != nullptr)
            m_owner->Dispatch(Notification::Change, m_id);
    } else if (auto* combo = qobject_cast<QComboBox*>(ToWidget(m_widget))) {
        // Without an editable field the text selects the matching item, ignoring case. If nothing
        // matches, findText returns -1 and the selection is cleared.
        if (combo->isEditable())
            combo->setEditText(screen);
        else
            combo->setCurrentIndex(combo->findText(screen, Qt::MatchFixedString));
    } else if (auto* button = qobject_cast<QAbstractButton*>(ToWidget(m_widget))) {
        button->setText(screen);
        FollowCaption(ToWidget(m_widget), screen, m_id);
    } else if (auto* label = dynamic_cast<StaticControl*>(ToWidget(m_widget))) {
        label->SetText(screen);
        FollowCaption(ToWidget(m_widget), screen, m_id);
    } else {
        ToWidget(m_widget)->setWindowTitle(screen);
    }
}

std::string CWnd::GetWindowText() const {
    if (m_widget == nullptr)
        return {};
    if (auto* edit = qobject_cast<QLineEdit*>(ToWidget(m_widget)))
        return FromScreen(edit->text());
    if (auto* multiLine = dynamic_cast<MultiLineEdit*>(ToWidget(m_widget)))
        return FromScreen(WithCrLf(multiLine->Text()));
    if (auto* combo = qobject_cast<QComboBox*>(ToWidget(m_widget)))
        return FromScreen(combo->currentText());
    if (auto* button = qobject_cast<QAbstractButton*>(ToWidget(m_widget)))
        return FromScreen(button->text());
    if (auto* label = dynamic_cast<StaticControl*>(ToWidget(m_widget)))
        return FromScreen(label->Text());
    return FromScreen(ToWidget(m_widget)->windowTitle());
}

void CWnd::SetFocus() {
    if (m_widget != nullptr)
        ToWidget(m_widget)->setFocus(Qt::OtherFocusReason);
}

bool CWnd::HasFocus() const {
    return m_widget != nullptr && ToWidget(m_widget)->hasFocus();
}

// update() only queues a repaint, and several calls before the next paint are merged into one.
// `erase` is not used.
void CWnd::Invalidate(bool erase) {
    if (m_widget != nullptr)
        ToWidget(m_widget)->update();
}

void CWnd::ModifyStyle(unsigned remove, unsigned add) {
    // Bits are removed before they are added, so a bit named in both ends up set. The style is
    // recorded even when there is no widget yet.
    m_style = (m_style & ~remove) | add;
    if (auto* label = dynamic_cast<StaticControl*>(ToWidget(m_widget)))
        label->ApplyStyle(m_style);
    else if (m_widget != nullptr)
        ToWidget(m_widget)->update();
}

// ---- CButton -----------------------------------------------------------------------------

void CButton::Click() {
    // click() acts like a press by the user, with the same signals, and does nothing on a disabled
    // button.
    if (auto* button = qobject_cast<QAbstractButton*>(ToWidget(Native())))
        button->click();
}

// ---- CEdit -------------------------------------------------------------------------------

bool CEdit::GetModify() const {
    // The flag lives in Qt, in the line edit or in the multi-line edit's document, and not in the
    // wrapper. SetWindowText leaves it cleared for both kinds.
    if (auto* edit = qobject_cast<QLineEdit*>(ToWidget(Native())))
        return edit->isModified();
    if (auto* multiLine = dynamic_cast<MultiLineEdit*>(ToWidget(Native())))
        return multiLine->document()->isModified();
    return false;
}

void CEdit::SetModify(bool modified) {
    if (auto* edit = qobject_cast<QLineEdit*>(ToWidget(Native())))
        edit->setModified(modified);
    else if (auto* multiLine = dynamic_cast<MultiLineEdit*>(ToWidget(Native())))
        multiLine->document()->setModified(modified);
}

// A negative `end`, or one past the text, means the end of the text, and `start` is then limited
// to the range from 0 to that end. On five characters, (0, -1) selects all five, while (4, 2)
// gives an empty selection at 2.
void CEdit::SetSel(int start, int end) {
    if (auto* edit = qobject_cast<QLineEdit*>(ToWidget(Native()))) {
        const int length = static_cast<int>(edit->text().size());
        const int to = end < 0 || end > length ? length : end;
        const int from = std::clamp(start, 0, to);
        edit->setSelection(from, to - from);
    } else if (auto* multiLine = dynamic_cast<MultiLineEdit*>(ToWidget(Native()))) {
        QTextCursor cursor = multiLine->textCursor();
        // characterCount() includes the closing paragraph separator, so five characters are
        // reported as six.
        const int length = multiLine->document()->characterCount() - 1;
        const int to = end < 0 || end > length ? length : end;
        // The first move sets the anchor and the second keeps it, so the text between them is
        // selected and the cursor stands at `to`.
        cursor.setPosition(std::clamp(start, 0, to));
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        // textCursor() returned a copy, so the selection takes effect only once it is set back.
        multiLine->setTextCursor(cursor);
    }
}

// ---- CListBox ----------------------------------------------------------------------------

namespace {
// Null when there is no widget or it is not a list, so callers check this one result for both.
QListWidget* ListOf(const CWnd& wnd) {
    return qobject_cast<QListWidget*>(ToWidget(wnd.Native()));
}
}  // namespace

// Returns the new line's index, or -1 without a list; a list that had three lines returns 3.
int CListBox::AddString(const std::string& text) {
    QListWidget* list = ListOf(*this);
    if (list == nullptr)
        return -1;
    list->addItem(ToScreen(text));
    return list->count() - 1;
}

void CListBox::ResetContent() {
    if (QListWidget* list = ListOf(*this))
        list->clear();
}

int CListBox::GetCount() const {
    QListWidget* list = ListOf(*this);
    return list == nullptr ? 0 : list->count();
}

int CListBox::GetCurSel() const {
    // The selected line, not Qt's current index: a list box that merely got the focus has
    // a current index in Qt but no selection on Windows.
    QListWidget* list = ListOf(*this);
    if (list == nullptr)
        return -1;
    // Takes the first selected item, or -1 when nothing is selected.
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.front());
}

void CListBox::SetCurSel(int index) {
    QListWidget* list = ListOf(*this);
    // An index past the end leaves the selection as it was, whereas a negative one clears it.
    if (list == nullptr || index >= list->count())
        return;
    // The selection flags are given explicitly because GetCurSel reads the selection, so moving
    // the current row alone would not be enough.
    if (index < 0)
        list->setCurrentRow(-1, QItemSelectionModel::Clear);
    else
        list->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
}

std::string CListBox::GetText(int index) const {
    QListWidget* list = ListOf(*this);
    // item() returns null for an index out of range, which covers the bounds check.
    const QListWidgetItem* item = list == nullptr ? nullptr : list->item(index);
    return item == nullptr ? std::string() : FromScreen(item->text());
}

// ---- CComboBox ---------------------------------------------------------------------------

namespace {
QComboBox* ComboOf(const CWnd& wnd) {
    return qobject_cast<QComboBox*>(ToWidget(wnd.Native()));
}
}  // namespace

int CComboBox::AddString(const std::string& text) {
    QComboBox* combo = ComboOf(*this);
    if (combo == nullptr)
        return -1;
    // Qt makes the first item of an empty box current and shows its text; a Windows combo
    // box keeps its selection and edit text when strings are added.
    const int current = combo->currentIndex();
    const QString typed = combo->currentText();
    combo->addItem(ToScreen(text));
    // Adding to an empty box moves the index from -1 to 0. Setting it back to -1 also wipes the
    // edit field, so the typed text is written again afterwards.
    if (combo->currentIndex() != current) {
        combo->setCurrentIndex(current);
        if (combo->isEditable())
            combo->setEditText(typed);
    }
    return combo->count() - 1;
}

void CComboBox::ResetContent() {
    QComboBox* combo = ComboOf(*this);
    if (combo == nullptr)
        return;
    combo->clear();
    // The field can hold typed text that belongs to no item, so it is emptied separately from the
    // list.
    if (combo->isEditable())
        combo->clearEditText();
}

int CComboBox::GetCount() const {
    QComboBox* combo = ComboOf(*this);
    return combo == nullptr ? 0 : combo->count();
}

int CComboBox::GetCurSel() const {
    // The item chosen from the list or set by the program; the typed text plays no part.
    QComboBox* combo = ComboOf(*this);
    return combo == nullptr ? -1 : combo->currentIndex();
}

bool CComboBox::SetCurSel(int index) {
    QComboBox* combo = ComboOf(*this);
    if (combo == nullptr)
        return false;
    if (index == -1) {
        // As on Windows: no selection and an empty field, reported as a failure.
        combo->setCurrentIndex(-1);
        if (combo->isEditable())
            combo->clearEditText();
        return false;
    }
    // Unlike -1, an index outside the list changes nothing, so a false result alone does not tell
    // whether the selection was kept.
    if (index < 0 || index >= combo->count())
        return false;
    combo->setCurrentIndex(index);
    // If `index` is already current, setCurrentIndex does nothing; writing the text explicitly
    // replaces anything typed since.
    if (combo->isEditable())
        combo->setEditText(combo->itemText(index));
    return true;
}

std::string CComboBox::GetLBText(int index) const {
    QComboBox* combo = ComboOf(*this);
    if (combo == nullptr || index < 0 || index >= combo->count())
        return {};
    return FromScreen(combo->itemText(index));
}

// ---- CTreeCtrl ---------------------------------------------------------------------------

namespace {
QTreeWidget* TreeOf(const CWnd& wnd) {
    return qobject_cast<QTreeWidget*>(ToWidget(wnd.Native()));
}

// A null parent stands for the top level, which Qt reaches through the tree and not through an
// item. The result is a snapshot of pointers that the tree still owns.
std::vector<QTreeWidgetItem*> ChildrenOf(const QTreeWidget& tree, QTreeWidgetItem* parent) {
    std::vector<QTreeWidgetItem*> children;
    const int count = parent == nullptr ? tree.topLevelItemCount() : parent->childCount();
    for (int i = 0; i < count; ++i)
        children.push_back(parent == nullptr ? tree.topLevelItem(i) : parent->child(i));
    return children;
}
}  // namespace

HTREEITEM CTreeCtrl::InsertItem(const std::string& text, HTREEITEM parentHandle, TreeInsert where) {
    QTreeWidget* tree = TreeOf(*this);
    if (tree == nullptr)
        return nullptr;
    QTreeWidgetItem* parent = ToItem(parentHandle);
    const std::vector<QTreeWidgetItem*> siblings = ChildrenOf(*tree, parent);
    // Appending is the default, and it applies to any value of `where` not handled below.
    int position = static_cast<int>(siblings.size());
    if (where == TreeInsert::First) {
        position = 0;
    } else if (where == TreeInsert::Sort) {
        // The new item goes before the first sibling with a greater key. Among "a" and "c", "b"
        // lands at 1, and a second "a" also at 1, after its equal. If none is greater, the
        // position equals the sibling count and the item is appended. The order holds only if the
        // siblings are already sorted.
        const std::string key = LowerCp1251(text);
        const auto greater =
            std::find_if(siblings.begin(), siblings.end(),
                         [&](QTreeWidgetItem* item) { return SortKey(item->text(0)) > key; });
        position = static_cast<int>(greater - siblings.begin());
    }
    auto item = std::make_unique<QTreeWidgetItem>(QStringList{ToScreen(text)});
    // The raw pointer is kept for the handle because release() passes ownership to the tree or the
    // parent item.
    QTreeWidgetItem* inserted = item.get();
    if (parent == nullptr)
        tree->insertTopLevelItem(position, item.release());
    else
        parent->insertChild(position, item.release());
    return ToHandle(inserted);
}

void CTreeCtrl::DeleteAllItems() {
    QTreeWidget* tree = TreeOf(*this);
    if (tree == nullptr)
        return;
    // The caret goes first, while every item is still alive, so a SelChanged handler
    // meanwhile sees no caret item rather than one being deleted.
    tree->clearSelection();
    tree->setCurrentItem(nullptr);
    // Deletes the items themselves, so handles given out earlier must not be used after this.
    tree->clear();
}

void CTreeCtrl::Expand(HTREEITEM item) {
    if (item != nullptr)
        ToItem(item)->setExpanded(true);
}

HTREEITEM CTreeCtrl::GetSelectedItem() const {
    // Needs the project's own TreeControl and not just any QTreeWidget, because the caret is read
    // from Caret().
    auto* tree = dynamic_cast<TreeControl*>(ToWidget(Native()));
    return tree == nullptr ? nullptr : ToHandle(tree->Caret());
}

void CTreeCtrl::SelectItem(HTREEITEM handle) {
    QTreeWidget* tree = TreeOf(*this);
    if (tree == nullptr)
        return;
    QTreeWidgetItem* item = ToItem(handle);
    // A collapsed parent opens to show the new caret item, as on Windows.
    for (QTreeWidgetItem* parent = item == nullptr ? nullptr : item->parent(); parent != nullptr;
         parent = parent->parent())
        parent->setExpanded(true);
    // A null handle leaves the tree without a current item, and the selecting and scrolling below
    // are then skipped.
    tree->setCurrentItem(item);
    if (item != nullptr) {
        item->setSelected(true);
        tree->scrollToItem(item);
    }
}

std::string CTreeCtrl::GetItemText(HTREEITEM item) const {
    return item == nullptr ? std::string() : FromScreen(ToItem(item)->text(0));
}

HTREEITEM CTreeCtrl::GetRootItem() const {
    QTreeWidget* tree = TreeOf(*this);
    // An empty tree has no item 0, and topLevelItem() returns null for it.
    return tree == nullptr ? nullptr : ToHandle(tree->topLevelItem(0));
}

std::vector<HTREEITEM> CTreeCtrl::GetChildren(HTREEITEM item) const {
    std::vector<HTREEITEM> children;
    if (QTreeWidget* tree = TreeOf(*this)) {
        // A null handle lists the top-level items, so a walk through the whole tree can start with
        // null.
        for (QTreeWidgetItem* child : ChildrenOf(*tree, ToItem(item)))
            children.push_back(ToHandle(child));
    }
    return children;
}

bool CTreeCtrl::IsExpanded(HTREEITEM item) const {
    return item != nullptr && ToItem(item)->isExpanded();
}

// Searches depth first for an exact match with case respected: an item's whole subtree is examined
// before its next sibling. If "A" has a child "x" and a later top-level item is also "x", the
// child is returned.
HTREEITEM CTreeCtrl::FindItem(const std::string& text) const {
    QTreeWidget* tree = TreeOf(*this);
    if (tree == nullptr)
        return nullptr;
    const QString wanted = ToScreen(text);
    // A std::function, because the lambda has to call itself by name. Capturing by reference is
    // fine as it is used only within this call.
    std::function<QTreeWidgetItem*(QTreeWidgetItem*)> search =
        [&](QTreeWidgetItem* parent) -> QTreeWidgetItem* {
        for (QTreeWidgetItem* child : ChildrenOf(*tree, parent)) {
            if (child->text(0) == wanted)
                return child;
            if (QTreeWidgetItem* found = search(child))
                return found;
        }
        return nullptr;
    };
    // Starting from null makes the search begin with the top-level items.
    return ToHandle(search(nullptr));
}

}  // namespace platform::ui
