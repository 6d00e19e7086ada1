// Finding and restacking top-level X11 windows through libX11, which is loaded with dlopen on first use.
#include "platform/system/WindowLookup.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include <dlfcn.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "platform/system/X11Support.h"

namespace platform {

namespace {

using x11::Bind;
using x11::ErrorTrap;

// The functions of libX11 that are used, bound by name; the headers give only their types.
struct Xlib {
    // decltype does not evaluate its operand, so naming the functions this way creates no
    // link-time need for libX11.
    decltype(&::XOpenDisplay) OpenDisplay = nullptr;
    decltype(&::XCloseDisplay) CloseDisplay = nullptr;
    decltype(&::XDefaultRootWindow) DefaultRoot = nullptr;
    decltype(&::XInternAtom) InternAtom = nullptr;
    decltype(&::XGetWindowProperty) GetWindowProperty = nullptr;
    decltype(&::XFree) Free = nullptr;
    decltype(&::XQueryTree) QueryTree = nullptr;
    decltype(&::XGetClassHint) GetClassHint = nullptr;
    decltype(&::XGetWindowAttributes) GetWindowAttributes = nullptr;
    decltype(&::XFetchName) FetchName = nullptr;
    decltype(&::XLowerWindow) LowerWindow = nullptr;
    decltype(&::XRaiseWindow) RaiseWindow = nullptr;
    decltype(&::XSendEvent) SendEvent = nullptr;
    decltype(&::XSync) Sync = nullptr;
    decltype(&::XSetErrorHandler) SetErrorHandler = nullptr;
};

// Null when libX11 is not installed. It stays loaded for the life of the process.
const Xlib* LoadXlib() {
    // The static is initialised once, even with several threads calling, and a failure is
    // remembered too: a libX11 installed later is not noticed by a running process.
    static const Xlib* const loaded = []() -> const Xlib* {
        void* library = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return nullptr;
        // Static, because the returned pointer and each Connection's reference to the table
        // outlive this lambda.
        static Xlib x;
        const bool complete =
            Bind(library, "XOpenDisplay", &x.OpenDisplay) &&
            Bind(library, "XCloseDisplay", &x.CloseDisplay) &&
            Bind(library, "XDefaultRootWindow", &x.DefaultRoot) &&
            Bind(library, "XInternAtom", &x.InternAtom) &&
            Bind(library, "XGetWindowProperty", &x.GetWindowProperty) && Bind(library, "XFree", &x.Free) &&
            Bind(library, "XQueryTree", &x.QueryTree) && Bind(library, "XGetClassHint", &x.GetClassHint) &&
            Bind(library, "XGetWindowAttributes", &x.GetWindowAttributes) &&
            Bind(library, "XFetchName", &x.FetchName) && Bind(library, "XLowerWindow", &x.LowerWindow) &&
            Bind(library, "XRaiseWindow", &x.RaiseWindow) && Bind(library, "XSendEvent", &x.SendEvent) &&
            Bind(library, "XSync", &x.Sync) && Bind(library, "XSetErrorHandler", &x.SetErrorHandler);
        // All or nothing: one missing function makes the whole table unavailable, so callers never
        // test single pointers for null.
        return complete ? &x : nullptr;
    }();
    return loaded;
}

// Values of the first item of WM_STATE; a withdrawn window has 0 there and so matches neither.
constexpr long kNormalState = 1;
constexpr long kIconicState = 3;
constexpr long kSourcePager = 2;  // requests from a pager or task bar are honoured by window managers

// Returns the byte length of the first maxCharacters characters by counting the bytes that are not
// trail bytes. For 61 C3 A9 62 and a limit of 2 it returns 3, just before 62, so a cut there never
// splits a character.
std::size_t Utf8Prefix(const std::string& text, std::size_t maxCharacters) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (characters == maxCharacters)
                return i;
            ++characters;
        }
    }
    return text.size();
}

}  // namespace

// The open display with the queries that WindowLookup's methods are built from. Windows belong to
// other programs and can vanish between two calls, so the public methods set up an ErrorTrap
// before they use these helpers.
struct WindowLookup::Connection {
    const Xlib& x;
    Display* display = nullptr;
    Window root = 0;

    // Takes ownership of an open display, which must not be null; the destructor closes it. The
    // table is only referenced.
    Connection(const Xlib& x, Display* display) : x(x), display(display), root(x.DefaultRoot(display)) {}
    ~Connection() { x.CloseDisplay(display); }

    // An atom that is known to the server; None when no one has named it yet (then no property has it).
    Atom Existing(const char* name) const { return x.InternAtom(display, name, True); }

    // A property as raw items of the given type and format; empty when missing or of another type.
    bool Property(Window window, Atom name, Atom type, int format, std::vector<unsigned long>* longs,
                  std::string* bytes) const {
        // A type of None must not reach the server: it has the same value as AnyPropertyType and
        // would match a property of any type.
        if (name == None || type == None)
            return false;
        Atom actualType = None;
        int actualFormat = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        // The length is counted in 32-bit units, so at most 4 MiB are read and a longer value is
        // cut there.
        if (x.GetWindowProperty(display, window, name, 0, 1L << 20, False, type, &actualType, &actualFormat,
                                &count, &after, &data) != Success)
            return false;
        // The call also succeeds for a missing property or one of another type, so what came back
        // has to be compared. An existing property with no items does match, which is why callers
        // look at the list as well.
        const bool matches = data && actualType == type && actualFormat == format;
        // Xlib hands over 32-bit items as an array of long, which is 64 bits wide on most 64-bit
        // Unix systems; reading them as 32-bit integers would go wrong there.
        if (matches && format == 32 && longs)
            longs->assign(reinterpret_cast<unsigned long*>(data),
                          reinterpret_cast<unsigned long*>(data) + count);
        if (matches && format == 8 && bytes)
            bytes->assign(reinterpret_cast<char*>(data), count);
        if (data)
            x.Free(data);
        return matches;
    }

    // Compares the class part only, exactly and with case, not the instance name. Xlib allocates
    // the two strings separately, so each is freed.
    bool HasClass(Window window, const std::string& className) const {
        XClassHint hint{};
        if (!x.GetClassHint(display, window, &hint))
            return false;
        const bool same = hint.res_class && className == hint.res_class;
        if (hint.res_name)
            x.Free(hint.res_name);
        if (hint.res_class)
            x.Free(hint.res_class);
        return same;
    }

    // Children in stacking order, bottom first; the parent too when asked.
    std::vector<Window> Children(Window window, Window* parent = nullptr) const {
        Window rootReturn = 0;
        Window parentReturn = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        std::vector<Window> list;
        // When the query fails the list is empty and *parent is left as it was, so callers set it
        // to 0 beforehand and can tell.
        if (x.QueryTree(display, window, &rootReturn, &parentReturn, &children, &count)) {
            list.assign(children, children + count);
            if (parent)
                *parent = parentReturn;
        }
        if (children)
            x.Free(children);
        return list;
    }

    // The ancestor that is a child of the root window: the frame of a managed window, else the window.
    Window Frame(Window window) const {
        // Climbs one parent at a time: for a client inside frame F the first step finds F, the
        // second finds the root, and F is returned. A failed query leaves parent at 0 and ends the
        // climb at the window reached. The limit of 16 bounds the number of server queries; beyond
        // it the window itself is returned.
        Window current = window;
        for (int depth = 0; depth < 16; ++depth) {
            Window parent = 0;
            Children(current, &parent);
            if (parent == 0 || parent == root)
                return current;
            current = parent;
        }
        return window;
    }

    // Depth-first from the top of the stack: a child is tested before its descendants, and its
    // whole subtree before the next lower child. With depth 3 from the root it reaches children,
    // grandchildren and great-grandchildren.
    Window FindInTree(Window window, const std::string& className, int depth) const {
        const std::vector<Window> children = Children(window);
        for (auto child = children.rbegin(); child != children.rend(); ++child) {
            if (HasClass(*child, className))
                return *child;
            if (depth > 1) {
                if (const Window inside = FindInTree(*child, className, depth - 1))
                    return inside;
            }
        }
        return 0;
    }

    void SendToWindowManager(Window window, Atom message, long l0, long l1, long l2) const {
        // None means that no client has ever named this message on the server, so no window
        // manager there can understand it.
        if (message == None)
            return;
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = message;
        event.xclient.format = 32;
        event.xclient.data.l[0] = l0;
        event.xclient.data.l[1] = l1;
        event.xclient.data.l[2] = l2;
        // The event names the window but goes to the root with the two substructure masks, which
        // is where window managers listen for such requests. Unused data items stay zero from the
        // initialiser.
        x.SendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    }

    // WM_STATE, which window managers put on the client windows they manage, decides when present.
    // An iconified window is often unmapped, yet counts as shown by its state.
    bool IsShownTopLevel(Window window) const {
        XWindowAttributes attributes{};
        if (!x.GetWindowAttributes(display, window, &attributes))
            return false;
        const Atom wmState = Existing("WM_STATE");
        std::vector<unsigned long> state;
        if (Property(window, wmState, wmState, 32, &state, nullptr) && !state.empty())
            return state[0] == kNormalState || state[0] == kIconicState;
        Window parent = 0;
        Children(window, &parent);
        // Without that property the window must be a mapped direct child of the root.
        // Override-redirect windows, such as menus and tooltips, are left out.
        return parent == root && attributes.map_state == IsViewable && !attributes.override_redirect;
    }
};

// Any step that fails leaves `connection` null. The object is still usable: its methods then
// report no window, no title or false.
WindowLookup::WindowLookup() {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name)
        return;
    const Xlib* x = LoadXlib();
    if (!x)
        return;
    if (Display* display = x->OpenDisplay(name))
        connection = std::make_unique<Connection>(*x, display);
}

// Defined where Connection is complete, because unique_ptr needs the full type to delete it.
WindowLookup::~WindowLookup() = default;

bool WindowLookup::Connected() const {
    return connection != nullptr;
}

DesktopWindow WindowLookup::FindTopLevelWindowByClass(const std::string& className) {
    if (!connection)
        return 0;
    const Connection& c = *connection;
    ErrorTrap trap(c.x, c.display);
    std::vector<unsigned long> clients;
    // The stacking list runs from bottom to top, so the search from its end meets the topmost
    // match first. The fallback list runs from the oldest window to the newest, so there the match
    // mapped last is found.
    if (!c.Property(c.root, c.Existing("_NET_CLIENT_LIST_STACKING"), XA_WINDOW, 32, &clients, nullptr))
        c.Property(c.root, c.Existing("_NET_CLIENT_LIST"), XA_WINDOW, 32, &clients, nullptr);
    // A list with entries is final: if none has the class the answer is 0, and the window tree is
    // not searched.
    if (!clients.empty()) {
        for (auto client = clients.rbegin(); client != clients.rend(); ++client)
            if (c.HasClass(*client, className))
                return static_cast<DesktopWindow>(*client);
        return 0;
    }
    // No window manager list: the root's children, then the client windows inside frames.
    return static_cast<DesktopWindow>(c.FindInTree(c.root, className, 3));
}

bool WindowLookup::WindowExists(DesktopWindow window) {
    if (!connection || window == 0)
        return false;
    const Connection& c = *connection;
    ErrorTrap trap(c.x, c.display);
    XWindowAttributes attributes{};
    // The call waits for the server's reply, so an error about a vanished window has arrived by
    // the time the trap is asked.
    return c.x.GetWindowAttributes(c.display, window, &attributes) != 0 && !trap.Failed();
}

bool WindowLookup::PushWindowToBottom(DesktopWindow window) {
    if (!connection || window == 0)
        return false;
    const Connection& c = *connection;
    ErrorTrap trap(c.x, c.display);
    XWindowAttributes attributes{};
    // Stops before any request is sent for a window that is already gone.
    if (!c.x.GetWindowAttributes(c.display, window, &attributes))
        return false;
    // A window manager that keeps its own stacking list takes a restack request; one that follows the older
    // conventions gets the lowering of the client window redirected to it; without one the frame or the
    // window itself is lowered directly.
    c.SendToWindowManager(window, c.Existing("_NET_RESTACK_WINDOW"), kSourcePager, None, Below);
    c.x.LowerWindow(c.display, window);
    const Window frame = c.Frame(window);
    // Frame returns the window itself when it sits directly under the root; it has been lowered by
    // then.
    if (frame != window)
        c.x.LowerWindow(c.display, frame);
    return !trap.Failed();
}

bool WindowLookup::BringWindowToFront(DesktopWindow window) {
    if (!connection || window == 0)
        return false;
    const Connection& c = *connection;
    ErrorTrap trap(c.x, c.display);
    // The trap is asked as well, since the window may vanish between the queries. Nothing has been
    // raised yet at this point.
    if (!c.IsShownTopLevel(window) || trap.Failed())
        return false;
    c.x.RaiseWindow(c.display, window);
    const Window frame = c.Frame(window);
    if (frame != window)
        c.x.RaiseWindow(c.display, frame);
    // Sent after the raise. The last two values are the request's time, given as CurrentTime, and
    // the caller's own active window, where 0 means none.
    c.SendToWindowManager(window, c.Existing("_NET_ACTIVE_WINDOW"), kSourcePager, CurrentTime, 0);
    return !trap.Failed();
}

std::string WindowLookup::WindowTitle(DesktopWindow window, std::size_t maxCharacters) {
    if (!connection || window == 0)
        return {};
    const Connection& c = *connection;
    ErrorTrap trap(c.x, c.display);
    std::string title;
    // Only a missing property or one of another type leads to WM_NAME; an existing but empty
    // _NET_WM_NAME gives an empty title. If both are missing the title is empty too.
    if (!c.Property(window, c.Existing("_NET_WM_NAME"), c.Existing("UTF8_STRING"), 8, nullptr, &title)) {
        char* name = nullptr;
        if (c.x.FetchName(c.display, window, &name) && name)
            title = name;
        if (name)
            c.x.Free(name);
    }
    // Utf8Prefix never returns more than the size, so this can only shorten the title.
    title.resize(Utf8Prefix(title, maxCharacters));
    return title;
}

}  // namespace platform
