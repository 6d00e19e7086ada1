/*
 * Keeps two registries, icon resources by id and the icons given to windows by window address and
 * kind, and draws from them. RegisterIconResource must have filled an id before LoadIcon finds it.
 * The handle LoadIcon returns points into the first registry and goes to DrawIcon or, through
 * SetWindowIconMessage, into the second. Resources are refilled in place and not erased here,
 * which is what keeps handles valid.
 */
#include "platform/window/Icons.h"

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <map>
#include <memory>

#include "platform/draw/DC.h"
#include "platform/window/Monitors.h"
#include "platform/window/Wnd.h"

struct IconResource {
    std::vector<QImage> pictures;
    QIcon icon;
};

namespace {
std::map<UINT, std::unique_ptr<IconResource>>& Icons() {
    static std::map<UINT, std::unique_ptr<IconResource>> icons;
    return icons;
}
std::map<std::pair<const void*, WPARAM>, HICON>& WindowIcons() {
    static std::map<std::pair<const void*, WPARAM>, HICON> icons;
    return icons;
}
}  // namespace

bool RegisterIconResource(UINT id, const std::vector<std::string>& pngFiles) {
    std::vector<QImage> pictures;
    for (const std::string& file : pngFiles) {
        QImage image(QString::fromStdString(file));
        if (!image.isNull())
            pictures.push_back(image.convertToFormat(QImage::Format_ARGB32));
    }
    if (pictures.empty())
        return false;
    // The object in the slot is reused when the id is registered again, so an HICON handed out
    // earlier shows the new pictures.
    auto& slot = Icons()[id];
    if (!slot)
        slot = std::make_unique<IconResource>();
    slot->pictures = std::move(pictures);
    slot->icon = QIcon();
    for (const QImage& image : slot->pictures)
        slot->icon.addPixmap(QPixmap::fromImage(image));
    return true;
}

HICON LoadIcon(HINSTANCE, UINT id) {
    auto it = Icons().find(id);
    return it == Icons().end() ? nullptr : it->second.get();
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
    if (!dc || !icon || icon->pictures.empty())
        return FALSE;
    const int want = GetSystemMetrics(SM_CXICON);
    // The smallest width difference wins and a tie keeps the earlier picture: for a wanted 32,
    // widths 16, 24 and 48 differ by 16, 8 and 16, so 24 is taken and scaled up.
    const QImage* best = &icon->pictures.front();
    for (const QImage& image : icon->pictures)
        if (std::abs(image.width() - want) < std::abs(best->width() - want))
            best = &image;
    QImage scaled = best->width() == want ? *best : best->scaled(want, want, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    CDC source(&scaled);
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    return dc->AlphaBlend(x, y, scaled.width(), scaled.height(), &source, 0, 0, scaled.width(), scaled.height(), blend);
}

HICON GetWindowIcon(const void* window, WPARAM which) {
    auto it = WindowIcons().find({window, which});
    return it == WindowIcons().end() ? nullptr : it->second;
}

namespace layer {
// WM_SETICON's default: remembers the icon and shows the big one (else the small one) as the window icon.
LRESULT SetWindowIconMessage(CWnd* window, WPARAM which, HICON icon) {
    HICON previous = GetWindowIcon(window, which);
    WindowIcons()[{window, which}] = icon;
    if (QWidget* widget = window->GetWidget()) {
        HICON shown = GetWindowIcon(window, ICON_BIG);
        if (!shown)
            shown = GetWindowIcon(window, ICON_SMALL);
        widget->window()->setWindowIcon(shown ? shown->icon : QIcon());
    }
    return reinterpret_cast<LRESULT>(previous);
}
// The keys are bare addresses: without this, a later window created at the same address would
// inherit the icons.
void ForgetWindowIcons(CWnd* window) {
    WindowIcons().erase({window, ICON_SMALL});
    WindowIcons().erase({window, ICON_BIG});
}
}  // namespace layer
