#include "game/RunCopyLists.h"

#include <algorithm>

#include "game/GameProfile.h"
#include "platform/Text.h"

std::string EntryAsShown(std::string_view entry, std::string_view gameDir) {
    return platform::Replaced(entry, kGameDirPlaceholder, gameDir);
}

std::string WithoutPrefix(std::string_view text, std::string_view prefix) {
    // substr stops at the end of a shorter text, so a prefix longer than the text compares unequal
    // and nothing is cut.
    if (!prefix.empty() && text.substr(0, prefix.size()) == prefix)
        text.remove_prefix(prefix.size());
    return std::string(text);
}

std::string CopyTargetOf(std::string_view entry) {
    std::string target = platform::SplitAt(entry, "=", platform::SplitPart::After);
    platform::Replace(target, kGameDirPlaceholder, "");
    return target;
}

std::string WithCopyTarget(std::string_view entry, std::string_view target) {
    return platform::SplitAt(entry, "=", platform::SplitPart::Before) + "=" + kGameDirPlaceholder +
           std::string(target);
}

namespace {

// A name Windows reads as "..": dots and blanks only, two dots or more among them (it
// drops a name's trailing dots and blanks, so ".. " and "..." lead up as ".." does).
bool LeadsUp(std::string_view name) {
    return name.find_first_not_of(". ") == std::string_view::npos &&
           std::count(name.begin(), name.end(), '.') >= 2;
}

}  // namespace

bool CopyTargetStaysInGameDir(std::string_view target) {
    int depth = 0;
    while (!target.empty()) {
        const std::size_t end = target.find_first_of("\\/");
        const std::string_view name = target.substr(0, end);
        if (LeadsUp(name)) {
            if (--depth < 0)
                return false;
        } else if (name.find_first_not_of(". ") != std::string_view::npos) {
            ++depth;
        }
        if (end == std::string_view::npos)
            break;
        target.remove_prefix(end + 1);
    }
    return true;
}

ListChange AppendEntry(std::vector<std::string>& list, std::string entry, int limit) {
    if (limit < 0 || list.size() >= static_cast<std::size_t>(limit))
        return ListChange::Full;
    list.push_back(std::move(entry));
    return ListChange::Done;
}

ListChange RemoveEntry(std::vector<std::string>& list, std::size_t index) {
    if (index >= list.size())
        return ListChange::NoEntry;
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
    return ListChange::Done;
}

ListChange SetCopyTarget(std::vector<std::string>& list, std::size_t index,
                         std::string_view target) {
    if (index >= list.size())
        return ListChange::NoEntry;
    if (!CopyTargetStaysInGameDir(target))
        return ListChange::Outside;
    list[index] = WithCopyTarget(list[index], target);
    return ListChange::Done;
}
