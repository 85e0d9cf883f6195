#pragma once
// The stored form of a password: the password key text passed character by character
// through a fixed substitution between two orders of the same 85 characters.

#include <optional>
#include <string>
#include <string_view>

// The two orders every installation sharing a base directory uses. They hold the 62 Latin
// letters and digits and 23 punctuation characters (no blank, no " ' = ? [ \ ] ` ~), each
// once, and differ at every position.
inline constexpr std::string_view kAlphabetPlain =
    "CJ&SvH0K2,DGxg5;hW.T9mYk^n64RaBr(XqFp-*/NZA{O}+ds%|u8tUP!M@Iiy_:w1EVzl>7c$)o<3eLbQ#jf";
inline constexpr std::string_view kAlphabetStored =
    ".90!,*A7LKBTVQCs6>F)#fyv;_Ni$:8Do@aI/U(wJ^+nXqkHY4-cShpW|E52PG%&{le}jMZxdtg<Rrzm1bOu3";

// True when two texts can serve as the alphabets: each is the 85-character repertoire
// above in some order, and they differ at every position.
bool AreValidAlphabets(std::string_view plain, std::string_view stored);

// The alphabets a base directory's editors use: [PASSWORD] PLAIN and STORED of the
// configuration file when set, else the built-in ones above. A pair that is set but not
// valid gives the built-in ones and says why in `warning`.
struct PasswordAlphabets {
    std::string plain;
    std::string stored;
};
PasswordAlphabets ReadPasswordAlphabets(const std::string& configFile,
                                        std::string* warning = nullptr);

// The stored form of a password whose key text holds a character outside the alphabets.
inline constexpr std::string_view kUnformattedPassword = "unformated password";

// The key text of a password: the password followed by the player's directory with every
// "\" removed ("pw" and "\users\anna" give "pwusersanna").
std::string PasswordKeyText(std::string_view password, std::string_view playerDir);

// The stored form of a key text; "" for "", kUnformattedPassword when a character is not
// in `plain`.
std::string ScramblePassword(std::string_view text, std::string_view plain = kAlphabetPlain,
                             std::string_view stored = kAlphabetStored);

// The key text of a stored form; a character not in `stored` becomes the first of `plain`.
std::string UnscramblePassword(std::string_view text, std::string_view plain = kAlphabetPlain,
                               std::string_view stored = kAlphabetStored);

// True when `typed` is the password of the player whose stored form is `stored`. A stored
// form with a character outside `stored` alphabet (the unformatted literal among them)
// admits no password.
bool PasswordMatches(const std::string& stored, const std::string& typed,
                     const std::string& playerDir, std::string_view plain = kAlphabetPlain,
                     std::string_view storedAlphabet = kAlphabetStored);

// Why a password typed for a player cannot be stored so that it opens the profile again.
enum class PasswordFault {
    None,           // it can be stored
    Character,      // the password holds a character outside the alphabets
    DirectoryName,  // the directory's name does: no password at all can be stored for it
    TooLong,        // the stored form would pass what a read of a value gives back
};

// Whether `typed` can be stored for the player directory `playerDir` ("\users\anna") with
// the alphabets whose plain one is `plain`, and if not, why. A directory that admits no
// password is named before a password's own character.
PasswordFault StoredPasswordFault(std::string_view typed, std::string_view playerDir,
                                  std::string_view plain = kAlphabetPlain);

// The stored form of the password `typed` for the player directory `playerDir`
// ("\users\anna"), as a save stores it.
std::string StoredPasswordFor(std::string_view typed, std::string_view playerDir,
                              const PasswordAlphabets& alphabets);

// A stored form that belongs to `fromDir`, stored anew for `toDir` (a player directory
// copied or renamed keeps its password so). None when the form admits no password of
// `fromDir`: the unformatted literal, a character outside the alphabets, or a form bound
// to another directory.
std::optional<std::string> StoredPasswordMoved(std::string_view stored, std::string_view fromDir,
                                               std::string_view toDir,
                                               const PasswordAlphabets& alphabets);
