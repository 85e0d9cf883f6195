#include <cstring>

#include "platform/FileDescriptor_posix.h"
#include "platform/FileFailure.h"

namespace platform {

std::string SystemErrorMessage(int code) {
    if (code == 0)
        return {};
    char buffer[256];
    // The GNU form: gives the message, in the buffer or a text of its own.
    return strerror_r(code, buffer, sizeof buffer);
}

FileFailure FailureOfStreamWrite(int streamErrno) {
    return FailureOfErrno(streamErrno, {});
}

}  // namespace platform
