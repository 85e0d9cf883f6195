/*
 * Turns a failure into text for a person, in Russian or English. FailureText looks the reason up
 * by its number in a table whose order is checked while compiling, and FailureLine builds on it,
 * adding the system's code and message for a SystemError.
 */
#include "platform/FileFailure.h"

#include <iterator>

namespace platform {
namespace {

using Reason = FileFailure::Reason;

struct Texts {
    Reason reason;
    std::string_view russian;
    std::string_view english;
};

// Rows stand in the order of the enumerators of Reason; a new reason needs its row at the same
// position, or the build stops at the static_assert below.
constexpr Texts kTexts[] = {
    {Reason::ReadOnly, "файл только для чтения", "the file is read-only"},
    {Reason::NoPermission, "нет прав доступа к файлу или его каталогу",
     "no permission for the file or its directory"},
    {Reason::Link, "вместо файла символическая ссылка", "the name is a symbolic link"},
    {Reason::NotRegularFile, "это не обычный файл (каталог, канал или устройство)",
     "not a regular file (a directory, pipe or device)"},
    {Reason::NotDirectory, "это не каталог", "not a directory"},
    {Reason::HeldByAnother, "файл занят другой программой дольше, чем программа ждёт",
     "another program holds the file longer than this program waits"},
    {Reason::TooLarge, "файл больше 16 МБ или стал бы больше при записи",
     "the file is larger than 16 MiB, or would become so"},
    {Reason::DiskFull, "нет места на диске", "no space left on the disk"},
    {Reason::MissingDirectory, "нет такого каталога", "the directory does not exist"},
    {Reason::MissingFile, "файл не найден", "the file does not exist"},
    {Reason::NameTaken, "такое имя уже занято", "the name is already taken"},
    {Reason::ChangedOnDisk, "файл изменился на диске после того, как его прочитали",
     "the file changed on disk after it was read"},
    {Reason::BadPath, "путь слишком длинный или недопустимый",
     "the path is too long or not allowed"},
    {Reason::EmptyName, "пустое имя раздела или ключа", "an empty section or key name"},
    {Reason::SystemError, "ошибка системы", "system error"},
};

// A row for every reason, in the order of the reasons, so a reason finds its row by its
// number.
constexpr bool RowsInOrder() {
    for (std::size_t i = 0; i < std::size(kTexts); ++i) {
        if (kTexts[i].reason != static_cast<Reason>(i))
            return false;
    }
    // The loop alone would accept a table that lacks its last rows, so the length is compared too.
    // This counts on SystemError being the last enumerator: a reason added after it, without a
    // row, would pass unnoticed.
    return std::size(kTexts) == static_cast<std::size_t>(Reason::SystemError) + 1;
}
static_assert(RowsInOrder());

}  // namespace

std::string_view FailureText(FileFailure::Reason reason, Language language) {
    const auto i = static_cast<std::size_t>(reason);
    // A number past the table, as from a cast, gives an empty text instead of a read out of
    // bounds.
    if (i >= std::size(kTexts))
        return {};
    // Any language other than Russian gets the English text.
    return language == Language::Russian ? kTexts[i].russian : kTexts[i].english;
}

std::string FailureLine(const FileFailure& failure, Language language) {
    std::string line(FailureText(failure.reason, language));
    // For the other reasons the text says enough, and `code` is left out even when it is set.
    if (failure.reason != FileFailure::Reason::SystemError)
        return line;
    line += ' ';
    line += std::to_string(failure.code);
    const std::string message = SystemErrorMessage(failure.code);
    // With code 5 the English line starts "system error 5"; the colon is added only when there is
    // a message to follow it.
    if (!message.empty())
        line += ": " + message;
    return line;
}

}  // namespace platform
