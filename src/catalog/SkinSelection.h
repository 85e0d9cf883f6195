#pragma once
// Choosing a skin from the skin list.

#include <string>

// The skin reference of a skin catalog entry: "\\skins\\" and the skin directory's name
// ("Winter=D:\\base\\skins\\winter" gives "\\skins\\winter"). Taken from the entry's last
// name, so a base directory whose own path holds "\\skin" (D:\\skinsoft\\base) still gives a
// reference below the base directory.
std::string SkinReference(const std::string& entry);
