#pragma once
// What a command-line program needs of its console: its arguments as program texts and
// its output in the encoding the person reading it has.

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The program's arguments after its name, as program texts (CP1251): on Windows from the
// system's own UTF-16 command line, on Linux from the UTF-8 `argv`. nullopt when one of
// them holds a character CP1251 lacks (no path text could name it).
std::optional<std::vector<std::string>> ProgramArguments(int argc, char** argv);

// True when `stream` goes to a terminal (a console window on Windows).
bool IsTerminal(std::FILE* stream);

// How text meets its reader: in the encoding of the person's terminal (the locale's
// character set on Linux, the console's code page on Windows, a console window in
// Unicode), or as UTF-8 for programs.
enum class TextEncoding { Terminal, Utf8 };

// Writes UTF-8 text to `stream` in `encoding`; characters the terminal's encoding lacks
// become "?".
void WriteText(std::FILE* stream, std::string_view utf8, TextEncoding encoding);

// One line of standard input without its line end, as UTF-8 from the terminal's encoding
// (a console window's own characters on Windows); on a terminal what is typed is not
// shown (termios on Linux, the console mode on Windows), and the terminal is as before
// afterwards, also after Ctrl+C. Bytes that are no characters of that encoding become
// "?". nullopt when the input ends before a line.
std::optional<std::string> ReadSecretLine();

}  // namespace platform
