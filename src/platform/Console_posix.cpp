/*
 * Carries text between the program and a POSIX terminal. Arguments arrive as UTF-8 and become
 * CP1251, all of them or none. Output starts as UTF-8 and leaves unchanged for programs and UTF-8
 * terminals; otherwise iconv turns it into the locale's character set, which is looked up on first
 * use and kept.
 */
#include "platform/Console.h"

#include <iconv.h>
#include <langinfo.h>
#include <unistd.h>

#include <strings.h>

#include <cerrno>
#include <clocale>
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

std::string Converted(std::string_view utf8, const std::string& charset) {
    iconv_t cd = iconv_open(charset.c_str(), "UTF-8");
    // A character set iconv does not know leaves the text in UTF-8 rather than losing it.
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::string(utf8);
    std::string out;
    std::string in(utf8);
    char* from = in.data();
    std::size_t left = in.size();
    char buffer[4096];
    // iconv advances `from` and lowers `left` even when it stops early, so each round resumes
    // where the last ended; a full buffer only means another round with an empty one.
    while (left > 0) {
        char* to = buffer;
        std::size_t room = sizeof buffer;
        if (iconv(cd, &from, &left, &to, &room) == static_cast<std::size_t>(-1)) {
            out.append(buffer, static_cast<std::size_t>(to - buffer));
            if (errno == E2BIG)
                continue;
            // A character the charset lacks (or broken input): "?" for the whole character.
            out += '?';
            // Skips the lead byte and then its continuation bytes (10xxxxxx), so a three-byte
            // character costs one "?" and not three. At least one byte is consumed, so the loop
            // ends.
            do {
                ++from;
                --left;
            } while (left > 0 && (static_cast<unsigned char>(*from) & 0xC0) == 0x80);
            continue;
        }
        out.append(buffer, static_cast<std::size_t>(to - buffer));
    }
    iconv_close(cd);
    return out;
}

bool IsUtf8(const std::string& charset) {
    return strcasecmp(charset.c_str(), "UTF-8") == 0 || strcasecmp(charset.c_str(), "UTF8") == 0;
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
    const std::string text = Converted(utf8, charset);
    std::fwrite(text.data(), 1, text.size(), stream);
}

}  // namespace platform
