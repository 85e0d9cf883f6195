#pragma once
// Which player the login form names: its player list chosen from, or a name typed into
// its field.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The player the form's field names among the players of its list (`names`: their NAMEs,
// in list order), with `chosen` the line last chosen from the list: that line while the
// field holds its name; else the first player whose NAME the field holds. Letters compare
// as names do, without case (CP1251). None when the field names no player.
std::optional<std::size_t> PlayerNamedAtLogin(std::span<const std::string> names,
                                              std::optional<std::size_t> chosen,
                                              std::string_view field);
