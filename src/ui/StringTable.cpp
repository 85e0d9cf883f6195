/*
 * Looks up texts in a map that is built and converted to CP1251 once, on the first call.
 */
#include "ui/StringTable.h"

#include <unordered_map>

#include "platform/Text.h"
#include "res/Strings.h"

std::string LoadText(int id) {
    static const std::unordered_map<int, std::string> table = [] {
        std::unordered_map<int, std::string> converted;
        for (const StringResource& s : StringResources()) {
            // If an id occurs twice, emplace keeps the first text.
            converted.emplace(s.id, platform::Utf8ToCp1251(s.utf8));
        }
        return converted;
    }();
    const auto it = table.find(id);
    return it == table.end() ? std::string(" ") : it->second;
}
