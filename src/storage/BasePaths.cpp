/*
 * Builds path texts by plain concatenation: the disk is not touched, and neither a missing nor a
 * doubled separator is put right. Longer forms call shorter ones, so a change in UsersDir moves
 * the template player and each player reached by name along with it.
 */
#include "storage/BasePaths.h"

std::string UsersDir(const std::string& baseDir) {
    return baseDir + "\\users";
}

std::string TemplatePlayerDir(const std::string& baseDir) {
    return UsersDir(baseDir) + "\\default";
}

std::string TemplateProfilePath(const std::string& baseDir) {
    return TemplatePlayerDir(baseDir) + "\\user.lcfg";
}

std::string NewPlayerDir(const std::string& baseDir, const std::string& name) {
    return UsersDir(baseDir) + "\\" + name;
}

std::string NamedPlayerProfilePath(const std::string& baseDir, const std::string& name) {
    return NewPlayerDir(baseDir, name) + "\\user.lcfg";
}

std::string PlayerProfilePath(const std::string& baseDir, const std::string& playerDir) {
    return baseDir + playerDir + "\\user.lcfg";
}

std::string PlayerDirPath(const std::string& baseDir, const std::string& playerDir) {
    return baseDir + "\\" + playerDir;
}

std::string SavedPlayerProfilePath(const std::string& baseDir, const std::string& playerDir) {
    return PlayerDirPath(baseDir, playerDir) + "\\user.lcfg";
}

std::string PlayerCfgDir(const std::string& baseDir, const std::string& playerDir) {
    return PlayerDirPath(baseDir, playerDir) + "\\cfg";
}

std::string GameProfilePath(const std::string& baseDir, const std::string& playerDir,
                            const std::string& gameFile) {
    return baseDir + playerDir + "\\cfg\\" + gameFile;
}

std::string SkinsDir(const std::string& baseDir) {
    return baseDir + "\\skins";
}

std::string SkinPicturePath(const std::string& baseDir, const std::string& skin) {
    return baseDir + skin + "\\title.bmp";
}

std::string LogDirectory(const std::string& baseDir) {
    return baseDir + "\\global\\logs\\";
}
