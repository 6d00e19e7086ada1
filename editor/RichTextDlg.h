// CRichTextDlg: the property dialog of rich-text objects (kind 3): formatted text in a rich-text control,
// where face, size, colour, bold, italic, underline and alignment apply to the selection, over one of five
// background colours the user cycles through. It shows nothing on the view while open: the caller adds or
// changes the object after OK with BuildRecord.
#pragma once

#include <string>

#include "controls/SkinButton.h"
#include "editor/ObjectDialog.h"
#include "imageview/ObjectRecords.h"
#include "platform/window/ControlsCombo.h"
#include "services/ColorButton.h"
#include "services/RichTextEdit.h"

class CRichTextDlg : public CObjectDialog {
public:
    static constexpr UINT IDD = 329;
    enum : int {
        kEditId = 1647,
        kFaceId = 1092,
        kSizeId = 1095,
        kColorId = 1094,
        kAlignLeftId = 1096,
        kAlignCentreId = 1097,
        kAlignRightId = 1098,
        kBoldId = 1099,
        kItalicId = 1100,
        kUnderlineId = 1101,
        kBackgroundId = 1105,
    };
    static constexpr int kBackgroundCount = 5;
    static constexpr int kMinSize = 1;
    static constexpr int kMaxSize = 256;
    // The background colours (plain COLORREF values), by index.
    static COLORREF GetBackgroundColor(int index);

    CRichTextDlg(const std::string& record, CImageView* view, int x, int y, CWnd* parent = nullptr);

    std::string BuildRecord() const override;
    const RichTextRecord& GetValues() const { return values; }
    int GetBackgroundIndex() const { return backgroundIndex; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* dx) override;
    const MessageMap* GetMessageMap() const override;

    CRichTextEdit richEdit;
    CComboBox faceList, sizeList;
    CColorButton colorButton;
    CSkinButton alignButtons[3], styleButtons[3];

private:
    // The buttons, the size box, the face list and the colour follow the selection.
    void SyncToolbar();
    void AfterCommand();
    void OnStyle(UINT id);
    void OnAlignment(UINT id);
    void OnFaceChosen();
    void OnFaceEdited();
    void OnSizeEdited();
    void OnSizeChosen();
    // Sizes outside 1..256 are refused; `otherwise` (when above 0) is set instead.
    void SetSize(const std::string& text, int otherwise);
    void OnBackground();
    void OnEditChanged();
    void OnSelectionMoved();
    LRESULT OnColorChanged(WPARAM id, LPARAM);

    RichTextRecord values;
    int backgroundIndex = 0;
    bool syncing = false;
    // While the size box is typed into: the selection's size before the first key, which a size out of
    // range puts back, so "300" does not leave the "30" typed on the way.
    bool typingSize = false;
    int sizeBeforeTyping = 0;
};
