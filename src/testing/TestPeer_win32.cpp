// A second process for the Windows tests, doing what another program or another editor on
// the same base directory does. Arguments are path texts and numbers; what it has done it
// says on its standard output, one line at a time.
//
//   hold PATH SHARE             opens PATH for reading with share mode SHARE, says "held"
//                               (or "refused ERROR"), keeps it until its input ends
//   keys PROFILE BASE P ROUNDS NOW
//                               as an editor saving often: ROUNDS times one key of its own
//                               into PROFILE and one record into BASE's "main" log, all at
//                               the time NOW; exit code 0 when every write succeeded
//   checked PROFILE READ NAME   saves NAME as the player's name over the bytes of file READ
//                               (what it read before); exit code 10 saved, 11 changed on
//                               disk meanwhile, 1 failed
//   create DIR                  makes new game profiles g0.ucfg, g1.ucfg... in DIR, each
//                               one as a whole, saying "made" after each, until ended

#include "platform/WinApi_win32.h"

#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/File.h"
#include "storage/EventLog.h"
#include "storage/ProfileAccess.h"

namespace {

void Say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

void WaitForEndOfInput() {
    char buffer[64];
    DWORD got = 0;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &got, nullptr) &&
           got > 0) {
    }
}

int Hold(const std::string& path, DWORD share) {
    platform::win32::Handle file(CreateFileW(platform::win32::Wide(path).c_str(), GENERIC_READ,
                                             share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                             nullptr));
    Say(file ? "held" : "refused " + std::to_string(GetLastError()));
    WaitForEndOfInput();
    return 0;
}

int Keys(const std::string& profile, const std::string& base, const std::string& p, int rounds,
         std::time_t now) {
    platform::SetClockForTests([now] { return now; });  // one day's file for all
    bool ok = true;
    for (int r = 0; r < rounds; ++r) {
        const std::string tag = "P" + p + "R" + std::to_string(r);
        ok = WriteIniValues(profile, "KEYS", {{tag.c_str(), "value of " + tag}}) && ok;
        ok = WriteLog(base, "main", "record " + tag + " " + std::string(200, 'x')) && ok;
    }
    return ok ? 0 : 1;
}

int Checked(const std::string& profile, const std::string& read, const std::string& name) {
    const auto expected = platform::ReadFileBytes(read);
    if (!expected)
        return 2;
    const platform::ProfileWrite write{"GLOBAL", "NAME", name};
    const CheckedSave save = WriteIniValuesIfUnchanged(profile, std::span(&write, 1), *expected);
    return save.outcome == SaveOutcome::Saved           ? 10
           : save.outcome == SaveOutcome::ChangedOnDisk ? 11
                                                        : 1;
}

int Create(const std::string& dir) {
    const std::string contents = "[GLOBAL]\r\nNAME=" + std::string(5000, 'n') + "\r\n";
    for (int i = 0;; ++i) {
        platform::EditFileAtomically(
            dir + "\\g" + std::to_string(i) + ".ucfg",
            [&](std::string& s) {
                s = contents;
                return true;
            },
            /*createOnly=*/true);
        Say("made");
    }
}

}  // namespace

int main() {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> args;
    for (int i = 1; i < count; ++i)
        args.push_back(platform::win32::Narrow(wide[i]));
    LocalFree(wide);
    if (args.size() == 3 && args[0] == "hold")
        return Hold(args[1], static_cast<DWORD>(std::stoul(args[2])));
    if (args.size() == 6 && args[0] == "keys")
        return Keys(args[1], args[2], args[3], std::stoi(args[4]),
                    static_cast<std::time_t>(std::stoll(args[5])));
    if (args.size() == 4 && args[0] == "checked")
        return Checked(args[1], args[2], args[3]);
    if (args.size() == 2 && args[0] == "create")
        return Create(args[1]);
    std::fputs("kestrovin-testpeer: unknown arguments\n", stderr);
    return 2;
}
