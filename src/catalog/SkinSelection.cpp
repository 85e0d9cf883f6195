#include "catalog/SkinSelection.h"

std::string SkinReference(const std::string& entry, const std::string& skinsDir) {
    // Found by the whole directory rather than by a "\skin" in the text, so neither a name
    // nor a base directory holding "\skin" (D:\skinsoft\base) moves the reference.
    const std::string marker = "=" + skinsDir + "\\";
    const std::size_t at = skinsDir.empty() ? std::string::npos : entry.find(marker);
    if (at != std::string::npos)
        return "\\skins\\" + entry.substr(at + marker.size());
    return "\\skins\\" + entry.substr(entry.rfind('\\') + 1);
}
