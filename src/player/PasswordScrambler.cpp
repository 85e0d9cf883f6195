#include "player/PasswordScrambler.h"

#include <array>

#include "storage/ProfileAccess.h"

// The directory is part of the key, so the same password has another stored form for a player in
// another directory, and a stored form copied between players does not match.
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
        // One character without a counterpart discards the whole result, so no partly scrambled
        // text is ever returned. The size test covers a second alphabet shorter than the first.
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
        // Falling back to position 0 keeps the result as long as the input; `plain` must therefore
        // hold at least one character when there is text to turn.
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
    // The check above has to come first: unscrambling turns a foreign character into the first of
    // `plain`, which could equal a typed key.
    return UnscramblePassword(stored, plain, storedAlphabet) == PasswordKeyText(typed, playerDir);
}

bool AreValidAlphabets(std::string_view plain, std::string_view stored) {
    if (plain.size() != kAlphabetPlain.size() || stored.size() != kAlphabetPlain.size())
        return false;
    std::array<int, 256> inPlain{}, inStored{};
    for (std::size_t i = 0; i < plain.size(); ++i) {
        if (plain[i] == stored[i])
            return false;
        // A plain char may be negative, so it is made unsigned before it serves as an index.
        ++inPlain[static_cast<unsigned char>(plain[i])];
        ++inStored[static_cast<unsigned char>(stored[i])];
    }
    // Both texts have 85 characters, so finding each of the 85 expected ones exactly once leaves
    // no room for a duplicate or a foreign one.
    for (char c : kAlphabetPlain) {
        const auto b = static_cast<unsigned char>(c);
        if (inPlain[b] != 1 || inStored[b] != 1)
            return false;
    }
    return true;
}

PasswordAlphabets ReadPasswordAlphabets(const std::string& configFile, std::string* warning) {
    const IniSnapshot file(configFile);
    const std::string plain = file.Value("PASSWORD", "PLAIN");
    const std::string stored = file.Value("PASSWORD", "STORED");
    // Only a pair with both values empty counts as not set; one value alone goes on to the check,
    // fails on its length and gives the warning.
    if (plain.empty() && stored.empty())
        return {std::string(kAlphabetPlain), std::string(kAlphabetStored)};
    if (AreValidAlphabets(plain, stored))
        return {plain, stored};
    // A wrong pair would lock every player out and store passwords no launcher reads.
    if (warning)
        *warning =
            "[PASSWORD] PLAIN and STORED must be two orders of the same 85 characters "
            "that differ at every position";
    return {std::string(kAlphabetPlain), std::string(kAlphabetStored)};
}

PasswordFault StoredPasswordFault(std::string_view typed, std::string_view playerDir,
                                  std::string_view plain) {
    if (PasswordKeyText("", playerDir).find_first_not_of(plain) != std::string::npos)
        return PasswordFault::DirectoryName;
    if (typed.find_first_not_of(plain) != std::string_view::npos)
        return PasswordFault::Character;
    // A longer stored form comes back cut at the login step, and no password matches it.
    if (PasswordKeyText(typed, playerDir).size() > platform::kMaxProfileValue)
        return PasswordFault::TooLong;
    return PasswordFault::None;
}

std::string StoredPasswordFor(std::string_view typed, std::string_view playerDir,
                              const PasswordAlphabets& alphabets) {
    return ScramblePassword(PasswordKeyText(typed, playerDir), alphabets.plain, alphabets.stored);
}

std::optional<std::string> StoredPasswordMoved(std::string_view stored, std::string_view fromDir,
                                               std::string_view toDir,
                                               const PasswordAlphabets& alphabets) {
    if (stored.empty() || stored.find_first_not_of(alphabets.stored) != std::string_view::npos)
        return std::nullopt;
    const std::string key = UnscramblePassword(stored, alphabets.plain, alphabets.stored);
    const std::string tail = PasswordKeyText("", fromDir);
    if (key.size() < tail.size() || key.compare(key.size() - tail.size(), tail.size(), tail) != 0)
        return std::nullopt;
    return StoredPasswordFor(std::string_view(key).substr(0, key.size() - tail.size()), toDir,
                             alphabets);
}
