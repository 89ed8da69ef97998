// Buttons, edit boxes, static texts, the registration of every system class,
// and the dialog helpers.
#include "platform/win/controls.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/win/commctrl.h"
#include "platform/win/lasterror.h"
#include "platform/win/window_internal.h"

namespace vorm::win::detail {

LRESULT ListBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ComboBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT TreeViewProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ListViewProc(HWND, UINT, WPARAM, LPARAM);
LRESULT HeaderProc(HWND, UINT, WPARAM, LPARAM);
LRESULT TabControlProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ProgressProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ToolTipProc(HWND, UINT, WPARAM, LPARAM);

// The function-local static registers the name on the first call and hands back the same id
// afterwards. The id is only known at run time, so a window procedure cannot use it as a case
// label. EditProc for this reason compares its message with UserTypeMessage() in an if after its
// switch.
UINT UserSelectMessage() {
  static const UINT message = RegisterWindowMessageA("Vorm.UserSelect");
  return message;
}
UINT UserTypeMessage() {
  static const UINT message = RegisterWindowMessageA("Vorm.UserType");
  return message;
}
UINT UserExpandMessage() {
  static const UINT message = RegisterWindowMessageA("Vorm.UserExpand");
  return message;
}

namespace {

// ---------------------------------------------------------------- buttons

struct ButtonData : ControlData {
  // One of the BST_ check values. They are 0, 1 and 2, which the three-state cycle in
  // ButtonClicked relies on.
  UINT check = BST_UNCHECKED;
  // True between a press and its release. WM_LBUTTONUP counts as a click only while this is set.
  bool pushed = false;
  HFONT font = nullptr;
};

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)); }

bool IsCheckType(DWORD type) {
  return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE ||
         type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

// The radio buttons of the group holding `button`: from the nearest sibling
// at or before it with WS_GROUP up to the next WS_GROUP sibling.
std::vector<HWND> RadioGroup(HWND button) {
  // Siblings are walked in window order, so that order, not the position on screen, decides which
  // buttons belong together. With siblings A, B, C and D, where A and D have WS_GROUP, asking for
  // C steps back to A and then collects A, B and C, stopping before D. If no sibling at or before
  // the button has WS_GROUP, the group starts at the first child.
  HWND parent = GetParent(button);
  std::vector<HWND> siblings;
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) siblings.push_back(c);
  auto at = std::find(siblings.begin(), siblings.end(), button);
  if (at == siblings.end()) return {button};
  auto first = at;
  while (first != siblings.begin() && !(StyleOf(*first) & WS_GROUP)) --first;
  std::vector<HWND> group;
  for (auto it = first; it != siblings.end(); ++it) {
    // The first member usually carries WS_GROUP itself, so it is exempt from the test; otherwise
    // the group would end before it began.
    if (it != first && (StyleOf(*it) & WS_GROUP)) break;
    group.push_back(*it);
  }
  return group;
}

// Applies the effect of a click, shared by the mouse and the space bar. Only the AUTO types change
// their own check; for BS_CHECKBOX, BS_3STATE and BS_RADIOBUTTON the parent has to send
// BM_SETCHECK when it is notified. The new state is stored before BN_CLICKED goes out, so a parent
// that reads BM_GETCHECK in its handler sees the result of this click.
void ButtonClicked(HWND hwnd) {
  auto* d = ControlAs<ButtonData>(hwnd);
  if (!d) return;
  DWORD type = StyleOf(hwnd) & BS_TYPEMASK;
  if (type == BS_GROUPBOX) return;
  if (type == BS_AUTOCHECKBOX) d->check = d->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
  // Steps from unchecked (0) to checked (1) to indeterminate (2) and back to 0.
  if (type == BS_AUTO3STATE) d->check = (d->check + 1) % 3;
  if (type == BS_AUTORADIOBUTTON) {
    // A group can hold other kinds of control and the clicked button too, so both are filtered
    // out. The others are cleared by message because each keeps its check in its own ButtonData,
    // and BM_SETCHECK does not notify, so the parent hears only of the button that was clicked.
    for (HWND other : RadioGroup(hwnd))
      if (other != hwnd && (StyleOf(other) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
        SendMessageA(other, BM_SETCHECK, BST_UNCHECKED, 0);
    d->check = BST_CHECKED;
  }
  NotifyCommand(hwnd, BN_CLICKED);
}

LRESULT ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE:
      // The state is attached before the default handling below runs, so later messages find it.
      // The break, unlike the returns elsewhere, lets DefWindowProcA finish the creation.
      SetControl(hwnd, std::make_unique<ButtonData>());
      break;
    case BM_GETCHECK: {
      auto* d = ControlAs<ButtonData>(hwnd);
      return d ? d->check : 0;
    }
    case BM_SETCHECK: {
      auto* d = ControlAs<ButtonData>(hwnd);
      DWORD type = StyleOf(hwnd) & BS_TYPEMASK;
      if (d && IsCheckType(type)) {
        bool threeState = type == BS_3STATE || type == BS_AUTO3STATE;
        // A two-state button has no indeterminate look, so that request becomes a plain check:
        // BST_INDETERMINATE gives 2 on a BS_AUTO3STATE button but 1 on a BS_AUTOCHECKBOX. Radio
        // buttons elsewhere in the group are left as they are; CheckRadioButton clears them
        // itself.
        d->check = wParam == BST_INDETERMINATE && !threeState ? BST_CHECKED : static_cast<UINT>(wParam & 3);
      }
      return 0;
    }
    case BM_GETSTATE: {
      auto* d = ControlAs<ButtonData>(hwnd);
      if (!d) return 0;
      // The check values use the two lowest bits and the flags use bits of their own, so they
      // combine without clashing. A checked button that is held down and has the focus returns 1 +
      // 4 + 8 = 13.
      return d->check | (d->pushed ? BST_PUSHED : 0) | (GetFocus() == hwnd ? BST_FOCUS : 0);
    }
    case BM_SETSTATE:
      if (auto* d = ControlAs<ButtonData>(hwnd)) d->pushed = wParam != 0;
      return 0;
    case BM_SETSTYLE:
      // Button styles occupy the low 16 bits. The high half holds the general window styles such
      // as WS_VISIBLE and WS_GROUP and has to survive the change.
      SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>((StyleOf(hwnd) & ~0xFFFFu) | (wParam & 0xFFFF)));
      return 0;
    case BM_CLICK:
      if (!IsWindowEnabled(hwnd)) return 0;
      // A click from code takes the same path as the mouse, so it also moves the focus and sends
      // BN_CLICKED. The press must come first, since the release does nothing unless pushed is
      // set.
      SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, 0);
      SendMessageA(hwnd, WM_LBUTTONUP, 0, 0);
      return 0;
    case WM_LBUTTONDOWN:
    // The second press of a double click arrives as this message in place of WM_LBUTTONDOWN.
    // Handling both alike sets pushed again, so the second release also counts as a click.
    case WM_LBUTTONDBLCLK:
      if (auto* d = ControlAs<ButtonData>(hwnd)) {
        if ((StyleOf(hwnd) & BS_TYPEMASK) != BS_GROUPBOX) SetFocus(hwnd);
        d->pushed = true;
        if (message == WM_LBUTTONDBLCLK && (StyleOf(hwnd) & BS_NOTIFY)) NotifyCommand(hwnd, BN_DOUBLECLICKED);
      }
      return 0;
    case WM_LBUTTONUP:
      if (auto* d = ControlAs<ButtonData>(hwnd); d && d->pushed) {
        // Cleared before the click is reported, so the parent's handler finds the button already
        // released.
        d->pushed = false;
        ButtonClicked(hwnd);
      }
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE) ButtonClicked(hwnd);
      return 0;
    case WM_SETFOCUS:
      if (StyleOf(hwnd) & BS_NOTIFY) NotifyCommand(hwnd, BN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      if (StyleOf(hwnd) & BS_NOTIFY) NotifyCommand(hwnd, BN_KILLFOCUS);
      // Losing the focus cancels a press in progress, and a release that arrives later is then not
      // taken for a click.
      if (auto* d = ControlAs<ButtonData>(hwnd)) d->pushed = false;
      return 0;
    case WM_SETFONT:
      if (auto* d = ControlAs<ButtonData>(hwnd)) d->font = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_GETFONT: {
      auto* d = ControlAs<ButtonData>(hwnd);
      return d ? reinterpret_cast<LRESULT>(d->font) : 0;
    }
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// ---------------------------------------------------------------- static texts

struct StaticData : ControlData {
  HFONT font = nullptr;
  LPARAM image = 0;
};

LRESULT StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE:
      SetControl(hwnd, std::make_unique<StaticData>());
      break;
    case WM_LBUTTONDOWN:
      if (StyleOf(hwnd) & SS_NOTIFY) NotifyCommand(hwnd, STN_CLICKED);
      return 0;
    case WM_SETFONT:
      if (auto* d = ControlAs<StaticData>(hwnd)) d->font = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_GETFONT: {
      auto* d = ControlAs<StaticData>(hwnd);
      return d ? reinterpret_cast<LRESULT>(d->font) : 0;
    }
    case 0x0170:  // STM_SETICON
    case 0x0172:  // STM_SETIMAGE
      if (auto* d = ControlAs<StaticData>(hwnd)) {
        LPARAM old = d->image;
        // The icon message carries its handle in wParam, while the image message carries it in
        // lParam. Both store into the same field and return the previous handle, so the caller can
        // release what it had set before.
        d->image = message == 0x0170 ? static_cast<LPARAM>(wParam) : lParam;
        return old;
      }
      return 0;
    case 0x0171:  // STM_GETICON
    case 0x0173:  // STM_GETIMAGE
      if (auto* d = ControlAs<StaticData>(hwnd)) return d->image;
      return 0;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// ---------------------------------------------------------------- edit boxes

constexpr UINT kDefaultEditLimit = 0x7FFFFFFE;

// State of an edit box beside its text, which DefWindowProcA keeps as the window text. The
// selection is a pair of byte offsets with selStart <= selEnd; equal offsets mean just a caret.
struct EditData : ControlData {
  size_t selStart = 0;
  size_t selEnd = 0;
  UINT limit = kDefaultEditLimit;
  bool modified = false;
  char passwordChar = 0;
  HFONT font = nullptr;
};

std::string TextOf(HWND hwnd) {
  int n = static_cast<int>(DefWindowProcA(hwnd, WM_GETTEXTLENGTH, 0, 0));
  // WM_GETTEXT writes a terminating null, so the buffer gets one byte more than the text. The
  // final resize drops it again, using the count actually copied.
  std::string text(static_cast<size_t>(n) + 1, '\0');
  n = static_cast<int>(DefWindowProcA(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data())));
  text.resize(static_cast<size_t>(n));
  return text;
}

// Goes straight to DefWindowProcA. Sending WM_SETTEXT to the window would reach EditProc, which
// resets the selection and the modified flag and sends its own notifications, all of which
// ReplaceSelection handles itself.
void StoreText(HWND hwnd, const std::string& text) {
  DefWindowProcA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// Replaces the selection; `typed` applies what the keyboard would (read-only,
// digits only, case, the text limit).
bool ReplaceSelection(HWND hwnd, EditData& d, std::string insert, bool typed) {
  DWORD style = StyleOf(hwnd);
  if (typed) {
    if (style & ES_READONLY) return false;
    if (style & ES_NUMBER)
      std::erase_if(insert, [](char c) { return !std::isdigit(static_cast<unsigned char>(c)); });
    for (char& c : insert) {
      if (style & ES_UPPERCASE) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (style & ES_LOWERCASE) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (!(style & ES_MULTILINE)) std::erase_if(insert, [](char c) { return c == '\r' || c == '\n'; });
  }
  std::string text = TextOf(hwnd);
  // The stored offsets are cut to the present text, since replace throws when the start lies past
  // the end.
  size_t start = std::min(d.selStart, text.size()), end = std::min(d.selEnd, text.size());
  // Room is the limit less the text that stays once the selection is gone. With 10 bytes of text,
  // 3 of them selected and a limit of 8, 7 stay and 1 byte fits. The comparison comes first
  // because the values are unsigned: with a limit of 5 the subtraction would wrap to a huge number
  // instead of giving 0.
  size_t room = d.limit > text.size() - (end - start) ? d.limit - (text.size() - (end - start)) : 0;
  bool truncated = insert.size() > room;
  if (truncated) {
    // Backs up so the cut never splits a UTF-8 character; bytes of the form 10xxxxxx continue one.
    // For "aé" (61 C3 A9) with room for 2, the byte at 2 is a continuation, so n drops to 1 and
    // only "a" is inserted.
    size_t n = room;
    while (n > 0 && (static_cast<unsigned char>(insert[n]) & 0xC0) == 0x80) --n;
    insert.resize(n);
  }
  text.replace(start, end - start, insert);
  StoreText(hwnd, text);
  // Text, caret and modified flag are all final before the first notification, so a parent that
  // queries or changes the box in its handler works on consistent state.
  d.selStart = d.selEnd = start + insert.size();
  d.modified = true;
  if (truncated) NotifyCommand(hwnd, EN_MAXTEXT);
  NotifyCommand(hwnd, EN_UPDATE);
  NotifyCommand(hwnd, EN_CHANGE);
  return true;
}

LRESULT EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // During WM_NCCREATE nothing is attached yet, so the lookup is skipped. Every other case has to
  // allow for a null d.
  auto* d = message == WM_NCCREATE ? nullptr : ControlAs<EditData>(hwnd);
  switch (message) {
    case WM_NCCREATE: {
      auto data = std::make_unique<EditData>();
      if (StyleOf(hwnd) & ES_PASSWORD) data->passwordChar = '*';
      SetControl(hwnd, std::move(data));
      break;
    }
    case WM_SETTEXT: {
      // The text is stored first, so handlers of the two notifications read the new text. The old
      // offsets belong to the replaced text and go back to 0.
      LRESULT r = DefWindowProcA(hwnd, message, wParam, lParam);
      if (d) {
        d->selStart = d->selEnd = 0;
        d->modified = false;
      }
      NotifyCommand(hwnd, EN_UPDATE);
      NotifyCommand(hwnd, EN_CHANGE);
      return r;
    }
    case EM_GETSEL:
      if (!d) return 0;
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(d->selStart);
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(d->selEnd);
      // The packed result has 16 bits for each offset, so larger ones are capped at 0xFFFF.
      // Callers with longer texts get the full offsets through the two pointers, either of which
      // may be null.
      return MAKELRESULT(std::min<size_t>(d->selStart, 0xFFFF), std::min<size_t>(d->selEnd, 0xFFFF));
    case EM_SETSEL: {
      if (!d) return 0;
      size_t size = TextOf(hwnd).size();
      // Going through int makes -1 come out negative whether the caller passed it as 32 or 64
      // bits.
      auto start = static_cast<LONG_PTR>(static_cast<int>(wParam));
      auto end = static_cast<LONG_PTR>(static_cast<int>(lParam));
      if (start < 0) {  // -1 removes the selection, leaving the caret where it was
        d->selStart = d->selEnd;
        return 0;
      }
      size_t s = std::min(static_cast<size_t>(start), size);
      // A negative end means the end of the text, so 0 and -1 select everything. Offsets past the
      // end are cut to it, and a reversed pair such as 5 and 2 is stored as 2 and 5, which keeps
      // selStart <= selEnd.
      size_t e = end < 0 ? size : std::min(static_cast<size_t>(end), size);
      d->selStart = std::min(s, e);
      d->selEnd = std::max(s, e);
      return 0;
    }
    case EM_REPLACESEL:
      if (d) ReplaceSelection(hwnd, *d, lParam ? reinterpret_cast<LPCSTR>(lParam) : "", false);
      return 0;
    case EM_LIMITTEXT:
      if (d) d->limit = wParam ? static_cast<UINT>(wParam) : kDefaultEditLimit;
      return 0;
    case EM_GETLIMITTEXT:
      return d ? d->limit : 0;
    case EM_SETREADONLY: {
      DWORD style = StyleOf(hwnd);
      // The style bit is the only record of the read-only state; ReplaceSelection and the
      // backspace case read it from there.
      SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(wParam ? style | ES_READONLY : style & ~ES_READONLY));
      return TRUE;
    }
    case EM_SETPASSWORDCHAR: {
      if (!d) return 0;
      d->passwordChar = static_cast<char>(wParam);
      DWORD style = StyleOf(hwnd);
      SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(wParam ? style | ES_PASSWORD : style & ~ES_PASSWORD));
      return 0;
    }
    case EM_GETPASSWORDCHAR:
      return d ? static_cast<unsigned char>(d->passwordChar) : 0;
    case EM_GETMODIFY:
      return d && d->modified;
    case EM_SETMODIFY:
      if (d) d->modified = wParam != 0;
      return 0;
    case EM_GETLINECOUNT: {
      if (!(StyleOf(hwnd) & ES_MULTILINE)) return 1;
      std::string text = TextOf(hwnd);
      // A text without line breaks counts as one line, and a trailing break opens another:
      // "a\nb\n" gives 3.
      return 1 + std::count(text.begin(), text.end(), '\n');
    }
    case EM_SCROLLCARET:
      return TRUE;
    case WM_CHAR:
      if (!d) return 0;
      if (wParam == VK_BACK) {
        // Checked here as well as in ReplaceSelection, because the code below moves selStart
        // first. Without this test a refused backspace would leave a character selected.
        if (StyleOf(hwnd) & ES_READONLY) return 0;
        // With only a caret, backspace first selects the character before it and then deletes that
        // selection. The loop steps over UTF-8 continuation bytes: in "né" (6E C3 A9) with the
        // caret at 3, from goes from 2 to 1 and both bytes of "é" are removed.
        if (d->selStart == d->selEnd && d->selStart > 0) {
          std::string text = TextOf(hwnd);
          size_t from = d->selStart - 1;
          while (from > 0 && (static_cast<unsigned char>(text[from]) & 0xC0) == 0x80) --from;
          d->selStart = from;
        }
        ReplaceSelection(hwnd, *d, "", true);
      } else if (wParam >= 0x20 || wParam == '\t' || wParam == '\r') {
        ReplaceSelection(hwnd, *d, std::string(1, static_cast<char>(wParam == '\r' ? '\n' : wParam)), true);
      }
      return 0;
    case WM_LBUTTONDOWN:
      SetFocus(hwnd);
      return 0;
    case WM_SETFOCUS:
      NotifyCommand(hwnd, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      NotifyCommand(hwnd, EN_KILLFOCUS);
      return 0;
    case WM_SETFONT:
      if (d) d->font = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_GETFONT:
      return d ? reinterpret_cast<LRESULT>(d->font) : 0;
  }
  if (message == UserTypeMessage() && d) {
    // Inserts a whole string under the keyboard's rules. The result is 0 when the box is read-only
    // and 1 otherwise.
    return ReplaceSelection(hwnd, *d, lParam ? reinterpret_cast<LPCSTR>(lParam) : "", true);
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Builds one class entry and files it under its upper-case name, so lookups with an upper-cased
// name ignore case. A class with a fixed atom is entered in both atom tables by hand; the others
// get theirs from AddAtom.
void AddClass(State& s, const char* name, WNDPROC proc, UINT style, LPCSTR cursor, ATOM atom = 0) {
  auto cls = std::make_shared<WindowClass>();
  cls->name = name;
  cls->proc = proc;
  cls->style = style | CS_GLOBALCLASS;
  cls->cursor = LoadCursorA(nullptr, cursor);
  cls->system = true;
  if (atom) {
    cls->atom = atom;
    s.atomNames.emplace(atom, name);
    s.atoms.emplace(Upper(name), atom);
  } else {
    cls->atom = AddAtom(s, name);
  }
  s.classes.emplace(Upper(name), cls);
}

}  // namespace

void RegisterSystemClasses(State& s) {
  AddClass(s, WC_BUTTONA, ButtonProc, CS_DBLCLKS | CS_PARENTDC, IDC_ARROW);
  AddClass(s, WC_EDITA, EditProc, CS_DBLCLKS | CS_PARENTDC, IDC_IBEAM);
  AddClass(s, WC_STATICA, StaticProc, CS_PARENTDC, IDC_ARROW);
  AddClass(s, WC_LISTBOXA, ListBoxProc, CS_DBLCLKS | CS_PARENTDC, IDC_ARROW);
  AddClass(s, WC_COMBOBOXA, ComboBoxProc, CS_DBLCLKS | CS_PARENTDC, IDC_ARROW);
  AddClass(s, WC_TREEVIEWA, TreeViewProc, CS_DBLCLKS, IDC_ARROW);
  AddClass(s, WC_LISTVIEWA, ListViewProc, CS_DBLCLKS, IDC_ARROW);
  AddClass(s, WC_HEADERA, HeaderProc, CS_DBLCLKS, IDC_ARROW);
  AddClass(s, WC_TABCONTROLA, TabControlProc, CS_DBLCLKS, IDC_ARROW);
  AddClass(s, PROGRESS_CLASSA, ProgressProc, 0, IDC_ARROW);
  AddClass(s, TOOLTIPS_CLASSA, ToolTipProc, CS_SAVEBITS, IDC_ARROW);
  // The dialog class needs a fixed atom: 0x8002 is 32770, the number in its name.
  AddClass(s, "#32770", DefDlgProcA, CS_DBLCLKS | CS_SAVEBITS, IDC_ARROW, 0x8002);
}

}  // namespace vorm::win::detail

using namespace vorm::win::detail;

void InitCommonControls() {}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size) {
  HWND item = GetDlgItem(dialog, id);
  if (!item) {
    // Callers often use the buffer without looking at the result, so it becomes an empty string
    // when the control does not exist.
    if (buffer && size > 0) buffer[0] = '\0';
    return 0;
  }
  return static_cast<UINT>(GetWindowTextA(item, buffer, size));
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
  HWND item = GetDlgItem(dialog, id);
  return item ? SetWindowTextA(item, text) : FALSE;
}

// Since 0 is also a valid number, only translated tells a failure from a real 0. It is cleared
// first, so every early return reports failure, and is set once the value is known to fit.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  if (translated) *translated = FALSE;
  HWND item = GetDlgItem(dialog, id);
  if (!item) return 0;
  int n = GetWindowTextLengthA(item);
  std::string text(static_cast<size_t>(n) + 1, '\0');
  text.resize(static_cast<size_t>(GetWindowTextA(item, text.data(), n + 1)));
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  size_t j = text.size();
  while (j > i && text[j - 1] == ' ') --j;
  std::string digits = text.substr(i, j - i);
  if (digits.empty() || (!isSigned && digits[0] == '-')) return 0;
  // Whatever follows an optional sign must be digits, so "12px" is refused instead of being read
  // as 12.
  for (size_t k = (digits[0] == '-' || digits[0] == '+') ? 1 : 0; k < digits.size(); ++k)
    if (!std::isdigit(static_cast<unsigned char>(digits[k]))) return 0;
  // strtoll sets errno on overflow but does not clear it on success, so an older error would
  // otherwise look like one. The long long result has room for both the int and the unsigned
  // range, which makes the comparison below exact.
  errno = 0;
  long long value = std::strtoll(digits.c_str(), nullptr, 10);
  bool fits = errno == 0 && (isSigned ? (value >= INT_MIN && value <= INT_MAX) : (value >= 0 && value <= UINT_MAX));
  if (!fits) return 0;
  if (translated) *translated = TRUE;
  // A negative number comes back as its unsigned bit pattern: " -42 " read as signed gives
  // 4294967254, which the caller casts to int.
  return static_cast<UINT>(value);
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  // The same bits print differently by sign: 0xFFFFFFFF becomes "-1" when signed and "4294967295"
  // when not.
  std::string text = isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
  return SetDlgItemTextA(dialog, id, text.c_str());
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND item = GetDlgItem(dialog, id);
  if (!item) return FALSE;
  SendMessageA(item, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  return item ? static_cast<UINT>(SendMessageA(item, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
  if (!IsWindow(dialog)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Covers every id in the range, both ends included, and skips ids without a control. If check
  // lies outside the range, all the buttons end up unchecked.
  for (int id = first; id <= last; ++id)
    if (HWND item = GetDlgItem(dialog, id)) SendMessageA(item, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
  return TRUE;
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND item = GetDlgItem(dialog, id);
  return item ? SendMessageA(item, message, wParam, lParam) : 0;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> stops;
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    LONG style = GetWindowLongA(c, GWL_STYLE);
    // Only direct children that can take the focus right now count as stops.
    if ((style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED)) stops.push_back(c);
  }
  if (stops.empty()) return nullptr;
  auto at = std::find(stops.begin(), stops.end(), control);
  // A control that is null, hidden, disabled or not a tab stop has no place in the list, so the
  // search starts from an end. Otherwise the order wraps: with stops A, B and C, the one after C
  // is A and the one before A is C.
  if (at == stops.end()) return previous ? stops.back() : stops.front();
  if (previous) return at == stops.begin() ? stops.back() : *(at - 1);
  return at + 1 == stops.end() ? stops.front() : *(at + 1);
}
