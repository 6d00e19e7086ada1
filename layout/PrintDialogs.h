// The print page's small dialogs: how many times photos are added (CNumberDlg), a cell size of the user's own
// in millimetres (CCellSizeDlg) and which pages to print in how many copies (CPrintRangeDlg). Each reads its
// edits as whole numbers (commas dropped, an empty edit is 0) when OK is pressed; a value out of range is
// refused with a message naming the range, and the dialog stays open.
#pragma once

#include "platform/window/Controls.h"
#include "platform/window/ControlsRange.h"
#include "platform/window/Dialog.h"

class CNumberDlg : public CDialog {
public:
    static constexpr UINT IDD = 312;
    enum : int { kSpinId = 1570, kEditId = 1566, kLabelId = 1572 };
    static constexpr int kMin = 1;
    static constexpr int kMax = 100;

    explicit CNumberDlg(CWnd* parent = nullptr);
    // Read after DoModal returned IDOK.
    int GetNumber() const { return number; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* dx) override;

    CSpinButtonCtrl spin;
    CEdit edit;
    int number = 1;
};

// Starts with the stored custom cell size; OK stores the accepted one back into the settings.
class CCellSizeDlg : public CDialog {
public:
    static constexpr UINT IDD = 313;
    enum : int {
        kHeightSpinId = 1587,
        kHeightId = 1585,
        kWidthSpinId = 1586,
        kWidthId = 1584,
        kWidthLabelId = 1373,
        kHeightLabelId = 1374,
    };
    static constexpr int kMin = 1;
    static constexpr int kMax = 1000;

    explicit CCellSizeDlg(CWnd* parent = nullptr);
    int GetWidth() const { return width; }
    int GetHeight() const { return height; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* dx) override;

    CSpinButtonCtrl heightSpin;
    CEdit heightEdit;
    CSpinButtonCtrl widthSpin;
    CEdit widthEdit;
    int width = 25;
    int height = 30;
};

class CPrintRangeDlg : public CDialog {
public:
    static constexpr UINT IDD = 310;
    enum : int {
        kCopiesSpinId = 1583,
        kCopiesId = 1582,
        kAllId = 1547,
        kCurrentId = 1580,
        kFromToId = 1581,
        kToSpinId = 1575,
        kFromSpinId = 1571,
        kToId = 1574,
        kFromId = 1568,
        kRangeLabelId = 1907,
        kCopiesLabelId = 1908,
        kDashId = 1909,
    };
    enum RangeKind : int { kAll = 0, kCurrentPage = 1, kFromTo = 2 };
    static constexpr int kMaxCopies = 100;

    explicit CPrintRangeDlg(int pageCount, CWnd* parent = nullptr);

    // After IDOK: the 0-based pages to print, first..last inclusive, for a shown page `current`.
    void GetPages(int current, int& first, int& last) const;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* dx) override;
    const MessageMap* GetMessageMap() const override;
    // Enables the radios and the range controls for the page count and the range kind.
    void UpdateEnable();
    void OnAll();
    void OnCurrentPage();
    void OnFromTo();

    CSpinButtonCtrl copiesSpin;
    CEdit copiesEdit;
    CButton allRadio;
    CButton currentRadio;
    CButton fromToRadio;
    CSpinButtonCtrl toSpin;
    CSpinButtonCtrl fromSpin;
    CEdit toEdit;
    CEdit fromEdit;

    int pageCount;
    int rangeKind = kAll;
    int from = 1;
    int to;
    int copies = 1;
};
