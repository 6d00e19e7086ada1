// CEditorPage: the filter menu of button 1034, the menus' common row rules and the frame pictures' folder.
// Each entry runs its tool dialog and commits the result through one view call, applies a one-click effect
// or starts a background job.
#include "editor/EditorPage.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <system_error>

#include "common/Files.h"
#include "common/Paths.h"
#include "common/Text.h"
#include "common/TranslationTable.h"
#include "controls/PopupMenuBuilder.h"
#include "effects/ColorTemperatureDlg.h"
#include "effects/Filter11Dlg.h"
#include "effects/Filter42Dlg.h"
#include "effects/Filter48Dlg.h"
#include "effects/Filter52Dlg.h"
#include "effects/Filter62Dlg.h"
#include "effects/OneRowFilterDlg.h"
#include "effects/OverlayLibrary.h"
#include "platform/window/Input.h"

namespace {

using Row = CEditorPage::EffectMenuRow;

std::string Text(const std::string& key) {
    return CTranslationTable::GetInstance(true)->GetText(key);
}

// The last field stays false: choosing such an entry acts at once, so FillMenu adds no dots to its
// caption.
Row Item(int id, const char* key, bool available = true) {
    return {Row::Item, id, key, available, false};
}
// An entry that opens its tool dialog.
Row Dialog(int id, const char* key, bool available = true) {
    // The final true makes FillMenu append "..." to the translated caption.
    return {Row::Item, id, key, available, true};
}
Row Separator() {
    // The null key is never looked up, because FillMenu reads no key for separators and submenu
    // ends. A new row kind that does read its key must not be built this way.
    return {Row::Separator, 0, nullptr, true, false};
}
Row Submenu(const char* key, bool available = true) {
    // A submenu is not a command, so its id is 0. Passing false for `available` hides everything
    // up to its matching End as well, whatever those rows say themselves.
    return {Row::Submenu, 0, key, available, false};
}
Row End() {
    return {Row::EndSubmenu, 0, nullptr, true, false};
}

// The five picture extensions of the frame pictures' folder, in lower case.
constexpr const char* kPictureExtensions[] = {".png", ".jpg", ".jpeg", ".bmp", ".gif"};

// Runs a tool dialog at the tool tabs (or below the page) and, after IDOK, `commit` under a wait cursor. The
// dialog gives the view its picture back itself when it ends otherwise.
template <class Dialog, class... Extra>
void RunDialog(CEditorPage& page, bool belowPage, const std::function<void(Dialog&)>& commit,
               Extra... extra) {
    CPoint at;
    page.GetDialogPosition(at, belowPage);
    // The extra arguments go between the position and the final null pointer, so a dialog with
    // more constructor parameters can use the same helper. The dialog type has to be named at the
    // call, since it cannot be deduced from a lambda.
    Dialog dialog(&page.view, at.x, at.y, extra..., nullptr);
    if (dialog.DoModal() != IDOK)
        return;
    CWaitCursor wait;
    commit(dialog);
}

}  // namespace

// The table is built on the first call and shared afterwards. Its order is the order on screen,
// and each Submenu needs its own End. The ids are the ones RunFilterCommand and RunFilterDialog
// decode, some of them by arithmetic on the range, so renumbering an entry means changing the code
// there too.
const std::vector<CEditorPage::EffectMenuRow>& CEditorPage::FilterMenuRows() {
    // An entry whose dialog or operation the program does not have is marked false and left out.
    static const std::vector<Row> rows = {
        Submenu("Editor.FilterMenu.Looks"),
        Dialog(13, "Effects.Looks.Caption"),
        Separator(),
        Item(14, "Editor.FilterMenu.Sepia1"),
        Item(15, "Editor.FilterMenu.Sepia2"),
        Item(16, "Editor.FilterMenu.Sepia3"),
        Separator(),
        Item(17, "Editor.FilterMenu.Mono1"),
        Item(18, "Editor.FilterMenu.Mono2"),
        Item(19, "Editor.FilterMenu.Mono3"),
        Separator(),
        Item(20, "Editor.FilterMenu.Cyanotype1"),
        Item(21, "Editor.FilterMenu.Cyanotype2"),
        Item(22, "Editor.FilterMenu.Cyanotype3"),
        Separator(),
        Item(23, "Editor.FilterMenu.Warm1"),
        Item(24, "Editor.FilterMenu.Warm2"),
        Item(25, "Editor.FilterMenu.Warm3"),
        Separator(),
        Item(26, "Editor.FilterMenu.Cool1"),
        Item(27, "Editor.FilterMenu.Cool2"),
        Item(28, "Editor.FilterMenu.Cool3"),
        Separator(),
        Item(29, "Editor.FilterMenu.Faded1"),
        Item(30, "Editor.FilterMenu.Faded2"),
        Item(31, "Editor.FilterMenu.Faded3"),
        End(),
        // The picture options' dialog and its presets (300 + i), the overlay dialog and its pictures (200 +
        // i).
        {Row::OptionPresets, 74, "Editor.FilterMenu.Options", true, true},
        {Row::OverlayPictures, 72, "Editor.FilterMenu.Overlay", true, true},
        Dialog(6, "Effects.Preset.Caption"),
        Dialog(8, "Effects.Filter8.Caption"),
        Dialog(7, "Effects.Filter7.Caption"),
        Dialog(9, "Effects.Filter9.Caption"),
        Dialog(35, "Effects.Filter35.Caption"),
        Dialog(10, "Editor.FilterMenu.HueTint"),
        Dialog(11, "Effects.Filter11.Caption"),
        {Row::FramePictures, kOpenFramePicturesId, "Editor.FilterMenu.FramePictures", true, false},
        Separator(),
        Dialog(32, "Effects.Filter32.Caption"),
        Dialog(33, "Effects.Filter33.Caption"),
        Dialog(34, "Effects.Filter34.Caption"),
        Dialog(36, "Effects.Filter36.Caption"),
        Dialog(37, "Effects.Filter37.Caption"),
        Dialog(38, "Effects.Filter38.Caption"),
        Dialog(39, "Effects.Filter39.Caption"),
        Separator(),
        Submenu("Editor.FilterMenu.Artistic"),
        Dialog(47, "Effects.Filter47.Caption"),
        Dialog(48, "Effects.Filter48.Caption"),
        Dialog(40, "Effects.Filter40.Caption"),
        Dialog(41, "Effects.Filter41.Caption"),
        Dialog(45, "Effects.Filter45.Caption"),
        Dialog(49, "Effects.Filter49.Caption"),
        Dialog(50, "Effects.Filter50.Caption"),
        Dialog(46, "Effects.Filter46.Caption"),
        Dialog(42, "Effects.Filter42.Caption"),
        Item(44, "Editor.FilterMenu.Comic"),
        Item(43, "Editor.FilterMenu.Cartoon"),
        End(),
        Submenu("Editor.FilterMenu.ColourAndLight"),
        Dialog(55, "Effects.Filter55.Caption"),
        Dialog(56, "Effects.Filter56.Caption"),
        Dialog(57, "Effects.Filter57.Caption"),
        Dialog(58, "Effects.Filter58.Caption"),
        Dialog(59, "Effects.Filter59.Caption"),
        Dialog(60, "Effects.Filter60.Caption"),
        Dialog(61, "Effects.Filter61.Caption"),
        Dialog(62, "Effects.Filter62.Caption"),
        Dialog(63, "Effects.Filter63.Caption"),
        End(),
        Submenu("Editor.FilterMenu.MotionBlur"),
        Dialog(52, "Effects.Filter52.Caption"),
        Dialog(53, "Effects.Filter53.Caption"),
        Dialog(54, "Effects.Filter54.Caption"),
        End(),
        Submenu("Editor.FilterMenu.GrainAndSolarise"),
        Item(64, "Editor.FilterMenu.Grain1"),
        Item(65, "Editor.FilterMenu.Grain2"),
        Item(66, "Editor.FilterMenu.Grain3"),
        Separator(),
        Item(67, "Editor.FilterMenu.Solarise1"),
        Item(68, "Editor.FilterMenu.Solarise2"),
        Item(69, "Editor.FilterMenu.Solarise3"),
        End(),
        Dialog(70, "Effects.Filter70.Caption"),
        Separator(),
        Dialog(12, "Effects.Filter12.Caption"),
        Submenu("Editor.FilterMenu.AutoContrast"),
        Item(3, "Editor.AdjustMenu.Auto1"),
        Item(4, "Editor.AdjustMenu.Auto2"),
        Item(5, "Editor.AdjustMenu.Auto3"),
        End(),
    };
    return rows;
}

// Works in two passes: the first copies the rows that are available, the second tidies what the
// omissions left behind. The input table is not changed.
std::vector<CEditorPage::EffectMenuRow> CEditorPage::VisibleMenuRows(const std::vector<EffectMenuRow>& rows) {
    std::vector<Row> shown;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        if (row.available) {
            shown.push_back(row);
            continue;
        }
        // A submenu left out takes everything up to its end with it.
        if (row.kind == Row::Submenu) {
            // The depth counts nested submenus, so an inner End does not stop the skipping early.
            // For Submenu, Item, End it goes 1, 1, 0 and leaves i on the End, which the outer loop
            // then steps over. The size test ends the walk if no matching End follows.
            int depth = 1;
            while (depth > 0 && ++i < rows.size())
                depth += rows[i].kind == Row::Submenu ? 1 : rows[i].kind == Row::EndSubmenu ? -1 : 0;
        }
    }
    // Empty submenus and separators at an edge or beside another go, until none is left.
    for (bool changed = true; changed;) {
        // Each removal restarts the scan, because it shifts the indexes and can give a neighbour a
        // new edge. Item, Separator, Submenu, End, Separator, Item first loses the empty submenu,
        // then the second of the two separators that now touch, and a last scan finds nothing to
        // remove.
        changed = false;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            // A separator before this one counts as an edge too, so of two neighbours the second
            // is removed and the first stays.
            const bool first =
                i == 0 || shown[i - 1].kind == Row::Submenu || shown[i - 1].kind == Row::Separator;
            // The size comparison comes first and keeps shown[i + 1] from being read past the end.
            const bool last = i + 1 == shown.size() || shown[i + 1].kind == Row::EndSubmenu;
            if (shown[i].kind == Row::Separator && (first || last)) {
                shown.erase(shown.begin() + i);
                changed = true;
                break;
            }
            if (shown[i].kind == Row::Submenu && i + 1 < shown.size() &&
                shown[i + 1].kind == Row::EndSubmenu) {
                // The opening row and its End go together, so begin and end calls stay balanced
                // when the menu is filled. If this leaves an outer submenu empty, the next scan
                // removes that one.
                shown.erase(shown.begin() + i, shown.begin() + i + 2);
                changed = true;
                break;
            }
        }
    }
    return shown;
}

std::string CEditorPage::FramePictureFolder() {
    // Listing the pictures, applying one and opening the folder all take the path from here, so a
    // name from the list can be joined to it again later.
    return JoinPath(JoinPath(GetModuleFolder(), "pictures"), "frames");
}

// Returns bare file names without the folder. Errors go into a code instead of exceptions, so a
// missing or unreadable folder gives an empty list. The order is whatever the file system
// delivers, so a position has meaning only within the list it came from.
std::vector<std::string> CEditorPage::ListFramePictures(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        // An entry whose type cannot be read counts as not regular and is skipped. The error does
        // not end the loop, since `continue` still runs increment, which sets the code anew before
        // it is tested.
        if (!it->is_regular_file(error))
            continue;
        std::string extension = it->path().extension().string();
        // Lower case lets "A.PNG" match ".png". The unsigned char parameter matters: tolower has
        // no defined result for negative values other than EOF, and a plain char can be negative
        // for non-ASCII bytes.
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        // The extension includes its dot, as the table entries do; a name without one gives an
        // empty string and matches nothing. The name is stored with its original case.
        if (std::find(std::begin(kPictureExtensions), std::end(kPictureExtensions), extension) !=
            std::end(kPictureExtensions))
            names.push_back(it->path().filename().string());
    }
    return names;
}

namespace {

// The submenu of a list row: its dialog's entry captioned with the submenu's text, then one item per name
// from `first` on, after a separator.
void FillListSubmenu(CPopupMenuBuilder& menu, const Row& row, int first,
                     const std::vector<std::string>& names) {
    // One lookup serves both the submenu and its first entry, which gets the dots because it opens
    // the dialog. With no names the submenu holds that entry alone, without a separator.
    const std::string title = Text(row.key);
    menu.BeginSubmenu(title);
    menu.AddItem(row.id, title + "...");
    if (!names.empty())
        menu.AddSeparator();
    // The id carries the position in the list, and RunFilterDialog subtracts `first` again. The
    // names must therefore keep the order of the list that is indexed there.
    for (std::size_t i = 0; i < names.size(); ++i)
        menu.AddItem(first + int(i), names[i]);
    menu.EndSubmenu();
}

// Fills the builder from the visible rows; the list rows become their submenus.
void FillMenu(CPopupMenuBuilder& menu, const std::vector<Row>& rows, const std::vector<std::string>& pictures,
              const std::vector<std::string>& overlays) {
    // Expects rows with balanced submenus, since begin and end calls are passed on as they come.
    // List rows open and close their own submenu and need no End in the table.
    for (const Row& row : rows) {
        switch (row.kind) {
            case Row::Separator:
                menu.AddSeparator();
                break;
            case Row::Submenu:
                menu.BeginSubmenu(Text(row.key));
                break;
            case Row::EndSubmenu:
                menu.EndSubmenu();
                break;
            case Row::FramePictures:
                // Here the pictures come first and the folder entry last. That entry is added even
                // when the folder is empty, so the submenu always offers a way to put pictures
                // there.
                menu.BeginSubmenu(Text(row.key));
                for (std::size_t i = 0; i < pictures.size(); ++i)
                    menu.AddItem(CEditorPage::kFramePictureFirstId + int(i), pictures[i]);
                if (!pictures.empty())
                    menu.AddSeparator();
                menu.AddItem(row.id, Text("Editor.FilterMenu.OpenFramePictures"));
                menu.EndSubmenu();
                break;
            case Row::OverlayPictures: {
                // Titles are file names without folder and last extension: "a.b.png" shows as
                // "a.b". One is made for each path in the same order, which keeps item i tied to
                // overlayFiles[i].
                std::vector<std::string> titles;
                for (const std::string& path : overlays)
                    titles.push_back(std::filesystem::path(path).stem().string());
                FillListSubmenu(menu, row, CEditorPage::kOverlayFirstId, titles);
                break;
            }
            case Row::OptionPresets: {
                std::vector<std::string> numbers;
                const std::string format = Text("Editor.FilterMenu.OptionPreset");
                // The inclusive bound gives one entry more than GetPresetCount(). With a count of
                // 4 there are five entries, captioned 1 to 5, with ids kOptionPresetFirstId to
                // kOptionPresetFirstId + 4. RunFilterDialog accepts the same inclusive range.
                for (int i = 0; i <= GetPresetCount(); ++i)
                    numbers.push_back(FormatString(format, i + 1));
                FillListSubmenu(menu, row, CEditorPage::kOptionPresetFirstId, numbers);
                break;
            }
            case Row::Item:
                menu.AddItem(row.id, Text(row.key) + (row.dialog ? "..." : ""));
                break;
        }
    }
}

}  // namespace

// Both picture lists are read again at each opening, so files added since the last time appear.
// They are kept in members because the chosen id holds only a position, which is looked up in them
// after the menu has closed.
void CEditorPage::OnFilterMenu() {
    framePictures = ListFramePictures(FramePictureFolder());
    // Emptied first so that no path from the previous opening can remain and shift the positions.
    // A folder set in overlayFolder takes the place of the default one.
    overlayFiles.clear();
    ListOverlayFilesIn(overlayFolder.empty() ? GetOverlayFolderPath() : overlayFolder, overlayFiles);
    int chosen = 0;
    {
        CPopupMenuBuilder menu;
        menu.SetOpenBeside(true);
        FillMenu(menu, VisibleMenuRows(FilterMenuRows()), framePictures, overlayFiles);
        chosen = menu.TrackBeside(&effect2Button, this, true);
        // The button is reset while the builder still exists; the builder is gone before the
        // command runs and perhaps opens a dialog.
        effect2Button.ResetState();
    }
    // A closed menu passes 0, which matches no range or case and does nothing. EndCommand follows
    // in either case.
    RunFilterCommand(chosen);
    EndCommand();
}

// Ids are tried in a fixed order: frame pictures, the ids of RunFilterDialog, single cases, the
// two computed ranges and last the one-row dialogs. The first match ends the search, so a new id
// must not fall into an earlier range.
void CEditorPage::RunFilterCommand(int id) {
    using OneRow = COneRowFilterDlg;
    // The upper bound follows the current list, so an id past its end reads no element and goes on
    // to the later tests.
    if (id >= kFramePictureFirstId && id < kFramePictureFirstId + int(framePictures.size())) {
        CWaitCursor wait;
        view.ApplyPictureFile(JoinPath(FramePictureFolder(), framePictures[id - kFramePictureFirstId]), 100,
                              1, CImageBuffer());
        return;
    }
    // ---- The dialogs and lists of EditorFilterDialogs.cpp
    if (RunFilterDialog(id))
        return;
    switch (id) {
        case 3:
        case 4:
        case 5:
            // The three contrast entries become variants 0, 1 and 2.
            StartAdjustVariantJob(id - 3);
            return;
        case 43:
        case 44:
            // Both entries share one job; 44 passes true and 43 passes false.
            StartFilter43Job(id == 44);
            return;
        // The hue tint, with the adjust menu's tint dialogs (EditorAdjustDialogs.cpp).
        case 10:
            OnHueTint();
            return;
        case 11:
            RunDialog<CFilter11Dlg>(*this, false, [this](CFilter11Dlg& d) {
                view.CommitFilter11(d.GetScaledValue(), std::move(d.resultImage));
            });
            return;
        case 12:
            RunDialog<CFilter12Dlg>(*this, false, [this](CFilter12Dlg& d) {
                view.CommitFilter12(d.GetScaledValue(), d.mode, std::move(d.resultImage));
            });
            return;
        case kOpenFramePicturesId: {
            // The folder is made on first use, so there is a place to put the pictures in.
            std::error_code error;
            // Creates the missing parent folder as well, and does nothing if the folder is there.
            // A failure is left in `error` and does not stop the call that opens the folder.
            std::filesystem::create_directories(FramePictureFolder(), error);
            OpenInShell(FramePictureFolder());
            return;
        }
        default:
            break;
    }
    if (id >= 14 && id <= 31) {
        // Eighteen ids form six groups of three: the remainder picks the variant, the quotient the
        // group. For id 24, 24 - 14 = 10 gives variant 1 and kGroups[3], which is 3. The first
        // group, ids 14 to 16, maps to -1, so the group number cannot be taken straight from the
        // quotient.
        static constexpr int kGroups[] = {-1, 1, 2, 3, 4, 5};
        CWaitCursor wait;
        view.ApplyEffectPreset((id - 14) % 3, kGroups[(id - 14) / 3], CImageBuffer());
        return;
    }
    if (id >= 64 && id <= 69) {
        CWaitCursor wait;
        // Ids 64 to 66 select kind 0 and ids 67 to 69 kind 1, each with variants 0 to 2. Id 68
        // gives kind 1, variant 1.
        view.ApplyFilter64(id <= 66 ? 0 : 1, id <= 66 ? id - 64 : id - 67);
        return;
    }
    // The one-row dialogs: the commit test on the first value, then the row's commit.
    const auto oneRow = [this](bool (*test)(int), const std::function<void(OneRow&)>& commit) {
        // Both parts are captured by value because the returned function outlives this call, and
        // `commit` refers to a temporary that would be gone by then. It takes the base class, so
        // one wrapper fits every dialog derived from COneRowFilterDlg.
        return [test, commit](OneRow& d) {
            // When the test fails, OK ends without a commit and the result picture goes away with
            // the dialog.
            if (test(d.value1))
                commit(d);
        };
    };
    // The tests capture nothing, which is what allows them to convert to the plain function
    // pointer `oneRow` expects. A test that needs a captured value would require another parameter
    // type.
    const auto any = [](int) { return true; };
    const auto positive = [](int v) { return v > 0; };
    const auto aboveOne = [](int v) { return v > 1; };
    // The commits below capture this local by reference. That holds because each dialog is modal
    // and its commit has run before this function returns.
    CImageView& v = view;
    switch (id) {
        case 32:
            RunDialog<CFilter32Dlg>(*this, false, oneRow(positive, [&v](OneRow& d) {
                v.CommitFilter32(d.value1, std::move(d.resultImage));
            }));
            break;
        case 33:
            RunDialog<CFilter33Dlg>(*this, false, oneRow(aboveOne, [&v](OneRow& d) {
                v.CommitFilter33(d.value1, std::move(d.resultImage));
            }));
            break;
        case 34:
            // This commit runs for every value, zero included, where the neighbouring cases set a
            // lower limit.
            RunDialog<CFilter34Dlg>(*this, false, oneRow(any, [&v](OneRow& d) {
                v.CommitFilter34(d.value1, std::move(d.resultImage));
            }));
            break;
        case 36:
            RunDialog<CFilter36Dlg>(*this, false, oneRow(aboveOne, [&v](OneRow& d) {
                // Ids 36, 47 and 48 commit through the same view call as id 35, which takes only
                // the picture. Here value1 is used for the test and is not passed on.
                v.CommitFilter35(std::move(d.resultImage));
            }));
            break;
        case 37:
            RunDialog<CFilter37Dlg>(*this, false, oneRow(positive, [&v](OneRow& d) {
                v.CommitFilter37(d.value1, std::move(d.resultImage));
            }));
            break;
        case 38:
            RunDialog<CFilter38Dlg>(*this, false, oneRow(positive, [&v](OneRow& d) {
                v.CommitFilter38(d.value1, std::move(d.resultImage));
            }));
            break;
        case 39:
            RunDialog<CFilter39Dlg>(*this, false, oneRow(any, [&v](OneRow& d) {
                v.CommitFilter39(d.value1, 2, std::move(d.resultImage));
            }));
            break;
        case 40:
            RunDialog<CFilter40Dlg>(*this, false, oneRow(aboveOne, [&v](OneRow& d) {
                v.CommitFilter40(d.value1, std::move(d.resultImage));
            }));
            break;
        case 42:
            RunDialog<CFilter42Dlg>(*this, false,
                                    [&v](CFilter42Dlg& d) { v.CommitFilter42(std::move(d.resultImage)); });
            break;
        case 47:
            RunDialog<CFilter47Dlg>(
                *this, false, oneRow(any, [&v](OneRow& d) { v.CommitFilter35(std::move(d.resultImage)); }));
            break;
        case 48:
            RunDialog<CFilter48Dlg>(*this, false,
                                    [&v](CFilter48Dlg& d) { v.CommitFilter35(std::move(d.resultImage)); });
            break;
        case 49:
            RunDialog<CFilter49Dlg>(*this, false, oneRow(any, [&v](OneRow& d) {
                v.CommitFilter49(d.value1, std::move(d.resultImage));
            }));
            break;
        case 50:
            RunDialog<CFilter50Dlg>(*this, false, oneRow(aboveOne, [&v](OneRow& d) {
                v.CommitFilter50(d.value1, std::move(d.resultImage));
            }));
            break;
        case 52:
        case 53:
        case 54:
            // One dialog class serves three ids, told apart by the two flags passed as extra
            // arguments: 52 gives true and true, 53 true and false, 54 false and true.
            RunDialog<CFilter52Dlg>(
                *this, false,
                [&v, id](CFilter52Dlg& d) {
                    if (!d.HasEffect())
                        return;
                    // The values used follow those flags: 52 commits both, 53 only value1 and 54
                    // only value2. The first argument of CommitFilter53 tells the last two apart.
                    if (id == 52)
                        v.CommitFilter52(d.value1, d.value2, std::move(d.resultImage));
                    else
                        v.CommitFilter53(id == 53, id == 53 ? d.value1 : d.value2, std::move(d.resultImage));
                },
                id != 54, id != 53);
            break;
        case 57:
            RunDialog<CFilter57Dlg>(
                *this, false,
                oneRow([](int value) { return value >= 0; },
                       [&v](OneRow& d) { v.CommitFilter57(d.value1, std::move(d.resultImage)); }));
            break;
        case 58:
            RunDialog<CFilter58Dlg>(*this, false, oneRow(positive, [&v](OneRow& d) {
                // Ids 58 and 63 share this view call and differ in its first argument, 0 here and
                // 2 there. This one divides the value by kStrengthScale, while 63 passes it
                // unscaled as a float.
                v.CommitFilter58(0, 0, d.value1 / kStrengthScale, std::move(d.resultImage));
            }));
            break;
        case 60:
            RunDialog<CFilter60Dlg>(*this, false, oneRow(positive, [&v](OneRow& d) {
                v.CommitFilter60(d.value1, std::move(d.resultImage));
            }));
            break;
        case 61:
            RunDialog<CFilter61Dlg>(*this, false, oneRow(positive, [&v](OneRow& d) {
                v.CommitFilter61(d.value1, std::move(d.resultImage));
            }));
            break;
        case 62:
            RunDialog<CFilter62Dlg>(*this, false, [&v](CFilter62Dlg& d) {
                // The test is on the second value, so the `oneRow` wrapper, which looks at value1,
                // does not fit. The view call also takes value2 first.
                if (d.value2 > 1)
                    v.CommitFilter62(d.value2, d.value1, std::move(d.resultImage));
            });
            break;
        case 63:
            RunDialog<CFilter63Dlg>(*this, false, oneRow(any, [&v](OneRow& d) {
                v.CommitFilter58(2, 0, float(d.value1), std::move(d.resultImage));
            }));
            break;
        default:
            // 0 (the menu closed) and ids beyond the current lists.
            break;
    }
}
