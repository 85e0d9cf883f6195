#pragma once
// The operations of Part.h, for a backend file where its part is complete:
//   KESTROVIN_PART_OPS(platform::ui::CDialog::Backend);
//   KESTROVIN_COPYABLE_PART_OPS(platform::FoundEntry::Impl);

#include "platform/Part.h"

namespace platform {

template <class T>
T* NewPart() {
    return new T();
}

template <class T>
T* CopyPart(const T& part) {
    return new T(part);
}

template <class T>
void DeletePart<T>::operator()(T* part) const {
    delete part;
}

}  // namespace platform

#define KESTROVIN_PART_OPS(T)           \
    template T* platform::NewPart<T>(); \
    template struct platform::DeletePart<T>

#define KESTROVIN_COPYABLE_PART_OPS(T) \
    KESTROVIN_PART_OPS(T);             \
    template T* platform::CopyPart<T>(const T&)
