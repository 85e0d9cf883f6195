/*
 * Builds the text shown after a template copy that left files out, shortening the paths that lie
 * below the base directory.
 */
#include "player/NewPlayer.h"

std::string CopyFailureText(std::string_view heading, std::string_view more,
                            const std::string& baseDir, const std::vector<std::string>& failed) {
    std::string text(heading);
    for (std::size_t i = 0; i < failed.size() && i < kListedFailures; ++i) {
        const std::string& name = failed[i];
        // The backslash test keeps "D:\base2\x" from passing as below "D:\base"; the size test
        // before it keeps the index in range.
        const bool below = name.size() > baseDir.size() &&
                           name.compare(0, baseDir.size(), baseDir) == 0 &&
                           name[baseDir.size()] == '\\';
        text += "\n" + (below ? name.substr(baseDir.size()) : name);
    }
    if (failed.size() > kListedFailures)
        text += "\n" + std::string(more) + std::to_string(failed.size() - kListedFailures);
    return text;
}
