#include "catalog/CatalogScanner.h"

#include <optional>
#include <set>
#include <utility>

#include "platform/File.h"
#include "platform/FileFind.h"
#include "platform/IniFile.h"
#include "platform/PathMap.h"
#include "platform/Text.h"
#include "storage/ProfileAccess.h"

namespace {

using platform::SplitAt;
using platform::SplitPart;
using Identity = std::pair<dev_t, ino_t>;

enum class Kind { Bmp, Exe, Copy, Ucfg, Lcfg, None };

Kind ParseKind(const std::string& kind) {
    if (kind == "bmp")
        return Kind::Bmp;
    if (kind == "exe")
        return Kind::Exe;
    if (kind == "copy")
        return Kind::Copy;
    if (kind == "ucfg")
        return Kind::Ucfg;
    if (kind == "lcfg")
        return Kind::Lcfg;
    return Kind::None;
}

std::string NameOr(std::string name) {
    return name.empty() ? DefaultName() : name;
}

class Scanner {
  public:
    Scanner(Kind kind, const CatalogTarget& target) : m_kind(kind), m_target(target) {}

    bool Run(const std::string& dir, const std::string& pattern) {
        m_start = platform::CanonicalHostPath(dir);
        return Scan(dir, pattern);
    }

  private:
    bool Scan(const std::string& dir, const std::string& pattern) {
        platform::FileFind find;
        if (!find.FindFile(dir + pattern))
            return false;
        // Each directory once, however many links lead to it: chains of links cost what
        // the tree holds, not a power of its depth.
        if (!m_visited.insert(find.SearchIdentity()).second)
            return true;
        while (find.FindNextFile()) {
            if (find.IsDots())
                continue;
            const char* descent = Examine(find);
            if (descent == nullptr || !find.IsDirectory())
                continue;  // a file: nothing below
            if (find.IsLink() && !LeadsInside(find))
                continue;
            Scan(find.GetFilePath(), descent);
        }
        return true;
    }

    // A link to "/" in a player directory must not make a walk of the whole disk: links
    // are followed only where they stay below the walk's start.
    bool LeadsInside(const platform::FileFind& find) const {
        if (!m_start)
            return false;
        const auto target = find.CanonicalHostPath();
        if (!target)
            return false;
        if (*m_start == "/" || *target == *m_start)
            return true;
        return target->size() > m_start->size() &&
               target->compare(0, m_start->size(), *m_start) == 0 &&
               (*target)[m_start->size()] == '/';
    }

    // Appends the entry's catalog entry if it qualifies; returns the descent pattern, or
    // nullptr when nothing below the entry is examined.
    const char* Examine(const platform::FileFind& find) {
        const std::string path = find.GetFilePath();
        switch (m_kind) {
            case Kind::Bmp:
                if (find.IsDirectory() && platform::FileCanBeOpened(path + "\\title.bmp") &&
                    platform::FileCanBeOpened(path + "\\skin.ini")) {
                    m_target.catalogPaths.push_back(
                        NameOr(platform::ReadProfileString(path + "\\skin.ini", "MAIN", "NAME")) +
                        "=" + path);
                }
                return "\\*.lcfg";
            case Kind::Exe:
                if (Extension(path) == "exe")
                    m_target.catalogPaths.push_back(path);
                return "\\*.*";
            case Kind::Copy: {
                const std::size_t dot = path.find('.');
                if (dot != std::string::npos && dot != 0) {
                    const std::string_view ext = std::string_view(path).substr(dot + 1);
                    if (ext == "lcfg" || ext == "ucfg")
                        return nullptr;
                    m_target.catalogPaths.push_back(path + "=%GAMEDIR%\\" + find.GetFileName());
                }
                return "\\*.*";
            }
            case Kind::Ucfg:
                if (Extension(path) == "ucfg") {
                    const std::string marker = "\\base" + m_target.playerDir + "\\cfg\\";
                    const std::string file = TextAfterMarker(path, marker);
                    m_target.gameFiles.push_back(
                        NameOr(platform::ReadProfileString(path, "GLOBAL", "NAME")) + "=" + file);
                    if (m_target.gameFileNames != nullptr)
                        m_target.gameFileNames->push_back(file);
                }
                return "\\*.lcfg";
            case Kind::Lcfg:
                if (Extension(path) == "lcfg") {
                    const std::string rel = SplitAt(TextAfterMarker(path, "\\base\\"),
                                                    "\\user.lcfg", SplitPart::Before);
                    m_target.gameFiles.push_back(
                        "\\" + rel + "=" +
                        NameOr(platform::ReadProfileString(path, "GLOBAL", "NAME")));
                }
                return "\\*.lcfg";
            case Kind::None:
                return nullptr;
        }
        return nullptr;
    }

    static std::string Extension(const std::string& fullPath) {
        return SplitAt(fullPath, ".", SplitPart::After);
    }

    Kind m_kind;
    const CatalogTarget& m_target;
    std::optional<std::string> m_start;  // the walk's start, links resolved (host path)
    std::set<Identity> m_visited;
};

}  // namespace

std::string DefaultName() {
    return platform::Utf8ToCp1251("без имени");
}

bool ScanCatalog(const std::string& dir, const std::string& pattern, const std::string& kind,
                 const CatalogTarget& target) {
    return Scanner(ParseKind(kind), target).Run(dir, pattern);
}
