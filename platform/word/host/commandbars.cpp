// Command bars: the menu bar, pop-ups and buttons, and the click of a button.
#include <algorithm>
#include <cstdlib>

#include "platform/word/host/hostimpl.h"

namespace vorm::word::host {

using om::Fail;
using om::Give;
using om::Out;

namespace {

// The members every control has, for a control class T of interface Itf.
template <class T, class Itf>
class ControlBase : public om::Object<T, Itf>, public ControlCore {
 public:
  using om::Object<T, Itf>::Safely;
  Office::CommandBarControl* control() override { return static_cast<Itf*>(this); }

  // A caller that holds the control by the interface all controls share
  // finds the description of a failure too (a click whose command failed).
  HRESULT InterfaceSupportsErrorInfo(REFIID riid) override {
    return riid == Office::CommandBarControl::iid ? S_OK : om::Object<T, Itf>::InterfaceSupportsErrorInfo(riid);
  }

  HRESULT get_Caption(BSTR* v) override { return Text(v, caption); }
  HRESULT put_Caption(BSTR v) override { return SetText(v, caption); }
  HRESULT get_Tag(BSTR* v) override { return Text(v, tag); }
  HRESULT put_Tag(BSTR v) override { return SetText(v, tag); }
  HRESULT get_Parameter(BSTR* v) override { return Text(v, parameter); }
  HRESULT put_Parameter(BSTR v) override { return SetText(v, parameter); }
  HRESULT get_OnAction(BSTR* v) override { return Text(v, onAction); }
  HRESULT put_OnAction(BSTR v) override { return SetText(v, onAction); }
  HRESULT get_Type(LONG* v) override {
    return Safely([&] { Out(v) = isPopup() ? Office::msoControlPopup : Office::msoControlButton; });
  }
  HRESULT get_Index(LONG* v) override {
    return Safely([&] {
      LONG index = 0;
      if (parent) {
        const auto all = parent->current();
        for (size_t i = 0; i < all.size(); ++i)
          if (all[i].core == this) index = static_cast<LONG>(i + 1);
      }
      Out(v) = index;
    });
  }
  HRESULT get_Enabled(VARIANT_BOOL* v) override { return Safely([&] { Out(v) = om::Bool(enabled); }); }
  HRESULT put_Enabled(VARIANT_BOOL v) override { return Safely([&] { enabled = v != VARIANT_FALSE; }); }
  HRESULT get_Visible(VARIANT_BOOL* v) override { return Safely([&] { Out(v) = om::Bool(visible); }); }
  HRESULT put_Visible(VARIANT_BOOL v) override { return Safely([&] { visible = v != VARIANT_FALSE; }); }
  HRESULT get_Parent(Office::CommandBar** v) override {
    return Safely([&] {
      if (!parent) Fail(om::kErrObjectDeleted, "The control has been deleted.");
      Give(v, static_cast<Office::CommandBar*>(om::Share<CBar>(parent)));
    });
  }
  HRESULT raw_Execute() override {
    return Safely([&] {
      if (isPopup()) Fail(om::kErrNotAvailable, "A pop-up menu cannot be executed: \"" + caption + "\".");
      if (!enabled) Fail(om::kErrNotAvailable, "The button \"" + caption + "\" is disabled.");
      if (!host) Fail(om::kErrObjectDeleted, "The control has been deleted.");
      host->click(*this);
    });
  }
  HRESULT raw_Delete(VARIANT*) override {
    return Safely([&] {
      if (!parent) return;
      if (parent->menuBar) {
        if (host) host->removeMenu(this);
        parent = nullptr;
        return;
      }
      auto& list = parent->controls;
      list.erase(std::remove_if(list.begin(), list.end(), [&](const ControlRef& r) { return r.core == this; }),
                 list.end());
      parent = nullptr;
    });
  }

  static void AddControlMembers(std::vector<atl::DispMember>& t) {
    using namespace atl;
    using C = Office::CommandBarControl;
    // GCC 12 at -O2 and above, inlining this insert into an empty vector, warns
    // that the copy writes past the block it has just allocated for exactly these
    // members: a known false positive of its -Wstringop-overflow on
    // vector::insert. Silenced here only, so the check still guards the rest.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#endif
    t.insert(t.end(), {
                          DispGet<T, &C::get_Caption>("Caption", 1),
                          DispPut<T, &C::put_Caption>("Caption", 1),
                          DispGet<T, &C::get_Tag>("Tag", 2),
                          DispPut<T, &C::put_Tag>("Tag", 2),
                          DispGet<T, &C::get_Parameter>("Parameter", 3),
                          DispPut<T, &C::put_Parameter>("Parameter", 3),
                          DispGet<T, &C::get_OnAction>("OnAction", 4),
                          DispPut<T, &C::put_OnAction>("OnAction", 4),
                          DispGet<T, &C::get_Type>("Type", 5),
                          DispGet<T, &C::get_Index>("Index", 6),
                          DispGet<T, &C::get_Enabled>("Enabled", 7),
                          DispPut<T, &C::put_Enabled>("Enabled", 7),
                          DispGet<T, &C::get_Visible>("Visible", 8),
                          DispPut<T, &C::put_Visible>("Visible", 8),
                          DispGet<T, &C::get_Parent>("Parent", 9),
                          DispMethod<T, &C::raw_Execute>("Execute", 10),
                          DispMethod<T, &C::raw_Delete>("Delete", 11, "Temporary", 1),
                      });
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
  }

 private:
  HRESULT Text(BSTR* v, const std::string& s) {
    return Safely([&] { Out(v) = om::NewBstr(s); });
  }
  HRESULT SetText(BSTR v, std::string& s) {
    return Safely([&] { s = om::Utf8(v); });
  }
};

class CButton : public ControlBase<CButton, Office::CommandBarButton>, public atl::ConnectionPointContainerImpl {
 public:
  VORM_BEGIN_INTERFACE_TABLE(CButton)
  VORM_INTERFACE(Office::CommandBarButton)
  VORM_INTERFACE(Office::CommandBarControl)
  VORM_INTERFACE2(IDispatch, Office::CommandBarButton)
  VORM_INTERFACE(IConnectionPointContainer)
  VORM_INTERFACE(ISupportErrorInfo)
  VORM_END_INTERFACE_TABLE()

  bool isPopup() const override { return false; }
  atl::ConnectionPoint clickEvents{*this, Office::DIID__CommandBarButtonEvents};

  static const atl::DispMember* DispatchTable() {
    static const std::vector<atl::DispMember> table = [] {
      std::vector<atl::DispMember> t;
      AddControlMembers(t);
      t.push_back({});
      return t;
    }();
    return table.data();
  }
};

class CPopup : public ControlBase<CPopup, Office::CommandBarPopup> {
 public:
  VORM_BEGIN_INTERFACE_TABLE(CPopup)
  VORM_INTERFACE(Office::CommandBarPopup)
  VORM_INTERFACE(Office::CommandBarControl)
  VORM_INTERFACE2(IDispatch, Office::CommandBarPopup)
  VORM_INTERFACE(ISupportErrorInfo)
  VORM_END_INTERFACE_TABLE()

  CPopup() : own_(Make<CBar>(), false) {}
  void init(WordHost* h) {
    own_->host = h;
    own_->name = caption;
  }
  bool isPopup() const override { return true; }
  CBar* bar() override { return own_.get(); }

  HRESULT get_CommandBar(Office::CommandBar** v) override {
    return Safely([&] { Give(v, static_cast<Office::CommandBar*>(own_.share())); });
  }
  HRESULT get_Controls(Office::CommandBarControls** v) override {
    return Safely([&] { Out(v) = own_->GetControls().Detach(); });
  }

  static const atl::DispMember* DispatchTable() {
    static const std::vector<atl::DispMember> table = [] {
      using namespace atl;
      std::vector<DispMember> t;
      AddControlMembers(t);
      t.push_back(DispGet<CPopup, &Office::CommandBarPopup::get_CommandBar>("CommandBar", 12));
      t.push_back(DispGet<CPopup, &Office::CommandBarPopup::get_Controls>("Controls", 13));
      t.push_back({});
      return t;
    }();
    return table.data();
  }

 private:
  om::Ref<CBar> own_;
};

class CControls : public om::Object<CControls, Office::CommandBarControls> {
 public:
  explicit CControls(CBar* bar) : bar_(bar) {}
  static const atl::DispMember* DispatchTable() {
    using namespace atl;
    using C = Office::CommandBarControls;
    static const DispMember table[] = {
        DispGet<CControls, &C::get_Count>("Count", 1),
        DispMethodResult<CControls, &C::raw_Item>("Item", 0, "Index"),
        DispMethodResult<CControls, &C::raw_Add>("Add", 2, "Type,Id,Parameter,Before,Temporary", 5),
        {}};
    return table;
  }

  HRESULT get_Count(LONG* v) override {
    return Safely([&] { Out(v) = static_cast<LONG>(bar_->current().size()); });
  }
  HRESULT raw_Item(VARIANT* index, Office::CommandBarControl** v) override {
    return Safely([&] {
      const auto all = bar_->current();
      const ControlRef* found = nullptr;
      if (index && (index->vt == VT_BSTR || index->vt == (VT_BYREF | VT_BSTR))) {
        const std::string name = om::TextArg(index, "", "Index");
        for (const auto& r : all)
          if (SameName(r.core->caption, name)) found = &r;
        if (!found) Fail(om::kErrNoSuchMember, "The requested member of the collection does not exist: " + name);
      } else {
        const LONG i = om::LongArg(index, 0, "Index");
        if (i < 1 || i > static_cast<LONG>(all.size()))
          Fail(om::kErrNoSuchMember, "The requested member of the collection does not exist: " + std::to_string(i));
        found = &all[i - 1];
      }
      Office::CommandBarControl* c = found->object;
      c->AddRef();
      Out(v) = c;
    });
  }
  HRESULT raw_Add(VARIANT* Type, VARIANT*, VARIANT* Parameter, VARIANT* Before, VARIANT*,
                  Office::CommandBarControl** v) override {
    return Safely([&] {
      const LONG type = om::LongArg(Type, Office::msoControlButton, "Type");
      if (type != Office::msoControlButton && type != Office::msoControlPopup)
        Fail(om::kErrBadParameter, "Bad parameter: controls of type " + std::to_string(type) + " are not supported.");
      std::vector<ControlRef>& list = bar_->menuBar ? bar_->host->addedMenusList() : bar_->controls;
      ControlRef r = NewControl(bar_->host, bar_.get(), type == Office::msoControlPopup);
      r.core->parameter = om::TextArg(Parameter, "", "Parameter");
      const LONG before = om::LongArg(Before, 0, "Before");
      if (before >= 1 && before <= static_cast<LONG>(list.size()))
        list.insert(list.begin() + (before - 1), r);
      else
        list.push_back(r);
      Office::CommandBarControl* c = r.object;
      c->AddRef();
      Out(v) = c;
    });
  }

 private:
  om::Ref<CBar> bar_;
};

class CCommandBars : public om::Object<CCommandBars, Office::CommandBars> {
 public:
  explicit CCommandBars(CBar* menuBar) : menuBar_(menuBar) {}
  static const atl::DispMember* DispatchTable() {
    using namespace atl;
    using C = Office::CommandBars;
    static const DispMember table[] = {
        DispGet<CCommandBars, &C::get_Count>("Count", 1),
        DispMethodResult<CCommandBars, &C::raw_Item>("Item", 0, "Index"),
        DispGet<CCommandBars, &C::get_ActiveMenuBar>("ActiveMenuBar", 2),
        DispMethodResult<CCommandBars, &C::raw_FindControl>("FindControl", 3, "Type,Id,Tag,Visible", 4),
        {}};
    return table;
  }

  HRESULT get_Count(LONG* v) override { return Safely([&] { Out(v) = 1; }); }
  HRESULT raw_Item(VARIANT* index, Office::CommandBar** v) override {
    return Safely([&] {
      const bool byName = index && (index->vt == VT_BSTR || index->vt == (VT_BYREF | VT_BSTR));
      const bool ok = byName ? SameName(om::TextArg(index, "", "Index"), menuBar_->name)
                             : om::LongArg(index, 0, "Index") == 1;
      if (!ok) Fail(om::kErrNoSuchMember, "The requested member of the collection does not exist.");
      Give(v, static_cast<Office::CommandBar*>(menuBar_.share()));
    });
  }
  HRESULT get_ActiveMenuBar(Office::CommandBar** v) override {
    return Safely([&] { Give(v, static_cast<Office::CommandBar*>(menuBar_.share())); });
  }
  HRESULT raw_FindControl(VARIANT*, VARIANT*, VARIANT* Tag, VARIANT*, Office::CommandBarControl** v) override {
    return Safely([&] {
      const std::string tag = om::TextArg(Tag, "", "Tag");
      Out(v) = nullptr;
      std::vector<ControlRef> queue = menuBar_->current();
      for (size_t i = 0; i < queue.size(); ++i) {
        ControlCore* c = queue[i].core;
        if (tag.empty() ? false : c->tag == tag) {
          queue[i].object->AddRef();
          *v = queue[i].object;
          return;
        }
        if (c->bar()) {
          const auto inner = c->bar()->current();
          queue.insert(queue.end(), inner.begin(), inner.end());
        }
      }
    });
  }

 private:
  om::Ref<CBar> menuBar_;
};

}  // namespace

// ---- bars ----

std::vector<ControlRef> CBar::current() {
  if (!menuBar) return controls;
  if (!host) return {};
  return host->menuBarControls();
}

HRESULT CBar::get_Name(BSTR* v) {
  return Safely([&] { Out(v) = om::NewBstr(name); });
}
HRESULT CBar::get_Controls(Office::CommandBarControls** v) {
  return Safely([&] { Give(v, static_cast<Office::CommandBarControls*>(Make<CControls>(this))); });
}
HRESULT CBar::get_Visible(VARIANT_BOOL* v) {
  return Safely([&] { Out(v) = om::Bool(visible); });
}
HRESULT CBar::put_Visible(VARIANT_BOOL v) {
  return Safely([&] { visible = v != VARIANT_FALSE; });
}

const atl::DispMember* CBar::DispatchTable() {
  using namespace atl;
  using B = Office::CommandBar;
  static const DispMember table[] = {DispGet<CBar, &B::get_Name>("Name", 1),
                                     DispGet<CBar, &B::get_Controls>("Controls", 2),
                                     DispGet<CBar, &B::get_Visible>("Visible", 3),
                                     DispPut<CBar, &B::put_Visible>("Visible", 3),
                                     {}};
  return table;
}

ControlRef NewControl(WordHost* host, CBar* parent, bool popup) {
  ControlRef r;
  if (popup) {
    CPopup* p = Make<CPopup>();
    r.object.Attach(static_cast<Office::CommandBarControl*>(static_cast<Office::CommandBarPopup*>(p)));
    r.core = p;
    p->init(host);
  } else {
    CButton* b = Make<CButton>();
    r.object.Attach(static_cast<Office::CommandBarControl*>(static_cast<Office::CommandBarButton*>(b)));
    r.core = b;
  }
  r.core->host = host;
  r.core->parent = parent;
  return r;
}

std::vector<ControlRef> BuildControls(WordHost* host, CBar* parent, const std::vector<MenuEntry>& entries) {
  std::vector<ControlRef> out;
  for (const MenuEntry& e : entries) {
    ControlRef r = NewControl(host, parent, e.popup);
    r.core->caption = e.caption;
    r.core->tag = e.tag;
    r.core->parameter = e.parameter;
    r.core->onAction = e.action;
    if (CBar* own = r.core->bar()) {
      own->name = e.caption;
      own->controls = BuildControls(host, own, e.entries);
    }
    out.push_back(r);
  }
  return out;
}

Office::CommandBars* NewCommandBars(WordHost*, CBar* menuBar) { return Make<CCommandBars>(menuBar); }

// Fires a button's Click; true when a sink cancelled the default action. A
// sink that failed (the command the click ran did not do its work) fails
// the click with its error and description.
bool FireClick(ControlCore& button) {
  auto* b = dynamic_cast<CButton*>(&button);
  if (!b) return false;
  VARIANT_BOOL cancel = VARIANT_FALSE;
  VARIANTARG args[2];
  VariantInit(&args[0]);
  VariantInit(&args[1]);
  args[0].vt = VT_DISPATCH;
  args[0].pdispVal = static_cast<Office::CommandBarButton*>(b);
  args[1].vt = VT_BYREF | VT_BOOL;
  args[1].pboolVal = &cancel;
  om::Ref<CButton> keep(b);
  const HRESULT hr = b->clickEvents.FireDispatch(Office::kCommandBarButtonClick, args, 2);
  if (FAILED(hr)) {
    const std::string why = TakeErrorDescription();
    Fail(hr, why.empty() ? "The command of the button \"" + b->caption + "\" failed." : why);
  }
  return cancel != VARIANT_FALSE;
}

}  // namespace vorm::word::host
