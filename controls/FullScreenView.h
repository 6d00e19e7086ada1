// CFullScreenView: the picture area of the full-screen viewer. It shows one picture held in memory or steps
// through a list of files (keys, the wheel, a slide show), places the picture by one of five fit modes with a
// zoom on top, and decodes the neighbours of the shown file ahead on a worker thread (CFullScreenLoader). A
// file that gives no picture shows a message in its place. The view asks its parent to end with IDOK (the
// edit request) or IDCANCEL, and hands a plain click to its parent as WM_LBUTTONUP.
#pragma once

#include "controls/FullScreenLoader.h"
#include "imaging/ImageBuffer.h"
#include "platform/window/Wnd.h"

#include <memory>
#include <string>
#include <vector>

class CFullScreenView : public CWnd {
public:
    static constexpr char kClassName[] = "OrvenlyFullScreenView";

    // How a picture is placed in the view (the settings' five mode names).
    enum FitMode {
        ActualSize = 0,   // one picture pixel per screen pixel
        ShrinkToFit = 1,  // fit inside the view, never enlarged
        FillView = 2,     // cover the whole view, cut at the longer sides
        FitView = 3,      // fit inside the view, small pictures enlarged
        FitWidth = 4,     // as wide as the view
        FitModeCount = 5
    };
    static constexpr int kMinSlideDelay = 500;  // milliseconds
    static constexpr int kMaxSlideDelay = 600000;
    static constexpr int kSlideDelayStep = 1000;
    static constexpr int kInfoLevels = 3;  // none, name and position, also the picture size
    static constexpr double kZoomStep = 1.25;
    static constexpr double kMinZoom = 1.0 / 32;
    static constexpr double kMaxZoom = 32;
    static constexpr UINT_PTR kSlideTimer = 1;

    CFullScreenView();
    ~CFullScreenView() override;

    static bool RegisterWindowClass();
    BOOL Create(CWnd* parent, const RECT& rect, UINT id);

    // What to show: one picture (copied), or a list of files from a position (clamped to the list).
    void SetImage(const CImageBuffer& image);
    void SetFiles(const std::vector<std::string>& files, int startPosition);
    // Starts showing (and decoding) from the set position; the view takes the keyboard focus.
    void Start();

    void SetBrowseMode(bool on) { browseMode = on; }
    bool IsBrowseMode() const { return browseMode; }
    void SetAllowEdit(bool on) { allowEdit = on; }
    bool IsEditAllowed() const { return allowEdit; }
    bool IsEditRequested() const { return editRequested; }

    // Options (the settings store keeps them between runs). Out-of-range values are brought into range.
    void SetBackColor(COLORREF colour);
    COLORREF GetBackColor() const { return backColor; }
    void SetSlideDelay(int milliseconds);
    int GetSlideDelay() const { return slideDelay; }
    void SetInfoLevel(int level);
    int GetInfoLevel() const { return infoLevel; }
    void SetLoop(bool on) { loop = on; }
    bool GetLoop() const { return loop; }
    void SetSmooth(bool on);
    bool GetSmooth() const { return smooth; }
    // The face of the information text; empty for the interface font.
    void SetFontName(const std::string& face);
    const std::string& GetFontName() const { return fontName; }
    void SetFitMode(int mode);
    int GetFitMode() const { return fitMode; }

    // Browsing.
    int GetFileCount() const { return static_cast<int>(files.size()); }
    int GetCurrentIndex() const { return current; }
    // The file at the current position; "" without files.
    std::string GetCurrentFile() const;
    bool Next();
    bool Previous();
    bool GoTo(int index);
    void StartSlideShow();
    void StopSlideShow();
    bool IsSlideShowRunning() const { return slideShow; }

    // Zoom on top of the fit mode; 1 is the mode's own size.
    void ZoomIn();
    void ZoomOut();
    void ResetZoom();
    double GetZoom() const { return zoom; }

    // What is on screen: the current file's picture (or message) once it is decoded; until then the previous
    // picture stays.
    bool IsCurrentShown() const;
    bool IsShowingMessage() const;
    std::string GetShownMessage() const;
    // Where the shown picture lies in client coordinates; empty when none.
    RECT GetPictureRect() const;
    // The decoded picture on screen (reduced to the view's size); null when none.
    const CImageBuffer* GetShownImage() const;
    // The full (upright) size of the shown picture.
    SIZE GetShownSourceSize() const;
    CFullScreenLoader& GetLoader() { return loader; }

    // Where a picture of width x height lands in a client of clientWidth x clientHeight: scaled by the mode
    // times the zoom, centred; a picture larger than the client is moved by `pan` but never leaves a gap.
    static RECT ComputePictureRect(int width, int height, int clientWidth, int clientHeight, int mode,
                                   double zoom, POINT pan);

    BOOL PreTranslateMessage(MSG* msg) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnTimer(UINT_PTR id) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnDestroy() override;
    UINT OnGetDlgCode() override;
    const MessageMap* GetMessageMap() const override;

    // Handles one key press; false for keys the view does not use.
    bool HandleKey(UINT vk, bool ctrl, bool shift);

private:
    struct Picture {
        std::string path;
        CImageBuffer image;
        int sourceWidth = 0;
        int sourceHeight = 0;
        bool failed = false;
        CFullScreenLoader::Failure failure = CFullScreenLoader::Failure::None;
    };

    LRESULT OnDecoded(WPARAM, LPARAM);
    void RequestPictures();
    void Install(CFullScreenLoader::Result&& result);
    std::shared_ptr<Picture> FindCached(const std::string& path) const;
    SIZE GetClientSize() const;
    RECT PictureRectOf(const Picture& picture) const;
    void Close(int result);
    void Step(int delta, bool fromSlideShow);
    void RestartSlideTimer();
    void ClampPan();
    void DrawMessage(CDC& dc, const RECT& client, const std::string& text);
    void DrawInfo(CDC& dc, const RECT& client);

    std::vector<std::string> files;
    int current = -1;
    bool browseMode = false;
    bool allowEdit = false;
    bool editRequested = false;
    bool started = false;

    COLORREF backColor = 0;
    int slideDelay = 3000;
    int infoLevel = 0;
    bool loop = true;
    bool smooth = true;
    std::string fontName;
    int fitMode = ShrinkToFit;

    bool slideShow = false;
    double zoom = 1.0;
    POINT pan{0, 0};
    bool dragging = false;
    bool dragMoved = false;
    CPoint dragStart{0, 0};
    POINT dragPan{0, 0};

    std::shared_ptr<Picture> shown;               // on screen
    std::vector<std::shared_ptr<Picture>> cache;  // the current file and its neighbours
    CFullScreenLoader loader;
};
