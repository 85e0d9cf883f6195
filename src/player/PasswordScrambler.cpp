#include "player/PasswordScrambler.h"

std::string PasswordKeyText(std::string_view password, std::string_view playerDir) {
    std::string key(password);
    for (char c : playerDir) {
        if (c != '\\')
            key += c;
    }
    return key;
}

std::string ScramblePassword(std::string_view text, std::string_view plain,
                             std::string_view stored) {
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        const std::size_t k = plain.find(c);
        if (k == std::string_view::npos || k >= stored.size())
            return std::string(kUnformattedPassword);
        result += stored[k];
    }
    return result;
}

std::string UnscramblePassword(std::string_view text, std::string_view plain,
                               std::string_view stored) {
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        std::size_t k = stored.find(c);
        if (k == std::string_view::npos || k >= plain.size())
            k = 0;
        result += plain[k];
    }
    return result;
}

bool PasswordMatches(const std::string& stored, const std::string& typed,
                     const std::string& playerDir, std::string_view plain,
                     std::string_view storedAlphabet) {
    // A stored form holding characters no password scrambles to (the unformatted literal
    // among them) admits nobody, whatever is typed.
    if (stored.find_first_not_of(storedAlphabet) != std::string::npos)
        return false;
    return UnscramblePassword(stored, plain, storedAlphabet) == PasswordKeyText(typed, playerDir);
}
