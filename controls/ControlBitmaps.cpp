// Loads the control bitmaps from PNG files and registers them under their resource ids.
#include "controls/ControlBitmaps.h"

#include "common/Paths.h"
#include "platform/draw/Gdi.h"

#include <QImage>

namespace ControlBitmaps {
namespace {
struct BitmapFile {
    unsigned id;
    const char* file;
};
constexpr BitmapFile kFiles[] = {
    {2202, "texture-linen.png"},      {2203, "texture-paper.png"},
    {2204, "texture-wood.png"},       {2205, "texture-canvas.png"},
    {kMenuCheck, "menu-check.png"},   {kButtonFolder, "button-folder.png"},
    {kButtonDisk, "button-disk.png"}, {kButtonPrinter, "button-printer.png"},
    {kButtonStar, "button-star.png"},
};
}  // namespace

int Register(const std::string& folder) {
    int loaded = 0;
    for (const BitmapFile& entry : kFiles) {
        QImage image(QString::fromStdString(folder + "/" + entry.file));
        if (image.isNull())
            continue;
        RegisterBitmapResource(entry.id, image);
        ++loaded;
    }
    return loaded;
}

std::string DefaultFolder() {
    return GetModuleFolder() + "/bitmaps";
}
}  // namespace ControlBitmaps
