/*
 * Compares two texts line by line and writes the differences as marked lines with a little
 * context. Both texts are cut into views of their lines, the common start and end are set aside,
 * and an edit script is worked out for what remains. The result is one list of operations covering
 * both texts, from which the output is printed in a single pass. Comparison is done on the raw
 * bytes, line ends included; conversion to UTF-8 and the dropping of line ends happen only when a
 * line is printed.
 */
#include "admin/TextDiff.h"

#include <algorithm>
#include <vector>

#include "platform/Text.h"

namespace {

// A line with its end, so a line whose end alone changed still differs.
std::vector<std::string_view> Lines(std::string_view text) {
    // The views point into `text`, which must outlive them. A last line without an end is kept as
    // it is, and an empty text gives no lines at all.
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = start;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r')
            ++end;
        // "\r\n" counts as one end of two bytes, a lone "\r" or "\n" as one of a single byte. At
        // the end of the text nothing is added, so the view never runs past it.
        if (end < text.size())
            end += (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1;
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    return lines;
}

std::string_view Content(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    return line;
}

enum class Op { Same, Removed, Added };

// The shortest edit script (Myers' greedy algorithm) of the lines between the common
// start and end. Past `kMostEdits` the run is given as all removed, then all added: a
// diff so large says no more than that.
constexpr std::ptrdiff_t kMostEdits = 1000;

void Middle(const std::vector<std::string_view>& a, std::size_t a0, std::size_t a1,
            const std::vector<std::string_view>& b, std::size_t b0, std::size_t b1,
            std::vector<Op>& ops) {
    const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(a1 - a0);
    const std::ptrdiff_t m = static_cast<std::ptrdiff_t>(b1 - b0);
    // n + m edits are enough for any two texts, so the search can fail only when the limit cuts it
    // short.
    const std::ptrdiff_t most = std::min(n + m, kMostEdits);
    // Diagonals run from -most to most, and each step looks at a neighbour on either side, so
    // indexes go from 0 to 2 * most + 2. That is the size of `v`.
    const std::ptrdiff_t offset = most + 1;
    std::vector<std::ptrdiff_t> v(static_cast<std::size_t>(2 * most + 3), 0);
    // Before step d, the furthest x of each diagonal -d..d the steps before reached.
    std::vector<std::vector<std::ptrdiff_t>> trace;
    std::ptrdiff_t found = -1;
    for (std::ptrdiff_t d = 0; d <= most && found < 0; ++d) {
        // Copying only the 2d + 1 entries that step d can need keeps the whole trace at about a
        // million numbers when the limit of 1000 is reached.
        trace.emplace_back(v.begin() + (offset - d), v.begin() + (offset + d + 1));
        // Going by twos lets `v` be updated in place: step d writes diagonals of its own parity
        // and reads only those of the other, which still hold the results of step d - 1.
        for (std::ptrdiff_t k = -d; k <= d; k += 2) {
            // Moving from diagonal k + 1 adds a line of `b` and leaves x alone; moving from k - 1
            // removes a line of `a`. On a tie the removal wins, as it gets further in `a`.
            std::ptrdiff_t x = (k == -d || (k != d && v[offset + k - 1] < v[offset + k + 1]))
                                   ? v[offset + k + 1]
                                   : v[offset + k - 1] + 1;
            std::ptrdiff_t y = x - k;
            while (x < n && y < m && a[a0 + x] == b[b0 + y]) {
                ++x;
                ++y;
            }
            v[offset + k] = x;
            if (x >= n && y >= m) {
                found = d;
                break;
            }
        }
    }
    if (found < 0) {
        ops.insert(ops.end(), static_cast<std::size_t>(n), Op::Removed);
        ops.insert(ops.end(), static_cast<std::size_t>(m), Op::Added);
        return;
    }
    std::vector<Op> back;
    std::ptrdiff_t x = n, y = m;
    for (std::ptrdiff_t d = found; d > 0; --d) {
        const std::vector<std::ptrdiff_t>& step = trace[static_cast<std::size_t>(d)];
        const auto pv = [&](std::ptrdiff_t diagonal) {
            return step[static_cast<std::size_t>(diagonal + d)];
        };
        const std::ptrdiff_t k = x - y;
        // Must be the same choice as in the forward search, or the walk back leaves the path that
        // was found. For one replaced line, step 2 goes back by an addition and step 1 by a
        // removal, so once reversed the "-" comes before the "+".
        const bool down = k == -d || (k != d && pv(k - 1) < pv(k + 1));
        const std::ptrdiff_t prevK = down ? k + 1 : k - 1;
        const std::ptrdiff_t prevX = pv(prevK);
        const std::ptrdiff_t prevY = prevX - prevK;
        // Undoes the equal lines that followed this step's edit, stopping just after the edit
        // itself: one further in `b` for an addition, one further in `a` for a removal.
        while (x > prevX + (down ? 0 : 1) && y > prevY + (down ? 1 : 0)) {
            back.push_back(Op::Same);
            --x;
            --y;
        }
        back.push_back(down ? Op::Added : Op::Removed);
        x = prevX;
        y = prevY;
    }
    while (x > 0 && y > 0) {
        back.push_back(Op::Same);
        --x;
        --y;
    }
    ops.insert(ops.end(), back.rbegin(), back.rend());
}

}  // namespace

std::string LineDiff(std::string_view before, std::string_view after) {
    if (before == after)
        return {};
    const std::vector<std::string_view> a = Lines(before);
    const std::vector<std::string_view> b = Lines(after);
    std::string out;
    const auto line = [&out](char mark, std::string_view text) {
        out += mark;
        out += platform::Cp1251ToUtf8(Content(text));
        out += '\n';
    };
    // With one side empty there is nothing to place the lines against, so they come without an
    // "@@" line.
    if (a.empty() || b.empty()) {
        for (std::string_view l : a)
            line('-', l);
        for (std::string_view l : b)
            line('+', l);
        return out;
    }

    std::size_t head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head])
        ++head;
    std::size_t tail = 0;
    // Lines already counted in the head are left out. For "a" against "a", "a" the head takes the
    // only line of the first text; counting it again in the tail would put the middle's end before
    // its start.
    while (tail < a.size() - head && tail < b.size() - head &&
           a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
        ++tail;
    std::vector<Op> ops(head, Op::Same);
    Middle(a, head, a.size() - tail, b, head, b.size() - tail, ops);
    ops.insert(ops.end(), tail, Op::Same);

    // Each changed run with its context; runs whose context meets are one.
    std::vector<bool> shown(ops.size(), false);
    for (std::size_t i = 0; i < ops.size(); ++i) {
        if (ops[i] == Op::Same)
            continue;
        // The index is unsigned, so the subtraction is guarded for changes at the very start.
        const std::size_t from = i >= kDiffContext ? i - kDiffContext : 0;
        const std::size_t to = std::min(ops.size(), i + kDiffContext + 1);
        std::fill(shown.begin() + static_cast<std::ptrdiff_t>(from),
                  shown.begin() + static_cast<std::ptrdiff_t>(to), true);
    }
    std::size_t ai = 0, bi = 0;
    // Both counters move over hidden lines too, which keeps the "@@" numbers right. Changed lines
    // need no check of `shown`, as each marked itself above.
    for (std::size_t i = 0; i < ops.size(); ++i) {
        if (shown[i] && (i == 0 || !shown[i - 1]))
            out += "@@ -" + std::to_string(ai + 1) + " +" + std::to_string(bi + 1) + " @@\n";
        switch (ops[i]) {
            case Op::Same:
                if (shown[i])
                    line(' ', a[ai]);
                ++ai;
                ++bi;
                break;
            case Op::Removed:
                line('-', a[ai++]);
                break;
            case Op::Added:
                line('+', b[bi++]);
                break;
        }
    }
    return out;
}
