/*
 * Turns a line of the script language into a ControlAction, reads a dialog's controls into
 * ControlState, carries actions out on the live controls, and keeps the process-wide driver and
 * its failures. ParseControlAction judges only the form of a step; ApplyControlAction then finds
 * the control by id, refuses one that is hidden, disabled or mostly of the wrong kind, and sends
 * the input through the user:: functions. The functions that search or act return a reason, with
 * "" for success; reasons from the helpers have no subject, since the caller puts the control's
 * name in front. Rows are named as DescribeControl lists them, so changing how it joins columns
 * changes how rows are found. The installed driver is reached only under g_driverMutex, and each
 * driver's failure list under its own mutex.
 */
#include "platform/win/dialogdriver.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>

#include "platform/win/commctrl.h"
#include "platform/win/controls.h"
#include "platform/win/driver_language.h"
#include "platform/win/driver_noninteractive.h"
#include "platform/win/driver_scripted.h"
#include "platform/win/driver_terminal.h"
#include "platform/win/shell.h"
#include "platform/win/useractions.h"
#include "platform/win/window_internal.h"

namespace vorm::win {

// ---------------------------------------------------------------- the language

namespace detail {

// Splits at blanks outside quotes. A quote opens a text only at the start of a word, so ab"c" is
// one unquoted token with its quotes kept, while "a"b gives two tokens. A quoted empty text is
// still a token, which is how a step can give an empty value. On failure the tokens read so far
// stay in the vector.
bool Tokenize(const std::string& line, std::vector<Token>& tokens, std::string& error) {
  tokens.clear();
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r' || line[i] == '\n') {
      ++i;
      continue;
    }
    Token token;
    if (line[i] == '"') {
      token.quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        // A backslash that ends the line has nothing to escape and is kept as it is; the text is
        // then unclosed, so the line is refused.
        if (c == '\\' && i < line.size()) {
          char e = line[i++];
          c = e == 'n' ? '\n' : e == 't' ? '\t' : e;
        }
        token.text += c;
      }
      if (!closed) {
        error = "a quoted text is not closed";
        return false;
      }
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '\n')
        token.text += line[i++];
    }
    tokens.push_back(token);
  }
  return true;
}

// Tries the words first, then a decimal number; a quoted word is never a name, so "ok" in quotes
// fails as a number. On failure `id` is left as it was.
bool ParseId(const Token& token, int& id) {
  if (!token.quoted) {
    if (token.text == "help") {
      id = IDHELP;
      return true;
    }
    if (int answer = AnswerFromName(token.text)) {
      id = answer;
      return true;
    }
  }
  if (token.text.empty()) return false;
  char* end = nullptr;
  long value = std::strtol(token.text.c_str(), &end, 10);
  // The range takes 16-bit ids written either signed or unsigned; they are not brought to one
  // form, so -1 and 65535 stay different ids. A trailing character, as in 12x, leaves *end set and
  // is refused, and a number too long for strtol comes back clamped, outside the range.
  if (*end || value < -32768 || value > 65535) return false;
  id = static_cast<int>(value);
  return true;
}

bool IsKeyword(const Token& token, const char* keyword) { return !token.quoted && token.text == keyword; }

// Writes through a volatile pointer so the stores are not dropped as having no effect before
// clear(). It runs over the capacity rather than the size, because a text shortened earlier leaves
// characters behind its present end.
void WipeTyped(std::string& text) {
  volatile char* bytes = text.data();
  for (std::size_t i = 0; i < text.capacity(); ++i) bytes[i] = 0;
  text.clear();
}

// Grows the buffer by hand: if push_back had to reallocate, it would free the old buffer with the
// typed characters still in it. Here a full string of capacity 15 asks for 94, the text is copied
// across, and the old buffer is wiped before the swap hands it to `larger` to be freed.
void AppendTyped(std::string& text, char c) {
  if (text.size() == text.capacity()) {
    std::string larger;
    larger.reserve(text.capacity() * 2 + 64);
    larger.append(text);
    WipeTyped(text);
    text.swap(larger);
  }
  text.push_back(c);
}

}  // namespace detail

using detail::IsKeyword;
using detail::ParseId;
using detail::Token;

std::string Quote(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    // The comma keeps both appends under the one condition, so a"b becomes "a\"b".
    if (c == '"' || c == '\\') out += '\\', out += c;
    else if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
  return out + "\"";
}

std::string Describe(const ControlAction& action) {
  std::string id = std::to_string(action.id);
  switch (action.kind) {
    case ControlAction::Kind::SetText:
      return "set " + id + " " + Quote(action.text);
    case ControlAction::Kind::SetCheck:
      return "check " + id + (action.on ? " on" : " off");
    case ControlAction::Kind::ChooseRadio:
      return "radio " + id;
    case ControlAction::Kind::Select:
      // An index is written bare and a text quoted, so an item whose text is #3 comes out as "#3"
      // in quotes, and IsListIndex does not take it for an index.
      return "select " + id + " " + (action.index >= 0 ? "#" + std::to_string(action.index) : Quote(action.text));
    case ControlAction::Kind::SelectTreePath: {
      std::string out = "tree " + id;
      for (const auto& p : action.path) out += " " + Quote(p);
      return out;
    }
    case ControlAction::Kind::Click:
      return "click " + id;
    case ControlAction::Kind::DoubleClick:
      return "dblclick " + id;
    case ControlAction::Kind::EditCell: {
      std::string out = "cell " + id + " " + std::to_string(action.row) + " " + std::to_string(action.column);
      for (const auto& p : action.path) out += " " + Quote(p);
      return out;
    }
    case ControlAction::Kind::RightClick: {
      std::string out = "rclick " + id;
      if (action.index >= 0) out += " #" + std::to_string(action.index);
      for (const auto& p : action.path) out += " " + Quote(p);
      return out;
    }
    case ControlAction::Kind::ChooseMenu:
      // Id 0 is free to mean dismissed, because the parser refuses a menu command of 0 or below.
      return action.id ? "menu " + id : "menu cancel";
    case ControlAction::Kind::Hover: {
      std::string out = "hover " + id;
      for (const auto& p : action.path) out += " " + Quote(p);
      return out;
    }
  }
  return "";
}

// The mask has a fixed length, so it does not tell how long the typed text is. `controls` must
// describe the dialog the action is meant for, since the password flag is looked up there by id.
std::string DescribeShown(const ControlAction& action, const std::vector<ControlState>& controls) {
  if (action.kind == ControlAction::Kind::SetText)
    for (const ControlState& c : controls)
      if (c.id == action.id && c.password) return "set " + std::to_string(action.id) + " " + Quote("********");
  return Describe(action);
}

namespace {

// A step on a tree item named by its texts from the top ("tree", "hover").
bool TreeItemStep(const std::vector<Token>& t, const std::string& verb, ControlAction::Kind kind,
                  ControlAction& action, std::string& error) {
  // Verb, id and at least one text: the path is then never empty, which FindTreeItemByPath relies
  // on, as an empty path would give it no item and no reason either.
  if (t.size() < 3) {
    error = verb + " needs a control id and the item texts from the top";
    return false;
  }
  action.kind = kind;
  for (size_t i = 2; i < t.size(); ++i) action.path.push_back(t[i].text);
  return true;
}

// "#N", unquoted: an item by its index from 0.
bool IsListIndex(const Token& item) {
  // Takes #0 and #12, but not a lone #, #3a or anything quoted, so the callers can hand the digits
  // after the # straight to atoi.
  return !item.quoted && item.text.size() > 1 && item.text[0] == '#' &&
         item.text.find_first_not_of("0123456789", 1) == std::string::npos;
}

// The words of a step, wiped when the step is parsed: a text typed into a
// password box is among them.
struct Words {
  std::vector<Token> list;
  // A destructor does the wiping so that the parser's many early returns are covered as well.
  ~Words() {
    for (Token& word : list) detail::WipeTyped(word.text);
  }
};

}  // namespace

// Checks the form of the step and not whether the control exists. `action` is reset only once the
// line has a first word and may be half filled after a later error, so it is to be used only when
// the result is true. `error` is set only on failure.
bool ParseControlAction(const std::string& line, ControlAction& action, std::string& error) {
  Words words;
  std::vector<Token>& t = words.list;
  if (!detail::Tokenize(line, t, error)) return false;
  if (t.empty()) {
    error = "an empty step";
    return false;
  }
  // A quoted first word matches no verb; the error messages still show it as it was written.
  const std::string verb = t[0].quoted ? "" : t[0].text;
  action = ControlAction{};
  if (verb == "menu") {
    // The popup menu the step before opened: a command, or dismissed.
    action.kind = ControlAction::Kind::ChooseMenu;
    // Returns with id 0, the mark for dismissing. The word has to be matched here because ParseId
    // reads cancel as IDCANCEL, which would be a command number.
    if (t.size() == 2 && IsKeyword(t[1], "cancel")) return true;
    // Only digits are let through, so that ParseId cannot turn an answer name such as ok into a
    // menu command. An empty quoted text passes this test but is then refused by ParseId.
    const bool digits = t.size() == 2 && t[1].text.find_first_not_of("0123456789") == std::string::npos;
    if (!digits || !ParseId(t[1], action.id) || action.id <= 0) {
      error = "menu needs a command id or cancel";
      return false;
    }
    return true;
  }
  if (t.size() < 2 || !ParseId(t[1], action.id)) {
    error = "\"" + t[0].text + "\" needs a control id";
    return false;
  }
  if (verb == "set") {
    // The count is exact: set 5 alice smith has four words and is refused rather than cut to
    // alice, while set 5 "" is accepted and gives an empty text.
    if (t.size() != 3) {
      error = "set needs a control id and one text (quote a text with blanks)";
      return false;
    }
    action.kind = ControlAction::Kind::SetText;
    action.text = t[2].text;
    return true;
  }
  if (verb == "check") {
    if (t.size() != 3 || !(IsKeyword(t[2], "on") || IsKeyword(t[2], "off"))) {
      error = "check needs a control id and on or off";
      return false;
    }
    action.kind = ControlAction::Kind::SetCheck;
    action.on = IsKeyword(t[2], "on");
    return true;
  }
  if (verb == "radio" || verb == "click" || verb == "dblclick") {
    if (t.size() != 2) {
      error = verb + " needs a control id only";
      return false;
    }
    action.kind = verb == "radio"   ? ControlAction::Kind::ChooseRadio
                  : verb == "click" ? ControlAction::Kind::Click
                                    : ControlAction::Kind::DoubleClick;
    return true;
  }
  if (verb == "select") {
    if (t.size() != 3) {
      error = "select needs a control id and an item text or #index";
      return false;
    }
    action.kind = ControlAction::Kind::Select;
    const Token& item = t[2];
    // `select 7 #2` means the third item and leaves the text empty; `select 7 "#2"` means the item
    // with that text and leaves the index at -1. FindListRow tells the two apart by the index
    // alone.
    if (IsListIndex(item)) {
      action.index = std::atoi(item.text.c_str() + 1);
    } else {
      action.text = item.text;
    }
    return true;
  }
  if (verb == "tree") return TreeItemStep(t, verb, ControlAction::Kind::SelectTreePath, action, error);
  if (verb == "cell") {
    char* end = nullptr;
    if (t.size() < 4) {
      error = "cell needs a control id, a row and a column (then the value, if any)";
      return false;
    }
    action.kind = ControlAction::Kind::EditCell;
    action.row = static_cast<int>(std::strtol(t[2].text.c_str(), &end, 10));
    // The row is judged before the column is read, because the second strtol overwrites `end`.
    bool rowOk = !t[2].text.empty() && !*end && action.row >= 0;
    action.column = static_cast<int>(std::strtol(t[3].text.c_str(), &end, 10));
    if (!rowOk || t[3].text.empty() || *end || action.column < 0) {
      error = "cell needs a row and a column, each a number from 0";
      return false;
    }
    // Without further words the path stays empty and the step is a click on the cell with no value
    // to give.
    for (size_t i = 4; i < t.size(); ++i) action.path.push_back(t[i].text);
    return true;
  }
  if (verb == "rclick") {
    action.kind = ControlAction::Kind::RightClick;
    // A lone #N names a list row. Any other words become the path, and with no words at all both
    // path and index keep their defaults, which RightClickControl takes as the empty space.
    if (t.size() == 3 && IsListIndex(t[2])) {
      action.index = std::atoi(t[2].text.c_str() + 1);
      return true;
    }
    for (size_t i = 2; i < t.size(); ++i) action.path.push_back(t[i].text);
    return true;
  }
  if (verb == "hover") return TreeItemStep(t, verb, ControlAction::Kind::Hover, action, error);
  error = "unknown step \"" + t[0].text + "\" (set, check, radio, select, tree, cell, click, dblclick, rclick, hover, menu)";
  return false;
}

// ---------------------------------------------------------------- controls

const char* ControlKindName(ControlKind kind) {
  switch (kind) {
    case ControlKind::Static:
      return "static";
    case ControlKind::Edit:
      return "edit";
    case ControlKind::Button:
      return "button";
    case ControlKind::CheckBox:
      return "checkbox";
    case ControlKind::RadioButton:
      return "radio";
    case ControlKind::GroupBox:
      return "group";
    case ControlKind::ListBox:
      return "listbox";
    case ControlKind::ComboBox:
      return "combobox";
    case ControlKind::TreeView:
      return "tree";
    case ControlKind::ListView:
      return "listview";
    case ControlKind::TabControl:
      return "tabs";
    case ControlKind::ProgressBar:
      return "progress";
    case ControlKind::Other:
      break;
  }
  return "other";
}

// Window class names ignore case, so the name is compared in upper case. The BUTTON class stands
// for push buttons, check boxes, radio buttons and group boxes alike, and only the style tells
// them apart. A control registered under a class name not listed here is Other, whatever it looks
// like.
ControlKind KindOfControl(HWND control) {
  char name[64] = {};
  GetClassNameA(control, name, sizeof name);
  std::string cls = detail::Upper(name);
  if (cls == "BUTTON") {
    // The button types are numbers in the low bits and not separate flags, so the style must be
    // masked and compared whole. Types without a case, such as the default push button, count as
    // Button.
    switch (GetWindowLongA(control, GWL_STYLE) & BS_TYPEMASK) {
      case BS_GROUPBOX:
        return ControlKind::GroupBox;
      case BS_CHECKBOX:
      case BS_AUTOCHECKBOX:
      case BS_3STATE:
      case BS_AUTO3STATE:
        return ControlKind::CheckBox;
      case BS_RADIOBUTTON:
      case BS_AUTORADIOBUTTON:
        return ControlKind::RadioButton;
    }
    return ControlKind::Button;
  }
  if (cls == "EDIT") return ControlKind::Edit;
  if (cls == "STATIC") return ControlKind::Static;
  if (cls == "LISTBOX") return ControlKind::ListBox;
  if (cls == "COMBOBOX") return ControlKind::ComboBox;
  if (cls == "SYSTREEVIEW32") return ControlKind::TreeView;
  if (cls == "SYSLISTVIEW32") return ControlKind::ListView;
  if (cls == "SYSTABCONTROL32") return ControlKind::TabControl;
  if (cls == "MSCTLS_PROGRESS32") return ControlKind::ProgressBar;
  return ControlKind::Other;
}

namespace {

// Asks for the length, leaves one place for the terminating zero, then shrinks to the count really
// copied, which may be smaller than the length announced. A window without text gives "".
std::string WindowText(HWND hwnd) {
  int n = GetWindowTextLengthA(hwnd);
  std::string text(static_cast<size_t>(n) + 1, '\0');
  text.resize(static_cast<size_t>(GetWindowTextA(hwnd, text.data(), n + 1)));
  return text;
}

// Serves list boxes and combo boxes, whose messages have the same shape. The text message carries
// no buffer size, so the buffer has to be sized from the length message first; a negative length
// is the error value for an index that does not exist.
std::string ListText(HWND control, UINT lenMessage, UINT textMessage, int i) {
  LRESULT n = SendMessageA(control, lenMessage, static_cast<WPARAM>(i), 0);
  if (n < 0) return "";
  std::string text(static_cast<size_t>(n) + 1, '\0');
  SendMessageA(control, textMessage, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(n));
  return text;
}

HTREEITEM TreeNext(HWND tree, UINT code, HTREEITEM item) {
  return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
}

// The buffer holds 1023 characters and the zero, so a longer item is listed, and must be named in
// a path, by its shortened text. It starts zeroed so that a failed read gives "".
std::string TreeText(HWND tree, HTREEITEM item) {
  char buffer[1024] = {};
  TVITEMA tv{};
  tv.mask = TVIF_TEXT;
  tv.hItem = item;
  tv.pszText = buffer;
  tv.cchTextMax = sizeof buffer;
  SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv));
  return buffer;
}

// Lists each item before its children and leaves collapsed branches closed while reading them. A
// with child B, followed by C, gives "A", "A > B", "C"; with the caret on B the selection is 1,
// taken as the list's size just before B is added. Without a caret the selection stays -1.
void TreeItems(HWND tree, HTREEITEM first, const std::string& prefix, HTREEITEM caret, ControlState& s) {
  for (HTREEITEM item = first; item; item = TreeNext(tree, TVGN_NEXT, item)) {
    std::string path = prefix.empty() ? TreeText(tree, item) : prefix + " > " + TreeText(tree, item);
    if (item == caret) s.selection = static_cast<int>(s.items.size());
    s.items.push_back(path);
    TreeItems(tree, TreeNext(tree, TVGN_CHILD, item), path, caret, s);
  }
}

// Counts the bytes that do not continue a UTF-8 character, those not of the form 10xxxxxx: an é
// stored as C3 A9 counts once, so a password box shows one star for it.
size_t CharacterCount(const std::string& text) {
  size_t n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace

namespace {

// A page: a dialog shown inside another (a tab of an options dialog). Its
// controls count as the outer dialog's own.
bool IsChildPage(HWND window) {
  char name[16] = {};
  GetClassNameA(window, name, sizeof name);
  // #32770 is the system's class for dialogs. The WS_CHILD test keeps out dialogs that are windows
  // of their own.
  return std::string(name) == "#32770" && (GetWindowLongA(window, GWL_STYLE) & WS_CHILD) != 0;
}

HWND FindDialogControl(HWND dialog, int id) {
  // A direct child wins over one on a page. Pages are then searched in sibling order, each to its
  // full depth, so an id used on several pages gives the control on the first of them, shown or
  // not.
  if (HWND c = GetDlgItem(dialog, id)) return c;
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (IsChildPage(c))
      if (HWND found = FindDialogControl(c, id)) return found;
  return nullptr;
}

}  // namespace

namespace {

// What one control shows.
ControlState DescribeControl(HWND c) {
  ControlState s;
  s.id = GetDlgCtrlID(c);
  s.kind = KindOfControl(c);
  s.text = WindowText(c);
  LONG style = GetWindowLongA(c, GWL_STYLE);
  s.enabled = !(style & WS_DISABLED);
  // Only the control's own style bit counts here. A control on a hidden page still has it set;
  // DescribeControls corrects that by combining it with the page's.
  s.visible = (style & WS_VISIBLE) != 0;
  switch (s.kind) {
    case ControlKind::Edit:
      if (style & ES_PASSWORD) {
        s.password = true;
        // The real text is replaced before the state is returned, so transcripts and drivers
        // working from ControlState see only its length.
        s.text = std::string(CharacterCount(s.text), '*');
      }
      break;
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
      s.check = static_cast<int>(SendMessageA(c, BM_GETCHECK, 0, 0));
      break;
    case ControlKind::ListBox: {
      int n = static_cast<int>(SendMessageA(c, LB_GETCOUNT, 0, 0));
      for (int i = 0; i < n; ++i) s.items.push_back(ListText(c, LB_GETTEXTLEN, LB_GETTEXT, i));
      // With nothing selected the message gives -1, the same value ControlState uses for no
      // selection; the combo box, tab and list view queries below agree with it.
      s.selection = static_cast<int>(SendMessageA(c, LB_GETCURSEL, 0, 0));
      break;
    }
    case ControlKind::ComboBox: {
      int n = static_cast<int>(SendMessageA(c, CB_GETCOUNT, 0, 0));
      for (int i = 0; i < n; ++i) s.items.push_back(ListText(c, CB_GETLBTEXTLEN, CB_GETLBTEXT, i));
      s.selection = static_cast<int>(SendMessageA(c, CB_GETCURSEL, 0, 0));
      break;
    }
    case ControlKind::TabControl: {
      int n = static_cast<int>(SendMessageA(c, TCM_GETITEMCOUNT, 0, 0));
      for (int i = 0; i < n; ++i) {
        char buffer[256] = {};
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = buffer;
        item.cchTextMax = sizeof buffer;
        SendMessageA(c, TCM_GETITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        s.items.push_back(buffer);
      }
      s.selection = static_cast<int>(SendMessageA(c, TCM_GETCURSEL, 0, 0));
      break;
    }
    case ControlKind::ListView: {
      int rows = static_cast<int>(SendMessageA(c, LVM_GETITEMCOUNT, 0, 0));
      HWND header = reinterpret_cast<HWND>(SendMessageA(c, LVM_GETHEADER, 0, 0));
      // A list without a header reports no columns; counting at least one still reads each row's
      // own text.
      int columns = std::max(1, static_cast<int>(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0)));
      for (int r = 0; r < rows; ++r) {
        std::string row;
        for (int col = 0; col < columns; ++col) {
          char buffer[1024] = {};
          LVITEMA item{};
          item.iSubItem = col;
          item.pszText = buffer;
          item.cchTextMax = sizeof buffer;
          SendMessageA(c, LVM_GETITEMTEXTA, static_cast<WPARAM>(r), reinterpret_cast<LPARAM>(&item));
          // Columns are joined as "Smith | 12 | yes". FindListRow cuts at the first " | " to get
          // the name of a row, so the two must use the same separator.
          row += (col ? " | " : "") + std::string(buffer);
        }
        s.items.push_back(row);
      }
      // Starting from -1 searches from before the first row, so with several rows selected the
      // first one is reported.
      s.selection = static_cast<int>(SendMessageA(c, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
      break;
    }
    case ControlKind::TreeView: {
      TreeItems(c, TreeNext(c, TVGN_ROOT, nullptr), "", TreeNext(c, TVGN_CARET, nullptr), s);
      HWND tip = reinterpret_cast<HWND>(SendMessageA(c, TVM_GETTOOLTIPS, 0, 0));
      if (tip != nullptr && IsWindow(tip) && IsWindowVisible(tip)) s.tip = WindowText(tip);
      break;
    }
    case ControlKind::ProgressBar: {
      PBRANGE range{};
      SendMessageA(c, PBM_GETRANGE, 0, reinterpret_cast<LPARAM>(&range));
      s.low = range.iLow;
      s.high = range.iHigh;
      s.position = static_cast<int>(SendMessageA(c, PBM_GETPOS, 0, 0));
      break;
    }
    default:
      break;
  }
  return s;
}

}  // namespace

// Lists the children in sibling order. A page is not listed itself; its controls stand in its
// place, pages within pages included.
std::vector<ControlState> DescribeControls(HWND dialog) {
  std::vector<ControlState> out;
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (IsChildPage(c)) {
      const bool pageVisible = (GetWindowLongA(c, GWL_STYLE) & WS_VISIBLE) != 0;
      for (ControlState s : DescribeControls(c)) {
        // On a tab that is not shown, only the page loses its visible style while its controls
        // keep theirs, so both must hold.
        s.visible = s.visible && pageVisible;
        out.push_back(s);
      }
      continue;
    }
    out.push_back(DescribeControl(c));
  }
  return out;
}

namespace {

// The items a refusal names, so that the answers' author sees what there
// is to choose; a long list names its first ones and how many more.
std::string ItemsThere(const std::vector<std::string>& items) {
  // With 25 items the first 20 are named, followed by "and 5 more".
  constexpr size_t kNamed = 20;
  if (items.empty()) return "; there are no items there";
  std::string text = "; the items there are ";
  for (size_t i = 0; i < items.size() && i < kNamed; ++i) text += (i ? ", " : "") + Quote(items[i]);
  if (items.size() > kNamed) text += " and " + std::to_string(items.size() - kNamed) + " more";
  return text;
}

// The tree item reached by the texts from the top, opening the items on the
// way (their owner may fill them only then); "" or why not, with the items
// that are there where the path left the tree.
std::string FindTreeItemByPath(HWND tree, const std::vector<std::string>& path, HTREEITEM& found,
                               std::string& walked) {
  // Goes down one level for each text, with a null parent standing for the root level. `path` must
  // not be empty, and `found` is of use only when the result is "". Among siblings with equal
  // texts the first is taken.
  HTREEITEM parent = nullptr;
  found = nullptr;
  for (const std::string& text : path) {
    // Expanding comes before the children are read, since the owner may add them in answer to it.
    // An item already open is left alone.
    if (parent && !(SendMessageA(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(parent), TVIS_EXPANDED) & TVIS_EXPANDED))
      user::ExpandTreeItem(tree, parent, true);
    found = nullptr;
    std::vector<std::string> there;
    for (HTREEITEM item = parent ? TreeNext(tree, TVGN_CHILD, parent) : TreeNext(tree, TVGN_ROOT, nullptr); item;
         item = TreeNext(tree, TVGN_NEXT, item)) {
      there.push_back(TreeText(tree, item));
      if (there.back() == text) {
        found = item;
        break;
      }
    }
    // The failing text is added before the check, so the reason names the whole path up to and
    // including the missing item.
    walked += (walked.empty() ? "" : " > ") + text;
    if (!found) return "has no item " + Quote(walked) + ItemsThere(there);
    parent = found;
  }
  return "";
}

// The row of a list box or list view named by #index or by its text (a
// list view row by its first column); -1 with the reason when none.
int FindListRow(HWND list, const ControlAction& action, std::string& why) {
  // Reads the list afresh for each action, so an index is checked against what is there now. Texts
  // must match exactly, and the first of equal rows wins.
  const ControlState shown = DescribeControl(list);
  const bool listView = shown.kind == ControlKind::ListView;
  if (action.index >= 0) {
    if (action.index < static_cast<int>(shown.items.size())) return action.index;
    why = "has no item #" + std::to_string(action.index);
    return -1;
  }
  // front() needs a path: RightClickControl sends steps with neither path nor index to the empty
  // space, and those with an index have returned above.
  const std::string& text = action.kind == ControlAction::Kind::Select ? action.text : action.path.front();
  // Without a separator find gives npos and the whole text is compared. In list boxes, combo boxes
  // and tabs a " | " is part of the item's own text and is not cut.
  for (size_t i = 0; i < shown.items.size(); ++i)
    if (shown.items[i].substr(0, listView ? shown.items[i].find(" | ") : std::string::npos) == text)
      return static_cast<int>(i);
  std::vector<std::string> there;
  for (const std::string& item : shown.items) there.push_back(item.substr(0, listView ? item.find(" | ") : std::string::npos));
  why = "has no item " + Quote(text) + ItemsThere(there);
  return -1;
}

}  // namespace

std::string SelectTreeItemByPath(HWND tree, const std::vector<std::string>& path) {
  HTREEITEM found = nullptr;
  std::string walked;
  std::string why = FindTreeItemByPath(tree, path, found, walked);
  if (!why.empty()) return why;
  // An owner may end its edit as soon as a leaf is chosen, hiding the tree.
  if (user::SelectTreeItem(tree, found, TVC_BYMOUSE) || !IsWindowVisible(tree)) return "";
  return "did not select " + Quote(walked);
}

std::string HoverTreeItemByPath(HWND tree, const std::vector<std::string>& path) {
  HTREEITEM found = nullptr;
  std::string walked;
  std::string why = FindTreeItemByPath(tree, path, found, walked);
  if (!why.empty()) return why;
  return user::HoverTreeItem(tree, found) ? "" : "could not point at " + Quote(walked);
}

std::string RightClickControl(HWND control, const ControlAction& action) {
  if (action.path.empty() && action.index < 0) {
    // Below and right of the items, where no row is hit by the label.
    RECT r{};
    GetClientRect(control, &r);
    // Two pixels in from the right and bottom edges: a client area of 100 by 40 gives (98, 38).
    // The max keeps the point from going negative in a control smaller than that.
    const POINT corner{std::max(0, static_cast<int>(r.right) - 2), std::max(0, static_cast<int>(r.bottom) - 2)};
    return user::RightClickAt(control, corner) ? "" : "did not take the right click";
  }
  switch (KindOfControl(control)) {
    case ControlKind::TreeView: {
      // A tree is walked by texts only; a position in the flattened list of DescribeControls is
      // not accepted for it.
      if (action.index >= 0) return "names its items by their texts from the top";
      HTREEITEM item = nullptr;
      std::string walked;
      std::string why = FindTreeItemByPath(control, action.path, item, walked);
      if (!why.empty()) return why;
      return user::RightClickTreeItem(control, item) ? "" : "did not take the right click on " + Quote(walked);
    }
    case ControlKind::ListBox:
    case ControlKind::ListView: {
      if (action.path.size() > 1) return "names a row by one text or #index";
      std::string why;
      const int row = FindListRow(control, action, why);
      if (row < 0) return why;
      return user::RightClickItem(control, row) ? "" : "did not take the right click on row #" + std::to_string(row);
    }
    default:
      return std::string("is a ") + ControlKindName(KindOfControl(control)) + ", not a tree or a list";
  }
}

std::string ApplyControlAction(HWND dialog, const ControlAction& action) {
  // A driver answers a menu when it opens; a menu step left over had none.
  if (action.kind == ControlAction::Kind::ChooseMenu) return "no popup menu is open";
  HWND c = FindDialogControl(dialog, action.id);
  std::string name = "control " + std::to_string(action.id);
  if (!c) return "there is no " + name;
  // IsWindowVisible looks at the parents too, so a control on a page that is not shown is refused,
  // just as a person could not reach it.
  if (!IsWindowVisible(c)) return name + " is hidden";
  if (!IsWindowEnabled(c)) return name + " is disabled";
  ControlKind kind = KindOfControl(c);
  std::string kindName = ControlKindName(kind);
  LONG style = GetWindowLongA(c, GWL_STYLE);
  switch (action.kind) {
    case ControlAction::Kind::EditCell:
      if (kind != ControlKind::ListView) return name + " is a " + kindName + ", not a grid";
      return ApplyCellAction(dialog, action);
    case ControlAction::Kind::DoubleClick: {
      // No kind of control is refused here. The click lands in the middle of the client area: (40,
      // 10) for one of 80 by 20.
      RECT r{};
      GetClientRect(c, &r);
      return user::DoubleClickAt(c, POINT{r.right / 2, r.bottom / 2}) ? "" : name + " did not take the double click";
    }
    case ControlAction::Kind::SetText:
      if (kind == ControlKind::Edit && (style & ES_READONLY)) return name + " is read-only";
      // The combo box types are the values 1 to 3 in the low two bits, so they are masked and
      // compared; testing CBS_DROPDOWNLIST as a flag would also match the other two types.
      if (kind == ControlKind::ComboBox && (style & 3) == CBS_DROPDOWNLIST)
        return name + " is a drop-down list: use select";
      if (kind != ControlKind::Edit && kind != ControlKind::ComboBox) return name + " is a " + kindName + ", not an edit box";
      return user::SetText(c, action.text) ? "" : name + " did not take the text";
    case ControlAction::Kind::SetCheck:
      if (kind != ControlKind::CheckBox) return name + " is a " + kindName + ", not a check box";
      // Clicks only when the state differs, because a click on a box already right would turn it
      // over. The state is read again afterwards, as the dialog may undo or ignore the click. A
      // box in its third state counts as not checked.
      if ((SendMessageA(c, BM_GETCHECK, 0, 0) == BST_CHECKED) != action.on) user::Click(c);
      if ((SendMessageA(c, BM_GETCHECK, 0, 0) == BST_CHECKED) != action.on)
        return name + " stays " + (action.on ? "unchecked" : "checked");
      return "";
    case ControlAction::Kind::ChooseRadio:
      if (kind != ControlKind::RadioButton) return name + " is a " + kindName + ", not a radio button";
      user::Click(c);
      return "";
    case ControlAction::Kind::Click:
      if (kind != ControlKind::Button && kind != ControlKind::CheckBox && kind != ControlKind::RadioButton)
        return name + " is a " + kindName + ", not a button";
      user::Click(c);
      return "";
    case ControlAction::Kind::Select: {
      if (kind != ControlKind::ListBox && kind != ControlKind::ComboBox && kind != ControlKind::ListView &&
          kind != ControlKind::TabControl)
        return name + " is a " + kindName + ", not a list";
      std::string why;
      const int index = FindListRow(c, action, why);
      if (index < 0) return name + " " + why;
      return user::SelectItem(c, index) ? "" : name + " did not select item #" + std::to_string(index);
    }
    case ControlAction::Kind::RightClick: {
      std::string why = RightClickControl(c, action);
      return why.empty() ? "" : name + " " + why;
    }
    // Answered at the top, before any control is looked up, so this case is not reached.
    case ControlAction::Kind::ChooseMenu:
      break;
    case ControlAction::Kind::SelectTreePath: {
      if (kind != ControlKind::TreeView) return name + " is a " + kindName + ", not a tree";
      std::string why = SelectTreeItemByPath(c, action.path);
      return why.empty() ? "" : name + " " + why;
    }
    case ControlAction::Kind::Hover: {
      if (kind != ControlKind::TreeView) return name + " is a " + kindName + ", not a tree";
      std::string why = HoverTreeItemByPath(c, action.path);
      return why.empty() ? "" : name + " " + why;
    }
  }
  return "unknown action";
}

// ---------------------------------------------------------------- answers

std::string AnswerName(int answer) {
  switch (answer) {
    case IDOK:
      return "ok";
    case IDCANCEL:
      return "cancel";
    case IDABORT:
      return "abort";
    case IDRETRY:
      return "retry";
    case IDIGNORE:
      return "ignore";
    case IDYES:
      return "yes";
    case IDNO:
      return "no";
    case IDTRYAGAIN:
      return "tryagain";
    case IDCONTINUE:
      return "continue";
  }
  // Any other id, such as that of a dialog's own button, is given as its number.
  return std::to_string(answer);
}

int AnswerFromName(const std::string& name) {
  // Searches by way of AnswerName so that both directions share one set of words. A word added
  // there must have its id added to this list, or it will not be recognised here.
  for (int answer : {IDOK, IDCANCEL, IDABORT, IDRETRY, IDIGNORE, IDYES, IDNO, IDTRYAGAIN, IDCONTINUE})
    if (AnswerName(answer) == name) return answer;
  return 0;
}

std::string CheckPickedFile(const FilePickerRequest& request, const std::string& path) {
  if (path.empty()) return "no file name";
  struct stat st {};
  if (request.flags & OFN_FILEMUSTEXIST) {
    // A folder with that name does not count as the file. S_ISDIR is looked at only when stat
    // succeeded and filled `st`.
    if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return "the file " + Quote(path) + " does not exist";
  }
  if (request.flags & OFN_PATHMUSTEXIST) {
    size_t slash = path.find_last_of('/');
    // A bare name is looked for in the current folder, /a in the root, and /d/a in /d. Without the
    // middle case /a would give an empty folder name.
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return "the folder " + Quote(folder) + " does not exist";
  }
  return "";
}

// ---------------------------------------------------------------- drivers

bool DialogDriver::Failed() const {
  std::lock_guard<std::mutex> lock(failureMutex_);
  return !failures_.empty();
}

std::vector<std::string> DialogDriver::Failures() const {
  std::lock_guard<std::mutex> lock(failureMutex_);
  // The copy is made while the lock is held, so the caller's list does not change when another
  // thread fails later.
  return failures_;
}

void DialogDriver::ClearFailures() {
  std::lock_guard<std::mutex> lock(failureMutex_);
  failures_.clear();
}

void DialogDriver::SetFailureHandler(std::function<void(const std::string&)> handler) {
  std::lock_guard<std::mutex> lock(failureMutex_);
  // A failure already being reported may still call the previous handler, because Fail works with
  // its own copy. An empty function turns the calls off.
  failureHandler_ = std::move(handler);
}

namespace {

std::atomic<bool> g_writeFailures{true};

}  // namespace

void WriteDialogFailuresAsTheyHappen(bool write) { g_writeFailures = write; }

// The message is stored first, so a handler that asks for Failures() finds it there. The handler
// is copied and called after the lock is released: the mutex is not recursive, and a handler that
// called back into Failures() or ClearFailures() would otherwise block on it.
void DialogDriver::Fail(const std::string& message) {
  std::function<void(const std::string&)> handler;
  {
    std::lock_guard<std::mutex> lock(failureMutex_);
    failures_.push_back(message);
    handler = failureHandler_;
  }
  if (g_writeFailures) {
    std::fprintf(stderr, "vorm: %s dialog driver: %s\n", Name(), message.c_str());
    std::fflush(stderr);
  }
  if (handler) handler(message);
}

namespace {

// Must be held by whoever calls Installed(), for reading as well as for replacing the pointer.
std::mutex g_driverMutex;
std::shared_ptr<DialogDriver>& Installed() {
  // Allocated once and not deleted, so the pointer stays valid for code that still asks for a
  // driver while static objects are being destroyed at exit.
  static auto* driver = new std::shared_ptr<DialogDriver>;
  return *driver;
}

}  // namespace

std::shared_ptr<DialogDriver> DriverFromEnvironment() {
  const char* mode = std::getenv("VORM_DIALOGS");
  const char* answers = std::getenv("VORM_ANSWERS");
  std::string file = answers ? answers : "";
  // An empty VORM_DIALOGS counts as unset. With terminal or noninteractive chosen, VORM_ANSWERS
  // has no effect; scripted without a file gives a driver with no script loaded from one.
  if (mode && *mode) {
    std::string m = mode;
    if (m == "scripted") return file.empty() ? std::make_shared<ScriptedDriver>() : ScriptedDriver::FromFile(file);
    if (m == "terminal") return std::make_shared<TerminalDriver>();
    // A misspelt mode ends in the non-interactive driver, so it cannot leave an unattended run
    // waiting at a prompt.
    if (m != "noninteractive") {
      std::fprintf(stderr,
                   "vorm: VORM_DIALOGS=%s is not one of scripted, terminal, noninteractive; dialogs are answered "
                   "non-interactively\n",
                   mode);
    }
    return std::make_shared<NonInteractiveDriver>();
  }
  if (!file.empty()) return ScriptedDriver::FromFile(file);
  if (::isatty(STDIN_FILENO)) return std::make_shared<TerminalDriver>();
  return std::make_shared<NonInteractiveDriver>();
}

std::shared_ptr<DialogDriver> CurrentDialogDriver() {
  // The lock is held through the selection, so two threads asking first get the same driver. The
  // driver's construction must therefore not call CurrentDialogDriver itself. The returned pointer
  // keeps the driver alive even if another is installed meanwhile.
  std::lock_guard<std::mutex> lock(g_driverMutex);
  if (!Installed()) Installed() = DriverFromEnvironment();
  return Installed();
}

void SetDialogDriver(std::shared_ptr<DialogDriver> driver) {
  std::lock_guard<std::mutex> lock(g_driverMutex);
  // The previous driver is released while the lock is held; when this was its last owner its
  // destructor runs here and must not ask for the current driver.
  Installed() = std::move(driver);
}

// A null pointer is what CurrentDialogDriver takes as the sign to select again.
void ResetDialogDriver() { SetDialogDriver(nullptr); }

}  // namespace vorm::win
