#include "platform/ui/qt/Controls.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QTextDocument>
#include <QtDebug>

#include <algorithm>
#include <exception>

#include "platform/Text.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/qt/QtSurface.h"
#include "platform/ui/Dialog.h"

namespace platform::ui {

QString ToScreen(const std::string& cp1251) {
    return QString::fromStdString(Cp1251ToUtf8(cp1251));
}

std::string FromScreen(const QString& text) {
    return Utf8ToCp1251(text.toStdString());
}

CRect OuterRect(const QWidget& window) {
    const QPoint place = window.pos();
    return CRect{place.x(), place.y(), place.x() + window.width() + kFrameWidth,
                 place.y() + window.height() + kFrameHeight};
}

void RunPaintHook(const std::function<void()>& hook) {
    try {
        hook();
    } catch (const std::exception& e) {
        qWarning("painting failed: %s", e.what());
    } catch (...) {
        qWarning("painting failed");
    }
}

CWnd* FrameworkAccess::WrapperAt(const CDialog& dialog, int index) {
    return dialog.WrapperAt(index);
}

void FrameworkAccess::Guarded(CDialog& dialog, const std::function<void()>& action) {
    dialog.Guarded(action);
}

// ---- DialogWidgetImpl --------------------------------------------------------------------

DialogWidgetImpl::DialogWidgetImpl(CDialog& owner)
    // Caption and system menu with its close box, as the template's window styles have it:
    // no minimise or maximise box.
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint),
      m_owner(owner) {}

void DialogWidgetImpl::WatchKeys(QWidget& control) {
    control.installEventFilter(this);
    for (QWidget* inner : control.findChildren<QWidget*>())
        inner->installEventFilter(this);
}

void DialogWidgetImpl::reject() {
    m_owner.Guarded([this] { m_owner.OnCancel(); });
}

void DialogWidgetImpl::accept() {
    m_owner.Guarded([this] { m_owner.OnOK(); });
}

bool DialogWidgetImpl::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && HandleKey(watched, *static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

void DialogWidgetImpl::keyPressEvent(QKeyEvent* event) {
    if (!HandleKey(this, *event))
        QDialog::keyPressEvent(event);
}

bool DialogWidgetImpl::HandleKey(QObject* receiver, QKeyEvent& event) {
    // An open popup (a combo box's list, a menu) takes Enter and Escape itself: the dialog
    // acts on them only once it is closed.
    if (m_owner.m_destroying || QApplication::activePopupWidget() != nullptr)
        return false;
    for (auto* w = qobject_cast<QWidget*>(receiver); w != nullptr && w != this;
         w = w->parentWidget()) {
        if (auto* combo = dynamic_cast<ComboControl*>(w)) {
            if (combo->TakeKeyThatClosedList(event.key())) {
                event.accept();
                return true;
            }
            break;
        }
    }
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    switch (event.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Windows gives a multi-line edit without the want-return style Enter only
            // with Ctrl; plain Enter still belongs to the dialog's default button.
            if (modifiers & Qt::ControlModifier) {
                for (auto* w = qobject_cast<QWidget*>(receiver); w != nullptr && w != this;
                     w = w->parentWidget()) {
                    if (auto* edit = dynamic_cast<MultiLineEdit*>(w)) {
                        if (!edit->isReadOnly())
                            edit->insertPlainText(QStringLiteral("\n"));
                        event.accept();
                        return true;
                    }
                }
            }
            m_owner.PressDefaultButton();
            event.accept();
            return true;
        case Qt::Key_Escape:
            if (modifiers != Qt::NoModifier)
                return false;
            reject();
            event.accept();
            return true;
        case Qt::Key_F1:
            if (modifiers != Qt::NoModifier)
                return false;
            m_owner.Dispatch(Notification::Help, 0);
            event.accept();
            return true;
        default:
            return false;
    }
}

void DialogWidgetImpl::closeEvent(QCloseEvent* event) {
    // The close box is Cancel; the dialog decides in OnCancel whether it really ends.
    event->ignore();
    if (!m_owner.m_destroying)
        reject();
}

void DialogWidgetImpl::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    if (!m_owner.m_destroying)
        RunPaintHook([this] { m_owner.OnPaint(); });
}

// ---- StaticControl -----------------------------------------------------------------------

StaticControl::StaticControl(CDialog& owner, int index, QWidget* parent)
    : QFrame(parent), m_owner(owner), m_index(index) {
    // A static without the notify style is not hit by the mouse on Windows: a click goes to
    // whatever lies under it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void StaticControl::SetText(const QString& text) {
    m_text = text;
    update();
}

void StaticControl::ApplyStyle(unsigned style) {
    m_style = style;
    if (style & style::kStaticEtched) {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setLineWidth(1);
    } else if (style & style::kBorder) {
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setLineWidth(1);
    } else {
        setFrameStyle(QFrame::NoFrame);
    }
    update();
}

void StaticControl::paintEvent(QPaintEvent* event) {
    if ((m_style & style::kStaticTypeMask) == style::kStaticOwnerDraw) {
        PaintOwnerDrawn();
        return;
    }
    if ((m_style & style::kStaticEtched) && (width() <= 2 || height() <= 2)) {
        PaintEtchedLine();
        return;
    }
    QFrame::paintEvent(event);
    if (m_text.isEmpty())
        return;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const bool centre = (m_style & style::kStaticTypeMask) == style::kStaticCenter;
    const int flags = Qt::TextWordWrap | Qt::AlignTop | (centre ? Qt::AlignHCenter : Qt::AlignLeft);
    QString shown = m_text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    painter.drawText(contentsRect(), flags, shown);
}

void StaticControl::PaintOwnerDrawn() {
    {
        // The edge lies outside the client area the owner draws on, as a window edge does,
        // so it shows around the picture and around an empty face alike.
        QPainter frame(this);
        drawFrame(&frame);
    }
    const QRect client = contentsRect();
    if (client.isEmpty())
        return;
    QPainter painter(this);
    painter.setClipRect(client);
    painter.translate(client.topLeft());
    DeviceContext dc(SurfaceOf(painter));
    auto* hooks = dynamic_cast<CStatic*>(FrameworkAccess::WrapperAt(m_owner, m_index));
    bool erased = false;
    if (hooks != nullptr)
        RunPaintHook([&] { erased = hooks->OnEraseBkgnd(&dc); });
    if (!erased)
        painter.fillRect(QRect(QPoint(0, 0), client.size()), palette().color(QPalette::Button));
    if (hooks != nullptr) {
        RunPaintHook([&] {
            hooks->DrawItem(DRAWITEMSTRUCT{&dc, CRect{0, 0, client.width(), client.height()}});
        });
    }
}

void StaticControl::PaintEtchedLine() {
    // Shadow then highlight, as an etched edge squeezed to a line shows on Windows.
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Light));
    const bool horizontal = height() <= width();
    const QRect shadow = horizontal ? QRect(0, 0, width(), 1) : QRect(0, 0, 1, height());
    painter.fillRect(shadow, palette().color(QPalette::Dark));
}

void StaticControl::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    // The application palette stands for the Windows system colours.
    if (event->type() == QEvent::PaletteChange) {
        if (auto* hooks = dynamic_cast<CStatic*>(FrameworkAccess::WrapperAt(m_owner, m_index)))
            FrameworkAccess::Guarded(m_owner, [hooks] { hooks->OnSysColorChange(); });
        update();
    }
}

// ---- Edits -------------------------------------------------------------------------------

namespace {

// Windows paints a read-only edit on the button face; the application palette stands for
// the system colours, so the face follows it.
void ShowReadOnlyOnFace(QWidget& edit, bool readOnly) {
    const QPalette system = QApplication::palette(&edit);
    const QBrush wanted = readOnly ? system.button() : system.base();
    // Setting the palette reports a palette change again: only a real change is made.
    if (edit.palette().brush(QPalette::Base) == wanted)
        return;
    QPalette palette = edit.palette();
    palette.setBrush(QPalette::Base, wanted);
    edit.setPalette(palette);
}

bool ChangesFace(const QEvent& event) {
    return event.type() == QEvent::ReadOnlyChange || event.type() == QEvent::PaletteChange ||
           event.type() == QEvent::ApplicationPaletteChange;
}

}  // namespace

LineEditControl::LineEditControl(const QString& text, QWidget* parent) : QLineEdit(text, parent) {}

void LineEditControl::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    if (ChangesFace(*event))
        ShowReadOnlyOnFace(*this, isReadOnly());
}

MultiLineEdit::MultiLineEdit(QWidget* parent) : QPlainTextEdit(parent) {}

void MultiLineEdit::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    if (ChangesFace(*event))
        ShowReadOnlyOnFace(*this, isReadOnly());
}

void MultiLineEdit::SetProgramText(const QString& text) {
    m_programChange = true;
    setPlainText(text);
    m_programChange = false;
}

QString MultiLineEdit::Text() const {
    // toPlainText would turn no-break spaces into blanks; CP1251 has them.
    QString text = document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

// ---- ComboControl ------------------------------------------------------------------------

ComboControl::ComboControl(QWidget* parent) : QComboBox(parent) {
    QObject::connect(this, &QComboBox::activated, this, [this] {
        if (!m_matchingTypedText && m_onChoice)
            m_onChoice();
    });
}

void ComboControl::showPopup() {
    // Whole rows below the field, within the height the control was given; the list
    // scrolls for the rest.
    if (count() > 0 && m_droppedHeight > 0) {
        const int row = std::max(1, view()->sizeHintForRow(0));
        const int frames = 2 * view()->frameWidth() + 2 * 2;  // the list's and the popup's
        setMaxVisibleItems(std::max(1, (m_droppedHeight - height() - frames) / row));
    }
    if (!m_watchingList) {
        view()->installEventFilter(this);
        m_watchingList = true;
    }
    QComboBox::showPopup();
}

bool ComboControl::eventFilter(QObject* watched, QEvent* event) {
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
    if (watched != view() || !key || !IsListOpen())
        return QComboBox::eventFilter(watched, event);
    auto& stroke = *static_cast<QKeyEvent*>(event);
    if ((stroke.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return QComboBox::eventFilter(watched, event);
    switch (stroke.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            // The highlighted row becomes the selection; with none highlighted the choice
            // still ends, as Windows ends it.
            const QModelIndex highlighted = view()->currentIndex();
            hidePopup();
            if (highlighted.isValid())
                setCurrentIndex(highlighted.row());
            if (m_onChoice)
                m_onChoice();
            break;
        }
        case Qt::Key_Escape:
            hidePopup();
            break;
        default:
            return QComboBox::eventFilter(watched, event);
    }
    // The list took the key as a shortcut check: the key press itself follows, to the
    // field, and must not reach the dialog as a second Enter or Escape.
    if (event->type() == QEvent::ShortcutOverride)
        m_keyThatClosedList = stroke.key();
    stroke.accept();
    return true;
}

bool ComboControl::TakeKeyThatClosedList(int key) {
    const bool taken = m_keyThatClosedList == key;
    m_keyThatClosedList = 0;
    return taken;
}

bool ComboControl::IsListOpen() const {
    const QWidget* list = view()->window();
    return list != window() && list->isVisible();
}

void ComboControl::focusOutEvent(QFocusEvent* event) {
    // Qt picks the item matching the typed text as the focus leaves; a Windows combo box
    // keeps both its selection and the text as typed.
    const int selection = currentIndex();
    const QString typed = currentText();
    m_matchingTypedText = true;
    QComboBox::focusOutEvent(event);
    m_matchingTypedText = false;
    if (currentIndex() != selection || currentText() != typed) {
        setCurrentIndex(selection);
        if (isEditable())
            setEditText(typed);
    }
}

// ---- TreeControl -------------------------------------------------------------------------

TreeControl::TreeControl(QWidget* parent, bool lines, bool buttons)
    : QTreeWidget(parent), m_lines(lines), m_buttons(buttons) {}

QTreeWidgetItem* TreeControl::Caret() const {
    const QList<QTreeWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? nullptr : selected.front();
}

bool TreeControl::TakeCaretChange() {
    QTreeWidgetItem* caret = Caret();
    const QPersistentModelIndex now = caret == nullptr ? QModelIndex() : indexFromItem(caret);
    if (now == m_notifiedCaret)
        return false;
    m_notifiedCaret = now;
    return true;
}

QItemSelectionModel::SelectionFlags TreeControl::selectionCommand(const QModelIndex& index,
                                                                  const QEvent* event) const {
    // One item is always the caret once chosen: a click on empty space or Ctrl with a
    // click or Space never leaves the tree without one.
    if (!index.isValid())
        return QItemSelectionModel::NoUpdate;
    const QItemSelectionModel::SelectionFlags command = QTreeWidget::selectionCommand(index, event);
    if (command == QItemSelectionModel::NoUpdate)
        return command;
    return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
}

QRect TreeControl::ButtonBox(int centreX, int centreY) const {
    // Nine pixels square, centred in the item's indentation column.
    return QRect(centreX - 4, centreY - 4, 9, 9);
}

namespace {

// Windows draws tree lines one pixel on, one off.
void DottedLine(QPainter& painter, int x1, int y1, int x2, int y2) {
    if (x1 == x2) {
        for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y) {
            if (((x1 + y) & 1) == 0)
                painter.drawPoint(x1, y);
        }
    } else {
        for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x) {
            if (((x + y1) & 1) == 0)
                painter.drawPoint(x, y1);
        }
    }
}

}  // namespace

void TreeControl::drawBranches(QPainter* painter, const QRect& rect,
                               const QModelIndex& index) const {
    if (!m_lines && !m_buttons)
        return;
    int depth = 0;
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
        ++depth;
    const int indent = indentation();
    const int itemLeft = rect.right() + 1;
    const int centreY = rect.top() + rect.height() / 2;
    painter->save();
    painter->setPen(palette().color(QPalette::Dark));
    // The item's own column first, then one per ancestor below the top level: the line of
    // an ancestor runs on while it has a sibling below.
    QModelIndex level = index;
    for (int column = 0; column < depth; ++column, level = level.parent()) {
        const int centreX = itemLeft - column * indent - indent + indent / 2;
        const bool hasNext = level.sibling(level.row() + 1, 0).isValid();
        if (!m_lines)
            break;
        if (column == 0) {
            DottedLine(*painter, centreX, rect.top(), centreX, hasNext ? rect.bottom() : centreY);
            DottedLine(*painter, centreX, centreY, itemLeft - 2, centreY);
        } else if (hasNext) {
            DottedLine(*painter, centreX, rect.top(), centreX, rect.bottom());
        }
    }
    if (m_buttons && depth > 0 && model()->hasChildren(index)) {
        const QRect box = ButtonBox(itemLeft - indent + indent / 2, centreY);
        painter->fillRect(box, palette().color(QPalette::Base));
        painter->drawRect(box.adjusted(0, 0, -1, -1));
        painter->setPen(palette().color(QPalette::Text));
        const QPoint centre = box.center();
        painter->drawLine(box.left() + 2, centre.y(), box.right() - 2, centre.y());
        if (!isExpanded(index))
            painter->drawLine(centre.x(), box.top() + 2, centre.x(), box.bottom() - 2);
    }
    painter->restore();
}

}  // namespace platform::ui
