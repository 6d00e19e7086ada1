// CFileTypeWriter: makes the program the handler of picture types the freedesktop way, and undoes exactly
// that. A registration writes the user's desktop entry ($XDG_DATA_HOME/applications/<id>.desktop, with the
// type in MimeType) and puts the entry first in the type's lists of [Default Applications] and
// [Added Associations] in $XDG_CONFIG_HOME/mimeapps.list. The desktop entry also records which of those list
// entries the writer added, so Unregister removes only those and leaves everything else of the user's as it
// was. Every file is written atomically.
#pragma once

#include <string>
#include <vector>

class CFileTypeWriter {
public:
    CFileTypeWriter() = default;

    // Makes the program at `programPath` the default handler of the extension's type. `fixedText` is the
    // desktop entry's id (letters, digits, '-', '_', '.'); `group` is the dialog's group number and selects
    // nothing here (the type follows from the extension). False for an unknown extension, a bad id or path,
    // or when a file cannot be written.
    bool Register(const std::string& extension, const std::string& programPath, const std::string& fixedText,
                  int group);
    // Removes what Register wrote for the extension's type.
    bool Unregister(const std::string& extension, const std::string& fixedText);
    // Runs update-desktop-database on the user's applications folder when the tool is present (an argument
    // vector, no shell). True when it ran and succeeded.
    bool NotifyShell();
    // Whether the extension's type is registered for the entry `fixedText`: the entry lists the type and is
    // the first default of the type.
    static bool IsRegistered(const std::string& extension, const std::string& fixedText);

    // The media type of a picture extension (without the dot, any case); empty when unknown.
    static std::string MimeTypeOf(const std::string& extension);
    static std::string DesktopEntryPath(const std::string& fixedText);
    static std::string MimeAppsPath();
    static std::string ApplicationsFolder();

    // The entry's texts and icon. The user's entry takes the place of the installed one of the same id in
    // the desktop's menus, so every registration writes all of them.
    void SetDisplayName(const std::string& name) { displayName = name; }
    void SetGenericName(const std::string& name) { genericName = name; }
    void SetComment(const std::string& text) { comment = text; }
    // An icon name of the theme or an absolute path to a picture.
    void SetIcon(const std::string& nameOrPath) { icon = nameOrPath; }

private:
    std::string displayName = "Orvenly";
    std::string genericName = "Photo Editor";
    std::string comment = "View, edit, lay out and print your photos";
    std::string icon = "orvenly";
};
