/*
 * Entry point of the configuration program: it answers --help and --version itself and hands any
 * other command line unchanged to CConfigApp, whose result becomes the exit code.
 */
#include <cstring>
#include <string>

#include "app/ConfigApp.h"
#include "platform/ui/Services.h"
#include "res/Titles.h"

namespace {

constexpr const char* kHelp =
    "Usage: kestrovinconfig [new | user:<player directory>]\n"
    "\n"
    "Edits the player and game profiles of the Kestrovin launcher. The base directory is\n"
    "read from system\\kestrovin.ini ([CLIENT] SERVER) in the current directory.\n"
    "\n"
    "  (no argument)   log in: choose a player and type the password\n"
    "  new             make a new player from the template player and open it\n"
    "  user:<dir>      open the player in <base>\\users\\<dir>\n"
    "  --help          show this text\n"
    "  --version       show the version\n";

}  // namespace

int main(int argc, char** argv) {
    // Only these two exact words are ours; every other first argument means what it
    // always meant.
    if (argc > 1 && std::strcmp(argv[1], "--help") == 0) {
        platform::ui::ShowCommandLineText(kHelp, kProgramName);
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        platform::ui::ShowCommandLineText(
            std::string("kestrovinconfig ") + KESTROVIN_VERSION + "\n", kProgramName);
        return 0;
    }
    // Constructed only after the two text options have returned, so showing the help or the
    // version never runs any of the application's own set-up.
    CConfigApp app;
    return app.Run(argc, argv);
}
