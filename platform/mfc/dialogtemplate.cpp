/*
 * Keeps a table of builder functions by dialog id and turns the templates they fill into child
 * windows. Register stores a builder, Build runs it on an empty DialogTemplate, and the builder's
 * calls append items through Control. CreateDialogControls later walks those items in order. The
 * table is shared by all threads and guarded by one mutex, which is not held while a builder runs.
 */
#include "platform/mfc/dialogtemplate.h"

#include <map>
#include <mutex>

#include "platform/win/commctrl.h"
#include "platform/win/controls.h"

namespace vorm::mfc {

namespace {

struct Registry {
  std::mutex mutex;
  std::map<UINT, DialogTemplates::Builder> builders;
};

Registry& R() {
  // Allocated once and not deleted, so registrations from static constructors and lookups during
  // exit find it whatever the order of the files.
  static auto* registry = new Registry;
  return *registry;
}

}  // namespace

void DialogTemplate::Control(const std::string& className, int id, const std::string& text, DWORD style, RECT r,
                             DWORD exStyle) {
  items.push_back(DialogItem{className, id, text, static_cast<DWORD>(style | WS_CHILD | WS_VISIBLE), exStyle, r});
}

void DialogTemplate::Static(int id, const std::string& text, RECT r, DWORD style) { Control(WC_STATICA, id, text, style, r); }
void DialogTemplate::Edit(int id, RECT r, DWORD style) { Control(WC_EDITA, id, "", style | WS_TABSTOP | WS_BORDER, r, WS_EX_CLIENTEDGE); }
// Going through Edit adds the tab stop and the border.
void DialogTemplate::Password(int id, RECT r) { Edit(id, r, ES_AUTOHSCROLL | ES_PASSWORD); }
void DialogTemplate::Button(int id, const std::string& text, RECT r, DWORD style) {
  Control(WC_BUTTONA, id, text, style | WS_TABSTOP, r);
}
void DialogTemplate::DefaultButton(int id, const std::string& text, RECT r) { Button(id, text, r, BS_DEFPUSHBUTTON); }
void DialogTemplate::CheckBox(int id, const std::string& text, RECT r, DWORD style) { Button(id, text, r, style); }
// WS_GROUP opens a group that runs up to the next control with that style, so whatever follows the
// last radio button needs WS_GROUP to close it.
void DialogTemplate::RadioButton(int id, const std::string& text, RECT r, bool firstOfGroup) {
  Button(id, text, r, BS_AUTORADIOBUTTON | (firstOfGroup ? WS_GROUP : 0));
}
// Bypasses Button because a frame must not become a tab stop.
void DialogTemplate::GroupBox(int id, const std::string& text, RECT r) { Control(WC_BUTTONA, id, text, BS_GROUPBOX, r); }
void DialogTemplate::ListBox(int id, RECT r, DWORD style) {
  Control(WC_LISTBOXA, id, "", style | WS_TABSTOP | WS_BORDER, r, WS_EX_CLIENTEDGE);
}
void DialogTemplate::ComboBox(int id, RECT r, DWORD style) { Control(WC_COMBOBOXA, id, "", style | WS_TABSTOP, r); }
void DialogTemplate::Tree(int id, RECT r, DWORD style) {
  Control(WC_TREEVIEWA, id, "", style | WS_TABSTOP | WS_BORDER, r, WS_EX_CLIENTEDGE);
}
void DialogTemplate::List(int id, RECT r, DWORD style) {
  Control(WC_LISTVIEWA, id, "", style | WS_TABSTOP | WS_BORDER, r, WS_EX_CLIENTEDGE);
}
void DialogTemplate::Tabs(int id, RECT r, DWORD style) { Control(WC_TABCONTROLA, id, "", style | WS_TABSTOP, r); }
void DialogTemplate::Progress(int id, RECT r, DWORD style) { Control(PROGRESS_CLASSA, id, "", style | WS_BORDER, r); }

void DialogTemplates::Register(UINT id, Builder builder) {
  std::lock_guard<std::mutex> lock(R().mutex);
  R().builders[id] = std::move(builder);
}

bool DialogTemplates::Build(UINT id, DialogTemplate& out) {
  Builder builder;
  {
    std::lock_guard<std::mutex> lock(R().mutex);
    auto it = R().builders.find(id);
    if (it == R().builders.end()) return false;
    // The builder is copied and called after the lock is released: it may then use the registry
    // itself without deadlocking, and a Register or Clear meanwhile cannot destroy it.
    builder = it->second;
  }
  // Starting from a fresh template keeps the controls of an earlier run from piling up. An unknown
  // id returns above and leaves `out` as it was.
  out = DialogTemplate{};
  builder(out);
  return true;
}

void DialogTemplates::Clear() {
  std::lock_guard<std::mutex> lock(R().mutex);
  R().builders.clear();
}

bool CreateDialogControls(HWND parent, const DialogTemplate& t) {
  for (const DialogItem& item : t.items) {
    // Rectangles hold edges, so {10, 10, 200, 30} gives a control 190 wide and 20 high. For a
    // child window the menu argument carries the control id.
    HWND control = ::CreateWindowExA(item.exStyle, item.className.c_str(), item.text.c_str(), item.style,
                                     item.rect.left, item.rect.top, item.rect.right - item.rect.left,
                                     item.rect.bottom - item.rect.top, parent,
                                     reinterpret_cast<HMENU>(static_cast<LONG_PTR>(item.id)), nullptr, nullptr);
    if (!control) return false;
  }
  return true;
}

}  // namespace vorm::mfc
