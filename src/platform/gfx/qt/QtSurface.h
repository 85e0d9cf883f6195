#pragma once
// The Qt painter behind the opaque drawing surface of DeviceContext.h.

#include <QPainter>

#include "platform/gfx/DeviceContext.h"

namespace platform {

inline NativeSurface& SurfaceOf(QPainter& painter) {
    return reinterpret_cast<NativeSurface&>(painter);
}
inline QPainter& PainterOf(NativeSurface& surface) {
    return reinterpret_cast<QPainter&>(surface);
}

}  // namespace platform
