#pragma once
// Where each kind of file lives below the base directory. A path text is the base
// directory joined with parts that carry their own leading "\", exactly as the program has
// always joined them: where a "\" is put between the base directory and a player directory
// that begins with one, the doubled separator stays. It acts as one separator, but a
// player directory read back from such a path keeps it, so each form below is kept as it
// is used.

#include <string>

// <base>\users: a directory per player.
std::string UsersDir(const std::string& baseDir);
// <base>\users\default: the template player, copied into every new player.
std::string TemplatePlayerDir(const std::string& baseDir);
// <base>\users\default\user.lcfg: the template's profile, which must exist.
std::string TemplateProfilePath(const std::string& baseDir);
// <base>\users\<name>: the directory of a player made under that name.
std::string NewPlayerDir(const std::string& baseDir, const std::string& name);
// <base>\users\<name>\user.lcfg: the profile of the player named on the command line.
std::string NamedPlayerProfilePath(const std::string& baseDir, const std::string& name);

// A player directory as the program keeps it ("\users\anna", or "users\user_..." while a
// new player is made):
// <base><playerDir>\user.lcfg: the profile as the login step and a new player open it.
std::string PlayerProfilePath(const std::string& baseDir, const std::string& playerDir);
// <base>\<playerDir>: the player's directory with a separator put in front of it.
std::string PlayerDirPath(const std::string& baseDir, const std::string& playerDir);
// <base>\<playerDir>\user.lcfg: the profile as a save writes it.
std::string SavedPlayerProfilePath(const std::string& baseDir, const std::string& playerDir);
// <base>\<playerDir>\cfg: the directory of the player's game profiles.
std::string PlayerCfgDir(const std::string& baseDir, const std::string& playerDir);
// <base><playerDir>\cfg\<file>: one game profile.
std::string GameProfilePath(const std::string& baseDir, const std::string& playerDir,
                            const std::string& gameFile);

// <base>\skins: a directory per skin.
std::string SkinsDir(const std::string& baseDir);
// <base><skin>\title.bmp: the picture of a skin reference ("\skins\winter").
std::string SkinPicturePath(const std::string& baseDir, const std::string& skin);

// <base>\global\logs\: the daily logs, with the separator their names follow.
std::string LogDirectory(const std::string& baseDir);
