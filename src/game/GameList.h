#pragma once
// The game list: the player's game profiles as the catalog lists them ("Name=file").

#include <string>

// The catalog entry of a game profile split at its last "=": the name shown, and the file.
std::string GameEntryName(const std::string& entry);
std::string GameEntryFile(const std::string& entry);
// The name shown for an entry whose file is known: the entry without "=" and the file at
// its end ("a=b=c=d.ucfg" with the file "c=d.ucfg" gives "a=b"); split at the last "="
// when the entry does not end so.
std::string GameEntryName(const std::string& entry, const std::string& file);
