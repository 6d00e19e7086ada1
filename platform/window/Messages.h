// Message numbers, notification codes, window and control styles and the message structures of the window
// layer, with the platform's names and values.
#pragma once

#include "platform/system/PlatformTypes.h"

#include <cstdint>

// Defines the vocabulary that windows, controls and dialogs share: numeric constants, the helpers
// that pack and unpack WPARAM and LPARAM, and the structures that messages point to. A window
// handle here is a plain CWnd pointer and a device context a CDC pointer, so forward declarations
// are enough and no window class has to be included. A message number decides how its two
// parameters are read, and for WM_COMMAND and WM_NOTIFY a notification code then narrows it down.
// Many values repeat across groups, so a constant has meaning only next to the message, style word
// or control type it belongs to.
class CWnd;
class CDC;
using HWND = CWnd*;
using HDC = CDC*;
using INT_PTR = std::intptr_t;
using LPCSTR = const char*;
using LPSTR = char*;

// Each half is cut to 16 bits and the pair passes through a signed 32-bit value, so a 64-bit
// LPARAM is sign-extended: MAKELPARAM(-1, -1) gives -1, not 0xFFFFFFFF. Values outside 16 bits
// lose their upper bits without notice.
constexpr LPARAM MAKELPARAM(int low, int high) {
    return static_cast<LPARAM>(
        static_cast<std::int32_t>(MAKELONG(static_cast<WORD>(low), static_cast<WORD>(high))));
}
// Unlike MAKELPARAM there is no explicit signed 32-bit step. Read the result back with LOWORD and
// HIWORD, which look at the low 32 bits alone, rather than comparing the whole value.
constexpr WPARAM MAKEWPARAM(int low, int high) {
    return static_cast<WPARAM>(MAKELONG(static_cast<WORD>(low), static_cast<WORD>(high)));
}
// Signed coordinates packed into an LPARAM.
constexpr int GET_X_LPARAM(LPARAM lp) {
    // The cast to short restores the sign that LOWORD drops: a low word of 0xFFF6 is 65526
    // unsigned and becomes -10. Without it, a point left of the origin, as on a monitor to the
    // left of the primary one, would turn into a large positive coordinate.
    return static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lp)));
}
constexpr int GET_Y_LPARAM(LPARAM lp) {
    return static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lp)));
}
// The wheel movement is signed and sits in the high word: 0xFF88 becomes -120, one notch towards
// the user. The low word of the same wParam holds the MK_ flags, which GET_KEYSTATE_WPARAM reads.
constexpr short GET_WHEEL_DELTA_WPARAM(WPARAM wp) {
    return static_cast<short>(HIWORD(wp));
}
constexpr WORD GET_KEYSTATE_WPARAM(WPARAM wp) {
    return LOWORD(wp);
}

// ---- Window messages ----------------------------------------------------------------------------
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETREDRAW = 0x000B;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SYSCOLORCHANGE = 0x0015;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_MOUSEACTIVATE = 0x0021;
constexpr UINT WM_GETMINMAXINFO = 0x0024;
constexpr UINT WM_ICONERASEBKGND = 0x0027;
constexpr UINT WM_DRAWITEM = 0x002B;
constexpr UINT WM_MEASUREITEM = 0x002C;
constexpr UINT WM_SETFONT = 0x0030;
constexpr UINT WM_GETFONT = 0x0031;
constexpr UINT WM_QUERYDRAGICON = 0x0037;
constexpr UINT WM_WINDOWPOSCHANGING = 0x0046;
constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_CONTEXTMENU = 0x007B;
constexpr UINT WM_GETICON = 0x007F;
constexpr UINT WM_SETICON = 0x0080;
constexpr UINT WM_NCCREATE = 0x0081;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_NCHITTEST = 0x0084;
constexpr UINT WM_GETDLGCODE = 0x0087;
constexpr UINT WM_KEYFIRST = 0x0100;
// Shares its number with WM_KEYFIRST, the lower bound for range tests up to WM_KEYLAST. A switch
// that lists both names does not compile, because the case labels are duplicates.
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_KEYLAST = 0x0109;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
constexpr UINT WM_INITMENUPOPUP = 0x0117;
constexpr UINT WM_MENUSELECT = 0x011F;
// The WM_CTLCOLOR numbers run without a gap from 0x0132 to 0x0138, so one range test can cover the
// group.
constexpr UINT WM_CTLCOLORMSGBOX = 0x0132;
constexpr UINT WM_CTLCOLOREDIT = 0x0133;
constexpr UINT WM_CTLCOLORLISTBOX = 0x0134;
constexpr UINT WM_CTLCOLORBTN = 0x0135;
constexpr UINT WM_CTLCOLORDLG = 0x0136;
constexpr UINT WM_CTLCOLORSCROLLBAR = 0x0137;
constexpr UINT WM_CTLCOLORSTATIC = 0x0138;
constexpr UINT WM_MOUSEFIRST = 0x0200;
// Equal to WM_MOUSEFIRST, just as WM_MOUSEHWHEEL equals WM_MOUSELAST. A test between the two
// bounds takes in moves, buttons and both wheels, but not WM_MOUSEHOVER or WM_MOUSELEAVE, which
// lie above them.
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_MOUSEHWHEEL = 0x020E;
constexpr UINT WM_MOUSELAST = 0x020E;
constexpr UINT WM_PARENTNOTIFY = 0x0210;
constexpr UINT WM_CAPTURECHANGED = 0x0215;
constexpr UINT WM_DROPFILES = 0x0233;
constexpr UINT WM_MOUSEHOVER = 0x02A1;
constexpr UINT WM_MOUSELEAVE = 0x02A3;
constexpr UINT WM_CUT = 0x0300;
constexpr UINT WM_COPY = 0x0301;
constexpr UINT WM_PASTE = 0x0302;
constexpr UINT WM_CLEAR = 0x0303;
constexpr UINT WM_UNDO = 0x0304;
// Numbers from here up to 0x7FFF are private to a window class, so the same number can mean
// different things to different windows. WM_APP opens the application's own range, which ends
// below kFirstRegisteredMessage.
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;

// Dialog messages.
constexpr UINT DM_GETDEFID = WM_USER + 0;
// The dialog messages lie in the WM_USER range: this one is 0x0401. Sent to a window that is not a
// dialog, the number may stand for something unrelated.
constexpr UINT DM_SETDEFID = WM_USER + 1;
// Marker in the high word of the DM_GETDEFID answer; the low word then holds the id of the default
// button. It tells a real answer from the 0 of a window that does not know the message.
constexpr WORD DC_HASDEFID = 0x534B;

// Registered messages are numbered from here.
constexpr UINT kFirstRegisteredMessage = 0xC000;

// ---- Command and control notifications ----------------------------------------------------------
constexpr UINT BN_CLICKED = 0;
constexpr UINT BN_PAINT = 1;
constexpr UINT BN_DOUBLECLICKED = 5;
// Second name for BN_DOUBLECLICKED, so table entries under either name for one id match the same
// notification.
constexpr UINT BN_DBLCLK = 5;
constexpr UINT BN_SETFOCUS = 6;
constexpr UINT BN_KILLFOCUS = 7;
// The edit codes start at 0x0100 and so stay clear of the small numbers that buttons, combo boxes,
// list boxes and statics use.
constexpr UINT EN_SETFOCUS = 0x0100;
constexpr UINT EN_KILLFOCUS = 0x0200;
constexpr UINT EN_CHANGE = 0x0300;
constexpr UINT EN_UPDATE = 0x0400;
constexpr UINT EN_ERRSPACE = 0x0500;
constexpr UINT EN_MAXTEXT = 0x0501;
constexpr UINT EN_HSCROLL = 0x0601;
constexpr UINT EN_VSCROLL = 0x0602;
// Combo box codes reuse the numbers of other controls: 5 is CBN_EDITCHANGE, BN_DOUBLECLICKED and
// LBN_KILLFOCUS. on::CbnEditChange and on::BnDoubleClicked therefore build entries that differ
// only in id and handler, and the control id must tell them apart.
constexpr UINT CBN_SELCHANGE = 1;
constexpr UINT CBN_DBLCLK = 2;
constexpr UINT CBN_SETFOCUS = 3;
constexpr UINT CBN_KILLFOCUS = 4;
constexpr UINT CBN_EDITCHANGE = 5;
constexpr UINT CBN_EDITUPDATE = 6;
constexpr UINT CBN_DROPDOWN = 7;
constexpr UINT CBN_CLOSEUP = 8;
constexpr UINT CBN_SELENDOK = 9;
constexpr UINT CBN_SELENDCANCEL = 10;
constexpr UINT LBN_SELCHANGE = 1;
constexpr UINT LBN_DBLCLK = 2;
constexpr UINT LBN_SELCANCEL = 3;
constexpr UINT LBN_SETFOCUS = 4;
constexpr UINT LBN_KILLFOCUS = 5;
// The same 0 as BN_CLICKED, so on::StnClicked and on::BnClicked produce equal entries for the same
// id and handler.
constexpr UINT STN_CLICKED = 0;
constexpr UINT STN_DBLCLK = 1;
constexpr UINT STN_ENABLE = 2;
constexpr UINT STN_DISABLE = 3;
constexpr UINT CBN_ERRSPACE = static_cast<UINT>(-1);
constexpr UINT LBN_ERRSPACE = static_cast<UINT>(-2);

// WM_NOTIFY codes (negative numbers carried in an unsigned code, as the platform does).
constexpr UINT NotifyCode(int code) {
    return static_cast<UINT>(code);
}
constexpr UINT NM_FIRST = 0;
// Negative codes wrap when stored unsigned: with a 32-bit UINT, -1 is 0xFFFFFFFF and NM_CLICK, -2,
// is 0xFFFFFFFE. Equality with NMHDR::code works because both sides are UINT, but order is easily
// misread: -100 is smaller than -1 here too, yet a test for below zero is never true.
constexpr UINT NM_OUTOFMEMORY = NotifyCode(-1);
constexpr UINT NM_CLICK = NotifyCode(-2);
constexpr UINT NM_DBLCLK = NotifyCode(-3);
constexpr UINT NM_RETURN = NotifyCode(-4);
constexpr UINT NM_RCLICK = NotifyCode(-5);
constexpr UINT NM_RDBLCLK = NotifyCode(-6);
constexpr UINT NM_SETFOCUS = NotifyCode(-7);
constexpr UINT NM_KILLFOCUS = NotifyCode(-8);
constexpr UINT NM_CUSTOMDRAW = NotifyCode(-12);
constexpr UINT NM_HOVER = NotifyCode(-13);
constexpr UINT NM_RELEASEDCAPTURE = NotifyCode(-16);
// Sent before the change, while LVN_ITEMCHANGED follows it. By platform convention a nonzero
// result refuses the change; a handler built with on::Notify returns void, so it has to write that
// answer through its LRESULT pointer.
constexpr UINT LVN_ITEMCHANGING = NotifyCode(-100);
constexpr UINT LVN_ITEMCHANGED = NotifyCode(-101);
constexpr UINT LVN_INSERTITEM = NotifyCode(-102);
constexpr UINT LVN_DELETEITEM = NotifyCode(-103);
constexpr UINT LVN_DELETEALLITEMS = NotifyCode(-104);
constexpr UINT LVN_BEGINLABELEDIT = NotifyCode(-105);
constexpr UINT LVN_ENDLABELEDIT = NotifyCode(-106);
constexpr UINT LVN_COLUMNCLICK = NotifyCode(-108);
constexpr UINT LVN_BEGINDRAG = NotifyCode(-109);
constexpr UINT LVN_BEGINRDRAG = NotifyCode(-111);
constexpr UINT LVN_ITEMACTIVATE = NotifyCode(-114);
constexpr UINT LVN_GETDISPINFO = NotifyCode(-150);
constexpr UINT LVN_KEYDOWN = NotifyCode(-155);
// As with the list view, the -ING code comes before the change and can refuse it through the
// LRESULT pointer, and the -ED code reports it afterwards. TCN_SELCHANGING and TCN_SELCHANGE form
// the same kind of pair for tabs.
constexpr UINT TVN_SELCHANGING = NotifyCode(-401);
constexpr UINT TVN_SELCHANGED = NotifyCode(-402);
constexpr UINT TVN_GETDISPINFO = NotifyCode(-403);
constexpr UINT TVN_ITEMEXPANDING = NotifyCode(-405);
constexpr UINT TVN_ITEMEXPANDED = NotifyCode(-406);
constexpr UINT TVN_BEGINDRAG = NotifyCode(-407);
constexpr UINT TVN_BEGINRDRAG = NotifyCode(-408);
constexpr UINT TVN_DELETEITEM = NotifyCode(-409);
constexpr UINT TVN_BEGINLABELEDIT = NotifyCode(-410);
constexpr UINT TVN_ENDLABELEDIT = NotifyCode(-411);
constexpr UINT TVN_KEYDOWN = NotifyCode(-412);
constexpr UINT TTN_GETDISPINFO = NotifyCode(-520);
// Another name for TTN_GETDISPINFO, both -520. Entries for both names with the same id would
// compete for one notification.
constexpr UINT TTN_NEEDTEXT = NotifyCode(-520);
constexpr UINT TTN_SHOW = NotifyCode(-521);
constexpr UINT TTN_POP = NotifyCode(-522);
constexpr UINT TCN_KEYDOWN = NotifyCode(-550);
constexpr UINT TCN_SELCHANGE = NotifyCode(-551);
constexpr UINT TCN_SELCHANGING = NotifyCode(-552);
constexpr UINT UDN_DELTAPOS = NotifyCode(-722);

// Scroll bar and slider codes (LOWORD of WM_HSCROLL / WM_VSCROLL's wParam).
constexpr UINT SB_LINEUP = 0;
// The horizontal names repeat the vertical numbers, so one switch can serve both bars. It may use
// one name of each pair, since both would be duplicate case labels.
constexpr UINT SB_LINELEFT = 0;
constexpr UINT SB_LINEDOWN = 1;
constexpr UINT SB_LINERIGHT = 1;
constexpr UINT SB_PAGEUP = 2;
constexpr UINT SB_PAGELEFT = 2;
constexpr UINT SB_PAGEDOWN = 3;
constexpr UINT SB_PAGERIGHT = 3;
// For this code and SB_THUMBTRACK the high word of wParam carries the thumb position. It has 16
// bits, so larger scroll ranges do not fit in it.
constexpr UINT SB_THUMBPOSITION = 4;
constexpr UINT SB_THUMBTRACK = 5;
constexpr UINT SB_TOP = 6;
constexpr UINT SB_LEFT = 6;
constexpr UINT SB_BOTTOM = 7;
constexpr UINT SB_RIGHT = 7;
constexpr UINT SB_ENDSCROLL = 8;
// These SB_ values choose which bar is meant and are not scroll codes, although the numbers
// coincide: SB_HORZ and SB_LINEUP are both 0.
constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
constexpr int SB_CTL = 2;
constexpr int SB_BOTH = 3;
// Slider codes match the scroll bar codes one for one, from 0 up to TB_ENDTRACK and SB_ENDSCROLL
// at 8. A WM_HSCROLL handler can therefore share its switch between the two kinds of control.
constexpr UINT TB_LINEUP = 0;
constexpr UINT TB_LINEDOWN = 1;
constexpr UINT TB_PAGEUP = 2;
constexpr UINT TB_PAGEDOWN = 3;
constexpr UINT TB_THUMBPOSITION = 4;
constexpr UINT TB_THUMBTRACK = 5;
constexpr UINT TB_TOP = 6;
constexpr UINT TB_BOTTOM = 7;
constexpr UINT TB_ENDTRACK = 8;

// ---- Dialog results -----------------------------------------------------------------------------
constexpr int IDOK = 1;
// Also the id of the Cancel button, so it turns up both as a WM_COMMAND id and as a dialog's
// result. Giving another control an id from 1 to 11 would make it look like one of these buttons.
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr int IDCLOSE = 8;
constexpr int IDHELP = 9;
constexpr int IDTRYAGAIN = 10;
constexpr int IDCONTINUE = 11;
// The id of a template control that is never addressed.
constexpr int IDC_STATIC = -1;

// ---- Window styles ------------------------------------------------------------------------------
constexpr DWORD WS_OVERLAPPED = 0x00000000;
// The top bit of the word, which makes the value negative once it is held in a signed 32-bit field
// such as CREATESTRUCT::style; test it with a mask, not by comparison. WS_OVERLAPPED is 0 and has
// no bit to test: it means that neither WS_POPUP nor WS_CHILD is set.
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
// Two bits, WS_BORDER and WS_DLGFRAME together. A caption is present only if (style & WS_CAPTION)
// == WS_CAPTION; a plain nonzero test also accepts a window with just a border.
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
// The same bit as WS_GROUP, and WS_MAXIMIZEBOX is the same as WS_TABSTOP. The meaning depends on
// the window: frame windows read them as caption buttons, controls in a dialog as keyboard
// navigation.
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_CHILDWINDOW = WS_CHILD;
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr DWORD WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU;
// Extended styles go in a word of their own, CREATESTRUCT::dwExStyle. Mixed into the normal style
// they would set other bits: WS_EX_CONTROLPARENT has the value of WS_TABSTOP.
constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
constexpr DWORD WS_EX_NOPARENTNOTIFY = 0x00000004;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_ACCEPTFILES = 0x00000010;
constexpr DWORD WS_EX_TRANSPARENT = 0x00000020;
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100;
constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
constexpr DWORD WS_EX_CONTROLPARENT = 0x00010000;
constexpr DWORD WS_EX_STATICEDGE = 0x00020000;
constexpr DWORD WS_EX_APPWINDOW = 0x00040000;
constexpr DWORD WS_EX_LAYERED = 0x00080000;
// Dialog template styles.
constexpr DWORD DS_ABSALIGN = 0x0001;
// The DS_ flags stay in the low 16 bits and the WS_ styles in the high 16, so a dialog template
// can combine both in one style word. The control styles below use the low half in the same way.
constexpr DWORD DS_SYSMODAL = 0x0002;
constexpr DWORD DS_3DLOOK = 0x0004;
constexpr DWORD DS_FIXEDSYS = 0x0008;
constexpr DWORD DS_NOFAILCREATE = 0x0010;
constexpr DWORD DS_LOCALEDIT = 0x0020;
constexpr DWORD DS_SETFONT = 0x0040;
constexpr DWORD DS_MODALFRAME = 0x0080;
constexpr DWORD DS_NOIDLEMSG = 0x0100;
constexpr DWORD DS_SETFOREGROUND = 0x0200;
constexpr DWORD DS_CONTROL = 0x0400;
constexpr DWORD DS_CENTER = 0x0800;
constexpr DWORD DS_CENTERMOUSE = 0x1000;
constexpr DWORD DS_CONTEXTHELP = 0x2000;
constexpr DWORD DS_SHELLFONT = DS_SETFONT | DS_FIXEDSYS;
// Class styles.
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;
constexpr UINT CS_OWNDC = 0x0020;
constexpr UINT CS_CLASSDC = 0x0040;
constexpr UINT CS_PARENTDC = 0x0080;
constexpr UINT CS_NOCLOSE = 0x0200;
constexpr UINT CS_SAVEBITS = 0x0800;

// ---- Control styles and states ------------------------------------------------------------------
constexpr DWORD BS_PUSHBUTTON = 0x0000;
// The low four bits are a number, not flags. Mask with BS_TYPEMASK and compare: testing &
// BS_CHECKBOX would also accept BS_AUTOCHECKBOX (3), BS_AUTO3STATE (6) and BS_GROUPBOX (7).
constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
constexpr DWORD BS_CHECKBOX = 0x0002;
constexpr DWORD BS_AUTOCHECKBOX = 0x0003;
constexpr DWORD BS_RADIOBUTTON = 0x0004;
constexpr DWORD BS_3STATE = 0x0005;
constexpr DWORD BS_AUTO3STATE = 0x0006;
constexpr DWORD BS_GROUPBOX = 0x0007;
constexpr DWORD BS_USERBUTTON = 0x0008;
constexpr DWORD BS_AUTORADIOBUTTON = 0x0009;
constexpr DWORD BS_PUSHBOX = 0x000A;
constexpr DWORD BS_OWNERDRAW = 0x000B;
constexpr DWORD BS_TYPEMASK = 0x000F;
constexpr DWORD BS_LEFTTEXT = 0x0020;
constexpr DWORD BS_TEXT = 0x0000;
constexpr DWORD BS_ICON = 0x0040;
constexpr DWORD BS_BITMAP = 0x0080;
constexpr DWORD BS_LEFT = 0x0100;
constexpr DWORD BS_RIGHT = 0x0200;
// Both alignment bits, BS_LEFT and BS_RIGHT, set together; BS_VCENTER likewise joins BS_TOP and
// BS_BOTTOM. Compare the masked pair, because a test for BS_LEFT alone is also true for a centred
// button.
constexpr DWORD BS_CENTER = 0x0300;
constexpr DWORD BS_TOP = 0x0400;
constexpr DWORD BS_BOTTOM = 0x0800;
constexpr DWORD BS_VCENTER = 0x0C00;
constexpr DWORD BS_PUSHLIKE = 0x1000;
constexpr DWORD BS_MULTILINE = 0x2000;
constexpr DWORD BS_NOTIFY = 0x4000;
constexpr DWORD BS_FLAT = 0x8000;
constexpr UINT BST_UNCHECKED = 0;
// The values 0 to 2 are one check state in the low two bits, while BST_PUSHED and BST_FOCUS are
// separate flags. A checked button that has the focus reads 9, so mask with 3 before comparing.
constexpr UINT BST_CHECKED = 1;
constexpr UINT BST_INDETERMINATE = 2;
constexpr UINT BST_PUSHED = 4;
constexpr UINT BST_FOCUS = 8;
constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr UINT BM_GETSTATE = 0x00F2;
constexpr UINT BM_SETSTATE = 0x00F3;
constexpr UINT BM_SETSTYLE = 0x00F4;
constexpr UINT BM_CLICK = 0x00F5;
constexpr UINT BM_GETIMAGE = 0x00F6;
constexpr UINT BM_SETIMAGE = 0x00F7;
constexpr DWORD ES_LEFT = 0x0000;
constexpr DWORD ES_CENTER = 0x0001;
constexpr DWORD ES_RIGHT = 0x0002;
constexpr DWORD ES_MULTILINE = 0x0004;
constexpr DWORD ES_UPPERCASE = 0x0008;
constexpr DWORD ES_LOWERCASE = 0x0010;
constexpr DWORD ES_PASSWORD = 0x0020;
constexpr DWORD ES_AUTOVSCROLL = 0x0040;
constexpr DWORD ES_AUTOHSCROLL = 0x0080;
constexpr DWORD ES_NOHIDESEL = 0x0100;
constexpr DWORD ES_OEMCONVERT = 0x0400;
constexpr DWORD ES_READONLY = 0x0800;
constexpr DWORD ES_WANTRETURN = 0x1000;
constexpr DWORD ES_NUMBER = 0x2000;
constexpr UINT EM_GETSEL = 0x00B0;
constexpr UINT EM_SETSEL = 0x00B1;
constexpr UINT EM_SCROLLCARET = 0x00B7;
constexpr UINT EM_GETMODIFY = 0x00B8;
constexpr UINT EM_SETMODIFY = 0x00B9;
constexpr UINT EM_GETLINECOUNT = 0x00BA;
constexpr UINT EM_REPLACESEL = 0x00C2;
constexpr UINT EM_LIMITTEXT = 0x00C5;
// The same message as EM_LIMITTEXT under a second name; handling one handles both.
constexpr UINT EM_SETLIMITTEXT = 0x00C5;
constexpr UINT EM_SETREADONLY = 0x00CF;
constexpr DWORD SS_LEFT = 0x0000;
constexpr DWORD SS_CENTER = 0x0001;
constexpr DWORD SS_RIGHT = 0x0002;
constexpr DWORD SS_ICON = 0x0003;
constexpr DWORD SS_BLACKRECT = 0x0004;
constexpr DWORD SS_GRAYRECT = 0x0005;
constexpr DWORD SS_WHITERECT = 0x0006;
constexpr DWORD SS_BLACKFRAME = 0x0007;
constexpr DWORD SS_GRAYFRAME = 0x0008;
constexpr DWORD SS_WHITEFRAME = 0x0009;
constexpr DWORD SS_SIMPLE = 0x000B;
constexpr DWORD SS_LEFTNOWORDWRAP = 0x000C;
constexpr DWORD SS_OWNERDRAW = 0x000D;
constexpr DWORD SS_BITMAP = 0x000E;
constexpr DWORD SS_ETCHEDHORZ = 0x0010;
constexpr DWORD SS_ETCHEDVERT = 0x0011;
constexpr DWORD SS_ETCHEDFRAME = 0x0012;
// Covers the static control's type, a number in the low five bits. SS_ICON is 3, which as flags
// would read as SS_CENTER plus SS_RIGHT, so mask first and compare the result.
constexpr DWORD SS_TYPEMASK = 0x001F;
constexpr DWORD SS_NOPREFIX = 0x0080;
constexpr DWORD SS_NOTIFY = 0x0100;
constexpr DWORD SS_CENTERIMAGE = 0x0200;
constexpr DWORD SS_SUNKEN = 0x1000;
constexpr DWORD SS_ENDELLIPSIS = 0x4000;
constexpr DWORD SS_PATHELLIPSIS = 0x8000;

// WM_GETDLGCODE answers.
constexpr UINT DLGC_WANTARROWS = 0x0001;
constexpr UINT DLGC_WANTTAB = 0x0002;
constexpr UINT DLGC_WANTALLKEYS = 0x0004;
// The same bit as DLGC_WANTALLKEYS, so an answer cannot express one without the other.
constexpr UINT DLGC_WANTMESSAGE = 0x0004;
constexpr UINT DLGC_HASSETSEL = 0x0008;
constexpr UINT DLGC_DEFPUSHBUTTON = 0x0010;
constexpr UINT DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr UINT DLGC_RADIOBUTTON = 0x0040;
constexpr UINT DLGC_WANTCHARS = 0x0080;
constexpr UINT DLGC_STATIC = 0x0100;
constexpr UINT DLGC_BUTTON = 0x2000;

// ---- Show, size and position --------------------------------------------------------------------
// The SW_ show commands are in platform/system/PlatformTypes.h: the system layer launches programs with them.
constexpr UINT SIZE_RESTORED = 0;
constexpr UINT SIZE_MINIMIZED = 1;
constexpr UINT SIZE_MAXIMIZED = 2;
constexpr UINT SIZE_MAXSHOW = 3;
constexpr UINT SIZE_MAXHIDE = 4;
// The SWP_NO flags switch parts off: with flags of 0 the call moves, resizes and restacks the
// window. A caller that wants one of these effects must pass the flags that suppress the others.
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
constexpr UINT SWP_NOCOPYBITS = 0x0100;
constexpr UINT SWP_NOOWNERZORDER = 0x0200;
constexpr UINT SWP_NOSENDCHANGING = 0x0400;
constexpr UINT SWP_DEFERERASE = 0x2000;
constexpr UINT SWP_ASYNCWINDOWPOS = 0x4000;
// Z-order places of SetWindowPos: marker handles that never name a window.
inline HWND const HWND_TOP = nullptr;
// Compare these markers, never dereference them: HWND is a CWnd pointer and no object lives at 1,
// -1 or -2. HWND_TOP is null, so a null insert-after handle means the top of the order rather than
// no choice. They are inline constants because reinterpret_cast is not allowed in a constexpr
// initializer.
inline HWND const HWND_BOTTOM = reinterpret_cast<HWND>(std::intptr_t{1});
inline HWND const HWND_TOPMOST = reinterpret_cast<HWND>(std::intptr_t{-1});
inline HWND const HWND_NOTOPMOST = reinterpret_cast<HWND>(std::intptr_t{-2});

// RedrawWindow flags.
constexpr UINT RDW_INVALIDATE = 0x0001;
constexpr UINT RDW_INTERNALPAINT = 0x0002;
constexpr UINT RDW_ERASE = 0x0004;
constexpr UINT RDW_VALIDATE = 0x0008;
constexpr UINT RDW_NOINTERNALPAINT = 0x0010;
constexpr UINT RDW_NOERASE = 0x0020;
constexpr UINT RDW_NOCHILDREN = 0x0040;
constexpr UINT RDW_ALLCHILDREN = 0x0080;
constexpr UINT RDW_UPDATENOW = 0x0100;
constexpr UINT RDW_ERASENOW = 0x0200;
constexpr UINT RDW_FRAME = 0x0400;
constexpr UINT RDW_NOFRAME = 0x0800;
// GetWindow relations.
constexpr UINT GW_HWNDFIRST = 0;
constexpr UINT GW_HWNDLAST = 1;
constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_HWNDPREV = 3;
constexpr UINT GW_OWNER = 4;
constexpr UINT GW_CHILD = 5;
// FlashWindowEx is not offered; FlashWindow asks for attention.

// Activation, hit tests, mouse keys.
constexpr UINT WA_INACTIVE = 0;
constexpr UINT WA_ACTIVE = 1;
constexpr UINT WA_CLICKACTIVE = 2;
// Hit-test results are signed because of this value and HTTRANSPARENT; held in an unsigned
// variable they would no longer test as negative.
constexpr int HTERROR = -2;
constexpr int HTTRANSPARENT = -1;
constexpr int HTNOWHERE = 0;
constexpr int HTCLIENT = 1;
constexpr int HTCAPTION = 2;
constexpr UINT MK_LBUTTON = 0x0001;
constexpr UINT MK_RBUTTON = 0x0002;
constexpr UINT MK_SHIFT = 0x0004;
constexpr UINT MK_CONTROL = 0x0008;
constexpr UINT MK_MBUTTON = 0x0010;
constexpr UINT MK_XBUTTON1 = 0x0020;
constexpr UINT MK_XBUTTON2 = 0x0040;
// One wheel notch. Finer wheels may report less at a time, so a handler that divides each delta by
// 120 loses movement: three reports of 40 give 0 each time but make one notch when summed first.
constexpr short WHEEL_DELTA = 120;
constexpr int MA_ACTIVATE = 1;
constexpr int MA_ACTIVATEANDEAT = 2;
constexpr int MA_NOACTIVATE = 3;
constexpr int MA_NOACTIVATEANDEAT = 4;

// System commands (wParam & 0xFFF0 of WM_SYSCOMMAND).
constexpr UINT SC_SIZE = 0xF000;
// The low four bits of the wParam are used by the system, so mask before comparing: 0xF012 &
// 0xFFF0 is 0xF010, this command.
constexpr UINT SC_MOVE = 0xF010;
constexpr UINT SC_MINIMIZE = 0xF020;
constexpr UINT SC_MAXIMIZE = 0xF030;
constexpr UINT SC_CLOSE = 0xF060;
constexpr UINT SC_RESTORE = 0xF120;

// ---- Owner drawing ------------------------------------------------------------------------------
constexpr UINT ODT_MENU = 1;
constexpr UINT ODT_LISTBOX = 2;
constexpr UINT ODT_COMBOBOX = 3;
constexpr UINT ODT_BUTTON = 4;
constexpr UINT ODT_STATIC = 5;
constexpr UINT ODA_DRAWENTIRE = 0x0001;
constexpr UINT ODA_SELECT = 0x0002;
constexpr UINT ODA_FOCUS = 0x0004;
// State bits can be set together, unlike the ODT_ control types above, which are plain numbers to
// compare for equality.
constexpr UINT ODS_SELECTED = 0x0001;
constexpr UINT ODS_GRAYED = 0x0002;
constexpr UINT ODS_DISABLED = 0x0004;
constexpr UINT ODS_CHECKED = 0x0008;
constexpr UINT ODS_FOCUS = 0x0010;
constexpr UINT ODS_DEFAULT = 0x0020;
constexpr UINT ODS_HOTLIGHT = 0x0040;
constexpr UINT ODS_INACTIVE = 0x0080;
constexpr UINT ODS_NOACCEL = 0x0100;
constexpr UINT ODS_NOFOCUSRECT = 0x0200;
constexpr UINT ODS_COMBOBOXEDIT = 0x1000;

// ---- Structures ---------------------------------------------------------------------------------
struct MSG {
    // A bare pointer that keeps no window alive. It is null for a message that is addressed to no
    // window.
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    POINT pt{};
};
using LPMSG = MSG*;

// Larger notification structures start with this header, which lets a handler cast the NMHDR
// pointer to the full type once the code has told it which one applies.
struct NMHDR {
    HWND hwndFrom = nullptr;
    UINT_PTR idFrom = 0;
    UINT code = 0;
};
using LPNMHDR = NMHDR*;

// Height comes before width and y before x, in the platform's order. Positional initialization
// must follow that order, or the sizes and coordinates swap without a compile error.
struct CREATESTRUCT {
    void* lpCreateParams = nullptr;
    void* hInstance = nullptr;
    void* hMenu = nullptr;  // the control id for a child window
    HWND hwndParent = nullptr;
    int cy = 0;
    int cx = 0;
    int y = 0;
    int x = 0;
    LONG style = 0;
    LPCSTR lpszName = nullptr;
    LPCSTR lpszClass = nullptr;
    DWORD dwExStyle = 0;
};
using LPCREATESTRUCT = CREATESTRUCT*;

struct DRAWITEMSTRUCT {
    UINT CtlType = 0;
    UINT CtlID = 0;
    UINT itemID = 0;
    UINT itemAction = 0;
    UINT itemState = 0;
    HWND hwndItem = nullptr;
    HDC hDC = nullptr;
    RECT rcItem{};
    ULONG_PTR itemData = 0;
};
using LPDRAWITEMSTRUCT = DRAWITEMSTRUCT*;

// The owner writes itemWidth and itemHeight as its answer; the other fields tell it which item is
// being asked about.
struct MEASUREITEMSTRUCT {
    UINT CtlType = 0;
    UINT CtlID = 0;
    UINT itemID = 0;
    UINT itemWidth = 0;
    UINT itemHeight = 0;
    ULONG_PTR itemData = 0;
};
using LPMEASUREITEMSTRUCT = MEASUREITEMSTRUCT*;

struct MINMAXINFO {
    POINT ptReserved{};
    POINT ptMaxSize{};
    POINT ptMaxPosition{};
    POINT ptMinTrackSize{};
    POINT ptMaxTrackSize{};
};

// The flags are SWP_ values that decide which other fields count: with SWP_NOMOVE set x and y are
// ignored, with SWP_NOSIZE cx and cy. hwndInsertAfter may hold one of the HWND_ markers instead of
// a window.
struct WINDOWPOS {
    HWND hwnd = nullptr;
    HWND hwndInsertAfter = nullptr;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    UINT flags = 0;
};

// A list of dropped files (WM_DROPFILES' wParam); read with DragQueryFile.
struct DropFiles;
using HDROP = DropFiles*;
