// The main window's description table.
#include "FormDescription.h"

#include <commctrl.h>

#include "MainForm.h"

namespace quillmere {
namespace {

constexpr RECT At(int left, int top, int width, int height) {
  return {left, top, left + width, top + height};
}

constexpr DWORD kCommandLink = WS_TABSTOP | BS_COMMANDLINK;
// Report view; several rows can be selected (no LVS_SINGLESEL); the selection is drawn only while
// the list has the focus (no LVS_SHOWSELALWAYS); captions can be edited in place; the rows are the
// result list model's, which the list view asks for (owner data).
constexpr DWORD kResultList = WS_TABSTOP | LVS_REPORT | LVS_EDITLABELS | LVS_OWNERDATA;

}  // namespace

const FormDescription kForm{
    L"Quillmere - by the Quillmere developers", {765, 415}, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
    WS_EX_APPWINDOW | WS_EX_CONTROLPARENT,      L"Tahoma",  8,
};

// Defined in the form's scope, which lets the rows name its binding members.
const std::array<ControlDescription, 7> TfrmMain::kControls{{
    {ControlId::JvDirectoryEdit, L"JvDirectoryEdit", L"EDIT",
     WS_TABSTOP | ES_AUTOHSCROLL | ES_READONLY | ES_NOHIDESEL, WS_EX_CLIENTEDGE, At(24, 24, 409, 21),
     kAnchorLeft | kAnchorTop, L"", true, &TfrmMain::BindStartDirectory},
    {ControlId::btnSearch, L"btnSearch", L"BUTTON", kCommandLink, 0, At(335, 57, 105, 41),
     kAnchorLeft | kAnchorTop, L"Search", true, &TfrmMain::BindSearchButton},
    {ControlId::edSearchText, L"edSearchText", L"EDIT", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE,
     At(112, 66, 217, 21), kAnchorLeft | kAnchorTop, L"", true, &TfrmMain::BindSearchText},
    {ControlId::btnOpenInFlex, L"btnOpenInFlex", L"BUTTON", kCommandLink, 0, At(548, 366, 192, 41),
     kAnchorRight | kAnchorBottom, L"Open in FlexAnalysis", false, &TfrmMain::BindOpenButton},
    {ControlId::JvListView1, L"JvListView1", WC_LISTVIEWW, kResultList, WS_EX_CLIENTEDGE,
     At(24, 104, 716, 243), kAnchorLeft | kAnchorTop | kAnchorRight | kAnchorBottom, L"", true,
     &TfrmMain::BindList},
    {ControlId::Label1, L"Label1", L"STATIC", SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0, At(24, 8, 49, 13),
     kAnchorLeft | kAnchorTop, L"Start Path", true, &TfrmMain::BindControl<&TfrmMain::Label1>},
    {ControlId::Label2, L"Label2", L"STATIC", SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0, At(32, 72, 54, 13),
     kAnchorLeft | kAnchorTop, L"Search for:", true, &TfrmMain::BindControl<&TfrmMain::Label2>},
}};

const std::array<ColumnDescription, std::size(kColumnCaptions)> kListColumns{{
    {kColumnCaptions[0], 350},
    {kColumnCaptions[1], 200},
    {kColumnCaptions[2], 80},
    {kColumnCaptions[3], 60},
}};

const StartDirectoryDescription kStartDirectory{
    u"Select Start Directory for Spectrum Search",
    u"D:\\",
    u"Software\\Quillmere",
};

}  // namespace quillmere
