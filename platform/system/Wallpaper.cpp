// The wallpaper per desktop: gsettings, xfconf-query, the Plasma shell's script call and pcmanfm.
#include "platform/system/Wallpaper.h"

#include "platform/system/FileSystem.h"
#include "platform/system/ProcessRun.h"
#include "platform/system/Unicode.h"

#include <climits>
#include <cstdlib>
#include <vector>

namespace platform {

namespace {

// Sets the wallpaper by running the command-line tools of the desktop in use. SetWallpaper checks
// the style and resolves the picture's path, CurrentDesktop picks the desktop from the
// environment, and one setter per family of tools builds the argument vectors and runs them. The
// setters index their tables by style without a check, so they rely on SetWallpaper's range test
// and must leave out WallpaperKeepStyle, which is -1. Failures come back as false, with messages
// passed to SetLastFileError. The time limit is given to each run, not to the whole change: a
// Gnome change can make four runs.
constexpr int kToolTimeoutMs = 10000;

using Command = std::vector<std::string>;

// Changes ASCII letters only, so the result does not depend on the locale.
std::string Lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// The whole name must match, ignoring ASCII case. An unlisted name such as "ubuntu" gives None,
// which lets DesktopFromNames try the next one.
Desktop FromDesktopName(const std::string& name) {
    static const struct {
        const char* name;
        Desktop desktop;
    } names[] = {
        {"gnome", Desktop::Gnome},
        {"gnome-flashback", Desktop::Gnome},
        {"gnome-classic", Desktop::Gnome},
        {"unity", Desktop::Gnome},
        {"budgie", Desktop::Gnome},
        {"budgie-desktop", Desktop::Gnome},
        {"x-cinnamon", Desktop::Cinnamon},
        {"cinnamon", Desktop::Cinnamon},
        {"mate", Desktop::Mate},
        {"xfce", Desktop::Xfce},
        {"kde", Desktop::Kde},
        {"lxqt", Desktop::Lxqt},
        {"lxde", Desktop::Lxde},
    };
    const std::string lower = Lower(name);
    for (const auto& entry : names) {
        if (lower == entry.name)
            return entry.desktop;
    }
    return Desktop::None;
}

// Matches by prefix, because session names carry suffixes: "/usr/share/xsessions/plasma.desktop"
// is cut to "plasma.desktop" and gives Kde. The first matching entry wins, so a new prefix that
// extends an existing one must stand before it.
Desktop FromSessionName(const std::string& session) {
    static const struct {
        const char* prefix;
        Desktop desktop;
    } prefixes[] = {
        {"gnome", Desktop::Gnome},  {"ubuntu", Desktop::Gnome},      {"unity", Desktop::Gnome},
        {"budgie", Desktop::Gnome}, {"cinnamon", Desktop::Cinnamon}, {"mate", Desktop::Mate},
        {"xfce", Desktop::Xfce},    {"xubuntu", Desktop::Xfce},      {"plasma", Desktop::Kde},
        {"kde", Desktop::Kde},      {"lxqt", Desktop::Lxqt},         {"lubuntu", Desktop::Lxqt},
        {"lxde", Desktop::Lxde},
    };
    // Some display managers give the session's file path.
    const auto slash = session.rfind('/');
    const std::string name = Lower(slash == std::string::npos ? session : session.substr(slash + 1));
    for (const auto& entry : prefixes) {
        if (name.rfind(entry.prefix, 0) == 0)
            return entry.desktop;
    }
    return Desktop::None;
}

// Strict check that, unlike Utf8ToUtf16, refuses the text instead of replacing the broken part.
// Empty text is valid.
bool IsValidUtf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        int extra = 0;
        if (c < 0x80) {
            extra = 0;
        } else if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text fails before its trail bytes are read.
        if (i + extra >= text.size())
            return false;
        for (int k = 1; k <= extra; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        }
        // No overlong forms, no surrogates, nothing past U+10FFFF.
        const auto second = static_cast<unsigned char>(text[i + (extra > 0 ? 1 : 0)]);
        // Only these four leads need a narrower second byte. E0 80 80 would be an overlong form,
        // ED A0 80 the surrogate U+D800, and F4 90 80 80 would be U+110000.
        if ((c == 0xE0 && second < 0xA0) || (c == 0xED && second > 0x9F) || (c == 0xF0 && second < 0x90) ||
            (c == 0xF4 && second > 0x8F)) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

// A string in the text form that gsettings parses its values from.
std::string QuotedForSettings(const std::string& text) {
    static const char digits[] = "0123456789abcdef";
    std::string out = "'";
    for (unsigned char c : text) {
        if (c == '\\' || c == '\'') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\u00";
            out += digits[c >> 4];
            out += digits[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "'";
}

// Runs the commands in order and stops at the first failure; what earlier commands changed stays
// changed. An empty list counts as success, so a caller for whom that is an error must test for it
// first.
bool RunAll(const std::vector<Command>& commands) {
    for (const auto& command : commands) {
        const ProcessResult result = RunAndWait(command, kToolTimeoutMs);
        if (!result.Succeeded()) {
            // An exit status means something only for a tool that started and finished; in other
            // cases no message is added at this point. Only the first line of the tool's error
            // output is quoted.
            if (result.started && result.finished) {
                SetLastFileError("wallpaper: " + command[0] + " ended with status " +
                                 std::to_string(result.exitCode) + (result.errors.empty() ? "" : ": ") +
                                 result.errors.substr(0, result.errors.find('\n')));
            }
            return false;
        }
    }
    return true;
}

// Writes the style first, then the picture, then the dark picture if asked. As RunAll stops at a
// failure, a refused style leaves the picture as it was.
bool SetWithSettings(const std::string& schema, const std::string& pictureKey, const std::string& picture,
                     int style, bool darkToo) {
    static const char* const options[] = {"centered", "stretched", "wallpaper"};
    std::vector<Command> commands;
    // Besides honouring the caller's wish, this test keeps -1 from being used as an index into
    // options.
    if (style != WallpaperKeepStyle) {
        commands.push_back(
            {"gsettings", "set", schema, "picture-options", QuotedForSettings(options[style])});
    }
    commands.push_back({"gsettings", "set", schema, pictureKey, QuotedForSettings(picture)});
    if (!RunAll(commands))
        return false;
    if (!darkToo)
        return true;
    // Older versions have no picture for the dark style; set it only where the key is there to be written.
    const ProcessResult writable =
        RunAndWait({"gsettings", "writable", schema, "picture-uri-dark"}, kToolTimeoutMs);
    // The answer is compared as a prefix because the tool ends it with a newline. A failed query
    // or a "false" still counts as success, since the main picture is already set; a failed write
    // of the dark key does not.
    if (!writable.Succeeded() || writable.output.rfind("true", 0) != 0)
        return true;
    return RunAll({{"gsettings", "set", schema, "picture-uri-dark", QuotedForSettings(picture)}});
}

// Splits the property at its slashes and wants exactly five levels, the middle three matched by
// prefix. "/backdrop/screen0/monitorHDMI-1/workspace0/last-image" passes; a trailing slash adds an
// empty sixth level and fails.
bool IsBackdropImageProperty(const std::string& property) {
    // /backdrop/screen*/monitor*/workspace*/last-image
    static const char* const parts[] = {"backdrop", "screen", "monitor", "workspace", "last-image"};
    std::vector<std::string> levels;
    std::size_t start = 1;
    if (property.empty() || property[0] != '/')
        return false;
    // Using <= lets an empty last level be recorded. With no slash left, end is the size and start
    // becomes size + 1, which ends the loop.
    while (start <= property.size()) {
        const auto slash = property.find('/', start);
        const auto end = slash == std::string::npos ? property.size() : slash;
        levels.push_back(property.substr(start, end - start));
        start = end + 1;
    }
    if (levels.size() != 5)
        return false;
    return levels[0] == parts[0] && levels[4] == parts[4] && levels[1].rfind(parts[1], 0) == 0 &&
           levels[2].rfind(parts[2], 0) == 0 && levels[3].rfind(parts[3], 0) == 0;
}

// Asks the desktop for its property names and writes the picture to each backdrop image among
// them, so every listed monitor and workspace gets it. All commands are collected before the first
// one runs.
bool SetOnXfce(const std::string& path, int style) {
    static const char* const imageStyles[] = {"1", "3", "2"};  // centred, stretched, tiled
    const ProcessResult list = RunAndWait({"xfconf-query", "-c", "xfce4-desktop", "-l"}, kToolTimeoutMs);
    if (!list.Succeeded()) {
        if (list.started)
            SetLastFileError("wallpaper: xfconf-query could not list the desktop's properties");
        return false;
    }
    std::vector<Command> commands;
    std::size_t start = 0;
    while (start < list.output.size()) {
        auto end = list.output.find('\n', start);
        if (end == std::string::npos)
            end = list.output.size();
        const std::string property = list.output.substr(start, end - start);
        start = end + 1;
        if (!IsBackdropImageProperty(property))
            continue;
        commands.push_back({"xfconf-query", "-c", "xfce4-desktop", "-p", property, "-s", path});
        if (style != WallpaperKeepStyle) {
            // The style belongs beside the image: ".../workspace0/last-image" leads to
            // ".../workspace0/image-style". It may not exist yet, so -n and -t let the tool create
            // it as an integer.
            const std::string prefix = property.substr(0, property.rfind('/'));
            commands.push_back({"xfconf-query", "-c", "xfce4-desktop", "-p", prefix + "/image-style", "-n",
                                "-t", "int", "-s", imageStyles[style]});
        }
    }
    // Without this test RunAll would report success for an empty list although nothing was set.
    if (commands.empty()) {
        SetLastFileError("wallpaper: the desktop lists no backdrop to set");
        return false;
    }
    return RunAll(commands);
}

// Builds one script that loops over all of Plasma's desktops and hands it to the shell over D-Bus.
// FillMode is written only when a style was given, so otherwise the script leaves it alone.
bool SetOnPlasma(const std::string& path, int style) {
    static const char* const fillModes[] = {"6", "0", "3"};  // centred (pad), stretched, tiled
    // The address is percent-encoded, so it cannot end the script's string.
    std::string script =
        "var all = desktops(); for (var i = 0; i < all.length; i++) { var d = all[i]; "
        "d.wallpaperPlugin = 'org.kde.image'; d.currentConfigGroup = ['Wallpaper', 'org.kde.image', "
        "'General']; "
        "d.writeConfig('Image', '" +
        FileUri(path) + "');";
    if (style != WallpaperKeepStyle)
        script += std::string(" d.writeConfig('FillMode', ") + fillModes[style] + ");";
    script += " }";
    for (const char* tool : {"qdbus6", "qdbus-qt6", "qdbus-qt5", "qdbus"}) {
        const Command command = {tool, "org.kde.plasmashell", "/PlasmaShell",
                                 "org.kde.PlasmaShell.evaluateScript", script};
        const ProcessResult result = RunAndWait(command, kToolTimeoutMs);
        // Only a tool that did not start leads to the next name. The first one that starts decides
        // the result, even if it fails.
        if (!result.started)
            continue;
        if (!result.Succeeded())
            SetLastFileError(std::string("wallpaper: ") + tool + " could not reach the Plasma shell");
        return result.Succeeded();
    }
    SetLastFileError("wallpaper: no qdbus tool found to reach the Plasma shell");
    return false;
}

// Serves both pcmanfm and pcmanfm-qt, which take the same options. The mode is added only for a
// real style, so the table is never indexed with -1.
bool SetWithFileManager(const std::string& tool, const std::string& path, int style) {
    static const char* const modes[] = {"center", "stretch", "tile"};
    Command command = {tool, "--set-wallpaper", path};
    if (style != WallpaperKeepStyle) {
        command.push_back("--wallpaper-mode");
        command.push_back(modes[style]);
    }
    return RunAll({command});
}

}  // namespace

Desktop DesktopFromNames(const std::string& currentDesktop, const std::string& session) {
    std::size_t start = 0;
    // Names are tried from left to right: "ubuntu:GNOME" gives None for the first and Gnome for
    // the second. An empty string makes one pass with an empty name and falls through to the
    // session.
    while (start <= currentDesktop.size()) {
        auto end = currentDesktop.find(':', start);
        if (end == std::string::npos)
            end = currentDesktop.size();
        const Desktop desktop = FromDesktopName(currentDesktop.substr(start, end - start));
        if (desktop != Desktop::None)
            return desktop;
        start = end + 1;
    }
    return session.empty() ? Desktop::None : FromSessionName(session);
}

// Reads the environment on each call and caches nothing; an unset variable counts as empty.
Desktop CurrentDesktop() {
    return DesktopFromNames(Environment("XDG_CURRENT_DESKTOP"), Environment("DESKTOP_SESSION"));
}

std::string FileUri(const std::string& absolutePath) {
    return "file://" + PercentEncode(absolutePath, "/");
}

bool SetWallpaper(const std::string& path, int style) {
    // Admits -1 to 2, the range that the setters' three-entry tables depend on.
    if (style < WallpaperKeepStyle || style > WallpaperTiled) {
        SetLastFileError("wallpaper: unknown style " + std::to_string(style));
        return false;
    }
    char resolved[PATH_MAX];
    PathStatus status;
    // The order matters: `resolved` is filled only if realpath succeeds, and `status` is read only
    // after GetPathStatus succeeds. The resolved path is absolute, as FileUri requires, and a
    // directory is refused.
    if (path.empty() || !::realpath(path.c_str(), resolved) || !GetPathStatus(resolved, &status) ||
        !status.isFile) {
        SetLastFileError("wallpaper: " + path + ": not a picture file");
        return false;
    }
    const std::string picture = resolved;
    switch (CurrentDesktop()) {
        case Desktop::Gnome:
            return SetWithSettings("org.gnome.desktop.background", "picture-uri", FileUri(picture), style,
                                   true);
        case Desktop::Cinnamon:
            return SetWithSettings("org.cinnamon.desktop.background", "picture-uri", FileUri(picture), style,
                                   false);
        case Desktop::Mate:
            // This key takes a plain path, so the file name's raw bytes reach the settings text.
            // The URIs given to Gnome and Cinnamon are pure ASCII and need no such check.
            if (!IsValidUtf8(picture)) {
                SetLastFileError("wallpaper: " + picture + ": the desktop takes only UTF-8 file names");
                return false;
            }
            return SetWithSettings("org.mate.background", "picture-filename", picture, style, false);
        case Desktop::Xfce:
            return SetOnXfce(picture, style);
        case Desktop::Kde:
            return SetOnPlasma(picture, style);
        case Desktop::Lxqt:
            return SetWithFileManager("pcmanfm-qt", picture, style);
        case Desktop::Lxde:
            return SetWithFileManager("pcmanfm", picture, style);
        case Desktop::None:
            break;
    }
    SetLastFileError("wallpaper: no desktop that lets programs set the wallpaper was found");
    return false;
}

}  // namespace platform
