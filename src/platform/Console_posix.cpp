#include "platform/Console.h"

#include <iconv.h>
#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#include <strings.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstring>

#include "platform/Text.h"

namespace platform {
namespace {

// The locale's character set, read once ("UTF-8", "KOI8-R", "CP1251"...).
const std::string& TerminalCharset() {
    static const std::string charset = [] {
        // Must precede nl_langinfo: a process starts in the C locale, and its character set would
        // be reported instead of the user's.
        std::setlocale(LC_CTYPE, "");
        const char* name = nl_langinfo(CODESET);
        return std::string(name != nullptr ? name : "UTF-8");
    }();
    return charset;
}

bool IsUtf8(const std::string& charset) {
    return strcasecmp(charset.c_str(), "UTF-8") == 0 || strcasecmp(charset.c_str(), "UTF8") == 0;
}

std::string Converted(std::string_view text, const std::string& fromCharset,
                      const std::string& toCharset) {
    iconv_t cd = iconv_open(toCharset.c_str(), fromCharset.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::string(text);
    const bool fromUtf8 = IsUtf8(fromCharset);
    std::string out;
    std::string in(text);
    char* from = in.data();
    std::size_t left = in.size();
    char buffer[4096];
    while (left > 0) {
        char* to = buffer;
        std::size_t room = sizeof buffer;
        if (iconv(cd, &from, &left, &to, &room) == static_cast<std::size_t>(-1)) {
            out.append(buffer, static_cast<std::size_t>(to - buffer));
            if (errno == E2BIG)
                continue;
            // A character the charset lacks (or broken input): "?" for the whole character
            // (for input that is no UTF-8, for the byte).
            out += '?';
            do {
                ++from;
                --left;
            } while (fromUtf8 && left > 0 && (static_cast<unsigned char>(*from) & 0xC0) == 0x80);
            continue;
        }
        out.append(buffer, static_cast<std::size_t>(to - buffer));
    }
    iconv_close(cd);
    return out;
}

// The terminal as it was before a secret line was asked for, put back on every way out.
struct termios g_savedTerminal;
volatile std::sig_atomic_t g_terminalChanged = 0;

void RestoreTerminal() {
    if (g_terminalChanged) {
        tcsetattr(STDIN_FILENO, TCSANOW, &g_savedTerminal);
        g_terminalChanged = 0;
    }
}

extern "C" void RestoreTerminalAndStop(int signal) {
    RestoreTerminal();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

std::optional<std::vector<std::string>> ProgramArguments(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        if (!FitsCp1251(argv[i]))
            return std::nullopt;
        args.push_back(Utf8ToCp1251(argv[i]));
    }
    return args;
}

bool IsTerminal(std::FILE* stream) {
    return isatty(fileno(stream)) == 1;
}

void WriteText(std::FILE* stream, std::string_view utf8, TextEncoding encoding) {
    const std::string& charset = TerminalCharset();
    if (encoding == TextEncoding::Utf8 || IsUtf8(charset)) {
        std::fwrite(utf8.data(), 1, utf8.size(), stream);
        return;
    }
    const std::string text = Converted(utf8, "UTF-8", charset);
    std::fwrite(text.data(), 1, text.size(), stream);
}

std::optional<std::string> ReadSecretLine() {
    const bool terminal = isatty(STDIN_FILENO) == 1;
    using Handler = void (*)(int);
    Handler oldInt = SIG_DFL, oldTerm = SIG_DFL, oldHup = SIG_DFL;
    if (terminal && tcgetattr(STDIN_FILENO, &g_savedTerminal) == 0) {
        struct termios quiet = g_savedTerminal;
        quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
        quiet.c_lflag |= ECHONL;
        oldInt = std::signal(SIGINT, RestoreTerminalAndStop);
        oldTerm = std::signal(SIGTERM, RestoreTerminalAndStop);
        oldHup = std::signal(SIGHUP, RestoreTerminalAndStop);
        if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0)
            g_terminalChanged = 1;
    }
    std::string line;
    bool ended = true;
    for (int c; (c = std::fgetc(stdin)) != EOF;) {
        ended = false;
        if (c == '\n')
            break;
        line += static_cast<char>(c);
    }
    if (terminal) {
        RestoreTerminal();
        std::signal(SIGINT, oldInt);
        std::signal(SIGTERM, oldTerm);
        std::signal(SIGHUP, oldHup);
    }
    if (ended)
        return std::nullopt;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    const std::string& charset = TerminalCharset();
    // Bytes that are no UTF-8 become a character CP1251 lacks, which no password holds.
    if (IsUtf8(charset))
        return Utf16ToUtf8(Utf8ToUtf16(line));
    return Converted(line, charset, "UTF-8");
}

}  // namespace platform
