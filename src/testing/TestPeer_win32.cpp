// A second process for the Windows tests, doing what another program or another editor on
// the same base directory does. Arguments are path texts and numbers; what it has done it
// says on its standard output, one line at a time.
//
//   hold PATH SHARE             opens PATH for reading with share mode SHARE, says "held"
//                               (or "refused ERROR"), keeps it until its input ends
//   keys PROFILE BASE P ROUNDS NOW
//   save PROFILE READ P         editor number P of several on one base directory, as
//                               testing/Editors.h says
//   create DIR                  makes new game profiles g0.ucfg, g1.ucfg... in DIR, each
//                               one as a whole, saying "made" after each, until ended

#include "platform/WinApi_win32.h"

#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/File.h"
#include "testing/Editors.h"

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

int Create(const std::string& dir) {
    const std::string contents = "[GLOBAL]\r\nNAME=" + std::string(5000, 'n') + "\r\n";
    for (int i = 0;; ++i) {
        platform::EditFileAtomically(
            dir + "\\g" + std::to_string(i) + ".ucfg",
            [&](std::string& s) {
                s = contents;
                return platform::FileResult();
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
    if (args.size() == 6 && args[0] == "keys") {
        testing_support::EditorJob job;
        job.kind = testing_support::EditorJob::Kind::KeysAndRecords;
        job.profile = args[1];
        job.base = args[2];
        job.rounds = std::stoi(args[4]);
        job.now = static_cast<std::time_t>(std::stoll(args[5]));
        return testing_support::DoEditorJob(job, std::stoi(args[3]));
    }
    if (args.size() == 4 && args[0] == "save") {
        testing_support::EditorJob job;
        job.kind = testing_support::EditorJob::Kind::SaveOverReading;
        job.profile = args[1];
        job.readCopy = args[2];
        return testing_support::DoEditorJob(job, std::stoi(args[3]));
    }
    if (args.size() == 2 && args[0] == "create")
        return Create(args[1]);
    std::fputs("kestrovin-testpeer: unknown arguments\n", stderr);
    return 2;
}
