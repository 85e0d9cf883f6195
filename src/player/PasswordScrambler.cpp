#include "player/PasswordScrambler.h"

std::string PasswordKeyText(std::string_view password, std::string_view playerDir) {
    std::string key(password);
    for (char c : playerDir) {
        if (c != '\\') key += c;
    }
    return key;
}

std::string ScramblePassword(std::string_view text, std::string_view plain, std::string_view stored) {
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        const std::size_t k = plain.find(c);
        if (k == std::string_view::npos || k >= stored.size()) return std::string(kUnformattedPassword);
        result += stored[k];
    }
    return result;
}

std::string UnscramblePassword(std::string_view text, std::string_view plain, std::string_view stored) {
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        std::size_t k = stored.find(c);
        if (k == std::string_view::npos || k >= plain.size()) k = 0;
        result += plain[k];
    }
    return result;
}
