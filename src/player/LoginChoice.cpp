#include "player/LoginChoice.h"

#include "platform/Text.h"

std::optional<std::size_t> PlayerNamedAtLogin(std::span<const std::string> names,
                                              std::optional<std::size_t> chosen,
                                              std::string_view field) {
    // Two players of one name are told apart by the line chosen.
    if (chosen && *chosen < names.size() && platform::EqualsNoCaseCp1251(names[*chosen], field))
        return chosen;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (platform::EqualsNoCaseCp1251(names[i], field))
            return i;
    }
    return std::nullopt;
}
