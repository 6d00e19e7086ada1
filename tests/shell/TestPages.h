// Small tab pages for tests of the main window: each records what is asked of it in a shared journal.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/PageNames.h"
#include "controls/EventListener.h"
#include "controls/TabPage.h"
#include "platform/window/Application.h"
#include "platform/window/Dialog.h"
#include "platform/window/Testing.h"
#include "shell/MainDlg.h"

namespace testpages {

// Stands in for the main window's tab pages and runs that window for a test. Pages turns tab names
// into slots whose factories make a CTestPage on demand, and RunMainWindow opens the window
// modally and calls the test's code inside its loop. The pages append "name.action" entries to
// this one list, so the order of calls across pages can be checked. The list is global and nothing
// here empties it, so a test has to clear it before comparing.
inline std::vector<std::string> journal;

class CTestPage : public CDialog, public ITabPage, public IEventListener {
public:
    CTestPage(const std::string& pageName, UINT id)
        : CDialog(MakeTemplate(id)), name(pageName) {}

    // Returns a reference into a static map, whose entries keep their place when others are added.
    // A template therefore stays valid for every page made from it.
    static const DialogTemplate& MakeTemplate(UINT id) {
        static std::map<UINT, DialogTemplate> templates;
        DialogTemplate& t = templates[id];
        t.id = id;
        t.style = WS_CHILD;
        t.cx = 100;
        t.cy = 60;
        t.fontFace = "MS Shell Dlg";
        t.pointSize = 8;
        return t;
    }

    void AddFiles(CWnd*, const std::vector<std::string>& files) override {
        received.push_back(files);
        journal.push_back(name + ".files");
    }
    void GetName(std::string& out) override { out = name; }
    CWnd* GetWindow() override { return this; }
    void OnActivate() override { journal.push_back(name + ".activate"); }
    void OnDeactivate() override { journal.push_back(name + ".deactivate"); }
    // The question is recorded even when the answer is no. A test sets allowClose to false to make
    // the page refuse.
    bool CanClose() override {
        journal.push_back(name + ".canclose");
        return allowClose;
    }
    void OnExit() override { journal.push_back(name + ".exit"); }
    void OnEvent(CWnd*, const std::string& event, const std::string& argument) override {
        events.push_back(event + ":" + argument);
    }
    void OnShowWindow(BOOL show, UINT status) override {
        journal.push_back(name + (show ? ".show" : ".hide"));
        CDialog::OnShowWindow(show, status);
    }
    void OnSize(UINT type, int cx, int cy) override {
        // A size of zero width is not recorded as a move, but still reaches the base class.
        if (cx > 0)
            journal.push_back(name + ".move");
        CDialog::OnSize(type, cx, cy);
    }

    std::string name;
    bool allowClose = true;
    std::vector<std::vector<std::string>> received;
    std::vector<std::string> events;
};

// The eight pages, in tab order, with member ranks in the order the main window holds them.
struct Pages {
    // Not owned, and filled only when a slot's factory runs. A page that was never made has no
    // entry.
    std::map<std::string, CTestPage*> byName;
    std::vector<TabPageSlot> Slots(const std::vector<std::string>& names) {
        static const std::map<std::string, int> rank = {
            {HomePageName, 0},   {EditorPageName, 1}, {ViewerPageName, 2},  {BatchEditorPageName, 3},
            {PageLayoutPageName, 4}, {CombinePageName, 5}, {GifMakerPageName, 6}, {PrintPageName, 7}};
        std::vector<TabPageSlot> tabSlots;
        UINT id = 9100;
        for (const std::string& n : names) {
            TabPageSlot slot;
            slot.name = n;
            slot.captionKey = "Shell.Tab." + n;
            slot.pictureFile = "tab-" + n + ".png";
            slot.templateId = ++id;
            slot.memberRank = rank.count(n) ? rank.at(n) : 99;
            // The factory runs later, so name and id are copied, while the Pages object is
            // captured by address and must outlive the slots.
            slot.make = [this, n, id]() {
                auto page = std::make_unique<CTestPage>(n, id);
                byName[n] = page.get();
                journal.push_back(n + ".made");
                return std::unique_ptr<CDialog>(std::move(page));
            };
            tabSlots.push_back(std::move(slot));
        }
        return tabSlots;
    }
};

// Runs the main window modally; `drive` runs inside its loop and the window is ended after it (unless
// `endAfterDrive` is false). Other modal requests go to `other` (answered with 0 without one).
inline INT_PTR RunMainWindow(CMainDlg& dlg, const std::function<void()>& drive,
                             const std::function<ModalAnswer(const ModalRequest&)>& other = {},
                             const bool* endAfterDrive = nullptr) {
    ScopedModalHook hook([&](const ModalRequest& r) {
        if (r.kind == ModalKind::Dialog && r.window == &dlg)
            return ModalAnswer::Driven([&] {
                // Lets the start-up messages finish first, so the test's code meets a settled
                // window.
                wintest::RunUntilIdle();
                drive();
                // The test's code may have closed the window already. The flag is read through its
                // pointer only now, so that code can still change it.
                if (dlg.GetSafeHwnd() && (!endAfterDrive || *endAfterDrive))
                    dlg.EndDialog(IDABORT);
            });
        return other ? other(r) : ModalAnswer::Answer(0);
    });
    return dlg.DoModal();
}

}  // namespace testpages
