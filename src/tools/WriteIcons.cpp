// Writes the program icon as PNG files for the desktop:
// <dir>/<size>x<size>/apps/kestrovinconfig.png.

#include <QDir>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>

#include "res/Dialogs.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kestrovin-icons <directory>\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    const platform::ui::CIcon icon = ProgramIcon();
    for (const platform::ui::IconImage& image : icon.Images()) {
        // Holds 0xAARRGGBB with alpha not premultiplied, and setPixel stores the value as given.
        QImage png(image.width, image.height, QImage::Format_ARGB32);
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                png.setPixel(x, y, image.argb[static_cast<std::size_t>(y) * image.width + x]);
        // arg replaces both %1 marks with the width alone: 48 gives /48x48/apps.
        const QString dir = root + QStringLiteral("/%1x%1/apps").arg(image.width);
        // mkpath creates missing parents and also succeeds on an existing directory. The first
        // failure ends the run; sizes written before it stay on disk.
        if (!QDir().mkpath(dir) || !png.save(dir + QStringLiteral("/kestrovinconfig.png"))) {
            std::fprintf(stderr, "kestrovin-icons: cannot write %s\n", qPrintable(dir));
            return 1;
        }
    }
    return 0;
}
