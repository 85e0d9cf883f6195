/*
 * Backs the framework's dialogs and controls with Qt widgets. The dialog window turns Enter,
 * Escape, F1, its close box and paint events into calls on its CDialog owner, and stops doing so
 * while the owner is being destroyed. Static controls find their wrapper through the owner and let
 * it paint or react to new colours. RunPaintHook keeps exceptions from paint hooks out of Qt's
 * event delivery.
 */
#include "platform/ui/Controls.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QTextDocument>
#include <QtDebug>

#include <exception>

#include "platform/Text.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/ui/Dialog.h"

namespace platform::ui {

QString ToScreen(const std::string& cp1251) {
    return QString::fromStdString(Cp1251ToUtf8(cp1251));
}

std::string FromScreen(const QString& text) {
    return Utf8ToCp1251(text.toStdString());
}

// For a window, pos() is the frame's corner but width() and height() leave the frame out, so its
// size is added. A 200 x 100 window at 10, 20 ends at 210 + kFrameWidth and 120 + kFrameHeight.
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
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_owner(owner) {}

// A key goes to the inner widget that has the focus, such as the line edit of an editable combo
// box, so the children are watched too. Children made after this call are not.
void DialogWidgetImpl::WatchKeys(QWidget& control) {
    control.installEventFilter(this);
    for (QWidget* inner : control.findChildren<QWidget*>())
        inner->installEventFilter(this);
}

// QDialog::reject is not called, so nothing closes unless OnCancel sees to it. Escape and the
// close box both end up here.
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

// Also gets keys that a control left unhandled, so HandleKey may see the same key twice. Handled
// ones must not reach QDialog, which has its own Enter and Escape.
void DialogWidgetImpl::keyPressEvent(QKeyEvent* event) {
    if (!HandleKey(this, *event))
        QDialog::keyPressEvent(event);
}

bool DialogWidgetImpl::HandleKey(QObject* receiver, QKeyEvent& event) {
    if (m_owner.m_destroying)
        return false;
    // The keypad flag only tells where a key sits; left in, it would fail the exact comparisons
    // with NoModifier below.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    switch (event.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Windows gives a multi-line edit without the want-return style Enter only
            // with Ctrl; plain Enter still belongs to the dialog's default button.
            if (modifiers & Qt::ControlModifier) {
                // The receiver may be a part inside the edit, so the search climbs from it towards
                // the dialog. A read-only edit inserts nothing but still takes the key, which
                // keeps the default button from being pressed.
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
    : QFrame(parent), m_owner(owner), m_index(index) {}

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
    // The type is a number within the mask, not a flag, so it is compared whole. Owner-drawn
    // controls get neither frame nor text from here.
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
    QPainter painter(this);
    DeviceContext dc(painter);
    auto* hooks = dynamic_cast<CStatic*>(FrameworkAccess::WrapperAt(m_owner, m_index));
    // Stays false without a wrapper or when the hook throws, so the background is then filled
    // before DrawItem paints over it.
    bool erased = false;
    if (hooks != nullptr)
        RunPaintHook([&] { erased = hooks->OnEraseBkgnd(&dc); });
    if (!erased)
        painter.fillRect(rect(), palette().color(QPalette::Button));
    if (hooks != nullptr)
        RunPaintHook([&] { hooks->DrawItem(DRAWITEMSTRUCT{&dc, CRect{0, 0, width(), height()}}); });
}

void StaticControl::PaintEtchedLine() {
    // Shadow then highlight, as an etched edge squeezed to a line shows on Windows.
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Light));
    // A 100 x 2 control keeps a light lower row under a dark upper one; at one pixel thick only
    // the dark line is left. Equal sides count as horizontal.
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

// ---- MultiLineEdit -----------------------------------------------------------------------

void MultiLineEdit::SetProgramText(const QString& text) {
    // setPlainText sends its change signals before it returns, so the flag lets their handlers
    // tell the program's change from the user's.
    m_programChange = true;
    setPlainText(text);
    m_programChange = false;
}

QString MultiLineEdit::Text() const {
    // toPlainText would turn no-break spaces into blanks; CP1251 has them.
    QString text = document()->toRawText();
    // Raw text separates paragraphs with U+2029 and holds U+2028 for breaks within one; both
    // become a bare line feed.
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

// ---- ComboControl ------------------------------------------------------------------------

void ComboControl::focusOutEvent(QFocusEvent* event) {
    // Set just while the base class handles the loss of focus, so code it calls meanwhile can
    // tell.
    m_matchingTypedText = true;
    QComboBox::focusOutEvent(event);
    m_matchingTypedText = false;
}

}  // namespace platform::ui
