#pragma once
// Desktop services the program uses besides its window: message boxes, the wait cursor,
// opening a document. Message box and document opener have test seams.

#include <functional>
#include <string>

namespace platform::ui {

class CWnd;

// Message box types and results (our own values).
inline constexpr unsigned MB_OK = 0x0;
inline constexpr unsigned MB_OKCANCEL = 0x1;
inline constexpr unsigned MB_YESNOCANCEL = 0x3;
inline constexpr unsigned MB_ICONERROR = 0x10;
inline constexpr unsigned MB_ICONWARNING = 0x30;
inline constexpr unsigned MB_ICONINFORMATION = 0x40;
inline constexpr unsigned MB_DEFBUTTON2 = 0x100;  // the second button answers Enter
inline constexpr int IDOK_RESULT = 1;
inline constexpr int IDCANCEL_RESULT = 2;
inline constexpr int IDYES_RESULT = 6;
inline constexpr int IDNO_RESULT = 7;

struct MessageBoxCall {
    std::string text;     // CP1251
    std::string caption;  // CP1251
    unsigned type = 0;
};

// Shows a modal message box over `owner` (may be nullptr) with an OK button, OK and Cancel
// with MB_OKCANCEL, or Yes, No and Cancel with MB_YESNOCANCEL (Escape and the close box
// answer Cancel with either); returns the button pressed.
int MessageBox(CWnd* owner, const std::string& text, const std::string& caption, unsigned type);

// Test seam: replaces the box; an empty function restores the real one.
void SetMessageBoxHandler(std::function<int(const MessageBoxCall&)> handler);

// Opens a file (path text, relative to the current directory) with the desktop's
// default program; false when it could not be handed over. A compiled help file ("X.chm")
// that no program of a Linux desktop shows opens as the same topics in HTML instead,
// "X-html/index.html" beside it, in the browser; false when there is none.
bool OpenDocument(const std::string& path);
void SetDocumentOpener(std::function<bool(const std::string&)> opener);

// Gives the user a text the command line asked for (--help, --version; CP1251): on
// standard output, or, for a window program that was started with none (a Windows program
// started from Explorer), in the console it was started from or else a message box with
// `caption`.
void ShowCommandLineText(const std::string& text, const std::string& caption);

// Shows the wait cursor for its lifetime.
class CWaitCursor {
  public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    void Restore();

  private:
    // The backend's end of one wait (the cursor comes back when the last one ends).
    static void EndWait();

    bool m_active = false;
};

}  // namespace platform::ui
