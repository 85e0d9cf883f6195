#pragma once
// Choosing a skin from the skin list.

#include <string>

// The skin reference of a skin catalog entry ("Name=<full path>"): the skin directory's
// path below the base directory. `skinsDir` is the full path of the searched "skins"
// directory as the directory search reports it ("D:\\base\\skins"): with it
// "Winter=D:\\base\\skins\\winter" gives "\\skins\\winter", and a skin found a level deeper
// "Old=D:\\base\\skins\\winter\\old.lcfg" gives "\\skins\\winter\\old.lcfg". An entry that
// does not hold that directory gives "\\skins\\" and the entry's last name.
std::string SkinReference(const std::string& entry, const std::string& skinsDir);
