#pragma once
// The read of a whole file that may grow while it is read, written once for every backend's
// reads (a file, an entry of a search) and below all of them.

#include <cstddef>
#include <functional>
#include <string>

namespace platform {

// How a read of a whole file ended.
enum class ReadEnd { Whole, TooLarge, Failed };

// Reads a whole file that had `size` bytes (at most `limit`) into `out` through `read`,
// which reads up to `asked` bytes at `offset` into `into` and gives how many it read (0 at
// the end, negative on failure, the system's error left as its last). The file may grow
// while it is read: TooLarge when it grows past `limit`, Failed when a read fails.
ReadEnd ReadGrowing(
    std::size_t size, std::size_t limit, std::string& out,
    const std::function<std::ptrdiff_t(char* into, std::size_t asked, std::size_t offset)>& read);

}  // namespace platform
