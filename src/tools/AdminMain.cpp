// kestrovin-admin: one change for many players of a base directory, shown as a plan first
// and carried out with --apply after a journal that lets it be taken back. Exit status 0
// when every player that needs the change has it, 1 when one did not get it, 2 when it
// could not run (nothing written).

#include <cstdio>
#include <string>

#include "admin/AdminCommands.h"
#include "admin/AdminReport.h"
#include "platform/Console.h"
#include "platform/ConsoleProgress.h"
#include "platform/Text.h"
#include "player/PasswordScrambler.h"
#include "storage/ProfileAccess.h"

#ifndef KESTROVIN_VERSION
// Used only when the build defines no KESTROVIN_VERSION; --version then prints "kestrovin-admin
// unknown".
#define KESTROVIN_VERSION "unknown"
#endif

namespace {

void Say(std::FILE* stream, const std::string& utf8) {
    platform::WriteText(stream, utf8, platform::TextEncoding::Terminal);
}

// Hands back the status so that a caller can report and leave in one statement. The Error case of
// main ignores it because the usage text still has to follow.
int CouldNotRun(const CommandLineError& error, bool ru) {
    Say(stderr, "kestrovin-admin: " + (ru ? error.russian : error.english) + "\n");
    return kCouldNotRun;
}

}  // namespace

int main(int argc, char** argv) {
    const auto args = platform::ProgramArguments(argc, argv);
    // The language is known only after parsing, so this message is in English alone.
    if (!args) {
        Say(stderr, "kestrovin-admin: an argument holds a character code page 1251 lacks\n");
        return kCouldNotRun;
    }
    const ParsedCommandLine parsed = ParseAdminCommandLine(*args);
    const AdminCommand& command = parsed.command;
    const bool ru = command.language == platform::Language::Russian;
    switch (parsed.what) {
        // Help and version leave before the INI file is read, so they answer even where its
        // alphabets are refused.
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
    // A directory given with --base wins, and SERVER is then not looked up at all.
    if (command.base)
        context.baseDir = *command.base;
    else if (!ReadBaseDir(context.baseDir))
        return CouldNotRun(
            {"нет базы: в system\\kestrovin.ini текущего каталога нет [CLIENT] SERVER (или файла "
             "нет); укажите базу через --base",
             "no base directory: system\\kestrovin.ini in the current directory has no [CLIENT] "
             "SERVER (or is missing); name one with --base"},
            ru);

    // The label is moved into the returned function, so it outlives this call. With "players read:
    // ", 3 of 10 gives "players read: 3 / 10".
    const auto counted = [](std::string label) {
        return [label = std::move(label)](std::size_t done, std::size_t total) {
            return label + std::to_string(done) + " / " + std::to_string(total);
        };
    };
    platform::ConsoleProgress walking(counted(ru ? "прочитано игроков: " : "players read: "));
    platform::ConsoleProgress writing(counted(ru ? "записано файлов: " : "files written: "));
    // The line goes as soon as the count is full, at 10 of 10 for instance, so the progress of
    // writing starts on a clean line.
    context.walkProgress = [&](std::size_t done, std::size_t total) {
        walking.Update(done, total);
        if (done == total)
            walking.Clear();
    };
    context.applyProgress = [&](std::size_t done, std::size_t total) {
        writing.Update(done, total);
    };
    // The prompt appears only when a person types; a piped password gets none. It goes to standard
    // error to keep the report on standard output clean, and is flushed because it ends without a
    // line break.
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
    // A run can end before a count is full, so both lines are cleared before any message or report
    // is printed.
    walking.Clear();
    writing.Clear();
    // A run that could not start gives one message on standard error and no report; any other
    // status prints the report and becomes the exit status.
    if (result.status == kCouldNotRun)
        return CouldNotRun(result.error, ru);
    // JSON goes out as UTF-8 whatever the terminal uses, because programs read it.
    platform::WriteText(
        stdout, FormatAdminResult(command, result),
        command.json ? platform::TextEncoding::Utf8 : platform::TextEncoding::Terminal);
    std::fflush(stdout);
    return result.status;
}
