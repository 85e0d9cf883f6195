#include "check/StoreCheck.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <utility>

#include "check/ReaderRules.h"
#include "game/GameProfile.h"
#include "game/RunCopyLists.h"
#include "platform/DiskFacts.h"
#include "platform/File.h"
#include "platform/FileFind.h"
#include "platform/IniFile.h"
#include "platform/PathMap.h"
#include "platform/Text.h"
#include "platform/gfx/Bitmap.h"
#include "player/PlayerProfile.h"
#include "storage/BasePaths.h"
#include "storage/ProfileAccess.h"
#include "store/IniIndex.h"
#include "store/StoreWalk.h"

namespace {

using platform::Cp1251ToUtf8;

// The preview's own way of loading a picture: from a file, its first pixel's colour
// transparent.
constexpr unsigned kPreviewLoad = 0x10 | platform::kLoadTransparent;

// How many players' findings may wait for a slow player before them: enough that the
// walk reads on behind it, few enough that what waits stays small.
constexpr std::size_t kFindingsAhead = 2048;

// How deep below cfg a game profile is looked for that the game list does not show.
constexpr int kCfgDepth = 4;

// The keys a profile's [GLOBAL] holds, by which a broken header is told from a file that
// is no profile at all.
constexpr const char* kPlayerKeys[] = {"NAME", "PASSWORD", "SKIN_DEFAULT", "LASTLOGON", "CREATED"};
constexpr const char* kGameKeys[] = {"NAME", "INFO", "SKIN", "GAMEDIR", "URL"};
// The texts of a file that the lists and the editor's fields show.
constexpr const char* kPlayerShown[] = {"NAME"};
constexpr const char* kGameShown[] = {"NAME", "INFO"};
constexpr const char* kSkinShown[] = {"NAME"};

// Names and values of the store are in code page 1251, findings are in UTF-8. Text is converted on
// its way into a finding; paths that are still to be opened stay in 1251.
std::string U(std::string_view cp1251) {
    return Cp1251ToUtf8(cp1251);
}

// Decodes the bytes with the preview's flags instead of just looking for the file, so a damaged
// title.bmp counts as not shown. No bytes, as after a failed read, give false.
bool PictureShows(const std::optional<std::string>& bytes) {
    if (!bytes)
        return false;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes->data());
    return platform::Bitmap::Decode(std::span(data, bytes->size()), kPreviewLoad,
                                    platform::ClassicSystemColours())
        .has_value();
}

// A younger temporary file may belong to a save still under way, and one without a known time
// cannot be judged; neither is stale.
bool IsStale(const platform::LeftOutEntry& entry) {
    return entry.temporary && entry.modified &&
           std::chrono::system_clock::now() - *entry.modified > platform::kStaleTemporaryAge;
}

// What a skin reference leads to.
struct SkinState {
    // A picture can only show where the skin exists, so whoever reads the state asks `exists`
    // first to tell a skin that is not there from one without a usable picture.
    bool exists = false;
    bool pictureShows = false;
};

// Answers to the questions many profiles ask alike (a skin, a game directory, a program),
// asked of the disk once.
class SharedAnswers {
  public:
    explicit SharedAnswers(std::string baseDir) : m_base(std::move(baseDir)) {}

    // Lets CheckSkin hand in what it has just found out, so that profiles naming the skin need not
    // have its picture decoded again. The key is the reference as a profile writes it
    // ("\skins\winter"). Letter case counts: another spelling is a separate question to the disk.
    void KnowSkin(const std::string& reference, SkinState state) {
        const std::lock_guard lock(m_mutex);
        m_skins[reference] = state;
    }

    SkinState Skin(const std::string& reference) {
        {
            // The lock covers the look-up only, so a slow read does not hold up the other callers.
            // Two of them may therefore ask the disk the same thing at once; the answer stored
            // last stays.
            const std::lock_guard lock(m_mutex);
            if (auto it = m_skins.find(reference); it != m_skins.end())
                return it->second;
        }
        SkinState state;
        state.exists = platform::IsDirectory(m_base + reference);
        state.pictureShows =
            state.exists &&
            PictureShows(platform::ReadFileBytes(SkinPicturePath(m_base, reference)));
        // KnowSkin takes the lock itself, so it has to be free here: std::mutex cannot be locked
        // twice by one thread.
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

    bool DriveExists(char letter) {
        return Remembered(m_drives, std::string(1, letter),
                          [&] { return platform::DriveExists(letter); });
    }

  private:
    // Looks the answer up under the lock, asks without it and stores under it again. A "no" is
    // remembered like a "yes", so a program that many profiles name in vain is not looked for each
    // time. Directories and files have separate maps because one path has different answers to the
    // two questions.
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
    std::map<std::string, bool> m_drives;
};

// The program a run entry starts, as the system finds it in a command line: a quoted
// path, or else the longest run of words up to a blank that names a file.
std::optional<std::string> ProgramOf(const std::string& shown, SharedAnswers& answers) {
    if (!shown.empty() && shown.front() == '"') {
        // What stands between the quotes is taken as it is, blanks included: "C:\a b.exe" -w gives
        // C:\a b.exe. Without a closing quote the whole rest is the path. If that is no file, no
        // shorter text is tried.
        const std::size_t end = shown.find('"', 1);
        const std::string path = shown.substr(1, end == std::string::npos ? end : end - 1);
        return answers.IsFile(path) ? std::optional(path) : std::nullopt;
    }
    // Drops one word from the end at each step: "C:\run me.exe -w 1" is tried whole, then as
    // "C:\run me.exe -w", then as "C:\run me.exe". The test for end > 0 also keeps end - 1 from
    // wrapping round, and an empty text finds nothing.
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

// A finding as a player's check makes it, with the thing it is about when several places
// may name that thing (the key it is counted under; "" for any other finding).
struct Found {
    Finding finding;
    std::string thing;
};

// A profile as the caller's thread remembers it, to tell a later one with the same bytes
// that is the same file.
struct SeenProfile {
    std::string path;
    std::string cfg;  // the path text of its player's cfg
};

// What the check of one player found.
struct PlayerFindings {
    std::string player;  // "\users\anna", as findings name it
    bool inherited = false;
    std::vector<Found> found;
    std::size_t gameProfiles = 0;  // read
    // The name the login list shows for the player, when it lists the player.
    std::optional<std::string> loginName;
    std::string profileFile;  // as findings name it
    // The profile's bytes in short, when it was read, and where the files are that are
    // asked when another player's profile has the same bytes (a directory copied, or
    // copied with links): the profile, the cfg and the names of its game profiles there.
    std::optional<std::size_t> profileHash;
    std::string profilePath;
    std::string cfg;
    std::vector<std::string> games;
};

// A finding about a thing several places name, held until every place is counted.
struct Pending {
    Finding finding;
    std::string thing;  // what it is about, in lower case (CP1251)
};

class Checker {
  public:
    Checker(std::string baseDir, const StoreCheckOptions& options, const FindingSink& sink)
        : m_base(std::move(baseDir)),
          m_fullBase(platform::FullPathName(m_base).value_or(m_base)),
          m_options(options),
          m_sink(sink),
          m_answers(m_base) {}

    StoreSummary Run(CheckFailure& failure) {
        const auto started = std::chrono::steady_clock::now();
        StoreWalkOptions walk;
        walk.players = m_options.players;
        walk.walk = m_options.walk;
        walk.progress = m_options.progress;
        // Each player goes once checked; only its findings wait their turn, and only so
        // many of them.
        walk.ahead = kFindingsAhead;
        const StoreWalkResult walked = WalkStore<PlayerFindings>(
            m_base, walk,
            [&](const StoreListing& listing) {
                m_summary.players = listing.players;
                CheckStorePlace();
                if (m_options.players.empty()) {
                    CheckStoreItself(listing);
                    m_summary.skins = CheckSkins();
                }
            },
            [&](StorePlayer& player) { return CheckPlayer(player); },
            [&](PlayerFindings&& found) { Take(std::move(found)); });
        failure = FailureOf(walked.failure);
        if (failure != CheckFailure::None) {
            StoreSummary none;
            none.playersNotFound = walked.notFound;
            return none;
        }
        EmitPending();
        m_summary.elapsed = std::chrono::steady_clock::now() - started;
        return std::move(m_summary);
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
                        std::string detail = {}, std::string other = {}) {
        Finding f{kind, {}, std::move(file), std::move(key), std::move(detail), std::move(other),
                  false};
        return f;
    }
    static Found Plain(Finding finding) { return Found{std::move(finding), {}}; }

    // A link the walk did not follow: out of the base, or leading nowhere at all.
    static Finding LinkFinding(const std::string& rel, const std::string& path,
                               const std::string& target) {
        if (!target.empty())
            return Make(FindingKind::LinkOutside, rel, {}, target);
        return Make(FindingKind::LinkBroken, rel, {}, platform::LinkText(path).value_or(""));
    }

    void Emit(const Finding& finding) {
        ++m_summary.findings;
        ++m_summary.kinds[finding.kind];
        m_sink(finding);
    }

    void NoteLeftOut(const std::string& dir, const std::vector<platform::LeftOutEntry>& entries,
                     std::vector<Found>& out) const {
        for (const platform::LeftOutEntry& e : entries) {
            const std::string file = Rel(dir) + "\\" + e.hostName;
            if (!e.temporary)
                out.push_back(Plain(Make(FindingKind::NameNotInCodePage, file, {}, e.hostName)));
            else if (IsStale(e))
                out.push_back(Plain(Make(FindingKind::StaleTemporary, file)));
        }
    }

    void NoteIfNotWritable(const std::string& path, std::vector<Found>& out) const {
        if (!platform::MayBeWritten(path))
            out.push_back(Plain(Make(FindingKind::NotWritable, Rel(path))));
    }
    // The same for what a search found, asked where it was found.
    void NoteIfNotWritable(const platform::FoundEntry& entry, const std::string& path,
                           std::vector<Found>& out) const {
        if (!entry.MayBeWritten())
            out.push_back(Plain(Make(FindingKind::NotWritable, Rel(path))));
    }

    void NoteIfWindowsRefuses(const std::string& name, const std::string& path,
                              std::vector<Found>& out) const {
        if (!WindowsOpensName(name))
            out.push_back(Plain(Make(FindingKind::NameWindows, Rel(path), {}, U(name))));
    }

    // The extension the list rules give a file of this full path (the text after the
    // first "." of the whole path), or nullopt when that "." is not in its own name: then
    // a folder above it is the cause, and found as such.
    static std::optional<std::string> ExtensionInName(const std::string& fullPath) {
        const std::size_t dot = fullPath.find('.');
        const std::size_t nameStart = fullPath.rfind('\\') + 1;
        if (dot == std::string::npos || dot < nameStart)
            return std::nullopt;
        return fullPath.substr(dot + 1);
    }

    // ---- The store's own place ----------------------------------------------------------

    void CheckStorePlace() {
        m_baseHasDot = m_fullBase.find('.') != std::string::npos;
        if (m_baseHasDot)
            Emit(Make(FindingKind::BaseDot, "", {}, U(m_fullBase)));
        // The template as the login list keys it, as opening it finds its directory, and
        // as its game list finds a game profile: each by the rule's own reading of the
        // full path.
        const std::string profile = m_fullBase + "\\users\\default\\user.lcfg";
        const std::string listed =
            "\\" + platform::SplitAt(TextAfterMarker(profile, "\\base\\"), "\\user.lcfg",
                                     platform::SplitPart::Before);
        const bool opens = PlayerDirFromPath(profile) == "\\users\\default";
        const bool gameListed = TextAfterMarker(m_fullBase + "\\users\\default\\cfg\\x.ucfg",
                                                "\\base\\users\\default\\cfg\\") == "x.ucfg";
        m_basePathConfuses = listed != "\\users\\default" || !opens || !gameListed;
        if (m_basePathConfuses)
            Emit(Make(FindingKind::BasePath, "", {}, U(m_fullBase), U(listed)));
        if (!platform::FileCanBeOpened(TemplateProfilePath(m_base)))
            Emit(Make(FindingKind::TemplateMissing, "users\\default\\user.lcfg"));
    }

    // ---- The store and the skins --------------------------------------------------------

    void CheckStoreItself(const StoreListing& listing) {
        std::vector<Found> out;
        NoteLeftOut(UsersDir(m_base), listing.leftOut, out);
        NoteIfNotWritable(UsersDir(m_base), out);  // new players
        std::string logs = LogDirectory(m_base);
        while (!logs.empty() && logs.back() == '\\')
            logs.pop_back();
        if (platform::IsDirectory(logs))
            NoteIfNotWritable(logs, out);
        // The login list examines every entry of "users" itself, files too.
        for (const platform::FoundEntry& file : listing.files) {
            const std::string path = UsersDir(m_base) + "\\" + file.GetFileName();
            NoteIfLoginEntry(file, path, m_fullBase + "\\users\\" + file.GetFileName(), out);
        }
        for (Found& f : out)
            Emit(f.finding);
    }

    // A file the login list shows as a player of its own: its extension is lcfg.
    void NoteIfLoginEntry(const platform::FoundEntry& entry, const std::string& path,
                          const std::string& fullPath, std::vector<Found>& out) const {
        if (!platform::MatchesPattern(entry.GetFileName(), "*.lcfg") ||
            ExtensionInName(fullPath) != "lcfg")
            return;
        std::string name;
        if (!entry.IsDirectory()) {
            if (const auto bytes = entry.ReadBytes(platform::kMaxFileBytes))
                name = platform::ReadIniText(*bytes, "GLOBAL", "NAME");
        }
        if (name.empty())
            name = DefaultName();
        out.push_back(Plain(
            Make(FindingKind::ExtraLoginEntry, Rel(path), {}, U(entry.GetFileName()), U(name))));
    }

    std::size_t CheckSkins() {
        platform::FileFind skins;
        std::size_t count = 0;
        if (!skins.FindFile(SkinsDir(m_base) + "\\*.*"))
            return 0;
        std::vector<Found> out;
        while (skins.FindNextFile()) {
            if (skins.IsDots())
                continue;
            const platform::FoundEntry& skin = skins.Current();
            const std::string path = SkinsDir(m_base) + "\\" + skin.GetFileName();
            const std::string rel = "skins\\" + U(skin.GetFileName());
            NoteIfWindowsRefuses(skin.GetFileName(), path, out);
            std::string target;
            if (skin.IsLink() && !LeadsInside(skin, target)) {
                out.push_back(Plain(LinkFinding(rel, path, target)));
                continue;
            }
            if (!skin.IsDirectory())
                continue;
            ++count;
            CheckSkin(skin, rel, out);
        }
        NoteLeftOut(SkinsDir(m_base), skins.LeftOut(), out);
        for (Found& f : out) {
            if (f.thing.empty())
                Emit(f.finding);
            else
                AddPending(std::move(f), 0);
        }
        return count;
    }

    void CheckSkin(const platform::FoundEntry& skin, const std::string& rel,
                   std::vector<Found>& out) {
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
        const std::string reference = "\\skins\\" + skin.GetFileName();
        m_answers.KnowSkin(reference, state);
        std::string absent;
        if (!ini)
            absent = "skin.ini";
        if (!picture)
            absent += std::string(absent.empty() ? "" : ", ") + "title.bmp";
        if (!absent.empty())
            out.push_back(Plain(Make(FindingKind::SkinIncomplete, rel, {}, absent)));
        else if (!state.pictureShows)
            out.push_back(
                Found{Make(FindingKind::SkinPicture, rel + "\\title.bmp", {}, U(reference)),
                      platform::LowerCp1251(reference)});
        if (ini) {
            if (const auto bytes = ini->ReadBytes(platform::kMaxFileBytes)) {
                const IniIndex index(*bytes);
                NoteTextForm(*bytes, index, "MAIN", kSkinShown, rel + "\\" + U(ini->GetFileName()),
                             out);
            }
        }
        NoteLeftOut(SkinsDir(m_base) + "\\" + skin.GetFileName(), find.LeftOut(), out);
    }

    void CheckSkinReference(const std::string& reference, const std::string& file,
                            const std::string& key, std::vector<Found>& out) {
        if (reference.empty())
            return;
        const SkinState state = m_answers.Skin(reference);
        const std::string thing = platform::LowerCp1251(reference);
        if (!state.exists)
            out.push_back(Found{Make(FindingKind::SkinMissing, file, key, U(reference)), thing});
        else if (!state.pictureShows)
            out.push_back(Found{Make(FindingKind::SkinPicture, file, key, U(reference)), thing});
    }

    // ---- What the caller's thread does with a player's findings -----------------------

    void Take(PlayerFindings&& player) {
        m_summary.gameProfiles += player.gameProfiles;
        std::vector<Finding> across;
        const bool profileShared = NoteSharedFiles(player, across);
        if (profileShared) {
            // The other player's password and name come with the file: the link is the one
            // cause.
            std::erase_if(player.found, [](const Found& f) {
                return f.finding.kind == FindingKind::PasswordOtherPlayer;
            });
        } else if (player.loginName) {
            const auto [it, first] = m_loginNames.emplace(*player.loginName, player.player);
            if (!first)
                across.push_back(Make(FindingKind::PlayerNameDuplicate, player.profileFile,
                                      "[GLOBAL] NAME", U(*player.loginName), it->second));
        }
        for (Finding& f : across) {
            f.player = player.player;
            f.inherited = player.inherited;
            player.found.push_back(Plain(std::move(f)));
        }
        for (Found& f : player.found) {
            if (f.thing.empty())
                Emit(f.finding);
            else
                AddPending(std::move(f), 1);
        }
    }

    // Files of this player that are files of an earlier one under another name (hard
    // links). Asked only of a profile whose bytes an earlier player's profile has, and then
    // of its game profiles beside the other's: a question of a file by its path costs a
    // round trip per name of the path on a share, and such profiles are few. True when
    // the profile itself is the other's.
    bool NoteSharedFiles(const PlayerFindings& player, std::vector<Finding>& across) {
        if (!player.profileHash)
            return false;
        const auto [it, first] =
            m_profiles.emplace(*player.profileHash, SeenProfile{player.profilePath, player.cfg});
        if (first)
            return false;
        const SeenProfile& earlier = it->second;
        const auto same = [](const std::string& a, const std::string& b) {
            const auto x = platform::LinksOf(a), y = platform::LinksOf(b);
            return x && y && x->device == y->device && x->file == y->file;
        };
        if (!same(earlier.path, player.profilePath))
            return false;
        across.push_back(
            Make(FindingKind::HardLink, player.profileFile, {}, {}, Rel(earlier.path)));
        for (const std::string& name : player.games) {
            const std::string mine = player.cfg + "\\" + name;
            const std::string other = earlier.cfg + "\\" + name;
            if (same(other, mine))
                across.push_back(Make(FindingKind::HardLink, Rel(mine), {}, {}, Rel(other)));
        }
        return true;
    }

    void AddPending(Found&& f, std::size_t places) {
        const std::string key = std::to_string(static_cast<int>(f.finding.kind)) + '\x1f' + f.thing;
        const auto [it, first] = m_pendingIndex.emplace(key, m_pending.size());
        if (first) {
            f.finding.places = places;
            m_pending.push_back(Pending{std::move(f.finding), std::move(f.thing)});
            return;
        }
        Finding& held = m_pending[it->second].finding;
        held.places += places;
        held.inherited = held.inherited || f.finding.inherited;
    }

    void EmitPending() {
        std::map<char, FindingCause> causes;
        for (const Pending& p : m_pending) {
            const std::string& thing = p.thing;
            const bool byDrive = p.finding.kind == FindingKind::GameDirMissing ||
                                 p.finding.kind == FindingKind::RunMissing;
            if (byDrive && thing.size() >= 2 && thing[1] == ':' &&
                ((thing[0] >= 'a' && thing[0] <= 'z') || (thing[0] >= 'A' && thing[0] <= 'Z'))) {
                const char drive = static_cast<char>(thing[0] & ~0x20);
                if (!m_answers.DriveExists(drive)) {
                    FindingCause& cause = causes[drive];
                    cause.drive = drive;
                    ++cause.findings;
                    cause.places += p.finding.places;
                }
            }
            Emit(p.finding);
        }
        for (const auto& [drive, cause] : causes)
            m_summary.causes.push_back(cause);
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

    static bool IsTemplate(const std::string& playerDir) {
        return platform::EqualsNoCaseCp1251(playerDir, "\\users\\default");
    }

    // Checks one player as the walk read it, on a walking thread.
    PlayerFindings CheckPlayer(const StorePlayer& player) {
        PlayerFindings found;
        std::vector<Found>& out = found.found;
        NoteIfWindowsRefuses(player.dirName, player.path, out);
        if (player.linkOut)
            out.push_back(
                Plain(LinkFinding(Rel(player.path), player.path, player.linkOut->target)));
        else if (player.isDirectory)
            CheckPlayerDirectory(player, found);
        found.player = U(player.playerDir);
        found.inherited = IsTemplate(player.playerDir);
        for (Found& f : out) {
            f.finding.player = found.player;
            f.finding.inherited = found.inherited;
        }
        found.profileFile = Rel(player.profile.path);
        return found;
    }

    void CheckPlayerDirectory(const StorePlayer& player, PlayerFindings& found) {
        std::vector<Found>& out = found.found;
        const bool dotted = player.dirName.find('.') != std::string::npos;
        if (dotted)
            out.push_back(
                Plain(Make(FindingKind::PlayerDirDot, Rel(player.path), {}, U(player.dirName))));
        for (const StoreLink& link : player.linksOut)
            out.push_back(Plain(LinkFinding(Rel(link.path), link.path, link.target)));
        const bool profileOpens = player.profile.failure != ReadFailure::Missing &&
                                  player.profile.failure != ReadFailure::Unreadable;
        if (IsTemplate(player.playerDir) && !profileOpens) {
            // The store's own finding says it: the editor does not start.
        } else if (player.profile.failure == ReadFailure::Missing) {
            out.push_back(Plain(Make(FindingKind::ProfileMissing, Rel(player.profile.path))));
        } else {
            const std::string& name = player.profile.entry.GetFileName();
            const bool nameListed = name == "user.lcfg";
            if (!nameListed)
                out.push_back(Plain(
                    Make(FindingKind::ProfileNameCase, Rel(player.profile.path), {}, U(name))));
            std::optional<std::string> shownName;
            CheckPlayerProfile(player.profile, player.playerDir, player.dirName, shownName, out);
            NoteIfNotWritable(player.profile.entry, player.profile.path, out);
            if (player.profile.bytes) {
                found.profileHash = std::hash<std::string>{}(*player.profile.bytes);
                found.profilePath = player.profile.path;
            }
            if (nameListed && !dotted && !m_baseHasDot && !m_basePathConfuses && shownName)
                found.loginName = shownName;
        }
        NoteIfNotWritable(player.entry, player.path, out);
        for (const LeftOutName& l : player.leftOut)
            NoteLeftOut(l.dir, {l.entry}, out);
        for (const platform::FoundEntry& file : player.ownFiles) {
            const std::string path = player.path + "\\" + file.GetFileName();
            NoteIfWindowsRefuses(file.GetFileName(), path, out);
            if (!dotted)
                NoteIfLoginEntry(file, path,
                                 m_fullBase + player.playerDir + "\\" + file.GetFileName(), out);
        }
        if (!player.cfg)
            return;
        // A file to copy is most often one of the player's own, which the search of the
        // player's directory has seen already.
        std::map<std::string, const platform::FoundEntry*> files;  // by lower-case name
        for (const platform::FoundEntry& file : player.ownFiles)
            files.emplace(platform::LowerCp1251(file.GetFileName()), &file);
        if (found.profileHash)
            found.cfg = player.cfg->path;
        found.gameProfiles = CheckGameProfiles(*player.cfg, player.playerDir, files, found);
        NoteUnlistedGameProfiles(*player.cfg, player.playerDir, out);
    }

    // Whether the file's text is one the editor and the launcher read as code page 1251
    // (false for UTF-16, of which they read nothing alike); a form they read otherwise, or
    // the first of `shownKeys` whose value is Cyrillic in UTF-8, is noted.
    bool NoteTextForm(const std::string& bytes, const IniIndex& index, const std::string& section,
                      std::span<const char* const> shownKeys, const std::string& file,
                      std::vector<Found>& out) const {
        switch (TextFormOf(bytes)) {
            case TextForm::Utf16WithMark:
                out.push_back(Plain(Make(FindingKind::TextUtf16, file)));
                return false;
            case TextForm::Utf16:
                out.push_back(Plain(Make(FindingKind::TextUtf16, file, {}, "no-bom")));
                return false;
            case TextForm::Utf8WithMark:
                out.push_back(Plain(Make(FindingKind::TextUtf8, file, {}, "bom")));
                return true;
            case TextForm::Other:
                break;
        }
        for (const char* key : shownKeys) {
            const std::string value = index.Value(section, key);
            if (HoldsUtf8Cyrillic(value)) {
                out.push_back(
                    Plain(Make(FindingKind::TextUtf8, file, "[" + section + "] " + key, U(value))));
                break;
            }
        }
        return true;
    }

    // True when the file was read and is a profile; what is wrong otherwise is noted.
    bool CheckReadable(const StoreFile& file, const IniIndex& index,
                       std::span<const char* const> profileKeys,
                       std::span<const char* const> shownKeys, std::vector<Found>& out) const {
        if (!file.bytes) {
            Finding f = Make(file.failure == ReadFailure::TooLarge ? FindingKind::ProfileTooLarge
                                                                   : FindingKind::ProfileUnreadable,
                             Rel(file.path));
            if (f.kind == FindingKind::ProfileUnreadable)
                f.failure = file.why;
            out.push_back(Plain(std::move(f)));
            return false;
        }
        const std::string rel = Rel(file.path);
        const std::size_t before = out.size();
        if (!NoteTextForm(*file.bytes, index, "GLOBAL", shownKeys, rel, out))
            return false;
        if (index.HasSection("GLOBAL"))
            return true;
        // A byte order mark explains a lost first header already.
        if (out.size() > before)
            return false;
        if (const auto header = BrokenHeader(*file.bytes, profileKeys))
            out.push_back(Plain(Make(FindingKind::GlobalHeaderBroken, rel, {}, U(*header))));
        else
            out.push_back(Plain(Make(FindingKind::ProfileNotIni, rel)));
        return false;
    }

    // The line that should have been the [GLOBAL] header of a file without one, when the
    // file holds the profile's keys outside any [GLOBAL] (so it is a profile whose header
    // the reads do not take for one); nullopt when it holds none of them.
    static std::optional<std::string> BrokenHeader(const std::string& bytes,
                                                   std::span<const char* const> keys) {
        std::optional<std::string> first;  // the first line with text
        bool keysFound = false;
        platform::ForEachIniLine(bytes, [&](const platform::IniLine& line) {
            std::string_view text = line.text;
            while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
                text.remove_prefix(1);
            if (!first && !text.empty())
                first = std::string(text.substr(0, 60));
            if (line.kind == platform::IniLine::Kind::Key) {
                for (const char* key : keys)
                    keysFound = keysFound || platform::EqualsNoCaseCp1251(line.name, key);
            }
        });
        if (!keysFound)
            return std::nullopt;
        return first;
    }

    void CheckPlayerProfile(const StoreFile& profile, const std::string& playerDir,
                            const std::string& dirName, std::optional<std::string>& shownName,
                            std::vector<Found>& out) {
        const IniIndex index(profile.bytes ? std::string_view(*profile.bytes) : std::string_view());
        if (!CheckReadable(profile, index, kPlayerKeys, kPlayerShown, out))
            return;
        const PlayerProfileData data = ParsePlayerProfile(IniSnapshot::OfBytes(*profile.bytes));
        const std::string file = Rel(profile.path);
        shownName = data.name.empty() ? std::nullopt : std::optional(data.name);
        if (data.name.empty())
            out.push_back(Plain(Make(FindingKind::NameEmpty, file, "[GLOBAL] NAME")));
        const std::string tail = PasswordKeyText("", playerDir);
        const std::string& plain = m_options.alphabets.plain;
        const std::size_t whole = index.WholeValue("GLOBAL", "PASSWORD").value_or("").size();
        if (tail.find_first_not_of(plain) != std::string::npos) {
            // No password can be stored for this directory, whatever is typed.
            out.push_back(
                Plain(Make(FindingKind::DirNamePassword, file, "[GLOBAL] PASSWORD", U(dirName))));
        } else if (whole > platform::kMaxProfileValue) {
            const std::size_t room = platform::kMaxProfileValue > tail.size()
                                         ? platform::kMaxProfileValue - tail.size()
                                         : 0;
            out.push_back(Plain(Make(FindingKind::PasswordTooLong, file, "[GLOBAL] PASSWORD",
                                     std::to_string(whole), std::to_string(room))));
        } else if (data.password == kUnformattedPassword) {
            out.push_back(Plain(Make(FindingKind::PasswordUnformatted, file, "[GLOBAL] PASSWORD")));
        } else if (!AdmitsAPassword(data.password, playerDir)) {
            // The stored form is never shown: it would give the password away.
            out.push_back(Plain(Make(FindingKind::PasswordOtherPlayer, file, "[GLOBAL] PASSWORD",
                                     data.password.empty() ? "empty" : "")));
        }
        CheckSkinReference(data.skin, file, "[GLOBAL] SKIN_DEFAULT", out);
    }

    // Whether some typed password passes the login step: the stored form's key text, read
    // back, must end in this player's directory (the login step compares whole stored
    // forms, and only characters of the alphabet turn back).
    bool AdmitsAPassword(const std::string& stored, const std::string& playerDir) const {
        const std::string& alphabet = m_options.alphabets.stored;
        // A character outside the alphabet cannot be turned back, so no typed password could have
        // produced this form.
        if (stored.empty() || stored.find_first_not_of(alphabet) != std::string::npos)
            return false;
        const std::string key =
            UnscramblePassword(stored, m_options.alphabets.plain, m_options.alphabets.stored);
        // With an empty password the key text is just the part that the directory contributes.
        // What stands before it in the stored key is the password, which may be anything, so only
        // the endings are compared. The size test keeps the subtraction from wrapping round.
        const std::string tail = PasswordKeyText("", playerDir);
        return key.size() >= tail.size() &&
               key.compare(key.size() - tail.size(), tail.size(), tail) == 0;
    }

    // ---- Game profiles --------------------------------------------------------------------

    std::size_t CheckGameProfiles(
        const StoreCfg& cfg, const std::string& playerDir,
        const std::map<std::string, const platform::FoundEntry*>& playerFiles,
        PlayerFindings& found) {
        std::vector<Found>& out = found.found;
        std::map<std::string, std::string> firstWithName;  // NAME -> its file
        for (const StoreGameProfile& profile : cfg.gameProfiles) {
            const StoreFile& read = profile.profile;
            if (found.profileHash)
                found.games.push_back(read.entry.GetFileName());
            const IniIndex index(read.bytes ? std::string_view(*read.bytes) : std::string_view());
            if (!CheckReadable(read, index, kGameKeys, kGameShown, out))
                continue;
            const GameProfileData game = ParseGameProfile(IniSnapshot::OfBytes(*read.bytes));
            const std::string file = Rel(read.path);
            if (game.name.empty()) {
                out.push_back(Plain(Make(FindingKind::NameEmpty, file, "[GLOBAL] NAME")));
            } else if (auto [it, first] = firstWithName.emplace(game.name, file); !first) {
                out.push_back(Plain(Make(FindingKind::NameDuplicate, file, "[GLOBAL] NAME",
                                         U(game.name), it->second)));
            }
            const bool gameDirThere = CheckGameDirectory(game, file, out);
            CheckLists(game, index, file, playerDir, playerFiles, gameDirThere, out);
            CheckSkinReference(game.skin, file, "[GLOBAL] SKIN", out);
            NoteIfNotWritable(read.entry, read.path, out);
        }
        NoteIfNotWritable(cfg.entry, cfg.path, out);  // new game profiles
        for (const LeftOutName& l : cfg.leftOut)
            NoteLeftOut(l.dir, {l.entry}, out);
        return cfg.gameProfiles.size();
    }

    // Game profiles a person would expect the game list to show that it does not: a name
    // with a second dot, an extension in other letter case, a file in a folder below cfg.
    void NoteUnlistedGameProfiles(const StoreCfg& cfg, const std::string& playerDir,
                                  std::vector<Found>& out) const {
        std::set<std::string> listed;
        for (const StoreGameProfile& profile : cfg.gameProfiles)
            listed.insert(profile.profile.entry.GetFileName());
        platform::FileFind find;
        if (!find.FindFileIn(cfg.entry, "\\*.*"))
            return;
        const std::string fullCfg = m_fullBase + playerDir + "\\cfg";
        while (find.FindNextFile()) {
            if (find.IsDots())
                continue;
            const std::string& name = find.GetFileName();
            const std::string path = cfg.path + "\\" + name;
            NoteIfWindowsRefuses(name, path, out);
            // What an entry is costs a round trip on a share: the listed ones are not asked.
            if (listed.contains(name) || find.IsLink())
                continue;
            if (find.IsDirectory()) {
                NoteGameProfilesBelow(find.Current(), path, name, kCfgDepth, out);
                continue;
            }
            if (!platform::MatchesPattern(name, "*.ucfg"))
                continue;
            const auto extension = ExtensionInName(fullCfg + "\\" + name);
            if (!extension)
                continue;  // a dot in a folder above: found as that
            if (extension->find('.') != std::string::npos)
                out.push_back(
                    Plain(Make(FindingKind::UcfgSecondDot, Rel(path), {}, U(name), U(*extension))));
            else if (*extension != "ucfg")
                out.push_back(Plain(
                    Make(FindingKind::UcfgExtensionCase, Rel(path), {}, U(name), U(*extension))));
        }
    }

    void NoteGameProfilesBelow(const platform::FoundEntry& dir, const std::string& path,
                               const std::string& below, int depth, std::vector<Found>& out) const {
        platform::FileFind find;
        if (depth == 0 || !find.FindFileIn(dir, "\\*.*"))
            return;
        while (find.FindNextFile()) {
            if (find.IsDots() || find.IsLink())
                continue;
            const std::string& name = find.GetFileName();
            const std::string childPath = path + "\\" + name;
            const std::string childBelow = below + "\\" + name;
            if (find.IsDirectory())
                NoteGameProfilesBelow(find.Current(), childPath, childBelow, depth - 1, out);
            else if (platform::MatchesPattern(name, "*.ucfg"))
                out.push_back(
                    Plain(Make(FindingKind::UcfgInSubfolder, Rel(childPath), {}, U(childBelow))));
        }
    }

    // True when the game directory is there, so the run list can be asked of it.
    bool CheckGameDirectory(const GameProfileData& game, const std::string& file,
                            std::vector<Found>& out) {
        if (game.gameDir.empty()) {
            out.push_back(Plain(Make(FindingKind::GameDirMissing, file, "[GLOBAL] GAMEDIR")));
            return false;
        }
        if (m_answers.IsDirectory(game.gameDir))
            return true;
        out.push_back(
            Found{Make(FindingKind::GameDirMissing, file, "[GLOBAL] GAMEDIR", U(game.gameDir)),
                  platform::LowerCp1251(game.gameDir)});
        return false;
    }

    void CheckLists(const GameProfileData& game, const IniIndex& index, const std::string& file,
                    const std::string& playerDir,
                    const std::map<std::string, const platform::FoundEntry*>& playerFiles,
                    bool gameDirThere, std::vector<Found>& out) {
        NoteUnshown(index, "RUN", game.runList.size(), kMaxRunEntries, file, out);
        NoteUnshown(index, "COPY", game.copyList.size(), kMaxCopyEntries, file, out);
        // A missing game directory is the one cause of every program missing in it.
        if (gameDirThere) {
            for (std::size_t i = 0; i < game.runList.size(); ++i) {
                const std::string shown = EntryAsShown(game.runList[i], game.gameDir);
                if (!ProgramOf(shown, m_answers))
                    out.push_back(Found{Make(FindingKind::RunMissing, file,
                                             "[RUN] RUN" + std::to_string(i), U(shown)),
                                        platform::LowerCp1251(shown)});
            }
        }
        for (std::size_t i = 0; i < game.copyList.size(); ++i)
            CheckCopyEntry(game.copyList[i], game.gameDir, "[COPY] COPY" + std::to_string(i), file,
                           playerDir, playerFiles, out);
    }

    void CheckCopyEntry(const std::string& entry, const std::string& gameDir,
                        const std::string& key, const std::string& file,
                        const std::string& playerDir,
                        const std::map<std::string, const platform::FoundEntry*>& playerFiles,
                        std::vector<Found>& out) {
        if (entry.find('=') == std::string::npos) {
            out.push_back(Plain(Make(FindingKind::CopyNoSeparator, file, key, U(entry))));
            return;
        }
        const std::string source = platform::SplitAt(entry, "=", platform::SplitPart::Before);
        const std::string target = platform::SplitAt(entry, "=", platform::SplitPart::After);
        const std::string thing = platform::LowerCp1251(source);
        if (!StaysInside(source)) {
            out.push_back(Plain(Make(FindingKind::CopySourceOutside, file, key, U(source))));
        } else {
            switch (CopySourceOf(source, playerDir, playerFiles)) {
                case Source::File:
                    break;
                case Source::Directory:
                    out.push_back(
                        Found{Make(FindingKind::CopySourceDirectory, file, key, U(source)), thing});
                    break;
                case Source::Missing:
                    out.push_back(
                        Found{Make(FindingKind::CopyMissing, file, key, U(source)), thing});
                    break;
            }
        }
        CheckCopyTarget(entry, target, gameDir, key, file, out);
    }

    void CheckCopyTarget(const std::string& entry, const std::string& target,
                         const std::string& gameDir, const std::string& key,
                         const std::string& file, std::vector<Found>& out) const {
        const std::string placeholder = kGameDirPlaceholder;
        if (target.empty() || target == placeholder) {
            out.push_back(Plain(Make(FindingKind::CopyTargetEmpty, file, key, U(entry))));
            return;
        }
        if (target.compare(0, placeholder.size(), placeholder) == 0) {
            const std::string rest = target.substr(placeholder.size());
            if (rest.front() != '\\' && rest.front() != '/') {
                out.push_back(Plain(Make(FindingKind::CopyTargetNoSeparator, file, key, U(target),
                                         U(EntryAsShown(target, gameDir)))));
            } else if (!StaysInside(rest)) {
                const std::string shown = EntryAsShown(target, gameDir);
                out.push_back(Plain(Make(FindingKind::CopyTargetOutside, file, key, U(target),
                                         U(FoldedAbsolute(shown).value_or(shown)))));
            }
            return;
        }
        if (InSystemFolder(target))
            out.push_back(Plain(Make(FindingKind::CopyTargetSystem, file, key, U(target))));
    }

    enum class Source { File, Directory, Missing };

    // A file to copy is most often one of the player's own, which the search of the
    // player's directory has seen already; any other is looked for where it is.
    Source CopySourceOf(const std::string& source, const std::string& playerDir,
                        const std::map<std::string, const platform::FoundEntry*>& playerFiles) {
        const std::string own =
            platform::LowerCp1251(playerDir.substr(std::string("\\users").size()) + "\\");
        const std::string lower = platform::LowerCp1251(source);
        if (lower.size() > own.size() && lower.compare(0, own.size(), own) == 0 &&
            lower.find_first_of("\\/", own.size()) == std::string::npos) {
            const auto it = playerFiles.find(lower.substr(own.size()));
            if (it == playerFiles.end())
                return Source::Missing;
            return it->second->IsDirectory() ? Source::Directory : Source::File;
        }
        const std::string path = UsersDir(m_base) + source;
        if (platform::FileCanBeOpened(path))
            return Source::File;
        return m_answers.IsDirectory(path) ? Source::Directory : Source::Missing;
    }

    // The keys of a list section that the editor's list leaves out: past its limit, or
    // after the empty entry that ends it. Its next save keeps the list it showed.
    static void NoteUnshown(const IniIndex& index, const std::string& section, std::size_t shown,
                            int limit, const std::string& file, std::vector<Found>& out) {
        std::set<std::string> seen;  // a repeated key is read once, at its first line
        for (const IniIndex::Key& key : index.Keys(section)) {
            const std::string name(key.name);
            if (name.size() <= section.size() ||
                !platform::EqualsNoCaseCp1251(name.substr(0, section.size()), section))
                continue;
            const std::string digits = name.substr(section.size());
            if (digits.find_first_not_of("0123456789") != std::string::npos ||
                (digits.size() > 1 && digits.front() == '0'))
                continue;
            if (!seen.insert(platform::LowerCp1251(name)).second)
                continue;
            const std::size_t at = std::stoul(digits.substr(0, 9));
            const std::string value = index.Value(section, name);
            if (at >= shown && !value.empty() && value != " ")
                out.push_back(Plain(Make(FindingKind::ListOverflow, file,
                                         "[" + section + "] " + U(name), std::to_string(limit))));
        }
    }

    const std::string m_base;
    const std::string m_fullBase;  // as the directory search reports it
    const StoreCheckOptions& m_options;
    const FindingSink& m_sink;
    SharedAnswers m_answers;
    std::optional<std::optional<std::string>> m_canonicalBase;  // host path, once asked
    bool m_baseHasDot = false;
    bool m_basePathConfuses = false;
    StoreSummary m_summary;
    // On the caller's thread: what is counted across players.
    std::vector<Pending> m_pending;                     // in the order first found
    std::map<std::string, std::size_t> m_pendingIndex;  // kind and thing -> place in it
    std::map<std::string, std::string> m_loginNames;    // name -> the first player's file
    std::map<std::size_t, SeenProfile> m_profiles;      // the first profile of its bytes
};

}  // namespace

bool IsNamedByPlaces(const Finding& finding) {
    switch (finding.kind) {
        case FindingKind::GameDirMissing:
            return !finding.detail.empty();  // an empty GAMEDIR names nothing
        case FindingKind::SkinMissing:
        case FindingKind::SkinPicture:
        case FindingKind::RunMissing:
        case FindingKind::CopyMissing:
        case FindingKind::CopySourceDirectory:
            return true;
        default:
            return false;
    }
}

StoreSummary CheckStore(const std::string& baseDir, const StoreCheckOptions& options,
                        const FindingSink& sink, CheckFailure& failure) {
    return Checker(baseDir, options, sink).Run(failure);
}

StoreReport CheckStore(const std::string& baseDir, const StoreCheckOptions& options,
                       CheckFailure& failure) {
    StoreReport report;
    report.summary = CheckStore(
        baseDir, options, [&](const Finding& f) { report.findings.push_back(f); }, failure);
    if (failure != CheckFailure::None)
        report.findings.clear();
    return report;
}
