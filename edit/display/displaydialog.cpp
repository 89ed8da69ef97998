// DisplayCommandDialog; see displaydialog.h. The layout is registered when
// a dialog is made, so no static initialiser runs first. The picture page
// is laid out away from its place and moved there when it shows, as the
// text page would be if it were elsewhere.
#include "edit/display/displaydialog.h"

#include <initializer_list>

#include "edit/display/fieldeditor.h"
#include "platform/mfc/dialogtemplate.h"
#include "ui/dialogs/windowutils.h"
#include "wordops/wordformat.h"

namespace {

// The default picture size in centimetres, and in any other unit.
constexpr const char* kMetricWidth = "15.0";
constexpr const char* kMetricHeight = "10.0";
constexpr const char* kOtherWidth = "6.0";
constexpr const char* kOtherHeight = "4.0";
// Below the lowest control of the shown part.
constexpr int kBottomMargin = 10;

// The link buttons and the flags with the bit each adds to the kind.
constexpr int kLinkButtons[] = {kDisplayLinkNone, kDisplayLinkObject, kDisplayLinkText, kDisplayLinkFlags};
// A flag check box and its weight in the link kind. The weights are separate bits above the base
// value 3, so linkKind() can add them and setLinkKind() can test each alone: 3 + 16 + 64 = 83.
struct FlagBit {
  int id;
  int bit;
};
constexpr FlagBit kFlagBits[] = {
    {kDisplayFlag8, 8}, {kDisplayFlag16, 16}, {kDisplayFlag32, 32}, {kDisplayFlag64, 64}};

// The constructor calls this after the base constructor, which has been given only the template
// id, so nothing in the base constructor may need the layout. Rectangles are left, top, right,
// bottom.
void RegisterDisplayTemplate() {
  vorm::mfc::DialogTemplates::Register(kDisplayDialogTemplate, [](vorm::mfc::DialogTemplate& t) {
    t.title = "DISPLAY Command";
    t.rect = {0, 0, 650, 400};
    t.Tree(kDisplayTree, {10, 10, 250, 200});
    // The text page, at its place.
    t.GroupBox(kDisplayTextAnchor, "Text format", {260, 10, 550, 170});
    t.RadioButton(kDisplayCaseFirst, "As is", {270, 30, 400, 46}, true);
    t.RadioButton(kDisplayCaseFirst + 1, "Capitalised", {270, 50, 400, 66});
    t.RadioButton(kDisplayCaseFirst + 2, "Upper case", {270, 70, 400, 86});
    t.RadioButton(kDisplayCaseFirst + 3, "Lower case", {270, 90, 400, 106});
    t.CheckBox(kDisplayPunctuationCheck, "Punctuation to blanks", {410, 30, 545, 46});
    t.CheckBox(kDisplayWhiteSpaceCheck, "Collapse white space", {410, 50, 545, 66});
    t.CheckBox(kDisplayLinkCheck, "Link to the object", {270, 120, 545, 136});
    // Where a page goes, and the bottom without the link group.
    t.Static(kDisplayPagePlace, "", {260, 10, 550, 210});
    // The link group of dashboard templates, and the bottom with it.
    t.GroupBox(kDisplayDashboardAnchor, "Link", {260, 215, 550, 330});
    t.RadioButton(kDisplayLinkNone, "No link", {270, 235, 400, 251}, true);
    t.RadioButton(kDisplayLinkObject, "To the object", {270, 255, 400, 271});
    t.RadioButton(kDisplayLinkText, "To a text", {270, 275, 400, 291});
    t.RadioButton(kDisplayLinkFlags, "With options", {270, 295, 400, 311});
    t.CheckBox(kDisplayFlag16, "New window", {410, 235, 545, 251});
    t.CheckBox(kDisplayFlag32, "Keep position", {410, 255, 545, 271});
    t.CheckBox(kDisplayFlag8, "Text target", {410, 275, 545, 291});
    t.CheckBox(kDisplayFlag64, "Tool tip", {410, 295, 545, 311});
    t.Edit(kDisplayLinkTextEdit, {270, 312, 545, 328});
    // placeBottom() reads just the lower edge of a marker: 340 here with the link group, 210 at
    // kDisplayPagePlace without it.
    t.Static(kDisplayDashboardBottom, "", {260, 10, 550, 340});
    // The picture page, away from its place until it shows.
    t.GroupBox(kDisplayGraphicAnchor, "Picture format", {260, 350, 550, 510});
    t.RadioButton(kDisplayGraphicAsIs, "As is", {270, 370, 400, 386}, true);
    t.RadioButton(kDisplayGraphicSized, "Sized", {270, 390, 400, 406});
    t.Static(kDisplayWidthLabel, "Width:", {270, 420, 330, 436});
    t.Edit(kDisplayWidthEdit, {335, 418, 420, 438});
    t.Static(kDisplayHeightLabel, "Height:", {270, 445, 330, 461});
    t.Edit(kDisplayHeightEdit, {335, 443, 420, 463});
    t.DefaultButton(IDOK, "OK", {560, 10, 640, 34});
    t.Button(IDCANCEL, "Cancel", {560, 40, 640, 64});
    t.Button(kDialogHelpButton, "Help", {560, 70, 640, 94});
  });
}

}  // namespace

DisplayCommandDialog::DisplayCommandDialog(VormFieldEditor& owner, bool dashboard, CWnd* parent)
    : VormDialog(kDisplayDialogTemplate, parent), owner_(owner), dashboard_(dashboard) {
  RegisterDisplayTemplate();
  buildGroups();
  MapNotify(TVN_ITEMEXPANDING, kDisplayTree, [this](NMHDR*, LRESULT*) { onTreeExpanding(); });
  MapNotify(TVN_SELCHANGED, kDisplayTree, [this](NMHDR*, LRESULT*) { onTreeSelection(); });
  // Both plain buttons share a handler, as neither takes options or a text.
  MapCommand(kDisplayLinkNone, [this] { onLinkPlain(); });
  MapCommand(kDisplayLinkObject, [this] { onLinkPlain(); });
  MapCommand(kDisplayLinkText, [this] { onLinkText(); });
  MapCommand(kDisplayLinkFlags, [this] { onLinkFlags(); });
}

DisplayCommandDialog::~DisplayCommandDialog() = default;

void DisplayCommandDialog::buildGroups() {
  textGroup_ = {kDisplayTextAnchor,      kDisplayCaseFirst,         kDisplayCaseFirst + 1, kDisplayCaseFirst + 2,
                kDisplayCaseFirst + 3,   kDisplayPunctuationCheck,  kDisplayWhiteSpaceCheck};
  // Just one form's link controls enter the groups. showGroup() shows whatever a group holds, so
  // an id of the other form would bring back a control that OnInitDialog() hid.
  if (!dashboard_) textGroup_.push_back(kDisplayLinkCheck);
  if (dashboard_)
    dashboardGroup_ = {kDisplayDashboardAnchor, kDisplayLinkNone, kDisplayLinkText, kDisplayLinkObject,
                       kDisplayLinkFlags,       kDisplayFlag16,   kDisplayFlag32,   kDisplayFlag8,
                       kDisplayFlag64,          kDisplayLinkTextEdit};
  graphicGroup_ = {kDisplayGraphicAnchor, kDisplayGraphicAsIs, kDisplayGraphicSized, kDisplayWidthLabel,
                   kDisplayHeightLabel,   kDisplayWidthEdit,   kDisplayHeightEdit};
}

// The order matters: the base call comes before the controls are touched, and the tree is attached
// and emptied before the owner starts, because initDialog() fills the tree and sets a page at
// once. The owner may also end the dialog from inside this call.
BOOL DisplayCommandDialog::OnInitDialog() {
  PushWaitCursor();
  VormDialog::OnInitDialog();
  tree_.attach(kDisplayTree, this);
  // The placeholders only mark places.
  for (int id : {kDisplayPagePlace, kDisplayDashboardBottom})
    if (CWnd* place = GetDlgItem(id)) place->ShowWindow(SW_HIDE);
  // The link controls of the other form never show.
  if (dashboard_) {
    if (CWnd* check = GetDlgItem(kDisplayLinkCheck)) check->ShowWindow(SW_HIDE);
  } else {
    for (int id : {kDisplayDashboardAnchor, kDisplayLinkNone, kDisplayLinkText, kDisplayLinkObject, kDisplayLinkFlags,
                   kDisplayFlag16, kDisplayFlag32, kDisplayFlag8, kDisplayFlag64, kDisplayLinkTextEdit})
      if (CWnd* control = GetDlgItem(id)) control->ShowWindow(SW_HIDE);
  }
  // OK stays off until a leaf is selected; onTreeSelection() turns it on.
  enableOk(false);
  tree_.clear();
  owner_.initDialog();
  PopWaitCursor(true);
  return TRUE;
}

// The flag is cleared first, so an earlier acceptance can't close the dialog. apply() sets it
// through setClosing() only at its end; after an error the dialog stays open with what the user
// entered.
void DisplayCommandDialog::OnOK() {
  closing_ = false;
  owner_.apply();
  if (closing_) VormDialog::OnOK();
}

void DisplayCommandDialog::OnCancel() {
  owner_.onCancel();
  VormDialog::OnCancel();
}

// Each call of this hook also opens the editor's help topic, before the base class does its part.
void DisplayCommandDialog::refreezeWordWindow() {
  owner_.showHelp();
  VormDialog::refreezeWordWindow();
}

// Ends the dialog directly and not through OnCancel(), so the owner's onCancel() is not called.
// DoModal() then returns IDCANCEL and the owner's run() gives 0.
void DisplayCommandDialog::endAsCancelled() { EndDialog(IDCANCEL); }

VormString DisplayCommandDialog::rootText(HTREEITEM item) const {
  HTREEITEM root = tree_.rootOf(item);
  return root ? VormString(tree_.GetItemText(root)) : VormString();
}

// Works on children already in the tree, so the caller fills the branch first. The selection
// raises TVN_SELCHANGED, which runs onTreeSelection() as a user's click would. False means the top
// item was not found or has no child.
bool DisplayCommandDialog::selectFirstChildOf(const VormString& topText) {
  HTREEITEM top = tree_.findSibling(nullptr, topText);
  HTREEITEM child = top ? tree_.GetChildItem(top) : nullptr;
  if (!child) return false;
  tree_.Expand(top, TVE_EXPAND);
  tree_.SelectItem(child);
  return true;
}

void DisplayCommandDialog::onTreeExpanding() {
  if (HTREEITEM pending = tree_.pendingExpansion()) owner_.onExpand(pending);
}

// Everything is switched off first, so a selection that is no leaf leaves OK and the format
// controls disabled. For a leaf the page of the previous one is enabled, and then onSelect() may
// change it by way of setPage().
void DisplayCommandDialog::onTreeSelection() {
  enableOk(false);
  showPage(false);
  HTREEITEM leaf = tree_.selectedLeaf();
  if (!leaf) return;
  enableOk(true);
  showPage(true);
  owner_.onSelect(leaf);
}

// Shows the page again even if it is the current one, and so puts its controls back to their
// defaults. Stored values must be set after this call, not before.
void DisplayCommandDialog::setPage(int page) {
  page_ = page;
  showPage(true);
}

// Only kPageGraphic has a layout of its own; the string, number and boolean pages share the text
// page. Both the page and its enabled state are applied on every call, and entered formats are
// lost each time.
void DisplayCommandDialog::showPage(bool enable) {
  const bool graphic = page_ == kPageGraphic;
  placeBottom();
  moveGroupToPlace(graphic ? graphicGroup_ : textGroup_, graphic ? kDisplayGraphicAnchor : kDisplayTextAnchor);
  showGroup(textGroup_, !graphic, enable);
  showGroup(dashboardGroup_, !graphic, enable);
  showGroup(graphicGroup_, graphic, enable);
  resetControls();
  // Has to follow showGroup(), which enables the whole link group: choosing "No link" then
  // disables the flags and the text again. A disabled page keeps its link settings as they are.
  if (graphic || !enable) return;
  if (dashboard_) {
    clickLinkButton(kDisplayLinkNone);
  } else {
    setFlag(kDisplayLinkCheck, 0);
  }
}

// Fits the height of the dialog to the shown page. The marker is hidden but still has a rectangle,
// and both rectangles are in screen coordinates, so only the lower edge changes while the upper
// left corner and the width stay.
void DisplayCommandDialog::placeBottom() {
  const int bottomId = dashboard_ && page_ != kPageGraphic ? kDisplayDashboardBottom : kDisplayPagePlace;
  CWnd* marker = GetDlgItem(bottomId);
  if (!marker) return;
  RECT mark{}, window{};
  marker->GetWindowRect(&mark);
  GetWindowRect(&window);
  window.bottom = mark.bottom + kBottomMargin;
  const bool frozen = setWordWindowFrozen(0);
  MoveWindow(&window);
  if (!frozen) setWordWindowFrozen(1);
}

// Moves a group as one block by the distance from its anchor to the place. The picture anchor
// starts at top 350 and the place is at 10, so each control goes up by 340 template units. A
// second call finds no distance left and does nothing.
void DisplayCommandDialog::moveGroupToPlace(const std::vector<int>& group, int anchor) {
  CWnd* anchorWindow = GetDlgItem(anchor);
  CWnd* place = GetDlgItem(kDisplayPagePlace);
  if (!anchorWindow || !place) return;
  RECT from{}, to{};
  anchorWindow->GetWindowRect(&from);
  place->GetWindowRect(&to);
  // Taken once before the loop, because the anchor belongs to the group and moves with it. The
  // difference of two screen positions holds for client coordinates too.
  const int dx = to.left - from.left, dy = to.top - from.top;
  if (dx == 0 && dy == 0) return;
  for (int id : group) {
    CWnd* control = GetDlgItem(id);
    if (!control) continue;
    RECT r{};
    control->GetWindowRect(&r);
    // MoveWindow() on a child control expects coordinates of the parent's client area, while
    // GetWindowRect() gives screen coordinates.
    ScreenToClient(&r);
    control->MoveWindow(r.left + dx, r.top + dy, r.right - r.left, r.bottom - r.top);
  }
}

void DisplayCommandDialog::showGroup(const std::vector<int>& group, bool show, bool enable) {
  for (int id : group) {
    CWnd* control = GetDlgItem(id);
    if (!control) continue;
    control->ShowWindow(show ? SW_SHOW : SW_HIDE);
    control->EnableWindow(enable);
  }
}

// Covers the controls of both pages, shown or not, so nothing from an earlier attribute is left
// over. The link buttons are not among them; showPage() sets those.
void DisplayCommandDialog::resetControls() {
  setCaseStyle(0);
  setPunctuation(0);
  setWhiteSpace(0);
  setGraphicOption(0);
  const bool metric = MeasurementUnitText() == "cm";
  setWidthText(VormString(metric ? kMetricWidth : kOtherWidth));
  setHeightText(VormString(metric ? kMetricHeight : kOtherHeight));
}

// Gives the offset of the button that is on, 0 to 3, and 0 if none is.
int DisplayCommandDialog::caseStyle() const {
  for (int style = 0; style < 4; ++style)
    if (checked(kDisplayCaseFirst + style)) return style;
  return 0;
}

void DisplayCommandDialog::setCaseStyle(int style) {
  // An offset outside the range would name a control that is no case button: 4 gives 1605, the
  // punctuation check box.
  if (style < 0 || style > 3) style = 0;
  CheckRadioButton(kDisplayCaseFirst, kDisplayCaseFirst + 3, kDisplayCaseFirst + style);
}

int DisplayCommandDialog::graphicOption() const {
  return checked(kDisplayGraphicSized) && !checked(kDisplayGraphicAsIs) ? 1 : 0;
}

// Both buttons are cleared first, since checking one from code doesn't clear the other. An option
// other than 0 or 1 leaves both off, which graphicOption() reads as 0.
void DisplayCommandDialog::setGraphicOption(int option) {
  setFlag(kDisplayGraphicAsIs, 0);
  setFlag(kDisplayGraphicSized, 0);
  if (option == 0) setFlag(kDisplayGraphicAsIs, 1);
  if (option == 1) setFlag(kDisplayGraphicSized, 1);
}

// Packs the link controls into one number: 0 none, 1 the object, 2 a text, 10 a text with
// kDisplayFlag8 (2 + 8), and 3 plus the flag bits for the options button. Without the dashboard
// flag only 0 and 1 occur.
int DisplayCommandDialog::linkKind() const {
  if (!dashboard_) return checked(kDisplayLinkCheck) ? 1 : 0;
  if (checked(kDisplayLinkNone)) return 0;
  if (checked(kDisplayLinkObject)) return 1;
  if (checked(kDisplayLinkText)) return checked(kDisplayFlag8) ? 10 : 2;
  if (checked(kDisplayLinkFlags)) {
    int kind = 3;
    for (const FlagBit& flag : kFlagBits)
      if (checked(flag.id)) kind += flag.bit;
    return kind;
  }
  // No button on (a stored kind none of them shows): no link.
  return 0;
}

void DisplayCommandDialog::setLinkKind(int kind) {
  if (!dashboard_) {
    // Only ticks the box and never clears it, as showPage() has already cleared it for an enabled
    // page.
    if (kind & 1) setFlag(kDisplayLinkCheck, 1);
    return;
  }
  for (int id : kLinkButtons) setFlag(id, 0);
  if (kind == 0) {
    clickLinkButton(kDisplayLinkNone);
  } else if (kind == 1) {
    clickLinkButton(kDisplayLinkObject);
  } else if (kind == 2) {
    clickLinkButton(kDisplayLinkText);
  } else if (kind == 10) {
    // 10 has to be tested before the mask below, because 10 & 3 is 2 and would select the options
    // button.
    clickLinkButton(kDisplayLinkText);
    setFlag(kDisplayFlag8, 1);
  } else if (kind & 3) {
    clickLinkButton(kDisplayLinkFlags);
    // The flags are set after the click, which clears them all. For 83 the mask gives 3, and the
    // bits 16 and 64 are ticked.
    for (const FlagBit& flag : kFlagBits)
      if (kind & flag.bit) setFlag(flag.id, 1);
  }
}

// Does what a user's click does. Checking a button from code sends no click notification, so the
// handler is called here, after the buttons are set, because onLinkFlags() reads their state.
void DisplayCommandDialog::clickLinkButton(int id) {
  for (int other : kLinkButtons) setFlag(other, other == id ? 1 : 0);
  if (id == kDisplayLinkText)
    onLinkText();
  else if (id == kDisplayLinkFlags)
    onLinkFlags();
  else
    onLinkPlain();
}

void DisplayCommandDialog::clearFlags() {
  for (const FlagBit& flag : kFlagBits) setFlag(flag.id, 0);
}

void DisplayCommandDialog::setFlagsEnabled(bool enable) {
  for (const FlagBit& flag : kFlagBits)
    if (CWnd* control = GetDlgItem(flag.id)) control->EnableWindow(enable);
}

// The text is disabled but not emptied, so linkText() still returns it.
void DisplayCommandDialog::onLinkPlain() {
  clearFlags();
  setFlagsEnabled(false);
  if (CWnd* text = GetDlgItem(kDisplayLinkTextEdit)) text->EnableWindow(FALSE);
}

void DisplayCommandDialog::onLinkText() {
  clearFlags();
  setFlagsEnabled(false);
  // Comes after the general disabling, which would otherwise switch this flag off again; it is the
  // one flag linkKind() reads for a text link.
  if (CWnd* flag = GetDlgItem(kDisplayFlag8)) flag->EnableWindow(TRUE);
  if (CWnd* text = GetDlgItem(kDisplayLinkTextEdit)) text->EnableWindow(TRUE);
}

void DisplayCommandDialog::onLinkFlags() {
  clearFlags();
  setFlagsEnabled(checked(kDisplayLinkFlags) != 0);
  if (CWnd* text = GetDlgItem(kDisplayLinkTextEdit)) text->EnableWindow(FALSE);
}

void DisplayCommandDialog::enableOk(bool enable) {
  if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(enable);
}

// Gives 0 for a missing control, and for any button state but checked.
int DisplayCommandDialog::checked(int id) const {
  return GetDlgItem(id) && IsDlgButtonChecked(id) == BST_CHECKED ? 1 : 0;
}

// A value other than 0 or 1 is ignored and the control keeps its state, so an odd stored value
// leaves the default showing.
void DisplayCommandDialog::setFlag(int id, int flag) {
  if (flag != 0 && flag != 1) return;
  if (GetDlgItem(id)) CheckDlgButton(id, flag ? BST_CHECKED : BST_UNCHECKED);
}

VormString DisplayCommandDialog::itemText(int id) const {
  std::string text;
  if (GetDlgItem(id)) GetDlgItemText(id, text);
  return VormString(text);
}

void DisplayCommandDialog::setItemText(int id, const VormString& text) {
  if (GetDlgItem(id)) SetDlgItemText(id, text.c_str());
}
