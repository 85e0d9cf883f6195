#pragma once
// The kinds of finding of the store check, each one row of a table: its short name, its
// sentence in Russian and English, and what to do about it. Every list of kinds and every
// text of a kind is read from that table.

#include <cstddef>
#include <span>
#include <string>
#include <vector>

enum class FindingKind {
    ProfileMissing,       // a player directory without user.lcfg
    ProfileUnreadable,    // a profile that cannot be read
    ProfileTooLarge,      // a profile past the read limit
    ProfileNotIni,        // a file without [GLOBAL]
    NameEmpty,            // NAME empty
    PasswordUnformatted,  // PASSWORD stored as the unformatted literal
    PasswordOtherPlayer,  // PASSWORD bound to another directory, or empty
    SkinMissing,          // SKIN_DEFAULT or SKIN naming no skin
    SkinPicture,          // a skin whose picture the preview cannot show
    NameDuplicate,        // two game profiles of one player with one NAME
    GameDirMissing,       // GAMEDIR empty, missing or not a directory
    ListOverflow,         // a RUN or COPY entry the editor does not show
    RunMissing,           // a RUN program that does not exist
    CopyMissing,          // a COPY source that does not exist
    SkinIncomplete,       // a skin directory without skin.ini or title.bmp
    StaleTemporary,       // a temporary of an interrupted save
    NameNotInCodePage,    // a name code page 1251 cannot hold
    LinkOutside,          // a link that leads out of the base directory
    NotWritable,          // a place the editor writes that this user may not write
    // The store's own place.
    BaseDot,          // a "." in the base directory's full path
    BasePath,         // a base path in which the rules do not find the player directories
    TemplateMissing,  // no users\default\user.lcfg: the editor does not start
    // Copy entries the launcher cannot or must not carry out.
    CopyNoSeparator,        // an entry without "="
    CopySourceOutside,      // a source that climbs out of users
    CopySourceDirectory,    // a source that is a directory
    CopyTargetEmpty,        // no target
    CopyTargetNoSeparator,  // %GAMEDIR% not followed by a separator
    CopyTargetOutside,      // a target that climbs out of the game directory
    CopyTargetSystem,       // a target in a system folder of Windows
    // What the lists never show.
    UcfgSecondDot,      // a game profile whose name holds a second "."
    UcfgExtensionCase,  // a game profile whose extension differs in letter case
    UcfgInSubfolder,    // a game profile in a folder below cfg
    PlayerDirDot,       // a player directory whose name holds a "."
    ExtraLoginEntry,    // another *.lcfg, a login entry of its own
    ProfileNameCase,    // the player profile named otherwise than user.lcfg
    // Text the launcher reads otherwise.
    TextUtf8,             // Cyrillic in UTF-8 in a file read as code page 1251
    TextUtf16,            // a UTF-16 file
    PlayerNameDuplicate,  // two players the login list shows under one name
    HardLink,             // two players' files that are one file
    NameWindows,          // a name Windows cannot open
    // Faults whose plain advice would be wrong.
    DirNamePassword,     // a player directory no password can be stored for
    PasswordTooLong,     // a stored password past the read limit
    LinkBroken,          // a link that leads nowhere
    GlobalHeaderBroken,  // a [GLOBAL] header the reads do not take for one
    // Not a kind: how many there are. A new kind goes above, and its row into the table
    // of FindingKinds.cpp at the same place; the build fails until it has one.
    Count
};

enum class ReportLanguage { Russian, English };

// A text in both languages (UTF-8).
struct KindTexts {
    const char* ru;
    const char* en;

    const char* In(ReportLanguage language) const {
        return language == ReportLanguage::Russian ? ru : en;
    }
};

// One kind. A sentence may name what the finding names: {d} its detail, {o} the other
// thing, {k} its key, and {a} the advice, where the advice is part of the sentence.
struct FindingKindRow {
    FindingKind kind;
    const char* name;  // "name-empty"
    KindTexts sentence;
    KindTexts advice;  // what to do, in a sentence or two
    // The sentence instead when the finding's detail is `detail` (a case of the kind
    // that reads otherwise); detail nullptr: none.
    const char* detail = nullptr;
    KindTexts sentenceForDetail = {nullptr, nullptr};
};

// The table, one row per kind, in the order of FindingKind.
std::span<const FindingKindRow> FindingKindRows();

// The row of a kind; throws std::out_of_range for a value that names no kind.
const FindingKindRow& RowOf(FindingKind kind);

// Every kind, in the order of the table.
const std::vector<FindingKind>& AllFindingKinds();

// The short name of a kind ("name-empty").
std::string KindName(FindingKind kind);

// What to do about a finding of the kind.
std::string KindAdvice(FindingKind kind, ReportLanguage language);
