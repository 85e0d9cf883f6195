#pragma once
// The string table: every text the program shows, by id.

#include <string>

// The CP1251 text of an id; " " (one blank) for an id without a text.
std::string LoadText(int id);

// Texts of this program's own messages.
inline constexpr int kTextSaveFailed = 200;     // a profile could not be written
inline constexpr int kTextCreateFailed = 201;   // a new player directory could not be made
inline constexpr int kTextChoosePlayer = 202;   // the login step has no player to open
inline constexpr int kTextGameExists = 203;     // a new game profile's file name is taken
inline constexpr int kTextNewGameFailed = 204;  // a new game profile could not be written
inline constexpr int kTextBadAlphabets = 205;   // the configured password alphabets are wrong
inline constexpr int kTextChangedOnDisk = 206;  // a profile to save changed since it was read
inline constexpr int kTextCopyFailed = 207;     // a new player's copy left files out
inline constexpr int kTextMoreFiles = 208;      // followed by how many more were left out
