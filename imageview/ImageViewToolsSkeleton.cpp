// Placeholder bodies until the real ones land.
#include "imageview/ImageView.h"

// Gives CImageView, CViewObjectLayer and CViewTools bodies that do nothing: queries return false,
// 0 or true for an empty layer, commands leave the state alone, and output arguments are not
// written. Callers can therefore link and run, but must rely on return values and on their own
// initial values. A program may hold only one definition of each of these members, so a member
// that gets a body in another linked file has to leave this one.
bool CImageView::GetSelectionSize(CSize& out) const { return false; }
bool CImageView::HasSelectionFrame() const { return false; }
bool CImageView::GetCropRect(CRect& out) const { return false; }
void CImageView::Crop() {  }
void CImageView::SelectionCommand2() {  }
void CImageView::ClearSelection(bool all) {  }
void CImageView::ObjectSelectCommand() {  }
void CImageView::SetCropColor(COLORREF colour) {  }
void CImageView::SetCropPresetFlag(bool on) {  }
void CImageView::SetCropSize(int width, int height, bool pixelMode, int value3, int value4) {  }
void CImageView::SetCropOption(bool on) {  }
bool CImageView::HasSelectedObject() const { return false; }
// 0 matches none of the ObjectKind constants, which are 1 to 5 and 8, so a comparison with a real
// kind fails.
int CImageView::GetSelectedObjectKind() const { return 0; }
// The false result tells the caller that `out` still holds its earlier text.
bool CImageView::GetSelectedObject(std::string& out, int kind) const { return false; }
void CImageView::UpdateSelectedObject(int kind, const std::string& record) {  }
void CImageView::SetSelectedObjectRecord(const std::string& record) {  }
bool CImageView::CanDeleteSelection() const { return false; }
void CImageView::DeleteObject() {  }
bool CImageView::CanRunObjectCommand2() const { return false; }
bool CImageView::CanRunObjectCommand3() const { return false; }
bool CImageView::CanRunObjectCommand4() const { return false; }
bool CImageView::CanRunObjectCommand9() const { return false; }
void CImageView::ObjectCommand2() {  }
void CImageView::ObjectCommand3() {  }
void CImageView::ObjectCommand4() {  }
// False reports that no object was added; `picture` is not read.
bool CImageView::AddPictureObject(const CImageBuffer& picture, int reserved) { return false; }
void CImageView::BeginNewTextObject(const std::string& record) {  }
void CImageView::CommitNewObject(const std::string& record) {  }
void CImageView::CancelNewObject() {  }
// There is no result to test here, so the caller sees whatever the string held before the call.
void CImageView::GetDefaultStyleText(std::string& out, int reserved) const {  }
void CImageView::MergeObjects(bool grow, std::uint32_t argb) {  }
// The four numbers are not set, so a caller has to initialise the array before reading it. The
// same holds for GetOverhangAllowance.
void CImageView::GetObjectOverhang(int out[4]) const {  }
void CImageView::GetOverhangAllowance(int out[4]) const {  }
void CImageView::SetDrawTool0() {  }
void CImageView::SetDrawTool1(int n) {  }
void CImageView::SetDrawTool2(int kind) {  }
void CImageView::SetDrawTool3(int n) {  }
void CImageView::SetDrawTool4(int n) {  }
void CImageView::SetShapeTool(int number, int n) {  }
void CImageView::EndDrawTool() {  }
void CImageView::DrawCommandA() {  }
void CImageView::DrawCommandB() {  }
void CImageView::DrawCommandC() {  }
void CImageView::SetDrawStyle(int style) {  }
// 0 is also a valid brush kind, so it cannot be taken as a sign that no brush is chosen.
int CImageView::GetDrawTool2Kind() const { return 0; }
void CImageView::SetCountMode(int kind) {  }
void CImageView::SetCountValue(bool variant) {  }
void CImageView::SetCornerCount(int count) {  }
void CImageView::SetDrawColor(std::uint32_t argb) {  }
void CImageView::SetObjectColor(COLORREF colour) {  }
void CImageView::SetObjectSecondColor(COLORREF colour) {  }
void CImageView::SetSecondColorOn(bool on) {  }
void CImageView::SetToolOpacity(int opacity) {  }
void CImageView::SetToolFlag(bool on) {  }
void CImageView::SetToolValue1(int value) {  }
void CImageView::SetToolValue2(int value) {  }
void CImageView::SetLineStyle(int index) {  }
void CImageView::SetPatternStyle(int index) {  }
void CImageView::StartColorPick() {  }
bool CImageView::ToolUsesColor() const { return false; }
bool CImageView::ToolUsesLineOptions() const { return false; }
bool CImageView::ToolUsesSecondColor() const { return false; }
bool CImageView::ToolUsesPattern() const { return false; }
bool CImageView::ToolUsesSecondValue() const { return false; }
bool CImageView::CanUseModeZeroWithoutImage() const { return false; }
bool CImageView::CanUseFrameCommand() const { return false; }

// The virtual destructor lets a derived object be deleted through this base. One program may hold
// only one definition of this class, so this one cannot be linked beside a fuller CViewObject.
class CViewObject { public: virtual ~CViewObject() = default; };
// The special members are defined after CViewObject is complete, which destroying an owned object
// of that type would require.
CViewObjectLayer::CViewObjectLayer() = default;
// The source is not read: the new layer starts with default members instead of the source's
// contents.
CViewObjectLayer::CViewObjectLayer(const CViewObjectLayer&) {}
// Assignment keeps the target's own contents and ignores the right-hand side.
CViewObjectLayer& CViewObjectLayer::operator=(const CViewObjectLayer&) { return *this; }
// Unlike the copy, the defaulted move does pass on the members, one by one.
CViewObjectLayer::CViewObjectLayer(CViewObjectLayer&&) noexcept = default;
CViewObjectLayer& CViewObjectLayer::operator=(CViewObjectLayer&&) noexcept = default;
CViewObjectLayer::~CViewObjectLayer() = default;
// True whatever the layer holds, in line with the byte size of 0 below.
bool CViewObjectLayer::IsEmpty() const { return true; }
void CViewObjectLayer::Clear() {}
std::size_t CViewObjectLayer::ByteSize() const { return 0; }
void CViewObjectLayer::Paint(QPainter&, const ViewTransform&) const {}
void CViewObjectLayer::RenderInto(CImageBuffer&) const {}
void CViewObjectLayer::FollowPicture(int, int, int) {}
void CViewObjectLayer::Offset(double, double) {}
// The input handlers give false for every event and leave the view untouched.
bool CViewTools::MouseDown(CImageView&, QPointF, unsigned) { return false; }
bool CViewTools::MouseMove(CImageView&, QPointF, unsigned) { return false; }
bool CViewTools::MouseUp(CImageView&, QPointF, unsigned) { return false; }
bool CViewTools::DoubleClick(CImageView&, QPointF, unsigned) { return false; }
bool CViewTools::KeyDown(CImageView&, unsigned) { return false; }
void CViewTools::PaintOverlay(const CImageView&, QPainter&) const {}
void CViewTools::Reset(CImageView&) {}
// Agrees with the mouse handlers above, which start no drag.
bool CViewTools::IsDragging() const { return false; }
