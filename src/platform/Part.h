#pragma once
// A part of an object that only a backend knows (its "Impl"), kept behind a pointer. The
// shared code makes, copies and deletes it through these; each backend defines them for
// its part where the part is complete, by naming it once (PartOps.h). The class's header
// says that only the backend makes them (KESTROVIN_PART after its namespace), so no other
// file tries where the part is incomplete.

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

#define KESTROVIN_PART(T)                      \
    extern template T* platform::NewPart<T>(); \
    extern template struct platform::DeletePart<T>

#define KESTROVIN_COPYABLE_PART(T) \
    KESTROVIN_PART(T);             \
    extern template T* platform::CopyPart<T>(const T&)
