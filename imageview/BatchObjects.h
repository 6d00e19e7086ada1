// The batch editor's slot objects: a picture object (kind 1) and a text object (kind 2) per slot, owned by
// the processing record outside any view, with typed accessors for every value the record keeps per slot.
//
// Both are CViewObjects (subclasses adding no data), so a view shows and edits the very objects the record
// holds (CImageView::SetObjects) and RenderObjectsInto draws them without a view. Shared pointers own them:
// the record holds its objects for its whole life, a view holds them while they are set.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "imageview/ViewObjects.h"

class CImageBuffer;
class CImageMetadata;

// What a view draws over a batch preview, in the record's order (four picture objects, then four texts).
using BatchObjectList = std::vector<std::shared_ptr<CViewObject>>;

// Kind 1: a picture from a file stretched over its rectangle. The slot values, in the record's order:
//   picture value 1  GetLevel           the opacity, 64..255 in the dialog
//   picture flag 1   GetPresetPlacement the record stores the placement preset and its values
//   picture value 2  GetPresetIndex     picture value 3  GetPresetValue1     picture value 4  GetPresetValue2
//   width, height    GetWidth, GetHeight of the rectangle (SetSize keeps its top left corner)
//   picture ratio    GetRatio           the record's number
//   picture flag 2   GetFlagB
// Flag A is the record's too, passed through like the dialog does; the slot does not keep it.
class CPictureObject : public CViewObject {
public:
    // Disabled, without a picture, with an empty rectangle and the record's defaults.
    CPictureObject();

    bool IsEnabled() const { return enabled; }
    void SetEnabled(bool on) { enabled = on; }

    // A copy of `image` becomes the object's pixels (shared by every copy of the object); an empty image
    // leaves it without a picture. The rectangle stays.
    void SetImage(const CImageBuffer& image);
    bool HasImage() const;
    // The rectangle as whole pixels.
    int GetWidth() const;
    int GetHeight() const;
    void SetSize(int width, int height);
    // After its values changed: the rectangle normalised; an empty one takes the picture's own size.
    void Refresh();

    int GetLevel() const { return PictureProps().level; }
    void SetLevel(int level);
    bool GetPresetPlacement() const { return PictureProps().presetPlacement; }
    void SetPresetPlacement(bool on);
    int GetPresetIndex() const { return PictureProps().presetIndex; }
    void SetPresetIndex(int index);
    int GetPresetValue1() const { return PictureProps().presetValue1; }
    void SetPresetValue1(int value);
    int GetPresetValue2() const { return PictureProps().presetValue2; }
    void SetPresetValue2(int value);
    // Kept at single precision, as the record writes it.
    double GetRatio() const { return PictureProps().number; }
    void SetRatio(double ratio);
    bool GetFlagB() const { return PictureProps().flagB; }
    void SetFlagB(bool on);
    bool GetFlagA() const { return PictureProps().flagA; }
    void SetFlagA(bool on);
};

// Kind 2: a text with placeholder tags, filled from the photo it is drawn over. The slot values, in the
// record's order, and the text record's field each one is:
//   text GetText (0), face GetFace (1), text value 1 GetFontSize (2), text colour 1 GetColor (5),
//   text choice 1 GetAlignment (3), text value 2 GetStyle (4), text flags 1, 2 GetOption1, GetOption2 (6, 7),
//   text value 3 GetOpacity (8), text flag 3 GetBoxInRecord (10), text values 4, 5, 6 GetBoxPreset,
//   GetBoxWidth, GetBoxHeight (11..13), text flag 4 GetOutlineOn (14), text value 7 GetOutlineWidth (15),
//   text colour 2 GetOutlineColor (16), text choice 2 GetOutlineStyle (17), text flag 5 GetShadowOn (18),
//   text colour 3 GetShadowColor (19), text values 8..11 GetShadowDx, GetShadowDy, GetShadowOpacity,
//   GetShadowSoftness (20..23), text ratio GetRatio (24).
// Field 9, the kept flag, stays the record's. Every setter keeps the box's top left corner; a box that fits
// its text fits it again.
class CTextObject : public CViewObject {
public:
    // Disabled, from the text record's defaults, its box at (0, 0).
    CTextObject();

    bool IsEnabled() const { return enabled; }
    void SetEnabled(bool on) { enabled = on; }

    // The photo the tags are filled from: the file at `path` (empty: none), its metadata (null: none), the
    // picture's size and resolution (0: unknown). ClearMetadata draws the tags as typed.
    void SetMetadata(const std::string& path, const CImageMetadata* metadata, int width, int height,
                     int resolution);
    void ClearMetadata();
    // After its values or facts changed: the box fits the text (tags filled) again unless it holds its size.
    void Refresh();

    // The text as typed, tags unfilled.
    std::string GetText() const { return Text().text; }
    void SetText(const std::string& text);
    std::string GetFace() const { return Text().face; }
    void SetFace(const std::string& face);
    int GetFontSize() const { return Text().size; }
    void SetFontSize(int size);
    COLORREF GetColor() const { return Text().color; }
    void SetColor(COLORREF colour);
    int GetAlignment() const { return Text().alignment; }
    void SetAlignment(int alignment);
    int GetStyle() const { return Text().style; }
    void SetStyle(int style);
    bool GetOption1() const { return Text().option1; }
    void SetOption1(bool on);
    bool GetOption2() const { return Text().option2; }
    void SetOption2(bool on);
    int GetOpacity() const { return Text().opacity; }
    void SetOpacity(int opacity);
    bool GetBoxInRecord() const { return Text().sizeInRecord; }
    void SetBoxInRecord(bool on);
    int GetBoxPreset() const { return Text().preset; }
    void SetBoxPreset(int preset);
    int GetBoxWidth() const { return Text().width; }
    void SetBoxWidth(int width);
    int GetBoxHeight() const { return Text().height; }
    void SetBoxHeight(int height);
    bool GetOutlineOn() const { return Text().outlineOn; }
    void SetOutlineOn(bool on);
    int GetOutlineWidth() const { return Text().outlineWidth; }
    void SetOutlineWidth(int width);
    COLORREF GetOutlineColor() const { return Text().outlineColor; }
    void SetOutlineColor(COLORREF colour);
    int GetOutlineStyle() const { return Text().outlineStyle; }
    void SetOutlineStyle(int style);
    bool GetShadowOn() const { return Text().shadowOn; }
    void SetShadowOn(bool on);
    COLORREF GetShadowColor() const { return Text().shadowColor; }
    void SetShadowColor(COLORREF colour);
    int GetShadowDx() const { return Text().shadowDx; }
    void SetShadowDx(int dx);
    int GetShadowDy() const { return Text().shadowDy; }
    void SetShadowDy(int dy);
    int GetShadowOpacity() const { return Text().shadowOpacity; }
    void SetShadowOpacity(int opacity);
    int GetShadowSoftness() const { return Text().shadowSoftness; }
    void SetShadowSoftness(int softness);
    // Kept at single precision, as the record writes it.
    double GetRatio() const { return Text().keptNumber; }
    void SetRatio(double ratio);

private:
    template <typename Change>
    void ChangeText(Change change);
};

// A new disabled picture object without a picture.
std::shared_ptr<CPictureObject> CreatePictureObject();
// A new disabled text object from `record` (a text record line, e.g. the view's default style text); an
// empty record, or one it cannot read, gives the text record's defaults.
std::shared_ptr<CTextObject> CreateTextObject(const std::string& record = {});

// Copies of the objects, for a worker that must not share them with a window.
BatchObjectList CopyObjects(const BatchObjectList& objects);

// A copy of `picture` with the enabled objects of the list drawn over it at its scale, in list order: no
// window, no settings, safe on a worker thread while nobody changes the objects. False for an empty picture
// (`out` is then cleared).
bool RenderObjectsInto(const CImageBuffer& picture, const BatchObjectList& objects, CImageBuffer& out);
