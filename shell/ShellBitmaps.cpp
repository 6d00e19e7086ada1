/*
 * Loads the viewer page's button pictures from numbered PNG files and registers each under its id,
 * once per process.
 */
#include "shell/ShellBitmaps.h"

#include <QImage>

#include "common/Paths.h"
#include "controls/ControlBitmaps.h"
#include "platform/draw/Gdi.h"

namespace {
// The viewer page's buttons and tree strips, by resource id.
constexpr unsigned kViewerBitmaps[] = {141, 142, 169, 170, 171, 182, 183, 189, 200, 226, 239, 240};
}  // namespace

int RegisterShellBitmaps() {
    static int loaded = -1;
    if (loaded >= 0)
        return loaded;
    // Set before the loop, so a run that finds no picture still counts as done.
    loaded = 0;
    const std::string folder = JoinPath(ControlBitmaps::DefaultFolder(), "viewer");
    for (unsigned id : kViewerBitmaps) {
        QImage image(QString::fromStdString(JoinPath(folder, "button-" + std::to_string(id) + ".png")));
        if (image.isNull())
            continue;
        RegisterBitmapResource(id, image);
        ++loaded;
    }
    return loaded;
}
