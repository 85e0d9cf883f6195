#include "game/RunCopyLists.h"

#include "game/GameProfile.h"
#include "platform/Text.h"

std::string EntryAsShown(std::string_view entry, std::string_view gameDir) {
    return platform::Replaced(entry, kGameDirPlaceholder, gameDir);
}

std::string WithoutPrefix(std::string_view text, std::string_view prefix) {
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
    list[index] = WithCopyTarget(list[index], target);
    return ListChange::Done;
}
