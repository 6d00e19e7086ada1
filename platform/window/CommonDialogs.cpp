// The common dialogs over Qt's non-native dialogs, run in the layer's nested loop.
#include "platform/window/CommonDialogs.h"

#include "platform/window/Application.h"
#include "platform/window/MessageBox.h"
#include "platform/window/WindowSystem.h"

#include "platform/draw/PrinterDC.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageSize>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Runs the file, folder, colour, font and print dialogs modally and returns their results in the
// platform's structures. A dialog call finds its owner, puts the request to the modal hook through
// Ask, and either takes the hook's immediate answer or builds a Qt dialog and hands it to
// RunDialog. RunDialog disables the owner, spins the layer's loop until the dialog finishes or the
// program quits, and reports -1 when there was no answer, which callers treat as a cancel. Only
// after acceptance are choices copied back to m_ofn, m_cc, m_cf, m_pd or the printer. State shared
// between calls is the dialog now shown, kept here, plus the program's printer, the setup texts
// and the test catalogue.
QPointer<QWidget> shownDialog;

// Tries the given window, then the main window, then the active one; the desktop counts as no
// owner. The result is the top-level parent, so that RunDialog disables the whole window and not
// just a child control in it.
CWnd* OwnerOf(CWnd* owner) {
    CWnd* window = owner && IsWindow(owner) && owner != GetDesktopWindow() ? owner : nullptr;
    if (!window) {
        CWnd* main = AfxGetMainWnd();
        window = main && IsWindow(main) ? main : CWnd::GetActiveWindow();
    }
    return window && IsWindow(window) ? window->GetTopLevelParent() : nullptr;
}

// Null when there is no owner or it has no widget; the Qt dialog is then built without a parent.
QWidget* ParentWidget(CWnd* owner) {
    return owner && owner->GetWidget() ? owner->GetWidget()->window() : nullptr;
}

// The hook sees the request before any widget is built. `object` is the dialog object making the
// request, or null for the folder browser, which shares ModalKind::FileDialog with CFileDialog.
ModalAnswer Ask(ModalKind kind, CWnd* owner, const std::string& text, const std::string& caption, UINT type,
                const void* object) {
    ModalRequest request;
    request.kind = kind;
    request.window = owner;
    request.text = text;
    request.caption = caption;
    request.type = type;
    request.object = object;
    return AskModalHook(request);
}

// Shows `dialog` modally in the layer's loop; QDialog::Accepted or Rejected, -1 without a loop or on quit.
// `driven`: the hook's driver ran (it runs once, on the first show).
int RunDialog(QDialog& dialog, CWnd* owner, const ModalAnswer& answer, bool& driverUsed, const char* what) {
    layer::WindowSystem* system = layer::WindowSystem::Get();
    // Without the window system or off its thread nothing is shown. Callers compare the result
    // with Accepted, so -1 ends as a cancel.
    if (!system || !layer::WindowSystem::OnUiThread()) {
        layer::Trace(std::string(what) + ": dialogs need a QApplication, on its thread");
        return -1;
    }
    if (system->QuitPending())
        return -1;
    dialog.setWindowModality(Qt::ApplicationModal);
    // Kept apart from `result`, because Rejected is a real answer while a loop ended by a quit
    // leaves `done` false.
    bool done = false;
    int result = QDialog::Rejected;
    // Captures locals by reference, which is why the connection is cut right after the loop.
    // WakeLoops makes the loop look at `done` again instead of waiting for the next event.
    QMetaObject::Connection connection = QObject::connect(&dialog, &QDialog::finished, &dialog, [&](int r) {
        result = r;
        done = true;
        system->WakeLoops();
    });
    // An owner that was already disabled, for instance by an outer dialog, is left alone here and
    // must not be enabled afterwards either.
    const bool disableOwner = owner && owner->IsWindowEnabled();
    if (disableOwner)
        owner->EnableWindow(FALSE);
    // Dialogs can nest, so the outer one is put back at the end. The QPointer turns null by itself
    // if that outer dialog is destroyed meanwhile.
    QPointer<QWidget> previous = shownDialog;
    shownDialog = &dialog;
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
    // `driverUsed` belongs to the caller and outlives this call, so a dialog shown again after a
    // refused choice does not start the driver a second time.
    if (answer.action == ModalAnswer::Action::Drive && answer.drive && !driverUsed) {
        driverUsed = true;
        std::function<void()> drive = answer.drive;
        // A zero timer makes the driver run from inside the loop below, when the dialog is already
        // shown. With the dialog as context object the call is dropped if the dialog is destroyed
        // first.
        QTimer::singleShot(0, &dialog, [&, drive, what] {
            drive();
            // A driver that neither accepts nor rejects would otherwise keep the loop waiting
            // forever.
            if (!done && !system->QuitPending()) {
                layer::Trace(std::string(what) + ": the test driver left the dialog open; it is cancelled");
                dialog.reject();
            }
        });
    }
    system->RunLoop([&] { return done; });
    QObject::disconnect(connection);
    // The loop ended without an answer, so the dialog is still on screen and has to be taken down
    // here.
    if (!done)
        dialog.hide();
    shownDialog = previous;
    // The owner may have been destroyed while the loop ran, hence the new IsWindow checks here and
    // below.
    if (disableOwner && IsWindow(owner))
        owner->EnableWindow(TRUE);
    if (owner && IsWindow(owner) && owner->IsWindowVisible())
        owner->SetActiveWindow();
    return done ? result : -1;
}

// Empty lines are dropped: "a\n\nb" gives "a" and "b". An empty text gives an empty list, which
// CFileDialog::Accept refuses.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty())
            lines.push_back(line);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

std::string QtFilterOf(const CFileDialog::Filter& filter) {
    std::string patterns;
    for (const std::string& p : filter.patterns)
        patterns += (patterns.empty() ? "" : " ") + p;
    return filter.name + " (" + patterns + ")";
}

// The first pattern's extension when it names one ("*.jpg" -> "jpg"); empty for "*.*" and "*".
std::string ConcreteExtension(const CFileDialog::Filter& filter) {
    for (const std::string& p : filter.patterns) {
        // A pattern with a wildcard after the "*." is passed over and the next one tried: "*.jp?"
        // then "*.png" gives "png". The size test rules out a bare "*.".
        if (p.size() > 2 && p.compare(0, 2, "*.") == 0 && p.find_first_of("*?", 2) == std::string::npos)
            return p.substr(2);
    }
    return {};
}

// The error_code overload makes an unreadable or missing path count as no file instead of
// throwing.
bool IsFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(fs::path(path), ec);
}

bool IsFolder(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(fs::path(path), ec);
}

}  // namespace

// ---- File dialog --------------------------------------------------------------------------------

std::vector<CFileDialog::Filter> ParseFileFilter(const std::string& filter) {
    // First cuts the string at each bar, then pairs the parts: "Images|*.png;*.jpg||" gives
    // "Images", "*.png;*.jpg" and an empty part, hence one filter.
    std::vector<std::string> parts;
    size_t start = 0;
    while (start < filter.size()) {
        const size_t bar = filter.find('|', start);
        parts.push_back(filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    std::vector<CFileDialog::Filter> filters;
    // Names and pattern lists alternate. The `i + 1` bound leaves out a last name that has no
    // pattern list.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty() || parts[i + 1].empty())
            break;  // an empty part ends the list, as "||" does
        CFileDialog::Filter f;
        f.name = parts[i];
        size_t s = 0;
        const std::string& list = parts[i + 1];
        while (s <= list.size()) {
            const size_t semi = list.find(';', s);
            std::string p = list.substr(s, semi == std::string::npos ? std::string::npos : semi - s);
            // Trims spaces on both sides. For a part of spaces only, the first erase empties the
            // string; the second then gets npos + 1, which wraps to 0, and is harmless.
            p.erase(0, p.find_first_not_of(' '));
            p.erase(p.find_last_not_of(' ') + 1);
            if (!p.empty())
                f.patterns.push_back(p);
            if (semi == std::string::npos)
                break;
            s = semi + 1;
        }
        // Keeps the rule that a filter has at least one pattern, for a list such as ";" that holds
        // none.
        if (f.patterns.empty())
            f.patterns.push_back("*");
        filters.push_back(std::move(f));
    }
    return filters;
}

CFileDialog::CFileDialog(BOOL openFileDialog, LPCSTR defaultExtension, LPCSTR fileName, DWORD flags,
                         LPCSTR filter, CWnd* parent, DWORD, BOOL)
    : open_(openFileDialog != FALSE),
      defaultExtension_(defaultExtension ? defaultExtension : ""),
      fileName_(fileName ? fileName : ""),
      filters_(ParseFileFilter(filter ? filter : "")),
      parent_(parent) {
    // The dot goes before the pointer to this string is stored below, and Accept adds its own dot,
    // so ".txt" and "txt" behave alike.
    if (!defaultExtension_.empty() && defaultExtension_.front() == '.')
        defaultExtension_.erase(0, 1);
    m_ofn.Flags = flags | OFN_EXPLORER;
    // Points into the member string, so it is valid only as long as this object lives and
    // defaultExtension_ is not changed.
    m_ofn.lpstrDefExt = defaultExtension_.empty() ? nullptr : defaultExtension_.c_str();
    m_ofn.hwndOwner = parent;
}

// The common check for the hook's answer and for the Qt dialog's choice. It makes the paths
// absolute, completes the extension and applies the OFN_ flags; paths_ is written only once
// everything has passed, so a refusal stores nothing.
bool CFileDialog::Accept(std::vector<std::string> paths) {
    const DWORD flags = m_ofn.Flags;
    if (paths.empty())
        return false;
    if (paths.size() > 1 && !(open_ && (flags & OFN_ALLOWMULTISELECT))) {
        layer::Trace("CFileDialog: several files chosen without OFN_ALLOWMULTISELECT");
        return false;
    }
    // Relative names are taken from the initial folder when one is set, else from the current
    // directory.
    const std::string base = m_ofn.lpstrInitialDir && *m_ofn.lpstrInitialDir
                                 ? m_ofn.lpstrInitialDir
                                 : QDir::currentPath().toStdString();
    for (std::string& path : paths) {
        fs::path p(path);
        if (p.is_relative())
            p = fs::path(base) / p;
        // Works on the text alone: "/a/../b.txt" becomes "/b.txt" without looking at the disk or
        // following links.
        path = p.lexically_normal().string();
        // Only a save name without an extension is completed, and only if a default extension was
        // given. The selected filter's extension wins over the default: "report" with default
        // "txt" and filter "*.jpg" becomes "report.jpg".
        if (!open_ && !defaultExtension_.empty() && fs::path(path).extension().empty()) {
            std::string ext;
            // nFilterIndex counts from 1; 0 or a number past the list leaves `ext` empty, so the
            // default extension is used.
            if (m_ofn.nFilterIndex >= 1 && m_ofn.nFilterIndex <= filters_.size())
                ext = ConcreteExtension(filters_[m_ofn.nFilterIndex - 1]);
            path += "." + (ext.empty() ? defaultExtension_ : ext);
        }
        const std::string folder = fs::path(path).parent_path().string();
        // Checked after the extension was added, so the tests see the final name. OFN_NOVALIDATE
        // skips both of them.
        if (!(flags & OFN_NOVALIDATE)) {
            if ((flags & OFN_PATHMUSTEXIST) && !IsFolder(folder))
                return false;
            if (open_ && (flags & OFN_FILEMUSTEXIST) && !IsFile(path))
                return false;
        }
    }
    // Asked last, on the completed name, so "report" also finds an existing "report.txt". A save
    // has exactly one path by now, since several were refused above.
    if (!open_ && (flags & OFN_OVERWRITEPROMPT) && IsFile(paths.front())) {
        const std::string question =
            fs::path(paths.front()).filename().string() + " already exists.\nDo you want to replace it?";
        const char* title = m_ofn.lpstrTitle && *m_ofn.lpstrTitle ? m_ofn.lpstrTitle : "Save As";
        if (::MessageBox(OwnerOf(parent_), question.c_str(), title, MB_YESNO | MB_ICONWARNING) != IDYES)
            return false;
    }
    paths_ = std::move(paths);
    return true;
}

// Clears the old paths first, so after a cancel the getters return empty strings. The hook may
// answer at once; otherwise the Qt dialog is shown until a choice passes Accept or the user
// cancels.
INT_PTR CFileDialog::DoModal() {
    paths_.clear();
    CWnd* owner = OwnerOf(m_ofn.hwndOwner ? m_ofn.hwndOwner : parent_);
    const std::string title = m_ofn.lpstrTitle ? m_ofn.lpstrTitle : (open_ ? "Open" : "Save As");
    const ModalAnswer answer = Ask(ModalKind::FileDialog, owner, fileName_, title, m_ofn.Flags, this);
    if (answer.action == ModalAnswer::Action::AnswerNow) {
        if (answer.result != IDOK)
            return IDCANCEL;
        // A positive detail picks a filter, counted from 1. It must be set before Accept, which
        // reads the index to choose a save extension.
        if (answer.detail > 0 && static_cast<size_t>(answer.detail) <= filters_.size())
            m_ofn.nFilterIndex = static_cast<DWORD>(answer.detail);
        if (!Accept(SplitLines(answer.text))) {
            layer::Trace("CFileDialog: the answer was refused as the dialog would refuse it");
            return IDCANCEL;
        }
        return IDOK;
    }

    std::string folder = m_ofn.lpstrInitialDir ? m_ofn.lpstrInitialDir : "";
    std::string name = fileName_;
    // A file name with a folder is split: "/data/in.txt" preselects "in.txt" in "/data". An
    // initial folder that was set explicitly wins over the one in the name.
    if (const fs::path given(fileName_); given.has_parent_path()) {
        if (folder.empty())
            folder = given.parent_path().string();
        name = given.filename().string();
    }
    QFileDialog dialog(ParentWidget(owner), QString::fromStdString(title), QString::fromStdString(folder));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // Accept asks about overwriting itself, after completing the extension; without this option
    // the user could be asked twice.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setAcceptMode(open_ ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // For opening, multiple selection decides first, then whether the file must exist. AnyFile
    // lets the user type a name that does not exist yet.
    if (open_)
        dialog.setFileMode((m_ofn.Flags & OFN_ALLOWMULTISELECT) ? QFileDialog::ExistingFiles
                           : (m_ofn.Flags & OFN_FILEMUSTEXIST)  ? QFileDialog::ExistingFile
                                                                : QFileDialog::AnyFile);
    else
        dialog.setFileMode(QFileDialog::AnyFile);
    if (m_ofn.Flags & OFN_FORCESHOWHIDDEN)
        dialog.setFilter(dialog.filter() | QDir::Hidden);
    QStringList qtFilters;
    for (const Filter& f : filters_)
        qtFilters << QString::fromStdString(QtFilterOf(f));
    if (!qtFilters.isEmpty()) {
        dialog.setNameFilters(qtFilters);
        // Brings the index into the list: with three filters, 0 selects the first and 9 the third.
        // The list is not empty here, so the bounds are in order.
        const DWORD index = std::clamp<DWORD>(m_ofn.nFilterIndex, 1, static_cast<DWORD>(qtFilters.size()));
        dialog.selectNameFilter(qtFilters[static_cast<int>(index - 1)]);
    }
    if (!name.empty())
        dialog.selectFile(QString::fromStdString(name));

    bool driverUsed = false;
    // The same dialog object is shown again after a refused choice, so the user can correct it.
    // The loop ends on acceptance, on a cancel or quit, or after one round with a driver.
    for (;;) {
        if (RunDialog(dialog, owner, answer, driverUsed, "CFileDialog") != QDialog::Accepted)
            return IDCANCEL;
        // Stored before Accept, which needs the filter chosen in this round. Without filters
        // indexOf gives -1 and the old index stays.
        const int index = static_cast<int>(qtFilters.indexOf(dialog.selectedNameFilter()));
        if (index >= 0)
            m_ofn.nFilterIndex = static_cast<DWORD>(index + 1);
        std::vector<std::string> chosen;
        for (const QString& file : dialog.selectedFiles())
            chosen.push_back(file.toStdString());
        if (Accept(chosen))
            return IDOK;
        if (driverUsed)
            return IDCANCEL;  // a test's driver does not come back for a second round
    }
}

// The first path when several were chosen, empty when there is none. The getters below derive
// their parts from it and so are empty too.
std::string CFileDialog::GetPathName() const {
    return paths_.empty() ? std::string() : paths_.front();
}

std::string CFileDialog::GetFileName() const {
    return fs::path(GetPathName()).filename().string();
}

// Without the dot, and only the last extension: "a.tar.gz" gives "gz".
std::string CFileDialog::GetFileExt() const {
    const std::string ext = fs::path(GetPathName()).extension().string();
    return ext.empty() ? ext : ext.substr(1);
}

// Removes only the last extension: "a.tar.gz" gives "a.tar".
std::string CFileDialog::GetFileTitle() const {
    return fs::path(GetPathName()).stem().string();
}

std::string CFileDialog::GetFolderPath() const {
    return fs::path(GetPathName()).parent_path().string();
}

// A position is the path's index plus one stored in the pointer, because null has to mean the end.
POSITION CFileDialog::GetStartPosition() const {
    return paths_.empty() ? nullptr : reinterpret_cast<POSITION>(static_cast<std::uintptr_t>(1));
}

std::string CFileDialog::GetNextPathName(POSITION& position) const {
    const std::uintptr_t index = reinterpret_cast<std::uintptr_t>(position);
    // Null and numbers past the list return an empty string and end the walk.
    if (index == 0 || index > paths_.size()) {
        position = nullptr;
        return {};
    }
    // With two paths, position 1 returns the first and moves to 2; position 2 returns the second
    // and becomes null.
    position = index < paths_.size() ? reinterpret_cast<POSITION>(index + 1) : nullptr;
    return paths_[index - 1];
}

// ---- Folder browser -----------------------------------------------------------------------------

bool BrowseForFolder(CWnd* owner, const std::string& startFolder, std::string& result, UINT flags,
                     const std::string& title) {
    CWnd* ownerWindow = OwnerOf(owner);
    const ModalAnswer answer = Ask(ModalKind::FileDialog, ownerWindow, startFolder, title, flags, nullptr);
    // Used for both the hook's answer and the dialog's choice. Trailing slashes go, but "/" itself
    // stays; `result` is written only for an existing folder, so a failure leaves the caller's
    // string as it was.
    auto take = [&](std::string folder) {
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        if (!IsFolder(folder))
            return false;
        result = folder;
        return true;
    };
    if (answer.action == ModalAnswer::Action::AnswerNow) {
        if (answer.result != IDOK)
            return false;
        if (!take(answer.text)) {
            layer::Trace("BrowseForFolder: the answer is no existing folder");
            return false;
        }
        return true;
    }
    // Starts in the home folder when the given one is empty or does not exist.
    QFileDialog dialog(
        ParentWidget(ownerWindow), QString::fromStdString(title),
        QString::fromStdString(IsFolder(startFolder) ? startFolder : QDir::homePath().toStdString()));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setFileMode(QFileDialog::Directory);
    bool driverUsed = false;
    // Shown once only: a choice that `take` refuses returns false instead of opening the dialog
    // again.
    if (RunDialog(dialog, ownerWindow, answer, driverUsed, "BrowseForFolder") != QDialog::Accepted)
        return false;
    const QStringList chosen = dialog.selectedFiles();
    return !chosen.isEmpty() && take(chosen.front().toStdString());
}

// ---- Colour dialog ------------------------------------------------------------------------------

CColorDialog::CColorDialog(COLORREF initial, DWORD flags, CWnd* parent) : parent_(parent) {
    std::fill(std::begin(custom_), std::end(custom_), RGB(255, 255, 255));
    m_cc.rgbResult = initial & 0xFFFFFF;
    // A nonzero colour switches CC_RGBINIT on by itself. Black does not need it, since DoModal
    // starts from black without the flag.
    m_cc.Flags = flags | (initial ? CC_RGBINIT : 0);
    // Points at this object's own array; a caller may set its own 16 entries instead, and DoModal
    // then reads and writes those.
    m_cc.lpCustColors = custom_;
    m_cc.hwndOwner = parent;
}

INT_PTR CColorDialog::DoModal() {
    CWnd* owner = OwnerOf(m_cc.hwndOwner ? m_cc.hwndOwner : parent_);
    const COLORREF start = (m_cc.Flags & CC_RGBINIT) ? m_cc.rgbResult & 0xFFFFFF : RGB(0, 0, 0);
    const ModalAnswer answer = Ask(ModalKind::ColorDialog, owner, "", "", m_cc.Flags, this);
    if (answer.action == ModalAnswer::Action::AnswerNow) {
        if (answer.result != IDOK)
            return IDCANCEL;
        // The hook gives the colour as a COLORREF in `detail`; the mask keeps the three colour
        // bytes.
        m_cc.rgbResult = static_cast<COLORREF>(answer.detail) & 0xFFFFFF;
        return IDOK;
    }
    // Qt keeps its custom colours once for the whole program, so this dialog's 16 are loaded
    // before it is built. A null pointer leaves Qt's as they are.
    if (m_cc.lpCustColors)
        for (int i = 0; i < 16; ++i) {
            const COLORREF c = m_cc.lpCustColors[i];
            QColorDialog::setCustomColor(i, QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
        }
    QColorDialog dialog(QColor(GetRValue(start), GetGValue(start), GetBValue(start)), ParentWidget(owner));
    dialog.setOption(QColorDialog::DontUseNativeDialog, true);
    bool driverUsed = false;
    if (RunDialog(dialog, owner, answer, driverUsed, "CColorDialog") != QDialog::Accepted)
        return IDCANCEL;
    const QColor chosen = dialog.currentColor();
    m_cc.rgbResult = RGB(chosen.red(), chosen.green(), chosen.blue());
    // Reached only after OK, so a cancel leaves the caller's custom colours unchanged.
    if (m_cc.lpCustColors)
        for (int i = 0; i < 16; ++i) {
            const QColor c = QColorDialog::customColor(i);
            m_cc.lpCustColors[i] = RGB(c.red(), c.green(), c.blue());
        }
    return IDOK;
}

// ---- Font dialog --------------------------------------------------------------------------------

namespace {

// At 96 pixels per inch and 72 points per inch, 12 points are 16 pixels.
constexpr double kPixelsPerPoint = 96.0 / 72.0;

// The sign of lfHeight is ignored: -16 and 16 both give 12 points, and 0 gives 9. A weight of 0
// means normal; others are held within 100 to 900, the range of Qt's weights.
QFont QtFontOfLogFont(const LOGFONT& lf) {
    QFont font(lf.lfFaceName[0] ? QString::fromUtf8(lf.lfFaceName) : QStringLiteral("DejaVu Sans"));
    const int pixels = std::abs(static_cast<int>(lf.lfHeight));
    font.setPointSizeF(pixels ? pixels / kPixelsPerPoint : 9.0);
    font.setWeight(
        static_cast<QFont::Weight>(std::clamp<int>(lf.lfWeight ? lf.lfWeight : FW_NORMAL, 100, 900)));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    return font;
}

// snprintf cuts a long name to the fixed array and still ends it with a zero.
void SetFaceName(LOGFONT& lf, const std::string& face) {
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", face.c_str());
}

}  // namespace

CFontDialog::CFontDialog(LPLOGFONT initial, DWORD flags, CDC*, CWnd* parent) : parent_(parent) {
    m_cf.Flags = flags;
    m_cf.hwndOwner = parent;
    // Points at the object's own copy. DoModal compares against this address to tell whether a
    // caller has put in a structure of its own.
    m_cf.lpLogFont = &m_lf;
    if (initial) {
        m_lf = *initial;
        m_cf.Flags |= CF_INITTOLOGFONTSTRUCT;
    }
    // In tenths of a point: a height of -16 gives 16 * 10 / 1.333 = 120, that is 12 points.
    m_cf.iPointSize =
        static_cast<int>(std::lround(std::abs(static_cast<int>(m_lf.lfHeight)) * 10 / kPixelsPerPoint));
}

void CFontDialog::GetCurrentFont(LPLOGFONT font) const {
    if (font)
        *font = m_lf;
}

INT_PTR CFontDialog::DoModal() {
    CWnd* owner = OwnerOf(m_cf.hwndOwner ? m_cf.hwndOwner : parent_);
    // A caller's own structure is read again here, because it may have been filled after
    // construction; without the flag its contents are not used.
    if (m_cf.lpLogFont && m_cf.lpLogFont != &m_lf && (m_cf.Flags & CF_INITTOLOGFONTSTRUCT))
        m_lf = *m_cf.lpLogFont;
    // Changes go into a copy, so a cancel from here on leaves m_lf as it is.
    LOGFONT result = m_lf;
    int tenths = 0;
    const ModalAnswer answer = Ask(ModalKind::FontDialog, owner, m_lf.lfFaceName, "", m_cf.Flags, this);
    if (answer.action == ModalAnswer::Action::AnswerNow) {
        if (answer.result != IDOK)
            return IDCANCEL;
        if (!answer.text.empty())
            SetFaceName(result, answer.text);
        // `detail` is a size in tenths of a point; 0 or less keeps the present size. Weight and
        // styles stay as they were, since the answer carries only a face and a size.
        tenths = answer.detail > 0 ? static_cast<int>(answer.detail)
                                   : static_cast<int>(std::lround(std::abs(static_cast<int>(m_lf.lfHeight)) *
                                                                  10 / kPixelsPerPoint));
    } else {
        QFontDialog dialog(QtFontOfLogFont(m_lf), ParentWidget(owner));
        dialog.setOption(QFontDialog::DontUseNativeDialog, true);
        if (m_cf.Flags & CF_FIXEDPITCHONLY)
            dialog.setOption(QFontDialog::MonospacedFonts, true);
        if (m_cf.Flags & (CF_SCALABLEONLY | CF_TTONLY))
            dialog.setOption(QFontDialog::ScalableFonts, true);
        bool driverUsed = false;
        if (RunDialog(dialog, owner, answer, driverUsed, "CFontDialog") != QDialog::Accepted)
            return IDCANCEL;
        const QFont chosen = dialog.currentFont();
        SetFaceName(result, chosen.family().toStdString());
        result.lfWeight = static_cast<LONG>(chosen.weight());
        result.lfItalic = chosen.italic() ? 1 : 0;
        result.lfUnderline = chosen.underline() ? 1 : 0;
        result.lfStrikeOut = chosen.strikeOut() ? 1 : 0;
        // Held in tenths so that half sizes survive: 10.5 points become 105.
        tenths = static_cast<int>(std::lround(chosen.pointSizeF() * 10));
    }
    // The limits are in whole points, hence the factor 10: with 8 to 12, a choice of 150 tenths
    // becomes 120. The tests also make sure that std::clamp never gets its bounds in reverse
    // order.
    if ((m_cf.Flags & CF_LIMITSIZE) && m_cf.nSizeMax >= m_cf.nSizeMin && m_cf.nSizeMax > 0)
        tenths = std::clamp(tenths, m_cf.nSizeMin * 10, m_cf.nSizeMax * 10);
    // At least one point, so the height below cannot round to 0, which would be read as the
    // default size the next time.
    tenths = std::max(tenths, 10);
    // Negative, as LOGFONT gives a character height without the internal leading: 105 tenths
    // become 10.5 * 1.333 = 14, so -14.
    result.lfHeight = -static_cast<LONG>(std::lround(tenths / 10.0 * kPixelsPerPoint));
    // Zero lets the font use its natural width; an old width would not suit the new face or
    // height.
    result.lfWidth = 0;
    m_lf = result;
    // Keeps the chosen size itself. Worked out again from lfHeight it could differ: 100 tenths
    // round to 13 pixels, which are 9.75 points.
    m_cf.iPointSize = tenths;
    if (m_cf.lpLogFont && m_cf.lpLogFont != &m_lf)
        *m_cf.lpLogFont = m_lf;
    return IDOK;
}

// ---- Print dialog -------------------------------------------------------------------------------

QPrinter& ProgramPrinter() {
    // Made on first use and never deleted, so its destructor does not run at exit when the
    // QApplication may already be gone.
    static QPrinter* printer = new QPrinter(QPrinter::HighResolution);
    return *printer;
}

namespace {

// The one copy that SetPrintSetupTexts changes and new setup dialogs read; a dialog already open
// keeps its labels.
PrintSetupTexts& SetupTexts() {
    static PrintSetupTexts texts;
    return texts;
}

// Not owned, so it must stay alive while it is set. Either of its functions may be empty, and the
// system is then asked for that part.
const PrinterCatalogue* testCatalogue = nullptr;

// The default printer comes first and is not repeated. The PDF entry is not among these; the setup
// dialog adds it.
std::vector<std::string> SystemPrinters() {
    if (testCatalogue && testCatalogue->printers)
        return testCatalogue->printers();
    std::vector<std::string> names;
    const QString fallback = QPrinterInfo::defaultPrinterName();
    if (!fallback.isEmpty())
        names.push_back(fallback.toStdString());
    for (const QString& name : QPrinterInfo::availablePrinterNames())
        if (name != fallback)
            names.push_back(name.toStdString());
    return names;
}

std::vector<QPageSize> PageSizesOf(const std::string& printer) {
    // Tested before the catalogue, so the PDF device has the same sizes under test as in use.
    if (printer == kPdfPrinterName)
        return PdfPageSizes();
    if (testCatalogue && testCatalogue->pageSizes)
        return testCatalogue->pageSizes(printer);
    const QList<QPageSize> sizes =
        QPrinterInfo::printerInfo(QString::fromStdString(printer)).supportedPageSizes();
    return std::vector<QPageSize>(sizes.begin(), sizes.end());
}

// The device the printer prints on now, as the setup's printer list names it.
std::string CurrentDevice(const QPrinter& printer) {
    // A printer without a name is shown as the PDF device too. CPrintDialog::DoModal maps that
    // name back to the PDF output format.
    if (printer.outputFormat() == QPrinter::PdfFormat || printer.printerName().isEmpty())
        return kPdfPrinterName;
    return printer.printerName().toStdString();
}

QString WidgetText(const std::string& text) {
    return QString::fromStdString(text);
}

// The printer setup: a printer list, the chosen printer's paper sizes and the orientation.
class PrintSetupDialog : public QDialog {
public:
    // Only reads the printer. Choices stay in the widgets until CPrintDialog::DoModal fetches them
    // after OK, so a cancel changes nothing.
    PrintSetupDialog(const QPrinter& printer, QWidget* parent)
        : QDialog(parent), startSize_(printer.pageLayout().pageSize()) {
        const PrintSetupTexts& texts = SetupTexts();
        setWindowTitle(WidgetText(texts.title));
        setObjectName("printSetup");

        printers_ = new QComboBox(this);
        printers_->setObjectName("printerList");
        papers_ = new QComboBox(this);
        papers_->setObjectName("paperList");
        // Made without a parent; adding both to the group box's layout hands them to the box.
        // Sharing that parent is also what makes them exclude each other.
        portrait_ = new QRadioButton(WidgetText(texts.portrait));
        portrait_->setObjectName("portraitButton");
        landscape_ = new QRadioButton(WidgetText(texts.landscape));
        landscape_->setObjectName("landscapeButton");
        auto* printerLabel = new QLabel(WidgetText(texts.printer), this);
        printerLabel->setBuddy(printers_);
        auto* paperLabel = new QLabel(WidgetText(texts.paper), this);
        paperLabel->setBuddy(papers_);
        auto* orientation = new QGroupBox(WidgetText(texts.orientation), this);
        auto* orientationRow = new QHBoxLayout(orientation);
        orientationRow->addWidget(portrait_);
        orientationRow->addWidget(landscape_);
        orientationRow->addStretch(1);

        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        buttons->setObjectName("buttons");
        const StandardButtonTexts standard = GetStandardButtonTexts();
        buttons->button(QDialogButtonBox::Ok)->setText(WidgetText(standard.ok));
        buttons->button(QDialogButtonBox::Cancel)->setText(WidgetText(standard.cancel));
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

        auto* grid = new QGridLayout(this);
        grid->addWidget(printerLabel, 0, 0);
        grid->addWidget(printers_, 0, 1);
        grid->addWidget(paperLabel, 1, 0);
        grid->addWidget(papers_, 1, 1);
        grid->addWidget(orientation, 2, 0, 1, 2);
        grid->addWidget(buttons, 3, 0, 1, 2);
        grid->setColumnStretch(1, 1);
        // Together with the size policy below, this bases the width on 28 characters, so a long
        // printer name does not stretch the dialog.
        printers_->setMinimumContentsLength(28);
        printers_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);

        const std::string current = CurrentDevice(printer);
        // The item's data carries the device name, apart from the text on show. The PDF entry's
        // text can therefore be changed or translated while ChosenPrinter still returns
        // kPdfPrinterName.
        for (const std::string& name : SystemPrinters())
            printers_->addItem(WidgetText(name), WidgetText(name));
        printers_->addItem(WidgetText(texts.pdfFile), QString(kPdfPrinterName));
        const int at = printers_->findData(WidgetText(current));
        // A printer that is no longer listed falls back to the first entry; the PDF entry
        // guarantees that there is one.
        printers_->setCurrentIndex(at >= 0 ? at : 0);
        // Filled once by hand before the signal is connected. Connected earlier, the index changes
        // above would have called FillPapers with a size from a still empty list.
        FillPapers(startSize_);
        // ChosenSize returns a copy, read before FillPapers clears the list, so the paper chosen
        // so far is kept if the new printer has it.
        connect(printers_, &QComboBox::currentIndexChanged, this, [this] { FillPapers(ChosenSize()); });

        (printer.pageLayout().orientation() == QPageLayout::Landscape ? landscape_ : portrait_)
            ->setChecked(true);
    }

    std::string ChosenPrinter() const { return printers_->currentData().toString().toStdString(); }
    // An invalid size when the paper list is empty; DoModal checks for that before setting it.
    QPageSize ChosenSize() const { return papers_->currentData().value<QPageSize>(); }
    bool Landscape() const { return landscape_->isChecked(); }

private:
    // The chosen printer's sizes, keeping `keep` selected when it has it (else the start size, else A4,
    // else the first). The PDF device takes any size, so a size of its own is added to its list.
    void FillPapers(const QPageSize& keep) {
        const std::string device = ChosenPrinter();
        std::vector<QPageSize> sizes = PageSizesOf(device);
        // Compares dimensions, not names, so the same paper matches under another printer's name
        // for it. An invalid size matches nothing.
        auto find = [&](const QPageSize& size) {
            for (size_t i = 0; i < sizes.size(); ++i)
                if (size.isValid() && sizes[i].isEquivalentTo(size))
                    return static_cast<int>(i);
            return -1;
        };
        if (device == kPdfPrinterName && startSize_.isValid() && find(startSize_) < 0)
            sizes.push_back(startSize_);
        papers_->clear();
        for (const QPageSize& size : sizes)
            papers_->addItem(size.name(), QVariant::fromValue(size));
        int at = find(keep);
        if (at < 0)
            at = find(startSize_);
        if (at < 0)
            at = find(QPageSize(QPageSize::A4));
        papers_->setCurrentIndex(at >= 0 ? at : 0);
        // A printer that reports no sizes leaves the list empty and greyed out.
        papers_->setEnabled(!sizes.empty());
    }

    // The size at opening, not changed by later choices; it is the fallback when a newly chosen
    // printer lacks the current paper.
    QPageSize startSize_;
    QComboBox* printers_ = nullptr;
    QComboBox* papers_ = nullptr;
    QRadioButton* portrait_ = nullptr;
    QRadioButton* landscape_ = nullptr;
};

}  // namespace

void SetPrintSetupTexts(const PrintSetupTexts& texts) {
    PrintSetupTexts& t = SetupTexts();
    // An empty text means "leave as it is", so a caller may set just a few of them.
    auto keep = [](std::string& to, const std::string& from) {
        if (!from.empty())
            to = from;
    };
    keep(t.title, texts.title);
    keep(t.printer, texts.printer);
    keep(t.paper, texts.paper);
    keep(t.orientation, texts.orientation);
    keep(t.portrait, texts.portrait);
    keep(t.landscape, texts.landscape);
    keep(t.pdfFile, texts.pdfFile);
}

PrintSetupTexts GetPrintSetupTexts() {
    return SetupTexts();
}

// Stores the pointer, not a copy; null goes back to the system's printers.
void SetPrinterCatalogueForTesting(const PrinterCatalogue* catalogue) {
    testCatalogue = catalogue;
}

std::vector<QPageSize> PdfPageSizes() {
    // This order is also the order in the setup's paper list.
    static const QPageSize::PageSizeId kIds[] = {QPageSize::A3,    QPageSize::A4,        QPageSize::A5,
                                                 QPageSize::A6,    QPageSize::B5,        QPageSize::Letter,
                                                 QPageSize::Legal, QPageSize::Executive, QPageSize::Tabloid};
    std::vector<QPageSize> sizes;
    for (QPageSize::PageSizeId id : kIds)
        sizes.emplace_back(id);
    return sizes;
}

// Without a printer of the caller's the program's shared one is used, so choices carry over to the
// next dialog. A printer passed in must outlive this object.
CPrintDialog::CPrintDialog(BOOL printSetupOnly, DWORD flags, CWnd* parent, QPrinter* printer)
    : parent_(parent), printer_(printer ? printer : &ProgramPrinter()) {
    m_pd.Flags = flags | (printSetupOnly ? PD_PRINTSETUP : 0);
    m_pd.hwndOwner = parent;
    m_pd.nCopies = 1;
}

std::string CPrintDialog::GetDeviceName() const {
    return printer_->printerName().toStdString();
}

INT_PTR CPrintDialog::DoModal() {
    // Answers without showing anything or asking the hook; the printer stays as it is set.
    if (m_pd.Flags & PD_RETURNDEFAULT)
        return IDOK;
    CWnd* owner = OwnerOf(m_pd.hwndOwner ? m_pd.hwndOwner : parent_);
    const ModalAnswer answer = Ask(ModalKind::PrintDialog, owner, GetDeviceName(), "", m_pd.Flags, this);
    // Only OK or cancel is taken from the answer; neither the printer nor m_pd is changed here.
    if (answer.action == ModalAnswer::Action::AnswerNow)
        return answer.result == IDOK ? IDOK : IDCANCEL;
    bool driverUsed = false;
    if (m_pd.Flags & PD_PRINTSETUP) {
        PrintSetupDialog dialog(*printer_, ParentWidget(owner));
        if (RunDialog(dialog, owner, answer, driverUsed, "CPrintDialog") != QDialog::Accepted)
            return IDCANCEL;
        const std::string device = dialog.ChosenPrinter();
        // Setting the name of a valid printer also takes the QPrinter back from PDF to native
        // output. The device comes first, so that the paper and orientation below apply to the new
        // one.
        if (device == kPdfPrinterName)
            printer_->setOutputFormat(QPrinter::PdfFormat);
        else
            printer_->setPrinterName(QString::fromStdString(device));
        if (const QPageSize size = dialog.ChosenSize(); size.isValid())
            printer_->setPageSize(size);
        printer_->setPageOrientation(dialog.Landscape() ? QPageLayout::Landscape : QPageLayout::Portrait);
        return IDOK;
    }
    QPrintDialog dialog(printer_, ParentWidget(owner));
    QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintShowPageSize;
    // The PD_ flags switch features off while Qt's options switch them on, hence the negations.
    if (!(m_pd.Flags & PD_NOPAGENUMS))
        options |= QAbstractPrintDialog::PrintPageRange;
    if (!(m_pd.Flags & PD_NOSELECTION))
        options |= QAbstractPrintDialog::PrintSelection;
    if (!(m_pd.Flags & PD_HIDEPRINTTOFILE))
        options |= QAbstractPrintDialog::PrintToFile;
    options |= QAbstractPrintDialog::PrintCollateCopies;
    dialog.setOptions(options);
    // Without a sensible range Qt's own page limits are left alone.
    if (m_pd.nMaxPage >= m_pd.nMinPage && m_pd.nMaxPage > 0)
        dialog.setMinMax(m_pd.nMinPage, m_pd.nMaxPage);
    if (RunDialog(dialog, owner, answer, driverUsed, "CPrintDialog") != QDialog::Accepted)
        return IDCANCEL;
    // QPrintDialog has written the choices to the printer itself; from here on they are copied
    // into the platform's structure.
    m_pd.nCopies = static_cast<WORD>(std::max(1, printer_->copyCount()));
    // Both are cleared first, so flags from the caller or an earlier run do not pass for this
    // choice. With neither set the whole document was chosen, and nFromPage and nToPage keep their
    // old values.
    m_pd.Flags &= ~(PD_PAGENUMS | PD_SELECTION);
    if (printer_->printRange() == QPrinter::PageRange) {
        m_pd.Flags |= PD_PAGENUMS;
        m_pd.nFromPage = static_cast<WORD>(printer_->fromPage());
        m_pd.nToPage = static_cast<WORD>(printer_->toPage());
    } else if (printer_->printRange() == QPrinter::Selection) {
        m_pd.Flags |= PD_SELECTION;
    }
    return IDOK;
}

// The innermost dialog when they are nested, null when none is shown; a test's driver can use it
// to reach the widgets.
QWidget* GetShownCommonDialog() {
    return shownDialog.data();
}
