#include "check/StoreCheck.h"

#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <utility>

#include "game/GameProfile.h"
#include "game/RunCopyLists.h"
#include "platform/File.h"
#include "platform/FileFind.h"
#include "platform/IniFile.h"
#include "platform/PathMap.h"
#include "platform/Text.h"
#include "platform/gfx/Bitmap.h"
#include "player/PlayerProfile.h"
#include "storage/BasePaths.h"
#include "storage/ProfileAccess.h"
#include "store/StoreWalk.h"

namespace {

using platform::Cp1251ToUtf8;

// The preview's own way of loading a picture: from a file, its first pixel's colour
// transparent.
constexpr unsigned kPreviewLoad = 0x10 | platform::kLoadTransparent;

std::string U(std::string_view cp1251) {
    return Cp1251ToUtf8(cp1251);
}

bool PictureShows(const std::optional<std::string>& bytes) {
    if (!bytes)
        return false;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes->data());
    return platform::Bitmap::Decode(std::span(data, bytes->size()), kPreviewLoad,
                                    platform::ClassicSystemColours())
        .has_value();
}

bool IsStale(const platform::LeftOutEntry& entry) {
    return entry.temporary && entry.modified &&
           std::chrono::system_clock::now() - *entry.modified > platform::kStaleTemporaryAge;
}

// What a skin reference leads to.
struct SkinState {
    bool exists = false;
    bool pictureShows = false;
};

// Answers to the questions many profiles ask alike (a skin, a game directory, a program),
// asked of the disk once.
class SharedAnswers {
  public:
    explicit SharedAnswers(std::string baseDir) : m_base(std::move(baseDir)) {}

    void KnowSkin(const std::string& reference, SkinState state) {
        const std::lock_guard lock(m_mutex);
        m_skins[reference] = state;
    }

    SkinState Skin(const std::string& reference) {
        {
            const std::lock_guard lock(m_mutex);
            if (auto it = m_skins.find(reference); it != m_skins.end())
                return it->second;
        }
        SkinState state;
        state.exists = platform::IsDirectory(m_base + reference);
        state.pictureShows =
            state.exists &&
            PictureShows(platform::ReadFileBytes(SkinPicturePath(m_base, reference)));
        KnowSkin(reference, state);
        return state;
    }

    bool IsDirectory(const std::string& path) {
        return Remembered(m_directories, path, [&] { return platform::IsDirectory(path); });
    }

    bool IsFile(const std::string& path) {
        return Remembered(m_files, path, [&] {
            return platform::PathExists(path) && !platform::IsDirectory(path);
        });
    }

  private:
    template <typename Ask>
    bool Remembered(std::map<std::string, bool>& answers, const std::string& key, Ask ask) {
        {
            const std::lock_guard lock(m_mutex);
            if (auto it = answers.find(key); it != answers.end())
                return it->second;
        }
        const bool answer = ask();
        const std::lock_guard lock(m_mutex);
        answers[key] = answer;
        return answer;
    }

    const std::string m_base;
    std::mutex m_mutex;
    std::map<std::string, SkinState> m_skins;
    std::map<std::string, bool> m_directories;
    std::map<std::string, bool> m_files;
};

// The program a run entry starts, as the system finds it in a command line: a quoted
// path, or else the longest run of words up to a blank that names a file.
std::optional<std::string> ProgramOf(const std::string& shown, SharedAnswers& answers) {
    if (!shown.empty() && shown.front() == '"') {
        const std::size_t end = shown.find('"', 1);
        const std::string path = shown.substr(1, end == std::string::npos ? end : end - 1);
        return answers.IsFile(path) ? std::optional(path) : std::nullopt;
    }
    for (std::size_t end = shown.size(); end != std::string::npos && end > 0;
         end = shown.rfind(' ', end - 1)) {
        const std::string path = shown.substr(0, end);
        if (answers.IsFile(path))
            return path;
        if (end == 0)
            break;
    }
    return std::nullopt;
}

// What the check of one player found.
struct PlayerFindings {
    std::vector<Finding> findings;
    std::size_t gameProfiles = 0;  // read
};

class Checker {
  public:
    Checker(std::string baseDir, const StoreCheckOptions& options)
        : m_base(std::move(baseDir)), m_options(options), m_answers(m_base) {}

    StoreReport Run(CheckFailure& failure) {
        const auto started = std::chrono::steady_clock::now();
        StoreReport report;
        StoreWalkOptions walk;
        walk.players = m_options.players;
        walk.walk = m_options.walk;
        walk.progress = m_options.progress;
        // Every finding is kept for the report anyway and each player is dropped once
        // checked, so no player needs to wait for a slow one before it.
        walk.ahead = std::numeric_limits<std::size_t>::max();
        const StoreWalkResult walked = WalkStore<PlayerFindings>(
            m_base, walk,
            [&](const StoreListing& listing) {
                report.players = listing.players;
                if (m_options.players.empty()) {
                    CheckStoreItself(listing.leftOut, report.findings);
                    report.skins = CheckSkins(report.findings);
                }
            },
            [&](StorePlayer& player) { return CheckPlayer(player); },
            [&](PlayerFindings&& found) {
                report.gameProfiles += found.gameProfiles;
                for (Finding& f : found.findings)
                    report.findings.push_back(std::move(f));
            });
        failure = FailureOf(walked.failure);
        if (failure != CheckFailure::None) {
            StoreReport none;
            none.playersNotFound = walked.notFound;
            return none;
        }
        report.elapsed = std::chrono::steady_clock::now() - started;
        return report;
    }

  private:
    // ---- Places and paths ---------------------------------------------------------------

    // A path text below the base directory, as the findings name it.
    std::string Rel(const std::string& path) const {
        if (path.size() > m_base.size() && path.compare(0, m_base.size(), m_base) == 0) {
            std::string rest = path.substr(m_base.size());
            while (!rest.empty() && rest.front() == '\\')
                rest.erase(0, 1);
            return U(rest);
        }
        return U(path);
    }

    // True when a link of the skins leads somewhere below the base directory (the walk
    // judges the players' links alike).
    bool LeadsInside(const platform::FoundEntry& entry, std::string& target) {
        const auto to = entry.CanonicalHostPath();
        target = to.value_or("");
        // Asked when the first link is met: most stores have none.
        if (!m_canonicalBase)
            m_canonicalBase = platform::CanonicalHostPath(m_base);
        if (!to || !*m_canonicalBase)
            return false;
        const std::string& base = **m_canonicalBase;
        return *to == base || (to->size() > base.size() && to->compare(0, base.size(), base) == 0 &&
                               (*to)[base.size()] == '/');
    }

    static Finding Make(FindingKind kind, std::string file, std::string key = {},
                        std::string detail = {}) {
        Finding f{kind, {}, std::move(file), std::move(key), std::move(detail), {}, false};
        return f;
    }

    void NoteLeftOut(const std::string& dir, const std::vector<platform::LeftOutEntry>& entries,
                     std::vector<Finding>& out) const {
        for (const platform::LeftOutEntry& e : entries) {
            const std::string file = Rel(dir) + "\\" + e.hostName;
            if (!e.temporary)
                out.push_back(Make(FindingKind::NameNotInCodePage, file, {}, e.hostName));
            else if (IsStale(e))
                out.push_back(Make(FindingKind::StaleTemporary, file));
        }
    }

    void NoteIfNotWritable(const std::string& path, std::vector<Finding>& out) const {
        if (!platform::MayBeWritten(path))
            out.push_back(Make(FindingKind::NotWritable, Rel(path)));
    }
    // The same for what a search found, asked where it was found.
    void NoteIfNotWritable(const platform::FoundEntry& entry, const std::string& path,
                           std::vector<Finding>& out) const {
        if (!entry.MayBeWritten())
            out.push_back(Make(FindingKind::NotWritable, Rel(path)));
    }

    // ---- The store and the skins --------------------------------------------------------

    void CheckStoreItself(const std::vector<platform::LeftOutEntry>& usersLeftOut,
                          std::vector<Finding>& out) {
        NoteLeftOut(UsersDir(m_base), usersLeftOut, out);
        NoteIfNotWritable(UsersDir(m_base), out);  // new players
        std::string logs = LogDirectory(m_base);
        while (!logs.empty() && logs.back() == '\\')
            logs.pop_back();
        if (platform::IsDirectory(logs))
            NoteIfNotWritable(logs, out);
    }

    std::size_t CheckSkins(std::vector<Finding>& out) {
        platform::FileFind skins;
        std::size_t count = 0;
        if (!skins.FindFile(SkinsDir(m_base) + "\\*.*"))
            return 0;
        while (skins.FindNextFile()) {
            if (skins.IsDots())
                continue;
            const platform::FoundEntry& skin = skins.Current();
            const std::string rel = "skins\\" + U(skin.GetFileName());
            std::string target;
            if (skin.IsLink() && !LeadsInside(skin, target)) {
                out.push_back(Make(FindingKind::LinkOutside, rel, {}, target));
                continue;
            }
            if (!skin.IsDirectory())
                continue;
            ++count;
            CheckSkin(skin, rel, out);
        }
        NoteLeftOut(SkinsDir(m_base), skins.LeftOut(), out);
        return count;
    }

    void CheckSkin(const platform::FoundEntry& skin, const std::string& rel,
                   std::vector<Finding>& out) {
        platform::FileFind find;
        std::optional<platform::FoundEntry> ini, picture;
        if (find.FindFileIn(skin, "\\*.*")) {
            while (find.FindNextFile()) {
                if (platform::EqualsNoCaseCp1251(find.GetFileName(), "skin.ini"))
                    ini = find.Current();
                else if (platform::EqualsNoCaseCp1251(find.GetFileName(), "title.bmp"))
                    picture = find.Current();
            }
        }
        SkinState state{true, false};
        if (picture)
            state.pictureShows = PictureShows(
                picture->ReadBytes(static_cast<std::size_t>(platform::kMaxBitmapFileBytes)));
        m_answers.KnowSkin("\\skins\\" + skin.GetFileName(), state);
        std::string absent;
        if (!ini)
            absent = "skin.ini";
        if (!picture)
            absent += std::string(absent.empty() ? "" : ", ") + "title.bmp";
        if (!absent.empty())
            out.push_back(Make(FindingKind::SkinIncomplete, rel, {}, absent));
        else if (!state.pictureShows)
            out.push_back(Make(FindingKind::SkinPicture, rel + "\\title.bmp", {},
                               U("\\skins\\" + skin.GetFileName())));
        NoteLeftOut(SkinsDir(m_base) + "\\" + skin.GetFileName(), find.LeftOut(), out);
    }

    void CheckSkinReference(const std::string& reference, const std::string& file,
                            const std::string& key, std::vector<Finding>& out) {
        if (reference.empty())
            return;
        const SkinState state = m_answers.Skin(reference);
        if (!state.exists)
            out.push_back(Make(FindingKind::SkinMissing, file, key, U(reference)));
        else if (!state.pictureShows)
            out.push_back(Make(FindingKind::SkinPicture, file, key, U(reference)));
    }

    // ---- A player ------------------------------------------------------------------------

    static CheckFailure FailureOf(StoreWalkFailure failure) {
        switch (failure) {
            case StoreWalkFailure::None:
                break;
            case StoreWalkFailure::NoBaseDirectory:
                return CheckFailure::NoBaseDirectory;
            case StoreWalkFailure::NoUsersDirectory:
                return CheckFailure::NoUsersDirectory;
            case StoreWalkFailure::NoSuchPlayer:
                return CheckFailure::NoSuchPlayer;
        }
        return CheckFailure::None;
    }

    // Checks one player as the walk read it, on a walking thread.
    PlayerFindings CheckPlayer(const StorePlayer& player) {
        PlayerFindings found;
        std::vector<Finding>& out = found.findings;
        if (player.linkOut)
            out.push_back(
                Make(FindingKind::LinkOutside, Rel(player.path), {}, player.linkOut->target));
        else if (player.isDirectory)
            found.gameProfiles = CheckPlayerDirectory(player, out);
        const bool inherited = platform::EqualsNoCaseCp1251(player.playerDir, "\\users\\default");
        for (Finding& f : out) {
            f.player = U(player.playerDir);
            f.inherited = inherited;
        }
        return found;
    }

    std::size_t CheckPlayerDirectory(const StorePlayer& player, std::vector<Finding>& out) {
        for (const StoreLink& link : player.linksOut)
            out.push_back(Make(FindingKind::LinkOutside, Rel(link.path), {}, link.target));
        if (player.profile.failure == ReadFailure::Missing) {
            out.push_back(Make(FindingKind::ProfileMissing, Rel(player.profile.path)));
        } else {
            CheckPlayerProfile(player.profile, player.playerDir, out);
            NoteIfNotWritable(player.profile.entry, player.profile.path, out);
        }
        NoteIfNotWritable(player.entry, player.path, out);
        for (const LeftOutName& l : player.leftOut)
            NoteLeftOut(l.dir, {l.entry}, out);
        if (!player.cfg)
            return 0;
        // A file to copy is most often one of the player's own, which the search of the
        // player's directory has seen already.
        std::map<std::string, const platform::FoundEntry*> files;  // by lower-case name
        for (const platform::FoundEntry& file : player.ownFiles)
            files.emplace(platform::LowerCp1251(file.GetFileName()), &file);
        return CheckGameProfiles(*player.cfg, player.playerDir, files, out);
    }

    // True when the file was read and is a profile; what is wrong otherwise is noted.
    bool CheckReadable(const StoreFile& file, std::vector<Finding>& out) const {
        if (!file.bytes) {
            out.push_back(Make(file.failure == ReadFailure::TooLarge
                                   ? FindingKind::ProfileTooLarge
                                   : FindingKind::ProfileUnreadable,
                               Rel(file.path)));
            return false;
        }
        if (!platform::IniHasSection(*file.bytes, "GLOBAL")) {
            out.push_back(Make(FindingKind::ProfileNotIni, Rel(file.path)));
            return false;
        }
        return true;
    }

    void CheckPlayerProfile(const StoreFile& profile, const std::string& playerDir,
                            std::vector<Finding>& out) {
        if (!CheckReadable(profile, out))
            return;
        const PlayerProfileData data = ParsePlayerProfile(IniSnapshot::OfBytes(*profile.bytes));
        const std::string file = Rel(profile.path);
        if (data.name.empty())
            out.push_back(Make(FindingKind::NameEmpty, file, "[GLOBAL] NAME"));
        if (data.password == kUnformattedPassword) {
            out.push_back(Make(FindingKind::PasswordUnformatted, file, "[GLOBAL] PASSWORD"));
        } else if (!AdmitsAPassword(data.password, playerDir)) {
            // The stored form is never shown: it would give the password away.
            out.push_back(Make(FindingKind::PasswordOtherPlayer, file, "[GLOBAL] PASSWORD",
                               data.password.empty() ? "empty" : ""));
        }
        CheckSkinReference(data.skin, file, "[GLOBAL] SKIN_DEFAULT", out);
    }

    // Whether some typed password passes the login step: the stored form's key text, read
    // back, must end in this player's directory (the login step compares whole stored
    // forms, and only characters of the alphabet turn back).
    bool AdmitsAPassword(const std::string& stored, const std::string& playerDir) const {
        const std::string& alphabet = m_options.alphabets.stored;
        if (stored.empty() || stored.find_first_not_of(alphabet) != std::string::npos)
            return false;
        const std::string key =
            UnscramblePassword(stored, m_options.alphabets.plain, m_options.alphabets.stored);
        const std::string tail = PasswordKeyText("", playerDir);
        return key.size() >= tail.size() &&
               key.compare(key.size() - tail.size(), tail.size(), tail) == 0;
    }

    // ---- Game profiles --------------------------------------------------------------------

    std::size_t CheckGameProfiles(
        const StoreCfg& cfg, const std::string& playerDir,
        const std::map<std::string, const platform::FoundEntry*>& playerFiles,
        std::vector<Finding>& out) {
        std::map<std::string, std::string> firstWithName;  // NAME -> its file
        for (const StoreGameProfile& profile : cfg.gameProfiles) {
            const StoreFile& read = profile.profile;
            if (!CheckReadable(read, out))
                continue;
            const GameProfileData game = ParseGameProfile(IniSnapshot::OfBytes(*read.bytes));
            const std::string file = Rel(read.path);
            if (game.name.empty()) {
                out.push_back(Make(FindingKind::NameEmpty, file, "[GLOBAL] NAME"));
            } else if (auto [it, first] = firstWithName.emplace(game.name, file); !first) {
                Finding f = Make(FindingKind::NameDuplicate, file, "[GLOBAL] NAME", U(game.name));
                f.other = it->second;
                out.push_back(std::move(f));
            }
            CheckGameDirectory(game, file, out);
            CheckLists(game, *read.bytes, file, playerDir, playerFiles, out);
            CheckSkinReference(game.skin, file, "[GLOBAL] SKIN", out);
            NoteIfNotWritable(read.entry, read.path, out);
        }
        NoteIfNotWritable(cfg.entry, cfg.path, out);  // new game profiles
        for (const LeftOutName& l : cfg.leftOut)
            NoteLeftOut(l.dir, {l.entry}, out);
        return cfg.gameProfiles.size();
    }

    void CheckGameDirectory(const GameProfileData& game, const std::string& file,
                            std::vector<Finding>& out) {
        if (game.gameDir.empty())
            out.push_back(Make(FindingKind::GameDirMissing, file, "[GLOBAL] GAMEDIR"));
        else if (!m_answers.IsDirectory(game.gameDir))
            out.push_back(
                Make(FindingKind::GameDirMissing, file, "[GLOBAL] GAMEDIR", U(game.gameDir)));
    }

    void CheckLists(const GameProfileData& game, const std::string& bytes, const std::string& file,
                    const std::string& playerDir,
                    const std::map<std::string, const platform::FoundEntry*>& playerFiles,
                    std::vector<Finding>& out) {
        NoteUnshown(bytes, "RUN", game.runList.size(), kMaxRunEntries, file, out);
        NoteUnshown(bytes, "COPY", game.copyList.size(), kMaxCopyEntries, file, out);
        if (!game.gameDir.empty()) {
            for (std::size_t i = 0; i < game.runList.size(); ++i) {
                const std::string shown = EntryAsShown(game.runList[i], game.gameDir);
                if (!ProgramOf(shown, m_answers))
                    out.push_back(Make(FindingKind::RunMissing, file,
                                       "[RUN] RUN" + std::to_string(i), U(shown)));
            }
        }
        for (std::size_t i = 0; i < game.copyList.size(); ++i) {
            const std::string source =
                platform::SplitAt(game.copyList[i], "=", platform::SplitPart::Before);
            if (!CopySourceExists(source, playerDir, playerFiles))
                out.push_back(Make(FindingKind::CopyMissing, file,
                                   "[COPY] COPY" + std::to_string(i), U(source)));
        }
    }

    // A file to copy is most often one of the player's own, which the search of the
    // player's directory has seen already; any other is looked for where it is.
    bool CopySourceExists(
        const std::string& source, const std::string& playerDir,
        const std::map<std::string, const platform::FoundEntry*>& playerFiles) const {
        const std::string own =
            platform::LowerCp1251(playerDir.substr(std::string("\\users").size()) + "\\");
        const std::string lower = platform::LowerCp1251(source);
        if (lower.size() > own.size() && lower.compare(0, own.size(), own) == 0 &&
            lower.find('\\', own.size()) == std::string::npos) {
            const auto it = playerFiles.find(lower.substr(own.size()));
            return it != playerFiles.end() && !it->second->IsDirectory();
        }
        return platform::FileCanBeOpened(UsersDir(m_base) + source);
    }

    // The keys of a list section that the editor's list leaves out: past its limit, or
    // after the empty entry that ends it. Its next save keeps the list it showed.
    static void NoteUnshown(const std::string& bytes, const std::string& section, std::size_t shown,
                            int limit, const std::string& file, std::vector<Finding>& out) {
        for (const std::string& key : platform::IniKeyNames(bytes, section)) {
            if (key.size() <= section.size() ||
                !platform::EqualsNoCaseCp1251(key.substr(0, section.size()), section))
                continue;
            const std::string digits = key.substr(section.size());
            if (digits.find_first_not_of("0123456789") != std::string::npos ||
                (digits.size() > 1 && digits.front() == '0'))
                continue;
            const std::size_t index = std::stoul(digits.substr(0, 9));
            const std::string value = platform::ReadIniText(bytes, section, key);
            if (index >= shown && !value.empty() && value != " ")
                out.push_back(Make(FindingKind::ListOverflow, file, "[" + section + "] " + U(key),
                                   std::to_string(limit)));
        }
    }

    const std::string m_base;
    const StoreCheckOptions& m_options;
    SharedAnswers m_answers;
    std::optional<std::optional<std::string>> m_canonicalBase;  // host path, once asked
};

}  // namespace

StoreReport CheckStore(const std::string& baseDir, const StoreCheckOptions& options,
                       CheckFailure& failure) {
    return Checker(baseDir, options).Run(failure);
}
