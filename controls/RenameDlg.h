// CRenameDlg: renames one file in its folder, keeping its extension, and shows its size and times.
// RenameThumbnailItem runs it for an item of a thumbnail model. A rename never replaces another file; a
// refused name is explained and the dialog stays open.
#pragma once

#include "platform/window/Controls.h"
#include "platform/window/Dialog.h"

#include <cstdint>
#include <optional>
#include <string>

class CThumbnailModel;

class CRenameDlg : public CDialog {
public:
    static constexpr UINT IDD = 343;
    static constexpr int kAccessedId = 1715;
    static constexpr int kModifiedId = 1714;
    static constexpr int kCreatedId = 1713;
    static constexpr int kFileSizeId = 1345;
    static constexpr int kExtensionId = 1712;
    static constexpr int kNameEditId = 1708;

    // Why a typed name is not taken.
    enum class Refusal { None, Empty, Unchanged, BadName, Exists };

    explicit CRenameDlg(const std::string& oldPath, CWnd* parent = nullptr);

    std::string GetNewPath() const { return newPath; }
    bool IsFileOk() const { return fileOk; }
    // True once OK or Cancel has ended the dialog (its window goes when its loop runs again).
    bool HasEnded() const { return ended; }

    // The path a name gives (folder and extension of `oldPath`), and whether it may be taken.
    static std::string TargetPath(const std::string& oldPath, const std::string& name);
    static Refusal CheckName(const std::string& oldPath, const std::string& name);
    // "1.5 KB (1,536 bytes)".
    static std::string SizeText(std::int64_t size);
    // A time as the C library's ctime writes it, without the line end; "unknown" text when absent.
    static std::string TimeText(std::optional<std::int64_t> nanoseconds);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void DoDataExchange(CDataExchange* dx) override;

private:
    void Refuse(const std::string& message);
    void End(int result);

    CStatic accessedLabel;
    CStatic modifiedLabel;
    CStatic createdLabel;
    CStatic fileSizeLabel;
    CStatic extensionLabel;
    CEdit nameEdit;
    std::string oldPath;
    std::string newPath;
    bool fileOk = false;
    bool ended = false;
    std::int64_t size = 0;
    std::optional<std::int64_t> created;
    std::int64_t accessed = 0;
    std::int64_t modified = 0;
};

// Renames the model's item `index` through the dialog and updates the model; nothing for a bad index.
void RenameThumbnailItem(CThumbnailModel& model, int index);
