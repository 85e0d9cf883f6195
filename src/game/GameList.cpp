/*
 * Splits a catalog entry of the form "Name=file" in two, at the last "=" or, when the caller knows
 * the file, just before that file.
 */
#include "game/GameList.h"

std::string GameEntryName(const std::string& entry) {
    const std::size_t eq = entry.rfind('=');
    return eq == std::string::npos ? entry : entry.substr(0, eq);
}

std::string GameEntryName(const std::string& entry, const std::string& file) {
    const std::string tail = "=" + file;
    // A shorter entry must stop here: the subtraction would wrap round and compare would throw.
    if (entry.size() >= tail.size() &&
        entry.compare(entry.size() - tail.size(), tail.size(), tail) == 0)
        return entry.substr(0, entry.size() - tail.size());
    return GameEntryName(entry);
}

std::string GameEntryFile(const std::string& entry) {
    const std::size_t eq = entry.rfind('=');
    return eq == std::string::npos ? entry : entry.substr(eq + 1);
}
