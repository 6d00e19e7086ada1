// The template registry and dialog-unit arithmetic.
#include "platform/window/DialogTemplate.h"

#include "platform/draw/FontEngine.h"

#include <QFontMetrics>
#include <QGuiApplication>

#include <map>

namespace {

// Built on the first call, so a registration made while other static objects are still being
// constructed finds a ready map.
std::map<UINT, DialogTemplate>& Templates() {
    static std::map<UINT, DialogTemplate> templates;
    return templates;
}

}  // namespace

void RegisterDialogTemplate(const DialogTemplate& dialogTemplate) {
    Templates()[dialogTemplate.id] = dialogTemplate;
}

// Points into the map: registering the same id again changes the contents behind a pointer already
// handed out, without moving it.
const DialogTemplate* FindDialogTemplate(UINT id) {
    auto it = Templates().find(id);
    return it == Templates().end() ? nullptr : &it->second;
}

// A missing size counts as 8 points: MulDiv(8, 96, 72) turns 10.67 into 11 pixels.
QFont DialogFontOf(const DialogTemplate& t) {
    const char* face = t.fontFace && *t.fontFace ? t.fontFace : "MS Shell Dlg";
    QFont font(platform::draw::detail::ResolveFamily(face));
    // Point sizes at the layer's 96 pixels per inch, rounded as the platform rounds them.
    font.setPixelSize(std::max(1, MulDiv(t.pointSize > 0 ? t.pointSize : 8, 96, 72)));
    return font;
}

DialogBaseUnits DialogBaseUnitsOf(const QFont& font) {
    const QFontMetrics metrics(font);
    const int width =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Half of a letter pair's width, rounded up at a half: 338 pixels give 13 per pair, then (13 +
    // 1) / 2 = 7.
    return DialogBaseUnits{(width / 26 + 1) / 2, metrics.height()};
}

RECT MapDialogUnits(const RECT& r, DialogBaseUnits u) {
    return RECT{MulDiv(r.left, u.x, 4), MulDiv(r.top, u.y, 8), MulDiv(r.right, u.x, 4),
                MulDiv(r.bottom, u.y, 8)};
}

LONG GetDialogBaseUnits() {
    // Font metrics need a running application object.
    if (!QGuiApplication::instance())
        return 0;
    const DialogBaseUnits u = DialogBaseUnitsOf(DialogFontOf(DialogTemplate{}));
    return static_cast<LONG>(MAKELONG(static_cast<WORD>(u.x), static_cast<WORD>(u.y)));
}
