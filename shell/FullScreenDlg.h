// CFullScreenDlg: the modal window around the full-screen view, covering the monitor it opens on, with the
// view's options loaded from and saved to the settings store; and the four ways the pages open it.
#pragma once

#include "controls/FullScreenView.h"
#include "platform/window/Dialog.h"

#include <string>
#include <vector>

class CImageBuffer;
class CThumbnailModel;
class CThumbnailView;

class CFullScreenDlg : public CDialog {
public:
    static constexpr UINT IDD = 332;
    static constexpr int IDC_VIEW = 1656;

    explicit CFullScreenDlg(CWnd* parent = nullptr);

    CFullScreenView view;
    // Kept in the dialog: the slide show starts by itself when a list of files opens.
    bool startSlideShow = false;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;
    void OnLButtonUp(UINT flags, CPoint point) override;

private:
    void FitView();
};

// The list the viewer steps through and where it starts: with two or more selected items the selected files
// in selection order, starting at `start`'s place among them (the first of them when `start` is not
// selected); otherwise every file of the model, starting at `start` clamped to the list. False for an empty
// model.
bool MakeFullScreenList(const CThumbnailModel& model, const CThumbnailView& view, int start,
                        std::vector<std::string>& list, int& position);

// Shows a valid picture full screen; nothing for an empty one.
void ShowImageFullScreen(const CImageBuffer& image);
// Shows the model's files from `start` (clamped to the list); the file shown last, "" for an empty model.
std::string ShowFilesFullScreen(CThumbnailModel& model, CThumbnailView& view, int start);
// As above in browse mode, with the edit request when allowEdit; a start outside 0 .. count - 1 shows nothing
// and gives "". *editRequested (when not null) tells whether the user asked to edit the file shown last.
std::string ShowFilesFullScreenEx(CThumbnailModel& model, CThumbnailView& view, int start, bool allowEdit,
                                  bool* editRequested);
std::string ShowFilesFullScreenNoEdit(CThumbnailModel& model, CThumbnailView& view, int start);
