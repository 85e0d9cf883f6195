#include "game/GameProfile.h"

#include "platform/Text.h"
#include "storage/BasePaths.h"
#include "storage/ProfileAccess.h"
#include "ui/ConfigDlg.h"

std::vector<std::string> ReadProfileList(const IniSnapshot& file, const std::string& section,
                                         int limit) {
    std::vector<std::string> list;
    for (int i = 0; i < limit; ++i) {
        std::string value = file.Value(section, section + std::to_string(i));
        if (value.empty() || value == " ")
            break;
        list.push_back(std::move(value));
    }
    return list;
}

std::string WithoutPrefix(std::string_view text, std::string_view prefix) {
    if (!prefix.empty() && text.substr(0, prefix.size()) == prefix)
        text.remove_prefix(prefix.size());
    return std::string(text);
}

std::string RunEntryAsSaved(std::string_view entry, std::string_view gameDir) {
    if (gameDir.empty())
        return std::string(entry);
    constexpr std::string_view kPathStarts = " \t\"=";
    std::string saved;
    std::size_t from = 0;
    for (std::size_t at = entry.find(gameDir); at != std::string_view::npos;
         at = entry.find(gameDir, at + 1)) {
        if (at < from || (at != 0 && kPathStarts.find(entry[at - 1]) == std::string_view::npos))
            continue;
        saved.append(entry.substr(from, at - from)).append(kGameDirPlaceholder);
        from = at + gameDir.size();
    }
    return saved.append(entry.substr(from));
}

GameProfileWrites BuildGameProfileWrites(const GameProfileData& data) {
    GameProfileWrites out;
    const auto keep = [&](std::string s) -> std::string_view {
        return out.texts.emplace_back(std::move(s));
    };
    const auto add = [&](const char* section, std::string_view key, std::string_view value) {
        out.writes.push_back({section, key, value});
    };
    add("GLOBAL", "NAME", data.name);
    add("GLOBAL", "INFO", data.info);
    add("GLOBAL", "SKIN", data.skin);
    add("GLOBAL", "GAMEDIR", data.gameDir);
    add("GLOBAL", "URL", data.url);
    for (std::size_t i = 0; i < data.copyList.size(); ++i) {
        add("COPY", keep("COPY" + std::to_string(i)), data.copyList[i]);
    }
    if (data.copyList.size() < static_cast<std::size_t>(kMaxCopyEntries)) {
        add("COPY", keep("COPY" + std::to_string(data.copyList.size())), "");
    }
    for (std::size_t i = 0; i < data.runList.size(); ++i) {
        add("RUN", keep("RUN" + std::to_string(i)),
            keep(RunEntryAsSaved(data.runList[i], data.gameDir)));
    }
    if (data.runList.size() < static_cast<std::size_t>(kMaxRunEntries)) {
        add("RUN", keep("RUN" + std::to_string(data.runList.size())), "");
    }
    return out;
}

bool WriteGameProfile(const std::string& path, const GameProfileData& data, bool createOnly) {
    const GameProfileWrites w = BuildGameProfileWrites(data);
    return platform::WriteProfileStrings(path, w.writes, createOnly);
}

std::string GameEntryName(const std::string& entry) {
    const std::size_t eq = entry.rfind('=');
    return eq == std::string::npos ? entry : entry.substr(0, eq);
}

std::string GameEntryName(const std::string& entry, const std::string& file) {
    const std::string tail = "=" + file;
    if (entry.size() >= tail.size() &&
        entry.compare(entry.size() - tail.size(), tail.size(), tail) == 0)
        return entry.substr(0, entry.size() - tail.size());
    return GameEntryName(entry);
}

std::string GameEntryFile(const std::string& entry) {
    const std::size_t eq = entry.rfind('=');
    return eq == std::string::npos ? entry : entry.substr(eq + 1);
}

void CConfigDlg::LoadGameProfile() {
    // One read of the file gives every value and both lists.
    const IniSnapshot file(GameProfilePath(m_baseDir, m_playerDir, m_gameFile));
    m_gameOnDisk = file.Bytes();
    m_gameUrl = file.Value("GLOBAL", "URL");
    m_gameInfo = file.Value("GLOBAL", "INFO");
    m_gameName = file.Value("GLOBAL", "NAME");
    m_gameSkin = file.Value("GLOBAL", "SKIN");
    m_gameDir = file.Value("GLOBAL", "GAMEDIR");
    m_runList = ReadProfileList(file, "RUN", kMaxRunEntries);
    m_copyList = ReadProfileList(file, "COPY", kMaxCopyEntries);
}

SaveOutcome CConfigDlg::SaveGameProfile() {
    // The writes point into `data`, which outlives them.
    const GameProfileData data{m_gameName, m_gameInfo, m_gameSkin, m_gameDir,
                               m_gameUrl,  m_runList,  m_copyList};
    const GameProfileWrites w = BuildGameProfileWrites(data);
    return SaveProfileFile(GameProfilePath(m_baseDir, m_playerDir, m_gameFile), w.writes,
                           m_gameOnDisk);
}
