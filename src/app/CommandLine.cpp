/*
 * Maps the first argument to a start mode and tests whether a player name is one plain directory
 * name.
 */
#include "app/CommandLine.h"

#include "platform/Text.h"

StartRequest ParseCommandLine(const std::vector<std::string>& arguments) {
    if (arguments.empty())
        return {StartMode::Login, {}};
    const std::string arg = platform::LowerCp1251(arguments.front());
    // This test comes before the "user:" one, so "user:new" gives a new player, not a player
    // directory called "new".
    if (platform::SplitAt(arg, ":", platform::SplitPart::After) == "new")
        return {StartMode::NewProfile, {}};
    if (arg.compare(0, 5, "user:") == 0)
        return {StartMode::NamedProfile, arg.substr(5)};
    return {StartMode::None, {}};
}

bool IsPlainDirectoryName(const std::string& name) {
    return !name.empty() && name != "." && name.find_first_of("\\/:?*") == std::string::npos &&
           name.find("..") == std::string::npos;
}
