// kestrovin-check: reads the whole store of a base directory and says what is wrong,
// where and why. It writes nothing. Exit status 0 when nothing is found, 1 with findings,
// 2 when it could not run.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/CheckReport.h"
#include "check/StoreCheck.h"
#include "platform/Console.h"
#include "platform/ConsoleProgress.h"
#include "platform/FileFailure.h"
#include "platform/Text.h"
#include "player/PasswordScrambler.h"
#include "storage/ProfileAccess.h"

#ifndef KESTROVIN_VERSION
#define KESTROVIN_VERSION "unknown"
#endif

namespace {

// --help and --version also end with kNothingFound, and a report that could not be written ends
// with kCouldNotRun, even if findings were already printed.
constexpr int kNothingFound = 0;
constexpr int kFound = 1;
constexpr int kCouldNotRun = 2;

const char* const kUsageEnglish =
    "Usage: kestrovin-check [--base DIR] [--player NAME] [--format text|tsv|json]\n"
    "                       [--lang ru|en] [--help] [--version]\n"
    "\n"
    "Checks every player, game profile and skin of a KestrovinConfig base directory and\n"
    "lists what is wrong, where and why. It writes nothing.\n"
    "\n"
    "  --base DIR     the base directory (default: SERVER of system\\kestrovin.ini in the\n"
    "                 current directory, as the editor finds it)\n"
    "  --player NAME  check only the player whose directory is users\\NAME (again for\n"
    "                 more players)\n"
    "  --format       text (default: grouped by player, with a summary, in the terminal's\n"
    "                 encoding), tsv or json (UTF-8)\n"
    "  --lang         language of the messages: ru (default) or en\n"
    "\n"
    "Exit status: 0 nothing found, 1 findings, 2 could not run.\n";

const char* const kUsageRussian =
    "Запуск: kestrovin-check [--base КАТАЛОГ] [--player ИМЯ] [--format text|tsv|json]\n"
    "                        [--lang ru|en] [--help] [--version]\n"
    "\n"
    "Проверяет всех игроков, профили игр и скины базы KestrovinConfig и перечисляет, что\n"
    "не так, где и почему. Ничего не записывает.\n"
    "\n"
    "  --base КАТАЛОГ  каталог базы (по умолчанию SERVER из system\\kestrovin.ini текущего\n"
    "                  каталога, как его находит редактор)\n"
    "  --player ИМЯ    проверить только игрока из каталога users\\ИМЯ (повторите для\n"
    "                  нескольких игроков)\n"
    "  --format        text (по умолчанию: по игрокам, с итогом, в кодировке терминала),\n"
    "                  tsv или json (UTF-8)\n"
    "  --lang          язык сообщений: ru (по умолчанию) или en\n"
    "\n"
    "Код выхода: 0 находок нет, 1 есть находки, 2 проверка не выполнена.\n";

const char* Usage(bool ru) {
    return ru ? kUsageRussian : kUsageEnglish;
}

// Output that could not be written, and why.
struct OutputFailed {
    platform::FileFailure failure;
};

// Why a write failed, in the chosen language, in the words every file failure has.
std::string WriteFailureReason(const platform::FileFailure& failure, bool ru) {
    return (ru ? "не удалось записать вывод: " : "cannot write the output: ") +
           platform::FailureLine(failure,
                                 ru ? platform::Language::Russian : platform::Language::English);
}

void Say(std::FILE* stream, const std::string& utf8) {
    platform::WriteText(stream, utf8, platform::TextEncoding::Terminal);
}

// Takes the message in both languages so that callers need not choose, and returns the status so
// that they can report and leave in one statement.
int CouldNotRun(const std::string& russian, const std::string& english, bool ru) {
    Say(stderr, "kestrovin-check: " + (ru ? russian : english) + "\n");
    return kCouldNotRun;
}

// The report on standard output, gathered into pieces of a size the system writes at
// once; a write that fails (a full disk, a closed pipe) throws OutputFailed.
class Output {
  public:
    explicit Output(platform::TextEncoding encoding) : m_encoding(encoding) {}

    // Text is added whole, so a piece can be larger than kPiece: 65000 bytes pending and 1000 more
    // make 66000, past 65536, and all of it goes out. Anything below the limit waits for a later
    // call, and no destructor writes it, so the owner must call Flush at the end.
    void Write(std::string_view text) {
        m_pending.append(text);
        if (m_pending.size() >= kPiece)
            Flush();
    }

    void Flush() {
        // Cleared so that a value left by some earlier call is not reported as the reason for this
        // failure.
        errno = 0;
        if (!m_pending.empty())
            platform::WriteText(stdout, m_pending, m_encoding);
        m_pending.clear();
        // The flush brings out errors the stream's buffer would hide until exit. ferror catches a
        // write that failed before it, since the flush itself can succeed when nothing is left to
        // send.
        if (std::fflush(stdout) != 0 || std::ferror(stdout))
            throw OutputFailed{platform::FailureOfStreamWrite(errno)};
    }

  private:
    static constexpr std::size_t kPiece = 64 * 1024;
    platform::TextEncoding m_encoding;
    std::string m_pending;
};

// A closed pipe must come back as a failed write the check reports, not end it unsaid.
void ReportClosedPipes() {
#ifdef SIGPIPE
    // By default the signal ends the process at once. Ignored, it lets the write fail with an
    // error, which Output::Flush turns into OutputFailed. Where the platform has no SIGPIPE the
    // function does nothing.
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

// The language asked for anywhere on the command line, so that even the first message
// is in it.
bool RussianAsked(int argc, char** argv) {
    // Stops one short of the end so that argv[i + 1] is an argument. The first --lang decides, and
    // any value but "en" means Russian: "--lang fr" is refused later by main, in Russian.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--lang") == 0)
            return std::strcmp(argv[i + 1], "en") != 0;
    }
    return true;
}

}  // namespace

// Settles the arguments, the password alphabets and the base directory first, each with its own
// message and status 2. Then CheckStore hands its findings one by one to a ReportWriter, which
// passes text on to Output, so the report goes out in pieces while the store is still being read.
int main(int argc, char** argv) {
    // Has to come before the first write, the usage text included.
    ReportClosedPipes();
    const bool askedRu = RussianAsked(argc, argv);
    const auto args = platform::ProgramArguments(argc, argv);
    if (!args)
        return CouldNotRun("в аргументе есть знак, которого нет в кодовой странице 1251",
                           "an argument holds a character code page 1251 lacks", askedRu);
    std::string base;
    std::vector<std::string> players;
    ReportFormat format = ReportFormat::Text;
    ReportLanguage language = ReportLanguage::Russian;
    bool hasBase = false;
    bool emptyPlayer = false;
    // Arguments take effect from left to right: "--help --bogus" prints the usage with status 0,
    // while "--bogus --help" stops at the unknown argument with status 2.
    for (std::size_t i = 0; i < args->size(); ++i) {
        const std::string& arg = (*args)[i];
        // Guards each look at the next argument. An option left without its value, such as a final
        // --base, matches no branch and is reported as incomplete.
        const bool hasValue = i + 1 < args->size();
        if (arg == "--help" || arg == "-h") {
            Say(stdout, Usage(askedRu));
            return kNothingFound;
        }
        if (arg == "--version") {
            Say(stdout, std::string("kestrovin-check ") + KESTROVIN_VERSION + "\n");
            return kNothingFound;
        }
        if (arg == "--base" && hasValue) {
            // Stepping over the value keeps it from being read as an option: "--base --help" names
            // a directory called "--help". A later --base replaces an earlier one, while --player
            // adds to the list.
            base = (*args)[++i];
            hasBase = true;
        } else if (arg == "--player" && hasValue) {
            // Only noted here and refused after the loop, when the chosen language is known. It
            // must look at the value before the next line moves the index.
            emptyPlayer = emptyPlayer || (*args)[i + 1].empty();
            players.push_back((*args)[++i]);
        } else if (arg == "--format" && hasValue && (*args)[i + 1] == "text") {
            format = ReportFormat::Text;
            ++i;
        } else if (arg == "--format" && hasValue && (*args)[i + 1] == "tsv") {
            format = ReportFormat::Tsv;
            ++i;
        } else if (arg == "--format" && hasValue && (*args)[i + 1] == "json") {
            format = ReportFormat::Json;
            ++i;
        } else if (arg == "--lang" && hasValue &&
                   ((*args)[i + 1] == "ru" || (*args)[i + 1] == "en")) {
            language = (*args)[++i] == "en" ? ReportLanguage::English : ReportLanguage::Russian;
        } else {
            // The arguments are in code page 1251 while Say takes UTF-8. With a wrong value the
            // option is what gets shown: "--format xml" names "--format".
            const std::string shown = platform::Cp1251ToUtf8(arg);
            Say(stderr,
                (askedRu
                     ? "kestrovin-check: неизвестный или неполный аргумент «" + shown + "»\n\n"
                     : "kestrovin-check: unknown or incomplete argument \"" + shown + "\"\n\n") +
                    Usage(askedRu));
            return kCouldNotRun;
        }
    }
    const bool ru = language == ReportLanguage::Russian;
    if (emptyPlayer)
        return CouldNotRun("пустое имя игрока (--player \"\") не называет ни одного игрока",
                           "an empty player name (--player \"\") names no player", ru);
    for (const std::string& player : players) {
        // A name must stay one directory directly under users, so separators, wildcards and the
        // two relative names are refused. Only a whole "." or ".." counts: "boris.old" passes.
        if (player.find_first_of("\\/*?") != std::string::npos || player == "." || player == "..")
            return CouldNotRun("имя игрока — это имя его каталога в users, без \\, /, * и ?",
                               "a player is named by its directory in users, without \\, /, * or ?",
                               ru);
    }

    std::string refused;
    const PasswordAlphabets alphabets = ReadPasswordAlphabets(kConfigFile, &refused);
    if (!refused.empty())
        return CouldNotRun("в system\\kestrovin.ini неверные алфавиты паролей: " + refused,
                           "system\\kestrovin.ini has wrong password alphabets: " + refused, ru);
    // Tests whether --base was given, not whether it is empty, so an empty value is not silently
    // replaced by SERVER.
    if (!hasBase && !ReadBaseDir(base))
        return CouldNotRun(
            "нет базы: в system\\kestrovin.ini текущего каталога нет [CLIENT] SERVER "
            "(или файла нет); укажите базу через --base",
            "no base directory: system\\kestrovin.ini in the current directory has no [CLIENT] "
            "SERVER (or is missing); name one with --base",
            ru);

    StoreCheckOptions options;
    options.players = players;
    options.alphabets = alphabets;
    platform::ConsoleProgress progress([ru](std::size_t done, std::size_t total) {
        return (ru ? "проверено игроков: " : "players checked: ") + std::to_string(done) +
               (ru ? " из " : " of ") + std::to_string(total);
    });
    options.progress = [&progress](std::size_t done, std::size_t total) {
        progress.Update(done, total);
    };
    // CheckStore answers in three ways: findings through the callback, totals as its result, and a
    // reason it could not run through this variable, which has to be looked at before the totals
    // are trusted.
    CheckFailure failure = CheckFailure::None;
    const std::string baseText = platform::Cp1251ToUtf8(base);
    Output output(format == ReportFormat::Text ? platform::TextEncoding::Terminal
                                               : platform::TextEncoding::Utf8);
    StoreSummary summary;
    try {
        // Nothing is written before the check knows it can run: a failure to start is
        // one message on standard error and no half report.
        std::optional<ReportWriter> writer;
        // Called at the first finding and again before the end, so a store without findings still
        // gets its report; once the writer exists, further calls do nothing.
        const auto start = [&] {
            if (!writer)
                writer.emplace(format, language, baseText,
                               [&output](std::string_view text) { output.Write(text); });
        };
        summary = CheckStore(
            base, options,
            [&](const Finding& finding) {
                start();
                writer->Add(finding);
            },
            failure);
        progress.Clear();
        // After a failure there is no closing part and no flush, only the message chosen in the
        // switch below.
        if (failure == CheckFailure::None) {
            start();
            writer->End(summary);
            writer.reset();
            // Sends the last piece, which is usually smaller than kPiece. It stays inside the try
            // so that a disk that fills up here gives status 2 and not 0 or 1.
            output.Flush();
        }
    } catch (const OutputFailed& failed) {
        progress.Clear();
        return CouldNotRun(WriteFailureReason(failed.failure, true),
                           WriteFailureReason(failed.failure, false), ru);
    }
    switch (failure) {
        case CheckFailure::None:
            break;
        case CheckFailure::NoBaseDirectory:
            return CouldNotRun("нет каталога базы " + baseText,
                               "there is no base directory " + baseText, ru);
        case CheckFailure::NoUsersDirectory:
            return CouldNotRun("в базе " + baseText + " нет каталога users",
                               "the base directory " + baseText + " has no users directory", ru);
        case CheckFailure::NoSuchPlayer: {
            // Names only the first missing player, even if several were asked for. This failure
            // must come with at least one name in the list, as at(0) throws on an empty one.
            const std::string player = platform::Cp1251ToUtf8(summary.playersNotFound.at(0));
            return CouldNotRun("нет игрока users\\" + player, "there is no player users\\" + player,
                               ru);
        }
    }
    return summary.findings == 0 ? kNothingFound : kFound;
}
