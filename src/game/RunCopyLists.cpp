/*
 * Turns run and copy entries into the text shown for them, and a typed target back into an entry,
 * by plain substitution that matches %GAMEDIR% exactly.
 */
#include "game/RunCopyLists.h"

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
