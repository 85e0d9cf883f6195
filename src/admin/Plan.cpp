/*
 * Holds the parts of a plan that do not depend on a command: sharing bytes, sorting notes, wording
 * them and turning a failed write into a note. A note's kind decides everything about it:
 * IsLeftOut picks the list PlanPart::Add puts it in, and NoteText looks up its sentence by kind. A
 * new kind therefore needs a case in IsLeftOut and a row in the table of texts. Nothing here
 * touches the disk.
 */
#include "admin/Plan.h"

#include <algorithm>
#include <iterator>

// Takes the string by value and moves it in, so a caller that hands over a temporary pays for no
// copy. The result is const because several changes may point to it.
SharedBytes ShareBytes(std::string bytes) {
    return std::make_shared<const std::string>(std::move(bytes));
}

std::string_view ActionName(ChangeAction action) {
    switch (action) {
        case ChangeAction::Add:
            return "add";
        case ChangeAction::Change:
            return "change";
        case ChangeAction::Remove:
            return "remove";
    }
    // Reached only by a value outside the enumeration.
    return "change";
}

// Lists the kinds one by one without a default, so that a compiler can warn when a new kind has no
// case.
bool IsLeftOut(NoteKind kind) {
    switch (kind) {
        case NoteKind::FileRefused:
        case NoteKind::NotWritable:
        case NoteKind::NoCfgDirectory:
        case NoteKind::PlayerNotDirectory:
        case NoteKind::PlayerLinkOut:
        case NoteKind::ChangedSincePlan:
        case NoteKind::ChangedSinceChange:
            return true;
        case NoteKind::NoProfile:
        case NoteKind::HasGame:
        case NoteKind::HasOtherCopy:
        case NoteKind::NoGame:
        case NoteKind::AlreadySet:
        case NoteKind::NothingBelow:
        case NoteKind::SamePassword:
        case NoteKind::AlreadyBack:
        case NoteKind::NeverReached:
            return false;
    }
    // A value outside the enumeration counts as left out, so it shows up among the skipped targets
    // and not among those that need nothing.
    return true;
}

namespace {

struct NoteTexts {
    NoteKind kind;
    const char* ru;
    const char* en;
};

// Searched by kind, so the order of rows does not matter. The empty FileRefused row is never
// shown: NoteText answers that kind from the failure before it looks here.
constexpr NoteTexts kNoteTexts[] = {
    {NoteKind::FileRefused, "", ""},
    {NoteKind::NotWritable, "файл только для чтения или у этого пользователя нет прав на запись",
     "the file is read-only, or this user may not write it"},
    {NoteKind::NoProfile, "в каталоге нет профиля игрока user.lcfg: это не игрок",
     "the directory holds no player profile user.lcfg: no player"},
    {NoteKind::NoCfgDirectory, "у игрока нет каталога cfg", "the player has no cfg directory"},
    {NoteKind::PlayerNotDirectory, "это не каталог игрока", "not a player directory"},
    {NoteKind::PlayerLinkOut, "каталог игрока — ссылка за пределы базы",
     "the player directory is a link out of the base directory"},
    {NoteKind::ChangedSincePlan, "файл изменился после того, как план его прочитал",
     "the file changed after the plan read it"},
    {NoteKind::ChangedSinceChange,
     "файл изменён после этого изменения: в нём не то, что изменение записало",
     "the file was changed since: it no longer holds what the change wrote"},
    {NoteKind::HasGame, "у игрока уже есть этот файл", "the player has this file already"},
    {NoteKind::HasOtherCopy, "у игрока другой файл с этим именем (заменить: --replace)",
     "the player has another file of this name (to replace it: --replace)"},
    {NoteKind::NoGame, "у игрока нет такой игры", "the player has no such game"},
    {NoteKind::AlreadySet, "значения уже такие", "the values are set already"},
    {NoteKind::NothingBelow, "ни один путь не лежит в старом каталоге",
     "no path lies below the old directory"},
    {NoteKind::SamePassword, "пароль уже такой", "the password is set already"},
    {NoteKind::AlreadyBack, "в файле уже то, что было до изменения",
     "the file holds what it held before the change"},
    {NoteKind::NeverReached, "изменение не дошло до этого файла",
     "the change never reached this file"},
};

}  // namespace

std::string NoteText(const Note& note, platform::Language language) {
    if (note.kind == NoteKind::FileRefused)
        return platform::FailureLine(note.failure, language);
    const auto row = std::find_if(std::begin(kNoteTexts), std::end(kNoteTexts),
                                  [&](const NoteTexts& t) { return t.kind == note.kind; });
    // A kind without a row gives an empty sentence, not an error.
    if (row == std::end(kNoteTexts))
        return {};
    // Any language but Russian gets the English text.
    return language == platform::Language::Russian ? row->ru : row->en;
}

void PlanPart::Add(Note note) {
    (IsLeftOut(note.kind) ? skipped : unchanged).push_back(std::move(note));
}

// Keeps the order within each list and puts the other part's entries last. The other part keeps
// its moved-from elements, so it must not be used for its contents afterwards.
void PlanPart::Append(PlanPart&& other) {
    std::move(other.changes.begin(), other.changes.end(), std::back_inserter(changes));
    std::move(other.skipped.begin(), other.skipped.end(), std::back_inserter(skipped));
    std::move(other.unchanged.begin(), other.unchanged.end(), std::back_inserter(unchanged));
}

// Counts planned changes only; skipped and unchanged targets are not in it.
std::size_t Plan::Count(ChangeAction action) const {
    return static_cast<std::size_t>(
        std::count_if(part.changes.begin(), part.changes.end(),
                      [&](const FileChange& c) { return c.action == action; }));
}

// The failure's reason is read together with the action: MissingFile on a Change or Remove means
// the file went after the plan read it, while on an Add it stays a refusal with its own reason.
Note NoteOfFailure(const FileChange& change, const platform::FileFailure& failure) {
    using Reason = platform::FileFailure::Reason;
    switch (failure.reason) {
        // NameTaken belongs here too: the plan saw no file of that name, and now there is one.
        case Reason::ChangedOnDisk:
        case Reason::NameTaken:
            return {change.file, NoteKind::ChangedSincePlan};
        case Reason::MissingFile:
            // A file to be added whose directory went is its own reason; one to change
            // or remove that went changed since.
            if (change.action != ChangeAction::Add)
                return {change.file, NoteKind::ChangedSincePlan};
            break;
        default:
            break;
    }
    return {change.file, NoteKind::FileRefused, failure};
}
