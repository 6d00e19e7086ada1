// Placeholder bodies until the real ones land.
#include "imageview/ImageView.h"

BOOL CImageView::Create(CWnd* parent, const RECT& rect, UINT id) { return FALSE; }
void CImageView::Prepare() {  }
bool CImageView::OpenDocument(const std::string& path, int reserved1, int reserved2, CImageBuffer* image, int width,
                              int height, COLORREF colour) { return false; }
// The commit helpers ask this first, so false ends them before a result is moved or an effect is
// run.
bool CImageView::HasImage() const { return false; }
bool CImageView::IsModified() const { return false; }
bool CImageView::CanSave() const { return false; }
bool CImageView::IsJpegDocument() const { return false; }
std::int64_t CImageView::GetFileSize() const { return 0; }
int CImageView::GetResolution() const { return 0; }
void CImageView::SetResolution(int dpi) {  }
// The codec comes in by value, so the caller has already given up its ownership when the body
// starts.
void CImageView::SetCodec(std::unique_ptr<CImageCodec> codec) {  }
bool CImageView::GetPointerPosition(CPoint& out) const { return false; }
// Dereferences document.picture without a test, so that pointer must be set before a call, even
// when HasImage() is false. The reference lasts only as long as that picture object.
const CImageBuffer& CImageView::GetImage() const { return *document.picture; }
void CImageView::SetImage(const CImageBuffer& picture) {  }
// An rvalue reference moves nothing by itself: returning false here leaves the caller's buffer
// intact, and the commit helpers then skip writing lastFilter.
bool CImageView::CommitImage(CImageBuffer&& picture) { return false; }
// Returning false leaves out unwritten, so a caller has to test the answer before reading the
// size.
bool CImageView::GetImageSize(CSize& out) const { return false; }
bool CImageView::GetSourceSize(CSize& out) const { return false; }
bool CImageView::RenderToImage(CImageBuffer& out, int extend, int colour) const { return false; }
bool CImageView::RenderSelection(CImageBuffer& out) const { return false; }
bool CImageView::GetColorAt(int x, int y, COLORREF& out) const { return false; }
void CImageView::FlipA() {  }
void CImageView::FlipB() {  }
void CImageView::TurnA() {  }
void CImageView::TurnB() {  }
bool CImageView::CanUndo() const { return false; }
bool CImageView::CanRedo() const { return false; }
void CImageView::Undo(int reserved) {  }
void CImageView::Redo() {  }
void CImageView::UndoAll() {  }
void CImageView::SetUndoBudget(std::int64_t bytes) {  }
void CImageView::SetZoom(float factor) {  }
void CImageView::ApplyViewEvent(const std::string& argument) {  }
// On false neither list is touched; entries the caller had in them stay there.
bool CImageView::GetZoomLevels(std::vector<std::string>& names, std::vector<float>& levels) const { return false; }
void CImageView::SetZoomLevel(float level) {  }
bool CImageView::CanZoomIn() const { return false; }
bool CImageView::CanZoomOut() const { return false; }
void CImageView::ZoomIn() {  }
void CImageView::ZoomOut() {  }
void CImageView::SetZoomPreset1() {  }
void CImageView::SetZoomPreset2() {  }
bool CImageView::IsZoomPreset1() const { return false; }
bool CImageView::IsZoomPreset2() const { return false; }
void CImageView::SetFitToWindow(bool fit) {  }
void CImageView::SetBackground(int index) {  }
int CImageView::GetBackground() const { return 0; }
void CImageView::SetHintText(const std::string& text) {  }
const CImageBuffer& CImageView::Picture() const { return *document.picture; }
// Gives write access to the very object that Picture() and GetImage() return, so a change made
// through it shows in both at once, and no undo step is recorded here.
CImageBuffer& CImageView::PictureForPreview() { return *document.picture; }
void CImageView::CommitPicture(CImageBuffer&& picture) {  }
void CImageView::RecordObjectStep() {  }
void CImageView::DropLastStep() {  }
// Hands out the view's own layer, not a copy: changes made through it affect the same objects that
// SelectObject and CommitRotated work on.
CViewObjectLayer& CImageView::Objects() { return objects; }
// Refers to the live transform inside the view, so a kept reference follows later changes and must
// not outlive the view.
const ViewTransform& CImageView::Transform() const { return zoom.transform; }
void CImageView::RepaintPicture() {  }
void CImageView::RepaintOverlay() {  }
void CImageView::ScrollByScreen(int dx, int dy) {  }
void CImageView::SendViewEvent(const std::string& name, const std::string& argument) {  }
void CImageView::ReportStatus() {  }
void CImageView::ReportChange() {  }
void CImageView::SetPointerCursor(int cursor) {  }
const CImageBuffer& CImageView::OpenedPicture() const { return *document.picture; }
void CImageView::OnPaint() {  }
// FALSE tells Windows that the background was not erased, so the next BeginPaint still reports
// erasing as due.
BOOL CImageView::OnEraseBkgnd(CDC* dc) { return FALSE; }
void CImageView::OnSize(UINT type, int cx, int cy) {  }
void CImageView::OnLButtonDown(UINT flags, CPoint point) {  }
void CImageView::OnLButtonUp(UINT flags, CPoint point) {  }
void CImageView::OnLButtonDblClk(UINT flags, CPoint point) {  }
void CImageView::OnRButtonDown(UINT flags, CPoint point) {  }
void CImageView::OnMButtonDown(UINT flags, CPoint point) {  }
void CImageView::OnMButtonUp(UINT flags, CPoint point) {  }
void CImageView::OnMouseMove(UINT flags, CPoint point) {  }
BOOL CImageView::OnMouseWheel(UINT flags, short delta, CPoint point) { return FALSE; }
void CImageView::OnMouseHWheel(UINT flags, short delta, CPoint point) {  }
void CImageView::OnMouseLeave() {  }
void CImageView::OnKeyDown(UINT vk, UINT repeat, UINT flags) {  }
void CImageView::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {  }
void CImageView::OnVScroll(UINT code, UINT pos, CScrollBar* bar) {  }
void CImageView::OnDropFiles(HDROP drop) {  }
// Zero asks for no special keys: inside a dialog, the arrow and Tab keys then go to the dialog's
// own navigation and not to OnKeyDown.
UINT CImageView::OnGetDlgCode() { return 0; }
void CImageView::OnCaptureChanged(CWnd* window) {  }

CImageView::CImageView() = default;
// Defined here and not in the class, so that the types of members held by smart pointers need to
// be complete only where this line is compiled.
CImageView::~CImageView() = default;
// The name is registered on the first call and the number is kept for later ones. Windows gives
// the same number to every program that registers the same text, but it is known only at run time,
// so it can't be a case label. A failed registration gives 0, which would be kept as well.
UINT GetViewProgressMessage() { static UINT message = RegisterWindowMessage("OrvenlyViewProgress"); return message; }
void CImageView::SetBackgroundTiles(const std::vector<QImage>&) {}
