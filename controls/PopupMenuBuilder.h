// CPopupMenuBuilder: how every window shows a context or drop-down menu. Built on the caller's stack in
// display order (items, separators, submenus, picture items), tracked once at the pointer or beside a
// button, and destroyed with every menu it made. The chosen command id comes back; 0 means cancelled.
#pragma once

#include "imaging/ImageBuffer.h"
#include "platform/window/Menu.h"

#include <memory>
#include <string>
#include <vector>

// A popup menu that owns the image copies of its owner-drawn picture items (each item's data is the
// address of its copy) and measures and draws those items.
class CImageMenu : public CMenu {
public:
    CImageMenu() = default;
    ~CImageMenu() override;
    // Keeps a copy of the image; the returned address is the item data of its item.
    const CImageBuffer* KeepImage(const CImageBuffer& image);
    void MeasureItem(LPMEASUREITEMSTRUCT item) override;
    void DrawItem(LPDRAWITEMSTRUCT item) override;

private:
    std::vector<std::unique_ptr<CImageBuffer>> images;
};

class CPopupMenuBuilder {
public:
    // Where TrackBeside puts the menu: the point and the TPM_ alignment flags for it.
    struct Placement {
        POINT point{};
        UINT flags = 0;
    };
    // Room to the right below this puts a menu on the left of its anchor, when there is more room there.
    static constexpr int kSideRule = 110;

    CPopupMenuBuilder();
    virtual ~CPopupMenuBuilder();
    CPopupMenuBuilder(const CPopupMenuBuilder&) = delete;
    CPopupMenuBuilder& operator=(const CPopupMenuBuilder&) = delete;

    // Beside the anchor rather than below or above it.
    void SetOpenBeside(bool beside) { openBeside = beside; }
    void AddItem(int id, const std::string& text, bool enabled = true, bool checked = false);
    void BeginSubmenu(const std::string& text, bool enabled = true);
    // Back to the parent menu; nothing at the root.
    void EndSubmenu();
    void AddSeparator();
    // An owner-drawn item showing the picture; an empty picture adds nothing.
    void AddImageItem(int id, const CImageBuffer& image, bool enabled = true, bool checked = false);

    int TrackAtCursor(CWnd* owner, bool noNotify = false);
    int TrackBeside(CWnd* anchor, CWnd* owner, bool noNotify = false);

    // The placement rule beside an anchor rectangle within a work area (screen coordinates).
    static Placement PlaceBeside(const RECT& anchor, const RECT& workArea, bool openBeside);
    // The root menu (null before the first item).
    CMenu* GetRootMenu() { return created ? root.get() : nullptr; }

private:
    CImageMenu* Current();
    int Track(UINT flags, POINT point, CWnd* owner, bool noNotify);

    std::unique_ptr<CImageMenu> root;
    std::vector<std::unique_ptr<CImageMenu>> submenus;
    std::vector<CImageMenu*> stack;
    bool created = false;
    bool openBeside = false;
};
