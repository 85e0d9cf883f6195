#include "admin/Journal.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <unordered_map>

#include "platform/Clock.h"
#include "platform/File.h"
#include "platform/FileFind.h"

namespace {

using platform::FileFailure;
using Reason = FileFailure::Reason;

constexpr const char* kMagic = "kestrovin-admin journal 1";
constexpr const char* kHeaderFile = "journal";
constexpr const char* kTakenBackFile = "taken-back";

// A field of a line: tabs, line breaks and other control bytes (which a file name may
// hold on Linux) written as %XX, and "%" itself, so every field stays one field.
std::string Escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || c == '%') {
            char code[4];
            std::snprintf(code, sizeof code, "%%%02X", byte);
            out += code;
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<std::string> Unescaped(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size())
            return std::nullopt;
        unsigned value = 0;
        for (std::size_t j = i + 1; j <= i + 2; ++j) {
            const char c = text[j];
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            if (digit < 0)
                return std::nullopt;
            value = value * 16 + static_cast<unsigned>(digit);
        }
        out += static_cast<char>(value);
        i += 2;
    }
    return out;
}

std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
        if (tab == std::string_view::npos)
            return fields;
        start = tab + 1;
    }
}

std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// A sum of a text's bytes (FNV-1a, 64 bits): a damaged journal is told, never replayed.
std::string Sum(std::string_view bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::string PartName(const char* kind, std::size_t n) {
    char text[32];
    std::snprintf(text, sizeof text, "%s-%04zu", kind, n);
    return text;
}

std::string Join(const std::string& dir, const std::string& name) {
    return dir + "\\" + name;
}

std::optional<std::size_t> Number(std::string_view text) {
    if (text.empty() || text.size() > 18)
        return std::nullopt;
    std::size_t n = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        n = n * 10 + static_cast<std::size_t>(c - '0');
    }
    return n;
}

// The parts of a journal are written one at a time as they fill, so the journal holds
// memory of one part beyond the plan's.
class PartWriter {
  public:
    PartWriter(std::string dir, const char* kind) : m_dir(std::move(dir)), m_kind(kind) {}

    // Room for `size` bytes in the current part; false when writing the full one failed.
    bool MakeRoom(std::size_t size) {
        if (!m_bytes.empty() && m_bytes.size() + size > kJournalPartBytes)
            return Flush();
        return m_result.operator bool();
    }
    std::string& Bytes() { return m_bytes; }
    std::size_t Current() const { return m_count + 1; }
    bool Flush() {
        if (!m_result || m_bytes.empty())
            return m_result.operator bool();
        ++m_count;
        m_result = platform::ReplaceFileIfUnchanged(Join(m_dir, PartName(m_kind, m_count)),
                                                    std::nullopt, m_bytes);
        m_bytes.clear();
        return m_result.operator bool();
    }
    std::size_t Count() const { return m_count; }
    const platform::FileResult& Result() const { return m_result; }

  private:
    std::string m_dir;
    const char* m_kind;
    std::string m_bytes;
    std::size_t m_count = 0;
    platform::FileResult m_result;
};

std::string HeaderText(const JournalHeader& h, std::size_t dataParts, std::size_t listParts) {
    std::string text = std::string(kMagic) + "\n";
    const auto field = [&text](const char* key, const std::string& value) {
        text += key;
        text += '\t';
        text += Escaped(value);
        text += '\n';
    };
    field("id", h.id);
    field("time", h.time);
    field("computer", h.computer);
    field("user", h.user);
    field("command", h.command);
    field("player-dir", h.newPlayerDir);
    field("added", std::to_string(h.added));
    field("changed", std::to_string(h.changed));
    field("removed", std::to_string(h.removed));
    field("data", std::to_string(dataParts));
    field("lists", std::to_string(listParts));
    return text;
}

struct ParsedHeader {
    JournalHeader header;
    std::size_t dataParts = 0;
    std::size_t listParts = 0;
};

std::optional<ParsedHeader> ParseHeader(std::string_view text) {
    const std::vector<std::string_view> lines = Lines(text);
    if (lines.empty() || lines[0] != kMagic)
        return std::nullopt;
    std::map<std::string, std::string, std::less<>> values;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string_view> f = Fields(lines[i]);
        if (f.size() != 2)
            return std::nullopt;
        auto value = Unescaped(f[1]);
        if (!value)
            return std::nullopt;
        values[std::string(f[0])] = std::move(*value);
    }
    ParsedHeader p;
    JournalHeader& h = p.header;
    const auto text_of = [&](const char* key) -> std::optional<std::string> {
        const auto it = values.find(key);
        return it == values.end() ? std::nullopt : std::optional(it->second);
    };
    const auto number_of = [&](const char* key) -> std::optional<std::size_t> {
        const auto value = text_of(key);
        return value ? Number(*value) : std::nullopt;
    };
    auto id = text_of("id"), time = text_of("time"), computer = text_of("computer"),
         user = text_of("user"), command = text_of("command"), dir = text_of("player-dir");
    auto added = number_of("added"), changed = number_of("changed"), removed = number_of("removed"),
         data = number_of("data"), lists = number_of("lists");
    if (!id || !time || !computer || !user || !command || !dir || !added || !changed || !removed ||
        !data || !lists)
        return std::nullopt;
    h.id = *id;
    h.time = *time;
    h.computer = *computer;
    h.user = *user;
    h.command = *command;
    h.newPlayerDir = *dir;
    h.added = *added;
    h.changed = *changed;
    h.removed = *removed;
    p.dataParts = *data;
    p.listParts = *lists;
    return p;
}

std::optional<ChangeAction> ActionOf(std::string_view name) {
    for (const ChangeAction a : {ChangeAction::Add, ChangeAction::Change, ChangeAction::Remove}) {
        if (ActionName(a) == name)
            return a;
    }
    return std::nullopt;
}

// The next ID after `id`: the next of its second, or the first of the next second.
std::string NextId(const std::string& id) {
    const int sequence = std::stoi(id.substr(16));
    if (sequence < 99)
        return id.substr(0, 16) + (sequence + 1 < 10 ? "0" : "") + std::to_string(sequence + 1);
    std::tm tm{};
    tm.tm_year = std::stoi(id.substr(0, 4)) - 1900;
    tm.tm_mon = std::stoi(id.substr(4, 2)) - 1;
    tm.tm_mday = std::stoi(id.substr(6, 2));
    tm.tm_hour = std::stoi(id.substr(9, 2));
    tm.tm_min = std::stoi(id.substr(11, 2));
    tm.tm_sec = std::stoi(id.substr(13, 2)) + 1;
    tm.tm_isdst = -1;
    return ChangeId(std::mktime(&tm), 0);
}

std::vector<std::string> JournalIds(const std::string& baseDir) {
    std::vector<std::string> ids;
    platform::FileFind find;
    if (find.FindFile(BackupDir(baseDir) + "\\*.*")) {
        while (find.FindNextFile()) {
            if (!find.IsDots() && find.IsDirectory() && !find.IsLink() &&
                IsChangeId(find.GetFileName()))
                ids.push_back(find.GetFileName());
        }
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

}  // namespace

std::string BackupDir(const std::string& baseDir) {
    return baseDir + "\\global\\backup";
}

std::string JournalDir(const std::string& baseDir, const std::string& id) {
    return BackupDir(baseDir) + "\\" + id;
}

std::string ChangeId(std::time_t when, int sequence) {
    char text[8];
    std::snprintf(text, sizeof text, "-%02d", sequence);
    return platform::FormatTime(when, "%Y%m%d-%H%M%S") + text;
}

bool IsChangeId(const std::string& text) {
    if (text.size() != 18 || text[8] != '-' || text[15] != '-')
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i != 8 && i != 15 && (text[i] < '0' || text[i] > '9'))
            return false;
    }
    return true;
}

platform::FileOutcome<std::string> ClaimChangeId(const std::string& baseDir, std::time_t when) {
    const platform::FileResult made = platform::CreateOneDirectory(BackupDir(baseDir));
    if (!made && made.Failure().reason != Reason::NameTaken)
        return made.Failure();
    std::string id = ChangeId(when, 0);
    const std::vector<std::string> ids = JournalIds(baseDir);
    // After every ID given, also one given by a computer whose clock runs ahead.
    if (!ids.empty() && ids.back() >= id)
        id = NextId(ids.back());
    for (int attempt = 0; attempt < 1000; ++attempt, id = NextId(id)) {
        const platform::FileResult claimed = platform::CreateOneDirectory(JournalDir(baseDir, id));
        if (claimed)
            return id;
        if (claimed.Failure().reason != Reason::NameTaken)
            return claimed.Failure();
    }
    return FileFailure{Reason::NameTaken};
}

platform::FileResult WriteJournal(const std::string& baseDir, const JournalHeader& header,
                                  const std::vector<FileChange>& changes) {
    const std::string dir = JournalDir(baseDir, header.id);
    PartWriter data(dir, "data");
    PartWriter list(dir, "list");
    // Where each distinct text went: the same bytes shared by many changes, or equal
    // bytes read from many files, are written once.
    std::unordered_map<const std::string*, std::string> byPointer;
    std::unordered_map<std::string_view, std::string> byText;
    const auto place = [&](const SharedBytes& bytes) -> std::optional<std::string> {
        if (!bytes)
            return std::string("-");
        if (const auto it = byPointer.find(bytes.get()); it != byPointer.end())
            return it->second;
        if (const auto it = byText.find(*bytes); it != byText.end())
            return byPointer[bytes.get()] = it->second;
        if (!data.MakeRoom(bytes->size()))
            return std::nullopt;
        const std::string ref = std::to_string(data.Current()) + ":" +
                                std::to_string(data.Bytes().size()) + ":" +
                                std::to_string(bytes->size()) + ":" + Sum(*bytes);
        data.Bytes() += *bytes;
        byText[*bytes] = ref;
        return byPointer[bytes.get()] = ref;
    };
    for (const FileChange& change : changes) {
        const auto before = place(change.before);
        const auto after = place(change.after);
        if (!before || !after)
            return data.Result();
        const std::string line = std::string(ActionName(change.action)) + "\t" +
                                 Escaped(change.file) + "\t" + *before + "\t" + *after + "\n";
        if (!list.MakeRoom(line.size()))
            return list.Result();
        list.Bytes() += line;
    }
    if (!data.Flush())
        return data.Result();
    if (!list.Flush())
        return list.Result();
    return platform::ReplaceFileIfUnchanged(Join(dir, kHeaderFile), std::nullopt,
                                            HeaderText(header, data.Count(), list.Count()));
}

JournalRead ReadJournal(const std::string& baseDir, const std::string& id) {
    JournalRead read;
    const std::string dir = JournalDir(baseDir, id);
    if (!IsChangeId(id) || !platform::IsDirectory(dir)) {
        read.failure = JournalFailure::Missing;
        return read;
    }
    const platform::FileBytes headerBytes = platform::ReadFileBytes(Join(dir, kHeaderFile));
    if (!headerBytes) {
        read.failure = JournalFailure::Incomplete;
        return read;
    }
    const std::optional<ParsedHeader> parsed = ParseHeader(*headerBytes);
    if (!parsed || parsed->header.id != id) {
        read.failure = JournalFailure::Damaged;
        return read;
    }
    read.journal.header = parsed->header;
    std::vector<std::string> parts;
    for (std::size_t n = 1; n <= parsed->dataParts; ++n) {
        platform::FileBytes part = platform::ReadFileBytes(Join(dir, PartName("data", n)));
        if (!part) {
            read.failure = JournalFailure::Damaged;
            return read;
        }
        parts.push_back(std::move(*part));
    }
    std::unordered_map<std::string, SharedBytes> blobs;
    const auto bytesOf = [&](std::string_view ref, SharedBytes& out) {
        if (ref == "-")
            return true;
        if (const auto it = blobs.find(std::string(ref)); it != blobs.end()) {
            out = it->second;
            return true;
        }
        std::vector<std::string_view> f;
        for (std::size_t start = 0;;) {
            const std::size_t colon = ref.find(':', start);
            f.push_back(ref.substr(start, colon == std::string_view::npos ? colon : colon - start));
            if (colon == std::string_view::npos)
                break;
            start = colon + 1;
        }
        if (f.size() != 4)
            return false;
        const auto part = Number(f[0]), offset = Number(f[1]), length = Number(f[2]);
        if (!part || !offset || !length)
            return false;
        // An empty text stands in no part: a journal of empty files may have none.
        if (*length > 0 &&
            (*part < 1 || *part > parts.size() || *offset > parts[*part - 1].size() ||
             *length > parts[*part - 1].size() - *offset))
            return false;
        std::string bytes = *length > 0 ? parts[*part - 1].substr(*offset, *length) : std::string();
        if (Sum(bytes) != f[3])
            return false;
        out = ShareBytes(std::move(bytes));
        blobs.emplace(std::string(ref), out);
        return true;
    };
    for (std::size_t n = 1; n <= parsed->listParts; ++n) {
        const platform::FileBytes listBytes =
            platform::ReadFileBytes(Join(dir, PartName("list", n)));
        if (!listBytes) {
            read.failure = JournalFailure::Damaged;
            return read;
        }
        for (const std::string_view line : Lines(*listBytes)) {
            const std::vector<std::string_view> f = Fields(line);
            FileChange change;
            std::optional<ChangeAction> action = f.size() == 4 ? ActionOf(f[0]) : std::nullopt;
            std::optional<std::string> file = f.size() == 4 ? Unescaped(f[1]) : std::nullopt;
            if (!action || !file || file->empty() || !bytesOf(f[2], change.before) ||
                !bytesOf(f[3], change.after) ||
                (*action != ChangeAction::Add) != (change.before != nullptr) ||
                (*action != ChangeAction::Remove) != (change.after != nullptr)) {
                read.failure = JournalFailure::Damaged;
                return read;
            }
            change.action = *action;
            change.file = std::move(*file);
            read.journal.changes.push_back(std::move(change));
        }
    }
    if (const platform::FileBytes back = platform::ReadFileBytes(Join(dir, kTakenBackFile))) {
        read.journal.takenBack = true;
        read.journal.takenBackText = std::string(Lines(*back).empty() ? "" : Lines(*back)[0]);
    }
    return read;
}

std::vector<Journal> ListJournals(const std::string& baseDir) {
    std::vector<Journal> journals;
    for (const std::string& id : JournalIds(baseDir)) {
        const std::string dir = JournalDir(baseDir, id);
        const platform::FileBytes headerBytes = platform::ReadFileBytes(Join(dir, kHeaderFile));
        const std::optional<ParsedHeader> parsed =
            headerBytes ? ParseHeader(*headerBytes) : std::nullopt;
        if (!parsed || parsed->header.id != id)
            continue;
        Journal journal;
        journal.header = parsed->header;
        if (const platform::FileBytes back = platform::ReadFileBytes(Join(dir, kTakenBackFile))) {
            journal.takenBack = true;
            const auto lines = Lines(*back);
            journal.takenBackText = lines.empty() ? "" : std::string(lines[0]);
        }
        journals.push_back(std::move(journal));
    }
    return journals;
}

platform::FileResult MarkTakenBack(const std::string& baseDir, const std::string& id,
                                   const std::string& text) {
    const platform::FileResult marked = platform::ReplaceFileIfUnchanged(
        Join(JournalDir(baseDir, id), kTakenBackFile), std::nullopt, text + "\n");
    // Marked by another undo of the same change: it is taken back all the same.
    if (!marked && marked.Failure().reason == Reason::NameTaken)
        return {};
    return marked;
}
