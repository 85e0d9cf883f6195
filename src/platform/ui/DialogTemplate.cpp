#include "platform/ui/DialogTemplate.h"

namespace platform::ui {
namespace {

// value * numerator / denominator, halves rounded away from zero as MulDiv does.
int ScaleRounded(int value, int numerator, int denominator) {
    const long long scaled = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(scaled >= 0 ? (scaled + half) / denominator
                                        : -((-scaled + half) / denominator));
}

}  // namespace

int DluToPixelsX(int x) {
    return ScaleRounded(x, 6, 4);
}

int DluToPixelsY(int y) {
    return ScaleRounded(y, 13, 8);
}

}  // namespace platform::ui
