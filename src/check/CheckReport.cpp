#include "check/CheckReport.h"

#include <chrono>
#include <cstdio>
#include <map>

#include "store/JsonWriter.h"
#include "store/TsvWriter.h"

namespace {

struct KindText {
    FindingKind kind;
    const char* name;
    const char* ru;
    const char* en;
};

// {d}: the finding's detail; {o}: the other thing it names; {k}: its key.
const KindText kTexts[] = {
    {FindingKind::ProfileMissing, "profile-missing",
     "В каталоге игрока нет профиля user.lcfg: игрока нет в списке входа.",
     "The player directory has no user.lcfg: the player is not in the login list."},
    {FindingKind::ProfileUnreadable, "profile-unreadable",
     "Файл не читается (нет прав на чтение, это не обычный файл или его держит другая программа).",
     "The file cannot be read (no read permission, not a regular file, or held by another "
     "program)."},
    {FindingKind::ProfileTooLarge, "profile-too-large",
     "Файл больше 16 МБ: программа его не читает.",
     "The file is larger than 16 MiB: the program does not read it."},
    {FindingKind::ProfileNotIni, "profile-not-ini", "В файле нет раздела [GLOBAL]: это не профиль.",
     "The file has no [GLOBAL] section: it is not a profile."},
    {FindingKind::NameEmpty, "name-empty",
     "Имя (NAME) пустое: в списках вместо него стоит «без имени».",
     "NAME is empty: the lists show \"без имени\" (no name) instead."},
    {FindingKind::PasswordUnformatted, "password-unformatted",
     "Пароль сохранён как «unformated password»: этот игрок никогда не сможет войти. "
     "Задайте ему новый пароль.",
     "The password is stored as \"unformated password\": this player can never log in. Set a "
     "new password."},
    {FindingKind::PasswordOtherPlayer, "password-other-directory",
     "Сохранённый пароль привязан не к этому каталогу игрока: ни один набранный пароль не "
     "пройдёт вход. Каталог скопирован или переименован вручную? Задайте новый пароль.",
     "The stored password is bound to another player directory: no typed password can pass "
     "the login. Was the directory copied or renamed by hand? Set a new password."},
    {FindingKind::SkinMissing, "skin-missing", "Скина «{d}» нет.", "There is no skin \"{d}\"."},
    {FindingKind::SkinPicture, "skin-picture",
     "У скина «{d}» нет картинки title.bmp, которую может показать просмотр.",
     "The skin \"{d}\" has no title.bmp picture the preview can show."},
    {FindingKind::NameDuplicate, "name-duplicate",
     "Имя «{d}» уже носит профиль {o} этого игрока: в списке игр их не различить.",
     "The name \"{d}\" is also that of {o} of this player: the game list cannot tell them "
     "apart."},
    {FindingKind::GameDirMissing, "gamedir-missing", "Каталога игры «{d}» нет, или это не каталог.",
     "The game directory \"{d}\" does not exist or is not a directory."},
    {FindingKind::ListOverflow, "list-overflow",
     "Запись {k} не видна в редакторе (он показывает до {d} записей подряд); при следующем "
     "сохранении она выпадет из списка.",
     "The entry {k} is not shown by the editor (it shows up to {d} entries in a row); the next "
     "save leaves it out of the list."},
    {FindingKind::RunMissing, "run-missing",
     "Программы «{d}» нет (%GAMEDIR% заменён каталогом игры).",
     "The program \"{d}\" does not exist (%GAMEDIR% replaced by the game directory)."},
    {FindingKind::CopyMissing, "copy-missing", "Копируемого файла «{d}» нет в каталоге игроков.",
     "The file to copy \"{d}\" is not in the players' directory."},
    {FindingKind::SkinIncomplete, "skin-incomplete",
     "В каталоге скина нет {d}: в списке скинов его нет.",
     "The skin directory has no {d}: the skin list does not offer it."},
    {FindingKind::StaleTemporary, "stale-temporary",
     "Временный файл прерванного сохранения, старше 10 минут; его можно удалить.",
     "A temporary file of an interrupted save, older than 10 minutes; it can be deleted."},
    {FindingKind::NameNotInCodePage, "name-code-page",
     "Имя «{d}» не записать в кодовой странице 1251: программа и лаунчер его не видят.",
     "The name \"{d}\" cannot be written in code page 1251: the program and the launcher do "
     "not see it."},
    {FindingKind::LinkOutside, "link-outside",
     "Ссылка ведёт за пределы базы ({d}): программа по ней не ходит.",
     "A link leads out of the base directory ({d}): the program does not follow it."},
    {FindingKind::NotWritable, "not-writable",
     "У текущего пользователя нет права записи сюда: сохранение из программы не удастся.",
     "The current user may not write here: a save from the program fails."},
};

const KindText& TextOf(FindingKind kind) {
    for (const KindText& t : kTexts) {
        if (t.kind == kind)
            return t;
    }
    return kTexts[0];
}

std::string Replace(std::string text, const std::string& mark, const std::string& by) {
    for (std::size_t at = 0; (at = text.find(mark, at)) != std::string::npos; at += by.size())
        text.replace(at, mark.size(), by);
    return text;
}

bool Russian(ReportLanguage language) {
    return language == ReportLanguage::Russian;
}

// The sentences whose detail says which of two cases it is.
std::string SpecialSentence(const Finding& f, ReportLanguage language) {
    const bool ru = Russian(language);
    if (f.kind == FindingKind::PasswordOtherPlayer && f.detail == "empty")
        return ru ? "Пароль пустой: ни один набранный пароль не пройдёт вход. Задайте пароль."
                  : "The password is empty: no typed password can pass the login. Set a password.";
    if (f.kind == FindingKind::GameDirMissing && f.detail.empty())
        return ru ? "Каталог игры (GAMEDIR) не указан."
                  : "The game directory (GAMEDIR) is not set.";
    return {};
}

std::string Seconds(std::chrono::steady_clock::duration elapsed) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", std::chrono::duration<double>(elapsed).count());
    return text;
}

std::map<FindingKind, std::size_t> CountsOf(const StoreReport& report) {
    std::map<FindingKind, std::size_t> counts;
    for (const Finding& f : report.findings)
        ++counts[f.kind];
    return counts;
}

std::string Text(const StoreReport& report, const std::string& baseDir, ReportLanguage language) {
    const bool ru = Russian(language);
    std::string out;
    std::string group = "\x01";  // none yet
    for (const Finding& f : report.findings) {
        if (f.player != group) {
            group = f.player;
            if (!out.empty())
                out += "\n";
            if (group.empty())
                out += ru ? "Хранилище и скины\n" : "The store and the skins\n";
            else
                out += (ru ? "Игрок " : "Player ") + group + "\n";
        }
        out += "  " + f.file;
        if (!f.key.empty())
            out += "  " + f.key;
        out += "  " + KindName(f.kind) + ": " + Sentence(f, language) + "\n";
    }
    if (!report.findings.empty())
        out += "\n";
    out += (ru ? "База: " : "Base: ") + baseDir + "\n";
    if (report.findings.empty()) {
        out += ru ? "Находок нет.\n" : "Nothing found.\n";
    } else {
        out += (ru ? "Находок: " : "Findings: ") + std::to_string(report.findings.size());
        std::string sep = " (";
        for (const auto& [kind, count] : CountsOf(report)) {
            out += sep + KindName(kind) + " " + std::to_string(count);
            sep = ", ";
        }
        out += ")\n";
    }
    out += (ru ? "Прочитано: игроков " : "Read: players ") + std::to_string(report.players) +
           (ru ? ", профилей игр " : ", game profiles ") + std::to_string(report.gameProfiles) +
           (ru ? ", скинов " : ", skins ") + std::to_string(report.skins) +
           (ru ? "; время " : "; time ") + Seconds(report.elapsed) + (ru ? " с\n" : " s\n");
    return out;
}

std::string Tsv(const StoreReport& report, ReportLanguage language) {
    std::string out = TsvLine({"player", "file", "key", "kind", "inherited", "message"});
    for (const Finding& f : report.findings) {
        out += TsvLine({f.player, f.file, f.key, KindName(f.kind), f.inherited ? "yes" : "no",
                        Sentence(f, language)});
    }
    return out;
}

std::string Json(const StoreReport& report, const std::string& baseDir, ReportLanguage language) {
    std::string out;
    JsonDocumentWriter json([&out](std::string_view text) { out += text; });
    json.Member("base", JsonString(baseDir));
    json.BeginArray("findings");
    for (const Finding& f : report.findings) {
        json.Element(JsonObject()
                         .Text("player", f.player)
                         .Text("file", f.file)
                         .Text("key", f.key)
                         .Text("kind", KindName(f.kind))
                         .Bool("inherited", f.inherited)
                         .Text("message", Sentence(f, language))
                         .Str());
    }
    json.EndArray();
    JsonObject kinds;
    for (const auto& [kind, count] : CountsOf(report))
        kinds.Number(KindName(kind), static_cast<std::int64_t>(count));
    json.Member("summary",
                JsonObject()
                    .Number("findings", static_cast<std::int64_t>(report.findings.size()))
                    .Json("kinds", kinds.Str())
                    .Number("players", static_cast<std::int64_t>(report.players))
                    .Number("game_profiles", static_cast<std::int64_t>(report.gameProfiles))
                    .Number("skins", static_cast<std::int64_t>(report.skins))
                    .Json("seconds", Seconds(report.elapsed))
                    .Str());
    json.End();
    return out;
}

}  // namespace

std::string KindName(FindingKind kind) {
    return TextOf(kind).name;
}

std::string Sentence(const Finding& finding, ReportLanguage language) {
    std::string text = SpecialSentence(finding, language);
    if (text.empty()) {
        const KindText& t = TextOf(finding.kind);
        text = Russian(language) ? t.ru : t.en;
        text = Replace(Replace(Replace(text, "{d}", finding.detail), "{o}", finding.other), "{k}",
                       finding.key);
    }
    if (finding.inherited)
        text += Russian(language) ? " Это получит каждый новый игрок (шаблон)."
                                  : " Every new player inherits this (the template).";
    return text;
}

std::string FormatReport(const StoreReport& report, const std::string& baseDir, ReportFormat format,
                         ReportLanguage language) {
    switch (format) {
        case ReportFormat::Tsv:
            return Tsv(report, language);
        case ReportFormat::Json:
            return Json(report, baseDir, language);
        case ReportFormat::Text:
            break;
    }
    return Text(report, baseDir, language);
}
