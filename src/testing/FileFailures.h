#pragma once
// Checking why a file operation failed: the reason of a result, and the reasons and
// failures printed by their English texts when a check fails.

#include <optional>
#include <ostream>

#include "platform/FileFailure.h"

namespace platform {

inline void PrintTo(FileFailure::Reason reason, std::ostream* os) {
    *os << FailureText(reason, Language::English);
}

inline void PrintTo(const FileFailure& failure, std::ostream* os) {
    *os << FailureLine(failure, Language::English);
}

}  // namespace platform

namespace testing_support {

// The reason a result failed with; none for a success.
inline std::optional<platform::FileFailure::Reason> ReasonOf(const platform::FileResult& result) {
    if (result)
        return std::nullopt;
    return result.Failure().reason;
}

template <class T>
std::optional<platform::FileFailure::Reason> ReasonOf(const platform::FileOutcome<T>& outcome) {
    return ReasonOf(outcome.Result());
}

}  // namespace testing_support
