#include "game/GameProfile.h"

#include "platform/Text.h"
#include "storage/ProfileAccess.h"

std::vector<std::string> ReadProfileList(const IniSnapshot& file, const std::string& section,
                                         int limit) {
    std::vector<std::string> list;
    for (int i = 0; i < limit; ++i) {
        std::string value = file.Value(section, section + std::to_string(i));
        // A gap ends the list as well, if an absent key reads as empty: with RUN0, RUN1 and RUN3
        // the result has two entries.
        if (value.empty() || value == " ")
            break;
        list.push_back(std::move(value));
    }
    return list;
}

GameProfileData ParseGameProfile(const IniSnapshot& file) {
    GameProfileData data;
    data.url = file.Value("GLOBAL", "URL");
    data.info = file.Value("GLOBAL", "INFO");
    data.name = file.Value("GLOBAL", "NAME");
    data.skin = file.Value("GLOBAL", "SKIN");
    data.gameDir = file.Value("GLOBAL", "GAMEDIR");
    data.runList = ReadProfileList(file, "RUN", kMaxRunEntries);
    data.copyList = ReadProfileList(file, "COPY", kMaxCopyEntries);
    return data;
}

std::string RunEntryAsSaved(std::string_view entry, std::string_view gameDir) {
    if (gameDir.empty())
        return std::string(entry);
    constexpr std::string_view kPathStarts = " \t\"=";
    // A directory that is a prefix of its sibling's name (C:\Games of C:\GamesOld) must not
    // turn the sibling into %GAMEDIR%Old: once GAMEDIR changes, the launcher would run
    // another file. So it ends at a separator, at a closing quote or at the entry's end,
    // unless it already ends in a separator itself.
    constexpr std::string_view kDirEnds = "\\/\"";
    const bool endsInSeparator = gameDir.back() == '\\' || gameDir.back() == '/';
    std::string saved;
    std::size_t from = 0;
    for (std::size_t at = entry.find(gameDir); at != std::string_view::npos;
         at = entry.find(gameDir, at + 1)) {
        // The search moves on by one character, so a match may begin inside text already replaced;
        // at - from would then wrap round. With the directory "Race", the match at 9 in
        // "D:\Games\Race\bin\race.exe Race\x" follows a "\" and stays, while the one at 27 follows
        // a blank and is replaced.
        if (at < from || (at != 0 && kPathStarts.find(entry[at - 1]) == std::string_view::npos))
            continue;
        const std::size_t end = at + gameDir.size();
        if (!endsInSeparator && end < entry.size() &&
            kDirEnds.find(entry[end]) == std::string_view::npos)
            continue;
        saved.append(entry.substr(from, at - from)).append(kGameDirPlaceholder);
        from = at + gameDir.size();
    }
    return saved.append(entry.substr(from));
}

ProfileWrites BuildGameProfileWrites(const GameProfileData& data) {
    ProfileWrites out;
    const auto keep = [&](std::string s) -> std::string_view {
        return out.texts.emplace_back(std::move(s));
    };
    const auto add = [&](const char* section, std::string_view key, std::string_view value) {
        out.writes.push_back({section, key, value});
    };
    // The entries, the empty key that ends the list, and no entry in the list's slots after
    // it: one left there (a removed one) would come back for a reader that goes on past
    // the empty key. An empty slot stays as the file has it.
    const auto addList = [&](const char* section, const std::vector<std::string>& list,
                             int limit, const auto& asSaved) {
        const std::size_t slots = static_cast<std::size_t>(limit);
        for (std::size_t i = 0; i < list.size(); ++i)
            add(section, keep(section + std::to_string(i)), asSaved(list[i]));
        if (list.size() < slots)
            add(section, keep(section + std::to_string(list.size())), "");
        for (std::size_t i = list.size() + 1; i < slots; ++i)
            out.writes.push_back({section, keep(section + std::to_string(i)), "", true});
    };
    add("GLOBAL", "NAME", data.name);
    add("GLOBAL", "INFO", data.info);
    add("GLOBAL", "SKIN", data.skin);
    add("GLOBAL", "GAMEDIR", data.gameDir);
    add("GLOBAL", "URL", data.url);
    addList("COPY", data.copyList, kMaxCopyEntries,
            [](const std::string& entry) -> std::string_view { return entry; });
    addList("RUN", data.runList, kMaxRunEntries, [&](const std::string& entry) {
        return keep(RunEntryAsSaved(entry, data.gameDir));
    });
    return out;
}

platform::FileResult WriteGameProfile(const std::string& path, const GameProfileData& data,
                                      bool createOnly) {
    const ProfileWrites w = BuildGameProfileWrites(data);
    return platform::WriteProfileStrings(path, w.writes, createOnly);
}
