#include "platform/GrowingRead.h"

#include <algorithm>

namespace platform {

ReadEnd ReadGrowing(
    std::size_t size, std::size_t limit, std::string& out,
    const std::function<std::ptrdiff_t(char* into, std::size_t asked, std::size_t offset)>& read) {
    out.resize(size + 1);
    std::size_t done = 0;
    for (;;) {
        if (done == out.size()) {
            if (done > limit)
                return ReadEnd::TooLarge;
            out.resize(std::min(out.size() + 4096, limit + 1));
        }
        const std::size_t asked = out.size() - done;
        const std::ptrdiff_t n = read(out.data() + done, asked, done);
        if (n < 0)
            return ReadEnd::Failed;
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
        // Fewer bytes than asked, ending exactly at the size the file had: its end. Asking
        // again only to hear "nothing more" is one more round trip on a network share.
        if (static_cast<std::size_t>(n) < asked && done == size)
            break;
    }
    if (done > limit)
        return ReadEnd::TooLarge;
    out.resize(done);
    return ReadEnd::Whole;
}

}  // namespace platform
