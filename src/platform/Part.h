#pragma once
// A part of an object that only a backend knows (its "Impl"), kept behind a pointer. The
// shared code makes, copies and deletes it through these; each backend defines them for
// its part where the part is complete, by naming it once (PartOps.h).

namespace platform {

template <class T>
T* NewPart();

template <class T>
T* CopyPart(const T& part);

template <class T>
struct DeletePart {
    void operator()(T* part) const;
};

}  // namespace platform
