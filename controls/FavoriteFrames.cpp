// CFavoriteFrames: the favourites file, the frame menu items and the favourites popup.
#include "controls/FavoriteFrames.h"

#include "common/Paths.h"
#include "common/Text.h"
#include "common/TranslationTable.h"
#include "common/WindowText.h"
#include "controls/FavoriteFramesDlg.h"
#include "controls/FrameCatalog.h"
#include "controls/PopupMenuBuilder.h"
#include "platform/system/FileSystem.h"
#include "platform/window/MessageBox.h"

#include <algorithm>
#include <fstream>

namespace {

// Keeps the favourite frames in memory as catalogue names and carries them between a text file,
// the frame menus and the organiser dialog. The first GetInstance(true) makes the one store and
// loads it. A menu command is turned back into a name by its position in the list, so the list
// must stay unchanged between building a menu and resolving its choice. Adding or removing a
// favourite here changes only the list in memory; Save writes it out.
CFavoriteFrames* instance = nullptr;

// Includes the carriage return, because Load reads in binary mode and getline leaves it at the end
// of a CRLF line.
constexpr char kWhiteSpace[] = " \t\r\n\v\f";
// Between a message and the frame name it is about.
constexpr char kNameSeparator[] = "\n\n";

std::string Text(const char* key) {
    return CTranslationTable::GetInstance(true)->GetText(key);
}

}  // namespace

CFavoriteFrames::CFavoriteFrames() : CRegisteredSingleton(3) {}

CFavoriteFrames::~CFavoriteFrames() {
    // Without this a later GetInstance would hand out the destroyed store instead of making a new
    // one.
    if (instance == this)
        instance = nullptr;
}

CFavoriteFrames* CFavoriteFrames::GetInstance(bool create) {
    if (!instance && create) {
        instance = new CFavoriteFrames();
        // The result is not needed: when the file cannot be read, the new store starts with an
        // empty list.
        instance->Load();
    }
    return instance;
}

std::string CFavoriteFrames::GetFilePath() {
    return JoinPath(GetAppDataFolder(), kFavoriteFramesFileName);
}

bool CFavoriteFrames::Load() {
    const CFrameCatalog* catalog = CFrameCatalog::GetInstance(true);
    std::ifstream file(GetFilePath(), std::ios::binary);
    if (!file)
        return false;
    std::vector<std::string> loaded;
    std::string line;
    while (std::getline(file, line)) {
        const std::string name = Trim(line, kWhiteSpace);
        // An empty display name counts as unknown to the catalogue. A name that stands twice in
        // the file is kept twice.
        if (!name.empty() && !catalog->GetDisplayName(name).empty())
            loaded.push_back(name);
    }
    names = std::move(loaded);
    return true;
}

bool CFavoriteFrames::Save() const {
    std::string text;
    for (const std::string& name : names)
        text += name + "\n";
    const std::string folder = GetAppDataFolder();
    if (folder.empty())
        return false;
    // The folder may not exist before the first save, and writing a file does not create it.
    platform::MakeFolders(folder);
    return platform::WriteFileAtomically(GetFilePath(), text);
}

bool CFavoriteFrames::Contains(const std::string& name) const {
    return std::find(names.begin(), names.end(), name) != names.end();
}

void CFavoriteFrames::AppendMenuItems(CPopupMenuBuilder& menu, const std::string& current) const {
    menu.AddItem(kNoFrameCommand, Text("Frames.NoFrame"), true, current == kNoFrameMarker);
    if (names.empty())
        return;
    menu.AddSeparator();
    const CFrameCatalog* catalog = CFrameCatalog::GetInstance(true);
    // The position in the list becomes the command: names[0] gets 2301 and names[2] gets 2303.
    // ResolveMenuChoice does the reverse.
    for (size_t i = 0; i < names.size(); ++i)
        menu.AddItem(kFirstFavoriteFrameCommand + static_cast<int>(i), catalog->GetDisplayName(names[i]),
                     true, names[i] == current);
}

std::string CFavoriteFrames::ResolveMenuChoice(int id) {
    if (id == kNoFrameCommand)
        return kNoFrameMarker;
    // With three favourites only 2301 to 2303 pass; any other number gives an empty name.
    if (id < kFirstFavoriteFrameCommand || id >= kFirstFavoriteFrameCommand + GetCount())
        return {};
    const size_t index = static_cast<size_t>(id - kFirstFavoriteFrameCommand);
    const std::string name = names[index];
    // A result of 0 is taken as not found. The catalogue can have lost a frame since the list was
    // loaded.
    if (CFrameCatalog::GetInstance(true)->FindByName(name) != 0)
        return name;
    // Either answer returns an empty name, so no missing frame is ever chosen; Yes also drops it
    // from the list.
    if (AfxMessageBox(Text("Frames.MissingFavorite") + kNameSeparator + name, MB_YESNO) == IDYES)
        names.erase(names.begin() + static_cast<std::ptrdiff_t>(index));
    return {};
}

std::string CFavoriteFrames::ShowMenu(CWnd* owner, const std::string& current) {
    CPopupMenuBuilder menu;
    // Only a frame the catalogue has: a name it does not know would be dropped at the next load anyway.
    const CFrameCatalog* catalog = CFrameCatalog::GetInstance(true);
    const bool canAdd = current != kNoFrameMarker && !current.empty() && !Contains(current) &&
                        catalog->FindByName(current) != 0;
    menu.AddItem(kAddCurrentCommand, Text("Frames.AddCurrent"), canAdd);
    menu.AddItem(kOrganizeCommand, Text("Frames.Organize"));
    menu.AddSeparator();
    AppendMenuItems(menu, current);
    const int id = menu.TrackAtCursor(owner, true);
    if (id == kAddCurrentCommand) {
        // Asked again after the menu has closed, so that this path cannot add a name twice.
        if (!Contains(current)) {
            names.push_back(current);
            ShowMessage(Text("Frames.Added") + kNameSeparator + catalog->GetDisplayName(current));
        } else {
            ShowMessage(Text("Frames.AlreadyFavorite") + kNameSeparator + catalog->GetDisplayName(current));
        }
        return {};
    }
    if (id == kOrganizeCommand) {
        CFavoriteFramesDlg dialog(owner);
        // The dialog passes its list to the store itself on OK, so the result is not looked at.
        dialog.DoModal();
        return {};
    }
    return ResolveMenuChoice(id);
}
