#pragma once
// The string table: every text the program shows, by id.

#include <string>

#include "res/Resource.h"

// The CP1251 text of an id; " " (one blank) for an id without a text.
std::string LoadText(int id);
