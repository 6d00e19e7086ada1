// Loads the control bitmaps from PNG files and registers them under their resource ids.
#include "controls/ControlBitmaps.h"

#include "common/Paths.h"
#include "platform/draw/DC.h"
#include "platform/draw/Gdi.h"

#include <QImage>

namespace ControlBitmaps {
namespace {
// Puts the pictures of the shared controls into the bitmap resource table, under the ids the
// controls load them by. Register reads a fixed table of PNG files from one folder, while the two
// Ensure functions each add a single picture on demand, one drawn in memory and one read from the
// batch subfolder. A picture has to be registered before a control loads its id.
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
// A blue disc with a white question mark on the magenta key colour.
void EnsureHelpBitmap() {
    // A successful load shows that the id is taken, so repeated calls draw nothing and an earlier
    // picture is kept.
    CBitmap probe;
    if (probe.LoadBitmap(kHelpButton))
        return;
    QImage image(16, 16, QImage::Format_RGB32);
    // The corners outside the disc keep this colour, which the buttons treat as transparent.
    image.fill(QColor(255, 0, 255));
    CDC dc(&image);
    CBrush disc(RGB(0x2A, 0x6C, 0xC8));
    CPen edge(PS_SOLID, 1, RGB(0x1C, 0x4E, 0x96));
    CBrush* oldBrush = dc.SelectObject(&disc);
    CPen* oldPen = dc.SelectObject(&edge);
    dc.Ellipse(0, 0, 16, 16);
    // The old pen and brush go back before the local ones are destroyed, as GDI objects must not
    // be deleted while selected.
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
    CFont font;
    font.CreateFont(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "MS Shell Dlg");
    CFont* oldFont = dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(255, 255, 255));
    RECT box{0, 0, 16, 16};
    dc.DrawText("?", &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc.SelectObject(oldFont);
    RegisterBitmapResource(kHelpButton, image);
}

void EnsureRemoveSelectedBitmap() {
    static bool done = false;
    if (done)
        return;
    // The flag is set before the read, so a missing file isn't looked for again in this run.
    done = true;
    const QImage image(QString::fromStdString(DefaultFolder() + "/batch/button-237.png"));
    if (!image.isNull())
        RegisterBitmapResource(237, image);
}

}  // namespace ControlBitmaps
