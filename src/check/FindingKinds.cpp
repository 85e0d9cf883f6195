#include "check/FindingKinds.h"

#include <iterator>
#include <stdexcept>

namespace {

constexpr FindingKindRow kRows[] = {
    {FindingKind::ProfileMissing,
     "profile-missing",
     {"В каталоге игрока нет профиля user.lcfg: игрока нет в списке входа.",
      "The player directory has no user.lcfg: the player is not in the login list."},
     {"Создайте игрока заново из формы входа и перенесите в него файлы, или удалите каталог.",
      "Make the player anew from the login form and move the files into it, or remove the "
      "directory."}},
    {FindingKind::ProfileUnreadable,
     "profile-unreadable",
     {"Файл не читается (нет прав на чтение, это не обычный файл или его держит другая "
      "программа).",
      "The file cannot be read (no read permission, not a regular file, or held by another "
      "program)."},
     {"Дайте право на чтение, замените его обычным файлом или закройте программу, которая его "
      "держит.",
      "Give read permission, replace it by a regular file, or close the program that holds "
      "it."}},
    {FindingKind::ProfileTooLarge,
     "profile-too-large",
     {"Файл больше 16 МБ: программа его не читает.",
      "The file is larger than 16 MiB: the program does not read it."},
     {"Восстановите файл из резервной копии: настоящий профиль много меньше.",
      "Restore the file from a backup: a real profile is far smaller."}},
    {FindingKind::ProfileNotIni,
     "profile-not-ini",
     {"В файле нет раздела [GLOBAL]: это не профиль.",
      "The file has no [GLOBAL] section: it is not a profile."},
     {"Восстановите профиль из резервной копии.", "Restore the profile from a backup."}},
    {FindingKind::NameEmpty,
     "name-empty",
     {"Имя (NAME) пустое: в списках вместо него стоит «без имени».",
      "NAME is empty: the lists show \"без имени\" (no name) instead."},
     {"Задайте имя в редакторе и сохраните.", "Give it a name in the editor and save."}},
    {FindingKind::PasswordUnformatted,
     "password-unformatted",
     {"Пароль сохранён как «unformated password»: этот игрок никогда не сможет войти. {a}",
      "The password is stored as \"unformated password\": this player can never log in. {a}"},
     {"Задайте ему новый пароль.", "Set a new password."}},
    {FindingKind::PasswordOtherPlayer,
     "password-other-directory",
     {"Сохранённый пароль привязан не к этому каталогу игрока: ни один набранный пароль не "
      "пройдёт вход. Каталог скопирован или переименован вручную? {a}",
      "The stored password is bound to another player directory: no typed password can pass "
      "the login. Was the directory copied or renamed by hand? {a}"},
     {"Задайте новый пароль.", "Set a new password."},
     "empty",
     {"Пароль пустой: ни один набранный пароль не пройдёт вход. Задайте пароль.",
      "The password is empty: no typed password can pass the login. Set a password."}},
    {FindingKind::SkinMissing,
     "skin-missing",
     {"Скина «{d}» нет.", "There is no skin \"{d}\"."},
     {"Выберите в редакторе другой скин или верните каталог скина.",
      "Choose another skin in the editor, or bring the skin's directory back."}},
    {FindingKind::SkinPicture,
     "skin-picture",
     {"У скина «{d}» нет картинки title.bmp, которую может показать просмотр.",
      "The skin \"{d}\" has no title.bmp picture the preview can show."},
     {"Положите в каталог скина картинку title.bmp в формате BMP.",
      "Put a BMP picture title.bmp into the skin's directory."}},
    {FindingKind::NameDuplicate,
     "name-duplicate",
     {"Имя «{d}» уже носит профиль {o} этого игрока: в списке игр их не различить.",
      "The name \"{d}\" is also that of {o} of this player: the game list cannot tell them "
      "apart."},
     {"Переименуйте один из профилей.", "Rename one of the profiles."}},
    {FindingKind::GameDirMissing,
     "gamedir-missing",
     {"Каталога игры «{d}» нет, или это не каталог.",
      "The game directory \"{d}\" does not exist or is not a directory."},
     {"Укажите в профиле игры существующий каталог игры.",
      "Name an existing game directory in the game profile."},
     "",
     {"Каталог игры (GAMEDIR) не указан.", "The game directory (GAMEDIR) is not set."}},
    {FindingKind::ListOverflow,
     "list-overflow",
     {"Запись {k} не видна в редакторе (он показывает до {d} записей подряд); при следующем "
      "сохранении она выпадет из списка.",
      "The entry {k} is not shown by the editor (it shows up to {d} entries in a row); the "
      "next save leaves it out of the list."},
     {"Перенесите запись на свободное место в начале списка или удалите её.",
      "Move the entry to a free place at the start of the list, or remove it."}},
    {FindingKind::RunMissing,
     "run-missing",
     {"Программы «{d}» нет (%GAMEDIR% заменён каталогом игры).",
      "The program \"{d}\" does not exist (%GAMEDIR% replaced by the game directory)."},
     {"Исправьте путь в списке запускаемых файлов или удалите запись.",
      "Correct the path in the run list or remove the entry."}},
    {FindingKind::CopyMissing,
     "copy-missing",
     {"Копируемого файла «{d}» нет в каталоге игроков.",
      "The file to copy \"{d}\" is not in the players' directory."},
     {"Верните файл в каталог игрока или удалите запись из списка копируемых файлов.",
      "Put the file back into the player's directory, or remove the entry from the copy "
      "list."}},
    {FindingKind::SkinIncomplete,
     "skin-incomplete",
     {"В каталоге скина нет {d}: в списке скинов его нет.",
      "The skin directory has no {d}: the skin list does not offer it."},
     {"Добавьте недостающий файл или удалите каталог.",
      "Add the missing file or remove the directory."}},
    {FindingKind::StaleTemporary,
     "stale-temporary",
     {"Временный файл прерванного сохранения, старше 10 минут; {a}",
      "A temporary file of an interrupted save, older than 10 minutes; {a}"},
     {"его можно удалить.", "it can be deleted."}},
    {FindingKind::NameNotInCodePage,
     "name-code-page",
     {"Имя «{d}» не записать в кодовой странице 1251: программа и лаунчер его не видят.",
      "The name \"{d}\" cannot be written in code page 1251: the program and the launcher do "
      "not see it."},
     {"Переименуйте его буквами, которые есть в кодовой странице 1251 (латиница, кириллица).",
      "Rename it with letters code page 1251 has (Latin, Cyrillic)."}},
    {FindingKind::LinkOutside,
     "link-outside",
     {"Ссылка ведёт за пределы базы ({d}): программа по ней не ходит.",
      "A link leads out of the base directory ({d}): the program does not follow it."},
     {"Замените ссылку копией того, на что она ведёт, внутри базы, или удалите её.",
      "Replace the link by a copy of what it leads to inside the base, or remove it."}},
    {FindingKind::NotWritable,
     "not-writable",
     {"У текущего пользователя нет права записи сюда: сохранение из программы не удастся.",
      "The current user may not write here: a save from the program fails."},
     {"Дайте пользователю право записи (README: права на общем каталоге).",
      "Give the user write permission (README: permissions on a shared directory)."}},
};

// A kind is found at its own place in the table: row n is kind n, and every kind has one.
constexpr bool EveryKindHasItsRow() {
    if (std::size(kRows) != static_cast<std::size_t>(FindingKind::Count))
        return false;
    for (std::size_t i = 0; i < std::size(kRows); ++i) {
        if (kRows[i].kind != static_cast<FindingKind>(i))
            return false;
    }
    return true;
}
static_assert(EveryKindHasItsRow(), "FindingKinds.cpp: one row per kind, in the enum's order");

}  // namespace

std::span<const FindingKindRow> FindingKindRows() {
    return kRows;
}

const FindingKindRow& RowOf(FindingKind kind) {
    const auto index = static_cast<std::size_t>(kind);
    if (index >= std::size(kRows))
        throw std::out_of_range("no finding kind " + std::to_string(index));
    return kRows[index];
}

const std::vector<FindingKind>& AllFindingKinds() {
    static const std::vector<FindingKind> kinds = [] {
        std::vector<FindingKind> all;
        for (const FindingKindRow& row : kRows)
            all.push_back(row.kind);
        return all;
    }();
    return kinds;
}

std::string KindName(FindingKind kind) {
    return RowOf(kind).name;
}

std::string KindAdvice(FindingKind kind, ReportLanguage language) {
    return RowOf(kind).advice.In(language);
}
