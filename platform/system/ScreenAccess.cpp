// The desktop's screen over X11: libX11, libXext (shapes) and libXi (key observation) are loaded with dlopen
// on first use, so the program starts and runs without them; the tools then report that there is no X11
// session.
#include "platform/system/ScreenAccess.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>

#include <dlfcn.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/shape.h>
#include <X11/keysym.h>

#include "platform/system/X11Support.h"

namespace platform {

namespace {

using x11::Bind;
using x11::ErrorTrap;

struct Xlib {
    decltype(&::XOpenDisplay) OpenDisplay = nullptr;
    decltype(&::XCloseDisplay) CloseDisplay = nullptr;
    decltype(&::XDefaultRootWindow) DefaultRoot = nullptr;
    decltype(&::XDefaultScreen) ScreenNumber = nullptr;
    decltype(&::XDefaultVisual) VisualOf = nullptr;
    decltype(&::XGetWindowAttributes) GetWindowAttributes = nullptr;
    decltype(&::XGetImage) GetImage = nullptr;
    decltype(&::XQueryPointer) QueryPointer = nullptr;
    decltype(&::XGrabPointer) GrabPointer = nullptr;
    decltype(&::XUngrabPointer) UngrabPointer = nullptr;
    decltype(&::XCreateFontCursor) CreateFontCursor = nullptr;
    decltype(&::XFreeCursor) FreeCursor = nullptr;
    decltype(&::XFlush) Flush = nullptr;
    decltype(&::XSync) Sync = nullptr;
    decltype(&::XPending) Pending = nullptr;
    decltype(&::XNextEvent) NextEvent = nullptr;
    decltype(&::XGetEventData) GetEventData = nullptr;
    decltype(&::XFreeEventData) FreeEventData = nullptr;
    decltype(&::XQueryExtension) QueryExtension = nullptr;
    decltype(&::XkbKeycodeToKeysym) KeycodeToKeysym = nullptr;
    decltype(&::XQueryKeymap) QueryKeymap = nullptr;
    decltype(&::XQueryTree) QueryTree = nullptr;
    decltype(&::XFree) Free = nullptr;
    decltype(&::XTranslateCoordinates) TranslateCoordinates = nullptr;
    decltype(&::XCreateWindow) CreateWindow = nullptr;
    decltype(&::XMapRaised) MapRaised = nullptr;
    decltype(&::XUnmapWindow) UnmapWindow = nullptr;
    decltype(&::XDestroyWindow) DestroyWindow = nullptr;
    decltype(&::XMoveResizeWindow) MoveResizeWindow = nullptr;
    decltype(&::XSetErrorHandler) SetErrorHandler = nullptr;
    decltype(&::XBell) Bell = nullptr;
    // libXext
    decltype(&::XShapeQueryExtension) ShapeQueryExtension = nullptr;
    decltype(&::XShapeCombineRectangles) ShapeCombineRectangles = nullptr;
    // libXi (optional: without it keys are observed by polling the keyboard state)
    decltype(&::XIQueryVersion) IQueryVersion = nullptr;
    decltype(&::XISelectEvents) ISelectEvents = nullptr;
};

const Xlib* LoadXlib() {
    static const Xlib* const loaded = []() -> const Xlib* {
        void* x11 = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        void* ext = ::dlopen("libXext.so.6", RTLD_NOW | RTLD_LOCAL);
        if (!x11 || !ext)
            return nullptr;
        static Xlib x;
        const bool complete =
            Bind(x11, "XOpenDisplay", &x.OpenDisplay) && Bind(x11, "XCloseDisplay", &x.CloseDisplay) &&
            Bind(x11, "XDefaultRootWindow", &x.DefaultRoot) && Bind(x11, "XDefaultScreen", &x.ScreenNumber) &&
            Bind(x11, "XDefaultVisual", &x.VisualOf) &&
            Bind(x11, "XGetWindowAttributes", &x.GetWindowAttributes) &&
            Bind(x11, "XGetImage", &x.GetImage) && Bind(x11, "XQueryPointer", &x.QueryPointer) &&
            Bind(x11, "XGrabPointer", &x.GrabPointer) && Bind(x11, "XUngrabPointer", &x.UngrabPointer) &&
            Bind(x11, "XCreateFontCursor", &x.CreateFontCursor) && Bind(x11, "XFreeCursor", &x.FreeCursor) &&
            Bind(x11, "XFlush", &x.Flush) && Bind(x11, "XSync", &x.Sync) &&
            Bind(x11, "XPending", &x.Pending) && Bind(x11, "XNextEvent", &x.NextEvent) &&
            Bind(x11, "XGetEventData", &x.GetEventData) && Bind(x11, "XFreeEventData", &x.FreeEventData) &&
            Bind(x11, "XQueryExtension", &x.QueryExtension) &&
            Bind(x11, "XkbKeycodeToKeysym", &x.KeycodeToKeysym) &&
            Bind(x11, "XQueryKeymap", &x.QueryKeymap) && Bind(x11, "XQueryTree", &x.QueryTree) &&
            Bind(x11, "XFree", &x.Free) && Bind(x11, "XTranslateCoordinates", &x.TranslateCoordinates) &&
            Bind(x11, "XCreateWindow", &x.CreateWindow) && Bind(x11, "XMapRaised", &x.MapRaised) &&
            Bind(x11, "XUnmapWindow", &x.UnmapWindow) && Bind(x11, "XDestroyWindow", &x.DestroyWindow) &&
            Bind(x11, "XMoveResizeWindow", &x.MoveResizeWindow) &&
            Bind(x11, "XSetErrorHandler", &x.SetErrorHandler) && Bind(x11, "XBell", &x.Bell) &&
            Bind(ext, "XShapeQueryExtension", &x.ShapeQueryExtension) &&
            Bind(ext, "XShapeCombineRectangles", &x.ShapeCombineRectangles);
        if (!complete)
            return nullptr;
        if (void* xi = ::dlopen("libXi.so.6", RTLD_NOW | RTLD_LOCAL)) {
            if (!Bind(xi, "XIQueryVersion", &x.IQueryVersion) ||
                !Bind(xi, "XISelectEvents", &x.ISelectEvents))
                x.IQueryVersion = nullptr;
        }
        return &x;
    }();
    return loaded;
}

// One colour channel of a true-colour visual.
struct Channel {
    int shift = 0;
    int bits = 0;
    explicit Channel(unsigned long mask) {
        if (mask == 0)
            return;
        while (!(mask & 1)) {
            mask >>= 1;
            ++shift;
        }
        while (mask & 1) {
            mask >>= 1;
            ++bits;
        }
    }
    std::uint32_t Read(unsigned long pixel) const {
        if (bits == 0)
            return 0;
        const unsigned long value = (pixel >> shift) & ((1ul << bits) - 1);
        return static_cast<std::uint32_t>(value * 255 / ((1ul << bits) - 1));
    }
    unsigned long Write(std::uint32_t byte) const {
        if (bits == 0)
            return 0;
        return (static_cast<unsigned long>(byte) * ((1ul << bits) - 1) / 255) << shift;
    }
};

class X11Screen final : public ScreenAccess {
public:
    ~X11Screen() override { Close(); }

    void Close() {
        triedOpen = false;
        if (!display)
            return;
        ReleasePointer();
        StopObservingKeys();
        for (const auto& [id, outline] : outlines)
            x->DestroyWindow(display, outline.window);
        outlines.clear();
        fading.clear();
        if (crosshair)
            x->FreeCursor(display, crosshair);
        crosshair = 0;
        xiOpcode = -1;
        x->CloseDisplay(display);
        display = nullptr;
    }

    bool Available() override { return Open(); }

    ScreenRect VirtualScreen() override {
        if (!Open())
            return {};
        XWindowAttributes attributes{};
        if (!x->GetWindowAttributes(display, root, &attributes))
            return {};
        return {attributes.x, attributes.y, attributes.x + attributes.width,
                attributes.y + attributes.height};
    }
    // Monitors are not told apart: the root window is the one screen.
    ScreenRect PrimaryScreen() override { return VirtualScreen(); }
    int MonitorCount() override { return Open() ? 1 : 0; }

    // The outlines never show in what is read: where one is, or was until lately, the pixels it covered (kept
    // when it was shown) stand in. Without that, a read just after an outline moved or went would see it
    // still, until the window below had repainted itself.
    bool ReadScreen(const ScreenRect& rect, ScreenImage* image) override {
        if (!ReadFromServer(rect, image))
            return false;
        const auto now = std::chrono::steady_clock::now();
        fading.erase(std::remove_if(fading.begin(), fading.end(),
                                    [&](const FadingPart& part) { return part.until <= now; }),
                     fading.end());
        for (const FadingPart& part : fading)
            PutBack(part.saved, rect, image);
        for (const auto& [id, outline] : outlines)
            for (const SavedPixels& saved : outline.under)
                PutBack(saved, rect, image);
        return true;
    }

    bool ReadFromServer(const ScreenRect& rect, ScreenImage* image) {
        if (!Open() || rect.Empty() || !image)
            return false;
        image->width = rect.Width();
        image->height = rect.Height();
        image->pixels.assign(static_cast<std::size_t>(rect.Width()) * rect.Height(), 0xFF000000u);
        const ScreenRect screen = VirtualScreen();
        const ScreenRect inside{std::max(rect.left, screen.left), std::max(rect.top, screen.top),
                                std::min(rect.right, screen.right), std::min(rect.bottom, screen.bottom)};
        if (inside.Empty())
            return true;
        ErrorTrap trap(*x, display);
        XImage* grabbed = x->GetImage(display, root, inside.left, inside.top, inside.Width(), inside.Height(),
                                      AllPlanes, ZPixmap);
        if (!grabbed || trap.Failed()) {
            if (grabbed)
                XDestroyImage(grabbed);
            return false;
        }
        const Channel red(visual->red_mask), green(visual->green_mask), blue(visual->blue_mask);
        for (int y = 0; y < inside.Height(); ++y) {
            std::uint32_t* row =
                &image->pixels[static_cast<std::size_t>(y + inside.top - rect.top) * rect.Width() +
                               (inside.left - rect.left)];
            for (int px = 0; px < inside.Width(); ++px) {
                const unsigned long pixel = XGetPixel(grabbed, px, y);
                row[px] = 0xFF000000u | red.Read(pixel) << 16 | green.Read(pixel) << 8 | blue.Read(pixel);
            }
        }
        XDestroyImage(grabbed);
        return true;
    }

    bool PointerPosition(int* px, int* py) override {
        if (!Open())
            return false;
        Window rootReturn = 0, child = 0;
        int rootX = 0, rootY = 0, winX = 0, winY = 0;
        unsigned int mask = 0;
        if (!x->QueryPointer(display, root, &rootReturn, &child, &rootX, &rootY, &winX, &winY, &mask))
            return false;
        if (px)
            *px = rootX;
        if (py)
            *py = rootY;
        return true;
    }

    bool GrabPointer() override {
        if (!Open())
            return false;
        if (!crosshair)
            crosshair = x->CreateFontCursor(display, XC_crosshair);
        const int status =
            x->GrabPointer(display, root, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                           GrabModeAsync, GrabModeAsync, None, crosshair, CurrentTime);
        x->Flush(display);
        pointerGrabbed = status == GrabSuccess;
        return pointerGrabbed;
    }

    bool ReleasePointer() override {
        if (!display || !pointerGrabbed)
            return false;
        x->UngrabPointer(display, CurrentTime);
        x->Flush(display);
        pointerGrabbed = false;
        return true;
    }

    bool ObserveKeys() override {
        if (!Open())
            return false;
        if (xiOpcode >= 0) {
            XIEventMask mask{};
            std::array<unsigned char, XIMaskLen(XI_LASTEVENT)> bits{};
            XISetMask(bits.data(), XI_RawKeyPress);
            mask.deviceid = XIAllMasterDevices;
            mask.mask_len = static_cast<int>(bits.size());
            mask.mask = bits.data();
            ErrorTrap trap(*x, display);
            x->ISelectEvents(display, root, &mask, 1);
            if (trap.Failed())
                return false;
        } else {
            x->QueryKeymap(display, keymap.data());
        }
        observingKeys = true;
        return true;
    }

    bool StopObservingKeys() override {
        if (!display || !observingKeys)
            return false;
        observingKeys = false;
        if (xiOpcode >= 0) {
            XIEventMask mask{};
            std::array<unsigned char, XIMaskLen(XI_LASTEVENT)> bits{};
            mask.deviceid = XIAllMasterDevices;
            mask.mask_len = static_cast<int>(bits.size());
            mask.mask = bits.data();
            ErrorTrap trap(*x, display);
            x->ISelectEvents(display, root, &mask, 1);
        }
        return true;
    }

    std::vector<ScreenInput> ReadInput() override {
        std::vector<ScreenInput> input;
        if (!display)
            return input;
        while (x->Pending(display) > 0) {
            XEvent event{};
            x->NextEvent(display, &event);
            switch (event.type) {
                case MotionNotify:
                    input.push_back({ScreenInput::Move, event.xmotion.x_root, event.xmotion.y_root, 0, 0});
                    break;
                case ButtonPress:
                case ButtonRelease:
                    input.push_back(
                        {event.type == ButtonPress ? ScreenInput::ButtonDown : ScreenInput::ButtonUp,
                         event.xbutton.x_root, event.xbutton.y_root, static_cast<int>(event.xbutton.button),
                         0});
                    break;
                case GenericEvent:
                    if (event.xcookie.extension == xiOpcode && x->GetEventData(display, &event.xcookie)) {
                        if (event.xcookie.evtype == XI_RawKeyPress && observingKeys) {
                            const auto* raw = static_cast<const XIRawEvent*>(event.xcookie.data);
                            input.push_back({ScreenInput::KeyDown, 0, 0, 0, KeyOf(raw->detail)});
                        }
                        x->FreeEventData(display, &event.xcookie);
                    }
                    break;
                default:
                    break;
            }
        }
        if (observingKeys && xiOpcode < 0) {
            std::array<char, 32> now{};
            x->QueryKeymap(display, now.data());
            for (int code = 8; code < 256; ++code) {
                const bool down = now[code / 8] & (1 << (code % 8));
                const bool before = keymap[code / 8] & (1 << (code % 8));
                if (down && !before)
                    input.push_back({ScreenInput::KeyDown, 0, 0, 0, KeyOf(code)});
            }
            keymap = now;
        }
        return input;
    }

    DesktopWindow TopLevelWindowAt(int px, int py) override {
        if (!Open())
            return 0;
        ErrorTrap trap(*x, display);
        Window rootReturn = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        DesktopWindow found = 0;
        if (x->QueryTree(display, root, &rootReturn, &parent, &children, &count)) {
            for (unsigned int i = count; i-- > 0 && !found;) {
                const Window child = children[i];
                if (IsOutline(child))
                    continue;
                XWindowAttributes attributes{};
                if (!x->GetWindowAttributes(display, child, &attributes) ||
                    attributes.map_state != IsViewable || attributes.c_class != InputOutput)
                    continue;
                const int border = attributes.border_width;
                const ScreenRect area{attributes.x, attributes.y,
                                      attributes.x + attributes.width + 2 * border,
                                      attributes.y + attributes.height + 2 * border};
                if (area.Contains(px, py))
                    found = static_cast<DesktopWindow>(child);
            }
        }
        if (children)
            x->Free(children);
        return trap.Failed() ? 0 : found;
    }

    bool WindowRect(DesktopWindow window, ScreenRect* rect) override {
        if (!Open() || window == 0 || !rect)
            return false;
        ErrorTrap trap(*x, display);
        XWindowAttributes attributes{};
        if (!x->GetWindowAttributes(display, window, &attributes))
            return false;
        int rootX = 0, rootY = 0;
        Window child = 0;
        x->TranslateCoordinates(display, window, root, 0, 0, &rootX, &rootY, &child);
        if (trap.Failed())
            return false;
        const int border = attributes.border_width;
        *rect = {rootX - border, rootY - border, rootX + attributes.width + border,
                 rootY + attributes.height + border};
        return true;
    }

    OutlineId CreateOutline(std::uint32_t rgb) override {
        if (!Open() || !hasShape)
            return 0;
        const Channel red(visual->red_mask), green(visual->green_mask), blue(visual->blue_mask);
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.background_pixel =
            red.Write(rgb >> 16 & 0xFF) | green.Write(rgb >> 8 & 0xFF) | blue.Write(rgb & 0xFF);
        attributes.border_pixel = 0;
        ErrorTrap trap(*x, display);
        const Window window =
            x->CreateWindow(display, root, 0, 0, 1, 1, 0, CopyFromParent, InputOutput, CopyFromParent,
                            CWOverrideRedirect | CWBackPixel | CWBorderPixel, &attributes);
        if (trap.Failed() || window == 0)
            return 0;
        // No input region: the pointer and the window picker go through to the windows below.
        x->ShapeCombineRectangles(display, window, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
        const OutlineId id = ++lastOutline;
        outlines[id].window = window;
        return id;
    }

    bool ShowOutline(OutlineId outline, const ScreenRect& outer, int thickness) override {
        const auto found = outlines.find(outline);
        if (!display || found == outlines.end() || outer.Empty())
            return false;
        const Window window = found->second.window;
        // What the ring will cover, read before it does (a ring already shown is left out of the read).
        std::vector<SavedPixels> under;
        for (const ScreenRect& part : OutlineRectangles(outer, thickness)) {
            SavedPixels saved{part, {}};
            if (ReadScreen(part, &saved.pixels))
                under.push_back(std::move(saved));
        }
        Fade(found->second);
        found->second.under = std::move(under);
        std::vector<XRectangle> parts;
        for (const ScreenRect& part : OutlineRectangles({0, 0, outer.Width(), outer.Height()}, thickness))
            parts.push_back({static_cast<short>(part.left), static_cast<short>(part.top),
                             static_cast<unsigned short>(part.Width()),
                             static_cast<unsigned short>(part.Height())});
        ErrorTrap trap(*x, display);
        x->MoveResizeWindow(display, window, outer.left, outer.top, static_cast<unsigned>(outer.Width()),
                            static_cast<unsigned>(outer.Height()));
        x->ShapeCombineRectangles(display, window, ShapeBounding, 0, 0, parts.data(),
                                  static_cast<int>(parts.size()), ShapeSet, Unsorted);
        x->MapRaised(display, window);
        return !trap.Failed();
    }

    void HideOutline(OutlineId outline) override {
        const auto found = outlines.find(outline);
        if (!display || found == outlines.end())
            return;
        x->UnmapWindow(display, found->second.window);
        x->Flush(display);
        Fade(found->second);
    }

    void DestroyOutline(OutlineId outline) override {
        const auto found = outlines.find(outline);
        if (!display || found == outlines.end())
            return;
        x->DestroyWindow(display, found->second.window);
        x->Flush(display);
        Fade(found->second);
        outlines.erase(found);
    }

    void Sync() override {
        if (display)
            x->Sync(display, False);
    }

    void Bell(int, int) override {
        if (!Open())
            return;
        x->Bell(display, 0);
        x->Flush(display);
    }

private:
    bool Open() {
        if (display)
            return true;
        if (triedOpen)
            return false;
        triedOpen = true;
        const char* name = std::getenv("DISPLAY");
        if (!name || !*name)
            return false;
        x = LoadXlib();
        if (!x)
            return false;
        display = x->OpenDisplay(name);
        if (!display)
            return false;
        root = x->DefaultRoot(display);
        visual = x->VisualOf(display, x->ScreenNumber(display));
        int shapeEvent = 0, shapeError = 0;
        hasShape = x->ShapeQueryExtension(display, &shapeEvent, &shapeError);
        int opcode = 0, event = 0, error = 0;
        if (x->IQueryVersion && x->QueryExtension(display, "XInputExtension", &opcode, &event, &error)) {
            int major = 2, minor = 1;
            if (x->IQueryVersion(display, &major, &minor) == Success &&
                (major > 2 || (major == 2 && minor >= 1)))
                xiOpcode = opcode;
        }
        return true;
    }

    bool IsOutline(Window window) const {
        return std::any_of(outlines.begin(), outlines.end(),
                           [&](const auto& entry) { return entry.second.window == window; });
    }

    unsigned KeyOf(int keycode) const {
        return VirtualKeyOfKeysym(x->KeycodeToKeysym(display, static_cast<KeyCode>(keycode), 0, 0));
    }

    const Xlib* x = nullptr;
    Display* display = nullptr;
    bool triedOpen = false;
    Window root = 0;
    Visual* visual = nullptr;
    bool hasShape = false;
    int xiOpcode = -1;
    Cursor crosshair = 0;
    bool pointerGrabbed = false;
    bool observingKeys = false;
    std::array<char, 32> keymap{};
    struct SavedPixels {
        ScreenRect rect;
        ScreenImage pixels;
    };
    struct Outline {
        Window window = 0;
        std::vector<SavedPixels> under;  // what the ring covers where it is shown now
    };
    // What a ring covered where it was until lately; kept until the windows below have surely repainted.
    struct FadingPart {
        SavedPixels saved;
        std::chrono::steady_clock::time_point until;
    };
    static constexpr std::chrono::milliseconds kRepaintAllowance{500};

    void Fade(Outline& outline) {
        const auto until = std::chrono::steady_clock::now() + kRepaintAllowance;
        for (SavedPixels& saved : outline.under)
            fading.push_back({std::move(saved), until});
        outline.under.clear();
    }

    static void PutBack(const SavedPixels& saved, const ScreenRect& rect, ScreenImage* image) {
        const ScreenRect& from = saved.rect;
        const int left = std::max(from.left, rect.left), right = std::min(from.right, rect.right);
        const int top = std::max(from.top, rect.top), bottom = std::min(from.bottom, rect.bottom);
        for (int y = top; y < bottom; ++y)
            for (int px = left; px < right; ++px)
                image->pixels[static_cast<std::size_t>(y - rect.top) * rect.Width() + (px - rect.left)] =
                    saved.pixels.At(px - from.left, y - from.top);
    }

    std::map<OutlineId, Outline> outlines;
    std::vector<FadingPart> fading;
    OutlineId lastOutline = 0;
};

ScreenAccess* replacement = nullptr;

X11Screen& RealScreen() {
    static X11Screen screen;
    return screen;
}

}  // namespace

ScreenAccess& GetScreenAccess() {
    if (replacement)
        return *replacement;
    return RealScreen();
}

void CloseScreenAccess() {
    RealScreen().Close();
}

void SetScreenAccessForTesting(ScreenAccess* screen) {
    replacement = screen;
}

std::vector<ScreenRect> OutlineRectangles(const ScreenRect& outer, int thickness) {
    if (outer.Empty())
        return {};
    if (thickness <= 0)
        return {};
    if (outer.Width() <= 2 * thickness || outer.Height() <= 2 * thickness)
        return {outer};
    return {
        {outer.left, outer.top, outer.right, outer.top + thickness},
        {outer.left, outer.bottom - thickness, outer.right, outer.bottom},
        {outer.left, outer.top + thickness, outer.left + thickness, outer.bottom - thickness},
        {outer.right - thickness, outer.top + thickness, outer.right, outer.bottom - thickness},
    };
}

unsigned VirtualKeyOfKeysym(unsigned long keysym) {
    if (keysym >= XK_a && keysym <= XK_z)
        return static_cast<unsigned>('A' + (keysym - XK_a));
    if (keysym >= XK_A && keysym <= XK_Z)
        return static_cast<unsigned>('A' + (keysym - XK_A));
    if (keysym >= XK_0 && keysym <= XK_9)
        return static_cast<unsigned>('0' + (keysym - XK_0));
    if (keysym >= XK_F1 && keysym <= XK_F12)
        return static_cast<unsigned>(0x70 + (keysym - XK_F1));
    switch (keysym) {
        case XK_Escape:
            return 0x1B;
        case XK_Return:
        case XK_KP_Enter:
            return 0x0D;
        case XK_space:
            return 0x20;
        case XK_Tab:
            return 0x09;
        case XK_BackSpace:
            return 0x08;
        case XK_Delete:
            return 0x2E;
        case XK_Left:
            return 0x25;
        case XK_Up:
            return 0x26;
        case XK_Right:
            return 0x27;
        case XK_Down:
            return 0x28;
        case XK_Shift_L:
        case XK_Shift_R:
            return 0x10;
        case XK_Control_L:
        case XK_Control_R:
            return 0x11;
        case XK_Alt_L:
        case XK_Alt_R:
            return 0x12;
        default:
            return 0;
    }
}

}  // namespace platform

void Beep(int frequency, int durationMs) {
    platform::GetScreenAccess().Bell(frequency, durationMs);
}
