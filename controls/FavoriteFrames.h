// CFavoriteFrames: the user's short list of favourite frames (catalogue names in the user's order), kept in a
// plain text file in the per-user data folder, and the frame menu items every frame menu starts with.
#pragma once

#include "common/DataFiles.h"
#include "services/SingletonRegistry.h"

#include <string>
#include <vector>

class CPopupMenuBuilder;
class CWnd;

// The favourites file in the data folder, and the default list in the program folder that the first run
// copies under the favourites file's name.
inline constexpr const char* kFavoriteFramesFileName = FavoriteFramesFileName;
inline constexpr const char* kDefaultFavoriteFramesFileName = DefaultFavoriteFramesFileName;
// Stands for "no frame" in every frame menu; frame names have no '/', so no name equals it.
inline constexpr char kNoFrameMarker[] = "/no-frame/";

// Frame menu commands: the no-frame item, then one per favourite.
inline constexpr int kNoFrameCommand = 2300;
inline constexpr int kFirstFavoriteFrameCommand = 2301;

class CFavoriteFrames : public CRegisteredSingleton {
public:
    // The commands of the favourites button's own items.
    static constexpr int kAddCurrentCommand = 1;
    static constexpr int kOrganizeCommand = 2;

    // With `create` true the store is made (level 3) and loaded on the first call; else the current one or
    // null.
    static CFavoriteFrames* GetInstance(bool create);
    // The favourites file's path.
    static std::string GetFilePath();

    // Reads the file: one name per line, whole lines however long, trimmed, empty lines and names the frame
    // catalogue does not have left out. False, with the list unchanged, when the file cannot be read.
    bool Load();
    // Writes the list, one name per line; false when the file cannot be written.
    bool Save() const;

    int GetCount() const { return static_cast<int>(names.size()); }
    void GetItems(std::vector<std::string>& out) const { out = names; }
    std::vector<std::string> GetItems() const { return names; }
    void SetItems(const std::vector<std::string>& items) { names = items; }
    void Add(const std::string& name) { names.push_back(name); }

    // The no-frame item (checked when `current` is the no-frame marker) and, when there are favourites, a
    // separator and one item per favourite (checked when it is `current`).
    void AppendMenuItems(CPopupMenuBuilder& menu, const std::string& current) const;
    // The name a frame menu command stands for: the no-frame marker, a favourite the catalogue still has,
    // or empty (another command, or a vanished favourite, which the user is offered to remove).
    std::string ResolveMenuChoice(int id);
    // The favourites popup of a frame button: add the current frame, organise, then the frame items. The
    // chosen name, the no-frame marker, or empty.
    std::string ShowMenu(CWnd* owner, const std::string& current);

    std::vector<std::string> names;

    ~CFavoriteFrames() override;

private:
    CFavoriteFrames();
    bool Contains(const std::string& name) const;
};
