/*
 * Holds the wording of each finding kind as one constant table and answers lookups in it. A kind's
 * enum value is also its row index, which the compiler checks, so a lookup is one bounds check and
 * one array access with no search. KindName and KindAdvice both go through RowOf and share its
 * refusal of values outside the table, while FindingKindRows and AllFindingKinds hand out the
 * whole table or just its kinds. Nothing here fills in placeholders such as {d}: texts leave as
 * they are stored. The table is fixed at compile time, so no call has to come before another.
 */
#include "check/FindingKinds.h"

#include <iterator>
#include <stdexcept>

namespace {

// Moving a row without its enumerator stops the build. Two further values give a kind another
// sentence for one exact detail: PasswordOtherPlayer with "empty" reads "The password is
// empty...", which ends in advice of its own and so holds no {a}. GameDirMissing and LinkBroken
// use "" there, a real case (nothing to name), unlike the default nullptr. Where {a} stands, the
// advice must read on from the words before it: StaleTemporary has "; {a}", hence its lower-case
// advice. Adjacent literals join without a blank, so a line break between words must keep one
// inside the quotes.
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
    {FindingKind::BaseDot,
     "base-dot",
     {"В полном пути базы «{d}» есть точка. Правила списков берут расширение файла от первой "
      "точки всего пути, поэтому редактор (и лаунчер, который читает списки так же) не покажет "
      "ни одного игрока, ни одного профиля игры и ни одной программы, а в копируемых файлах "
      "предложит профили.",
      "The base directory's full path \"{d}\" holds a \".\". The list rules take a file's "
      "extension from the first \".\" of the whole path, so the editor (and the launcher, which "
      "lists alike) shows no player, no game profile and no program, and offers the profiles "
      "as files to copy."},
     {"Перенесите или переименуйте каталоги так, чтобы ни в одном имени на пути к базе не было "
      "точки, и исправьте SERVER в system\\kestrovin.ini.",
      "Move or rename the folders so that no name on the way to the base holds a dot, and "
      "correct SERVER in system\\kestrovin.ini."}},
    {FindingKind::BasePath,
     "base-path",
     {"Правила находят каталог игрока после первого «\\base» полного пути, а в «{d}» это не "
      "сам каталог базы (он должен называться base, и ни одна папка над ним не может "
      "начинаться с base): шаблон попадает в список входа как «{o}», а не «\\users\\default», "
      "так что выбранный игрок не открывается и список его игр пуст. {a}",
      "The rules find a player's directory after the first \"\\base\" of the full path, and in "
      "\"{d}\" that is not the base directory itself (it must be named base, and no folder "
      "above it may begin with base): the login list keys the template as \"{o}\", not "
      "\"\\users\\default\", so a chosen player does not open and its game list is empty. {a}"},
     {"Назовите каталог базы base, переименуйте папки над ним, что начинаются с base, и "
      "исправьте SERVER в system\\kestrovin.ini.",
      "Name the base directory base, rename the folders above it that begin with base, and "
      "correct SERVER in system\\kestrovin.ini."}},
    {FindingKind::TemplateMissing,
     "template-missing",
     {"Шаблона игрока users\\default\\user.lcfg нет или его нельзя открыть: редактор не "
      "запускается (он предупреждает и закрывается), новых игроков делать не из чего. Лаунчер "
      "по-прежнему читает тех игроков, что есть.",
      "The template player users\\default\\user.lcfg is missing or cannot be opened: the "
      "editor does not start (it warns and ends), and no new player can be made. The launcher "
      "still reads the players there are."},
     {"Верните users\\default с его user.lcfg из резервной копии или сделайте его копией "
      "игрока (и задайте пароль шаблона заново).",
      "Bring users\\default with its user.lcfg back from a backup, or make it a copy of a "
      "player (and set the template's password anew)."}},
    {FindingKind::CopyNoSeparator,
     "copy-no-separator",
     {"В записи «{d}» нет «=» между файлом и местом, куда его копировать: лаунчер не может её "
      "выполнить.",
      "The entry \"{d}\" has no \"=\" between the file and where it goes: the launcher cannot "
      "carry it out."},
     {"Удалите запись и добавьте файл снова кнопкой Add на странице «Копируемые файлы».",
      "Remove the entry and add the file again with Add on the page \"Копируемые файлы\"."}},
    {FindingKind::CopySourceOutside,
     "copy-source-outside",
     {"Копируемый файл «{d}» выходит через «..» за пределы каталога игроков: лаунчер не "
      "должен копировать оттуда.",
      "The file to copy \"{d}\" climbs out of the players' directory through \"..\": the "
      "launcher must not copy from there."},
     {"Положите файл в каталог игрока и выберите его оттуда (Add) или удалите запись.",
      "Put the file into the player's directory and choose it from there (Add), or remove the "
      "entry."}},
    {FindingKind::CopySourceDirectory,
     "copy-source-directory",
     {"«{d}» — каталог, а не файл: лаунчер копирует только файлы.",
      "\"{d}\" is a directory, not a file: the launcher copies files only."},
     {"Назовите каждый файл каталога отдельной записью (Add) или удалите запись.",
      "Name each of its files in an entry of its own (Add), or remove the entry."}},
    {FindingKind::CopyTargetEmpty,
     "copy-target-empty",
     {"В записи «{d}» не указано, куда копировать: лаунчеру некуда положить файл.",
      "The entry \"{d}\" names no place to copy to: the launcher has nowhere to put the file."},
     {"Дважды щёлкните запись, введите путь в каталоге игры (\\race.cfg) и нажмите Set.",
      "Double-click the entry, type the path in the game directory (\\race.cfg) and press "
      "Set."}},
    {FindingKind::CopyTargetNoSeparator,
     "copy-target-no-separator",
     {"В цели «{d}» после %GAMEDIR% нет «\\»: файл ляжет рядом с каталогом игры, как «{o}», а "
      "не в него.",
      "The target \"{d}\" has no \"\\\" after %GAMEDIR%: the file lands beside the game "
      "directory, as \"{o}\", not in it."},
     {"Дважды щёлкните запись, поставьте «\\» перед путём и нажмите Set.",
      "Double-click the entry, put \"\\\" in front of the path and press Set."}},
    {FindingKind::CopyTargetOutside,
     "copy-target-outside",
     {"Цель «{d}» выходит через «..» из каталога игры: лаунчер писал бы в «{o}».",
      "The target \"{d}\" climbs out of the game directory through \"..\": the launcher would "
      "write to \"{o}\"."},
     {"Задайте цель внутри каталога игры (Set) или удалите запись.",
      "Set a target inside the game directory (Set), or remove the entry."}},
    {FindingKind::CopyTargetSystem,
     "copy-target-system",
     {"Цель «{d}» лежит в системной папке Windows: лаунчер не должен туда писать.",
      "The target \"{d}\" is in a system folder of Windows: the launcher must not write "
      "there."},
     {"Копируйте в каталог игры (%GAMEDIR%\\...) или удалите запись.",
      "Copy into the game directory (%GAMEDIR%\\...) instead, or remove the entry."}},
    {FindingKind::UcfgSecondDot,
     "ucfg-second-dot",
     {"Список игр не показывает «{d}»: в имени вторая точка, и расширение для правил — «{o}», "
      "а не ucfg.",
      "The game list does not show \"{d}\": its name holds a second dot, so its extension is "
      "\"{o}\" to the rules, not ucfg."},
     {"Переименуйте файл без внутренней точки (race_v2.ucfg).",
      "Rename the file without the inner dot (race_v2.ucfg)."}},
    {FindingKind::UcfgExtensionCase,
     "ucfg-extension-case",
     {"Список игр не показывает «{d}»: правила сравнивают расширение «{o}» с ucfg точно, "
      "с учётом регистра.",
      "The game list does not show \"{d}\": the rules compare its extension \"{o}\" with ucfg "
      "exactly, letter case included."},
     {"Переименуйте файл так, чтобы он кончался на .ucfg строчными буквами.",
      "Rename the file to end in .ucfg in small letters."}},
    {FindingKind::UcfgInSubfolder,
     "ucfg-in-subfolder",
     {"Список игр не показывает «{d}»: он берёт только файлы прямо в cfg, не в его папках.",
      "The game list does not show \"{d}\": it takes only the files directly in cfg, not in "
      "its folders."},
     {"Перенесите файл в cfg или удалите его, если это старая копия.",
      "Move the file into cfg, or remove it if it is an old copy."}},
    {FindingKind::PlayerDirDot,
     "player-dir-dot",
     {"В имени каталога игрока «{d}» есть точка: список входа его не показывает (правила берут "
      "расширение от первой точки пути), и список его игр пуст; открыть его можно только через "
      "user:{d}.",
      "The player directory's name \"{d}\" holds a dot: the login list does not show it (the "
      "rules take the extension from the first dot of the path), and its game list is empty; "
      "only user:{d} opens it."},
     {"Переименуйте каталог без точки и задайте пароль заново (пароль привязан к имени "
      "каталога).",
      "Rename the directory without the dot and set the password anew (it is bound to the "
      "directory's name)."}},
    {FindingKind::ExtraLoginEntry,
     "extra-login-entry",
     {"Файл «{d}» виден в списке входа как отдельный игрок («{o}»); выбрав его, никого не "
      "открыть.",
      "The file \"{d}\" shows in the login list as a player of its own (\"{o}\"); choosing it "
      "opens nobody."},
     {"Переименуйте файл, чтобы он не кончался на .lcfg, или удалите его.",
      "Rename the file so that it no longer ends in .lcfg, or remove it."}},
    {FindingKind::ProfileNameCase,
     "profile-name-case",
     {"Профиль назван «{d}», а не user.lcfg: правила списка входа сравнивают имя с учётом "
      "регистра, и игрок в списке не открывается или его там нет.",
      "The profile is named \"{d}\", not user.lcfg: the login list's rules compare the name "
      "with its letter case, so the player is missing from the list or does not open from it."},
     {"Переименуйте файл в user.lcfg строчными буквами.",
      "Rename the file to user.lcfg in small letters."}},
    {FindingKind::TextUtf8,
     "text-utf8",
     {"В {k} кириллица записана в UTF-8: редактор и лаунчер читают кодовую страницу 1251 и "
      "показывают «{d}». {a}",
      "{k} holds Cyrillic written in UTF-8: the editor and the launcher read code page 1251 "
      "and show \"{d}\". {a}"},
     {"Сохраните файл в кодовой странице 1251 (Windows-1251; iconv -f utf-8 -t cp1251) без "
      "метки порядка байтов или введите тексты заново в редакторе.",
      "Save the file in code page 1251 (Windows-1251; iconv -f utf-8 -t cp1251) without a byte "
      "order mark, or type the texts anew in the editor."},
     "bom",
     {"Файл начинается с метки порядка байтов UTF-8: его первая строка для редактора и "
      "лаунчера не заголовок раздела, ключи под ней не читаются, а кириллица видна искажённой. "
      "Сохраните файл в кодовой странице 1251 (Windows-1251; iconv -f utf-8 -t cp1251) без "
      "метки.",
      "The file begins with a UTF-8 byte order mark: to the editor and the launcher its first "
      "line is no section header, the keys below it are not read, and its Cyrillic shows "
      "garbled. Save the file in code page 1251 (Windows-1251; iconv -f utf-8 -t cp1251) "
      "without the mark."}},
    {FindingKind::TextUtf16,
     "text-utf16",
     {"Файл в UTF-16 с меткой порядка байтов: лаунчер его читает (Windows читает такой профиль "
      "как Юникод), а редактор не находит в нём ни одного ключа (нет имени и пароля, вход "
      "невозможен), и сохранение из редактора допишет строки в кодовой странице 1251, которые "
      "лаунчер прочтёт неверно. {a}",
      "The file is UTF-16 with a byte order mark: the launcher reads it (Windows reads such a "
      "profile as Unicode), but the editor finds none of its keys (no name, no password, no "
      "login), and a save from the editor adds lines in code page 1251 that the launcher "
      "misreads. {a}"},
     {"Сохраните файл в кодовой странице 1251 (Windows-1251; iconv -f utf-16 -t cp1251).",
      "Save the file in code page 1251 (Windows-1251; iconv -f utf-16 -t cp1251)."},
     "no-bom",
     {"Файл в UTF-16 без метки порядка байтов: ни редактор, ни лаунчер не читают ни одного его "
      "ключа. Сохраните файл в кодовой странице 1251 (Windows-1251; iconv -f utf-16 -t cp1251).",
      "The file is UTF-16 without a byte order mark: neither the editor nor the launcher reads "
      "any of its keys. Save the file in code page 1251 (Windows-1251; iconv -f utf-16 -t "
      "cp1251)."}},
    {FindingKind::PlayerNameDuplicate,
     "player-name-duplicate",
     {"Список входа показывает этого игрока как «{d}», так же как {o}: их не различить.",
      "The login list shows this player as \"{d}\", as it shows {o}: nobody can tell them "
      "apart."},
     {"Дайте одному из них другое имя в редакторе.",
      "Give one of them another name in the "
      "editor."}},
    {FindingKind::HardLink,
     "hard-link",
     {"Это один файл с {o} (жёсткая ссылка): изменение через одно имя (лаунчером или "
      "программой, что пишет на месте) видно через другое, пока редактор при сохранении одного "
      "из них не разделит их.",
      "This is one file with {o} (a hard link): a change made through one name (by the "
      "launcher, or a program that writes in place) shows through the other, until a save "
      "from the editor replaces one of them."},
     {"Замените одно из имён собственной копией файла (cp) или удалите его.",
      "Replace one of the names by a copy of its own (cp), or remove it."}},
    {FindingKind::NameWindows,
     "name-windows",
     {"Windows не откроет имя «{d}» (знаки < > : \" / \\ | ? *, имя устройства вроде CON или "
      "NUL, пробел или точка в конце): лаунчер и редактор под Windows его не видят.",
      "Windows cannot open the name \"{d}\" (the signs < > : \" / \\ | ? *, a device name such "
      "as CON or NUL, a blank or a dot at its end): the launcher and the editor on Windows do "
      "not see it."},
     {"Переименуйте его.", "Rename it."}},
    {FindingKind::DirNamePassword,
     "dir-name-password",
     {"В имени каталога игрока «{d}» есть знак, которого не может быть в пароле (пробел, "
      "кириллица, один из \" ' = ? [ \\ ] ` ~): любой пароль этого игрока сохраняется как "
      "«unformated password», и войти не может никто. {a}",
      "The player directory's name \"{d}\" holds a character no password may hold (a blank, a "
      "Cyrillic letter, one of \" ' = ? [ \\ ] ` ~): every password of this player is stored "
      "as \"unformated password\", and nobody can log in. {a}"},
     {"Переименуйте каталог латинскими буквами и цифрами, затем задайте новый пароль; один "
      "новый пароль не поможет.",
      "Rename the directory with Latin letters and digits, then set a new password; a new "
      "password alone does not help."}},
    {FindingKind::PasswordTooLong,
     "password-too-long",
     {"Сохранённый пароль длиной {d} знаков длиннее 254, которые даёт чтение: вход читает его "
      "обрезанным, и ни один набранный пароль не пройдёт. Пароль для этого каталога может "
      "быть не длиннее {o} знаков. {a}",
      "The stored password of {d} characters is longer than the 254 a read gives: the login "
      "reads it cut, and no typed password passes. A password for this directory may have at "
      "most {o} characters. {a}"},
     {"Задайте пароль короче.", "Set a shorter password."}},
    {FindingKind::LinkBroken,
     "link-broken",
     {"Ссылка никуда не ведёт (она указывает на «{d}»): программа по ней не ходит.",
      "The link leads nowhere (it points to \"{d}\"): the program does not follow it."},
     {"Направьте ссылку туда, куда она должна вести внутри базы, или удалите её.",
      "Point the link at what it should lead to inside the base, or remove it."},
     "",
     {"Ссылка никуда не ведёт: программа по ней не ходит.",
      "The link leads nowhere: the program does not follow it."}},
    {FindingKind::GlobalHeaderBroken,
     "global-header-broken",
     {"Заголовок [GLOBAL] испорчен («{d}»): редактор и лаунчер не читают ни одного ключа под "
      "ним, у профиля нет ни имени, ни пароля.",
      "The [GLOBAL] header is broken (\"{d}\"): the editor and the launcher read none of the "
      "keys below it, so the profile has neither a name nor a password."},
     {"Исправьте строку на [GLOBAL].", "Correct the line to [GLOBAL]."}},
};

// A kind is found at its own place in the table: row n is kind n, and every kind has one.
constexpr bool EveryKindHasItsRow() {
    // The size is compared first because the loop below looks only at rows that are there: a table
    // without its last row would pass it. GlobalHeaderBroken is 43 and Count is 44, so 43 rows
    // give 43 != 44 and false. Count follows the enum by itself as long as it stays last and no
    // enumerator is given a value by hand.
    if (std::size(kRows) != static_cast<std::size_t>(FindingKind::Count))
        return false;
    // Equal sizes do not prove the order: two rows swapped, or one kind entered twice and another
    // left out, still make 44 rows. Asking for exactly kind i at row i rules out both, so no
    // separate search for duplicates or gaps is needed.
    for (std::size_t i = 0; i < std::size(kRows); ++i) {
        // The cast yields a real kind for each i, since the size check above has bounded i below
        // Count. Were the rows of SkinMissing (7) and SkinPicture (8) swapped, row 7 would hold
        // kind 8 and the check would end with false at i = 7.
        if (kRows[i].kind != static_cast<FindingKind>(i))
            return false;
    }
    // Reached only when each index matched its kind, which is what RowOf relies on. Only the kind
    // field is compared: a row with an empty text, a null pointer or a name used twice still
    // compiles, and it is the unit test that looks for those.
    return true;
}
// Evaluated by the compiler, which is possible because both the function and the table are
// constexpr; it costs nothing at run time. The one message stands for both failures, a wrong
// number of rows and a wrong order. Without this line a misplaced row would build, and RowOf would
// quietly return the text of a different kind.
static_assert(EveryKindHasItsRow(), "FindingKinds.cpp: one row per kind, in the enum's order");

}  // namespace

// The span takes its length from the array, so a row added to the table reaches callers with no
// change here. It views static storage, and the texts in the rows are string literals, so a caller
// may keep the span or a pointer from it for the whole run. The elements are const: callers can
// read the table but not alter it.
std::span<const FindingKindRow> FindingKindRows() {
    return kRows;
}

// Finds the row by position and hands back a reference into the static table, so nothing is copied
// and the reference stays valid. A value outside the table throws and gets no substitute row,
// because a default would describe a finding with the words of some other kind. The exception
// passes unchanged through KindName and KindAdvice.
const FindingKindRow& RowOf(FindingKind kind) {
    // Converting to an unsigned type makes one comparison enough. The enum's underlying type is
    // int, so a value such as -1 can be cast into it; here it wraps to the largest std::size_t,
    // 18446744073709551615 where that type has 64 bits, and fails the upper bound like other
    // numbers that are too large.
    const auto index = static_cast<std::size_t>(kind);
    // The comparison is >= because the valid indexes are 0 to 43: FindingKind::Count is 44, names
    // no kind, and must be refused too. It has to come before the access below, as a built-in
    // array does no range check of its own. The message shows the converted index, so Count reads
    // "no finding kind 44" and a negative value reads as a very large number.
    if (index >= std::size(kRows))
        throw std::out_of_range("no finding kind " + std::to_string(index));
    // The row's own kind is not compared again, since the static_assert has settled that row n is
    // kind n. NameEmpty, for example, has the value 4 and gets the fifth row, "name-empty".
    return kRows[index];
}

// Callers share one vector and get it by reference, so looping over it copies nothing. It starts
// with ProfileMissing and ends with GlobalHeaderBroken; Count is not in it, because it has no row,
// and so each element can be passed to RowOf without a throw.
const std::vector<FindingKind>& AllFindingKinds() {
    // Built on the first call and kept: the language runs the initializer of a local static once,
    // and other threads that arrive meanwhile wait for it. The lambda is called on the spot, which
    // lets the vector be const although a loop fills it. It captures nothing, since kRows has
    // static storage. If an allocation throws, the static stays uninitialized and the next call
    // tries again.
    static const std::vector<FindingKind> kinds = [] {
        // Filled as a local of the lambda, so the shared list comes into being only when complete
        // and no caller can see it half built.
        std::vector<FindingKind> all;
        // Takes the kinds from the rows and does not count from 0 up to Count, so the list and the
        // texts have one source. The order is that of the table, which the compile-time check
        // makes the order of the enum as well.
        for (const FindingKindRow& row : kRows)
            all.push_back(row.kind);
        // Returning the local by name moves it or builds it in place, so the elements are not
        // copied a second time.
        return all;
    }();
    // After the first call this is all that runs, apart from the check that the static is already
    // built. The reference holds until static objects are destroyed at program exit, so it should
    // not be used from destructors that run later than that.
    return kinds;
}

// The short name is the same in both report languages, so there is no language parameter. The unit
// test treats it as something scripts match on and allows it only lower-case letters, digits and
// "-", so renaming a row changes what such scripts have to look for, while rewording a sentence
// does not.
std::string KindName(FindingKind kind) {
    // The stored pointer becomes a std::string that belongs to the caller. It must not be null, as
    // a std::string cannot be made from a null pointer; every row therefore needs a name.
    // KindName(FindingKind::HardLink) gives "hard-link".
    return RowOf(kind).name;
}

// Answers for the kind as a whole, with no finding at hand, so the special sentence for a detail
// plays no part: PasswordOtherPlayer gives "Set a new password." although its sentence for "empty"
// ends in "Set a password." A caller that shows the advice by itself gets it exactly as stored,
// which for StaleTemporary is the lower-case fragment "it can be deleted."
std::string KindAdvice(FindingKind kind, ReportLanguage language) {
    // In() picks Russian for ReportLanguage::Russian and English for any other value, so a third
    // language would silently read as English until In() and the table learn it. The text is
    // UTF-8: the length of the returned string counts bytes, and a Cyrillic letter takes two.
    return RowOf(kind).advice.In(language);
}
