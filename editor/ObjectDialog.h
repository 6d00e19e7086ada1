// CObjectDialog: what the property dialogs of the editor's objects share. A dialog is made from an object's
// record: a record with the kind's fields puts it in edit mode, anything shorter in new-object mode with the
// kind's default record. While it is open every change goes to the view as a preview (UpdateSelectedObject);
// when its window goes, after OK and after Cancel alike, an edited object gets its first record back, so only
// the caller's commit (SetSelectedObjectRecord, CommitNewObject) changes the document, once, and only when
// IsChanged says so. A dialog without a view (the batch editor's slots) only builds records.
#pragma once

#include <string>

#include "imageview/ImageView.h"
#include "platform/window/ControlsCombo.h"
#include "platform/window/Dialog.h"

class CObjectDialog : public CDialog {
public:
    // The record of the dialog's current values, in its kind's layout.
    virtual std::string BuildRecord() const = 0;
    // The record as built differs from the one the dialog was made with.
    bool IsChanged() const { return initialRecord != BuildRecord(); }
    bool IsNewObject() const { return newObject; }
    int GetKind() const { return kind; }
    const std::string& GetInitialRecord() const { return initialRecord; }

protected:
    // How a kind follows the protocol.
    struct Protocol {
        int kind = 0;
        // Changes go to the view while the dialog is open.
        bool livePreview = true;
        // Changes that controls report while the dialog fills them are shown too.
        bool previewWhileFilling = false;
        // The first record goes back to the view in new-object mode as well (a kind without that mode).
        bool alwaysRestore = false;
    };

    CObjectDialog(const DialogTemplate& dialogTemplate, const Protocol& protocol, const std::string& record,
                  CImageView* view, int x, int y, CWnd* parent);

    // Shows the current values on the view (UpdateSelectedObject with BuildRecord) when the kind previews.
    void ApplyToView();
    // The end of OnInitDialog: onto the monitor at x, y, faded in, and from now on changes are applied.
    void FinishInitDialog();
    // The framework's handling first, then OnBeforeRestore, then the restore of an edited object.
    void OnDestroy() override;
    // The window is going and the view still shows the dialog's last preview.
    virtual void OnBeforeRestore() {}

    bool IsInitialised() const { return initialised; }

    CImageView* view = nullptr;
    int x = 0;
    int y = 0;
    bool newObject = false;

private:
    Protocol protocol;
    std::string initialRecord;
    int kind = 0;
    bool initialised = false;
};

// What the text dialogs of the objects share.
namespace ObjectDialogs {
// The font faces installed on the system (fontconfig through Qt), sorted, into a list.
void FillFontFaces(CComboBox& list);
// Shows `face` in the list: its entry selected when one matches exactly, otherwise the face as the text,
// so a face that is not installed is kept.
void ShowFace(CComboBox& list, const std::string& face);
// The edit's text with its carriage returns removed (records hold single line feeds).
std::string TextWithoutReturns(CWnd* edit);
// Pictures of the alignment (163 left, 164 centre, 165 right) and style (166 bold, 167 italic, 168
// underline) toggles, registered once.
void RegisterTextToggleBitmaps();
inline constexpr unsigned kFirstToggleBitmap = 163;
}  // namespace ObjectDialogs
