#pragma once
// How Windows and the launcher read what the editor's rules never judge: the form of a
// file's text, the names Windows can open, where a copy entry's path leads. Path texts
// and names are CP1251, as the store holds them.

#include <optional>
#include <string>
#include <string_view>

// The form of a file's text as a reader of code page 1251 meets it.
enum class TextForm {
    Other,          // code page 1251, or anything else read byte for byte
    Utf8WithMark,   // begins with the UTF-8 byte order mark
    Utf16WithMark,  // begins with a UTF-16 byte order mark (either order)
    Utf16,          // UTF-16 without a mark: a NUL in every other byte of its start
};
TextForm TextFormOf(std::string_view bytes);

// True when a value read as code page 1251 is really Cyrillic in UTF-8: all of it valid
// UTF-8, with at least one Cyrillic letter (a text in code page 1251 is almost never
// valid UTF-8 beyond ASCII).
bool HoldsUtf8Cyrillic(std::string_view value);

// False for a name Windows cannot open: one holding < > : " / \ | ? * or a control
// character, ending in a blank or a dot, or a device name (CON, PRN, AUX, NUL, COM1-COM9,
// LPT1-LPT9), with an extension or without.
bool WindowsOpensName(std::string_view name);

// False when a relative path ("\anna\..\x.cfg", "\" or "/" between names) climbs above
// where it starts through "..".
bool StaysInside(std::string_view path);

// An absolute path text with "." and ".." folded ("D:\Games\Race\..\..\Windows" gives
// "D:\Windows"); nullopt for a path that begins with neither a drive nor "\".
std::optional<std::string> FoldedAbsolute(std::string_view path);

// True for a path in a system folder of Windows: Windows, Program Files (x86 too) or
// ProgramData at the root of a drive or a share, or one beginning with the variables
// that name them (%SystemRoot%, %windir%, %ProgramFiles%, %ProgramData%).
bool InSystemFolder(std::string_view path);
