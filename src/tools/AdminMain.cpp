// kestrovin-admin: one change for many players of a base directory, shown as a plan first
// and carried out with --apply after a journal that lets it be taken back. Exit status 0
// when every player that needs the change has it, 1 when one did not get it, 2 when it
// could not run (nothing written).

#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>

#include "admin/AdminCommands.h"
#include "admin/AdminReport.h"
#include "platform/Console.h"
#include "platform/Text.h"
#include "player/PasswordScrambler.h"
#include "storage/ProfileAccess.h"

#ifndef KESTROVIN_VERSION
#define KESTROVIN_VERSION "unknown"
#endif

namespace {

void Say(std::FILE* stream, const std::string& utf8) {
    platform::WriteText(stream, utf8, platform::TextEncoding::Terminal);
}

int CouldNotRun(const CommandLineError& error, bool ru) {
    Say(stderr, "kestrovin-admin: " + (ru ? error.russian : error.english) + "\n");
    return kCouldNotRun;
}

// How far a walk or the writing is, on a terminal, once it has taken a second.
class Progress {
  public:
    Progress(std::string label) : m_label(std::move(label)), m_on(platform::IsTerminal(stderr)) {}
    ~Progress() { Clear(); }

    void Update(std::size_t done, std::size_t total) {
        if (!m_on)
            return;
        const auto now = std::chrono::steady_clock::now();
        const std::lock_guard lock(m_mutex);
        if (now - m_started < std::chrono::seconds(1) ||
            (m_shown && now - m_last < std::chrono::milliseconds(100) && done != total))
            return;
        m_last = now;
        m_shown = true;
        Say(stderr, "\r" + m_label + std::to_string(done) + " / " + std::to_string(total) + "   ");
        std::fflush(stderr);
    }

    void Clear() {
        const std::lock_guard lock(m_mutex);
        if (!m_shown)
            return;
        Say(stderr, "\r" + std::string(60, ' ') + "\r");
        std::fflush(stderr);
        m_shown = false;
    }

  private:
    const std::string m_label;
    const bool m_on;
    std::mutex m_mutex;
    const std::chrono::steady_clock::time_point m_started = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point m_last;
    bool m_shown = false;
};

}  // namespace

int main(int argc, char** argv) {
    const auto args = platform::ProgramArguments(argc, argv);
    if (!args) {
        Say(stderr, "kestrovin-admin: an argument holds a character code page 1251 lacks\n");
        return kCouldNotRun;
    }
    const ParsedCommandLine parsed = ParseAdminCommandLine(*args);
    const AdminCommand& command = parsed.command;
    const bool ru = command.language == platform::Language::Russian;
    switch (parsed.what) {
        case ParsedCommandLine::What::Help:
            Say(stdout, AdminUsage());
            return kAllDone;
        case ParsedCommandLine::What::Version:
            Say(stdout, std::string("kestrovin-admin ") + KESTROVIN_VERSION + "\n");
            return kAllDone;
        case ParsedCommandLine::What::Error:
            CouldNotRun(parsed.error, ru);
            Say(stderr, "\n" + AdminUsage());
            return kCouldNotRun;
        case ParsedCommandLine::What::Run:
            break;
    }

    AdminContext context;
    std::string refused;
    context.alphabets = ReadPasswordAlphabets(kConfigFile, &refused);
    if (!refused.empty())
        return CouldNotRun({"в system\\kestrovin.ini неверные алфавиты паролей: " + refused,
                            "system\\kestrovin.ini has wrong password alphabets: " + refused},
                           ru);
    if (command.base)
        context.baseDir = *command.base;
    else if (!ReadBaseDir(context.baseDir))
        return CouldNotRun(
            {"нет базы: в system\\kestrovin.ini текущего каталога нет [CLIENT] SERVER (или файла "
             "нет); укажите базу через --base",
             "no base directory: system\\kestrovin.ini in the current directory has no [CLIENT] "
             "SERVER (or is missing); name one with --base"},
            ru);

    Progress walking(ru ? "прочитано игроков: " : "players read: ");
    Progress writing(ru ? "записано файлов: " : "files written: ");
    context.walkProgress = [&](std::size_t done, std::size_t total) {
        walking.Update(done, total);
        if (done == total)
            walking.Clear();
    };
    context.applyProgress = [&](std::size_t done, std::size_t total) {
        writing.Update(done, total);
    };
    context.readPassword = [ru]() -> std::optional<std::string> {
        if (platform::IsTerminal(stdin)) {
            Say(stderr, ru ? "Новый пароль: " : "New password: ");
            std::fflush(stderr);
        }
        const std::optional<std::string> line = platform::ReadSecretLine();
        if (!line)
            return std::nullopt;
        // A character CP1251 lacks becomes one no alphabet holds: the password is refused.
        return platform::Utf8ToCp1251(*line);
    };

    const AdminResult result = RunAdminCommand(command, context);
    walking.Clear();
    writing.Clear();
    if (result.status == kCouldNotRun)
        return CouldNotRun(result.error, ru);
    platform::WriteText(
        stdout, FormatAdminResult(command, result),
        command.json ? platform::TextEncoding::Utf8 : platform::TextEncoding::Terminal);
    std::fflush(stdout);
    return result.status;
}
