// libJYLModelServer.so: the model server "ModelServer.JYLServer" and the
// running tool "Zelt.Application" as in-process COM servers.
//
// The server class object hands out model servers; a model server opens
// sessions (one named action at a time) and model files (JSON fixtures,
// objects.h). Creating the application starts the tool: it enters itself in
// the running-object table until Quit, and gives the tool's server host,
// model explorer and diagram renderer.
#include <string>

#include "platform/com/atl/coclass.h"
#include "platform/com/atl/module.h"
#include "platform/com/runtime.h"
#include "platform/tools/modelserver/objects.h"
#include "platform/tools/modelserver/renderer.h"

namespace vorm::modelserver {
namespace {

// Serves a fixture-backed modelling tool over COM. Clients come in through two creatable classes:
// one hands out model servers, the other is the running tool and hands out its host, explorer and
// renderer. A model server opens sessions and documents, and elements of those documents are what
// the explorer and renderer take back as arguments. Method bodies that can throw run inside Guard,
// so a ServerError reaches the caller as its HRESULT. The open action belongs to one session
// object and is kept under that object's lock.
class SessionObject : public Object<IJYLSession> {
 public:
  // A second action while one is open finds the model locked.
  HRESULT raw_BeginAction(long, BSTR name, long) override {
    return Guard(kIid, [&] {
      std::lock_guard<std::mutex> hold(lock_);
      if (open_) throw ServerError(E_FAIL, "The model is locked by the action \"" + action_ + "\"");
      open_ = true;
      // The name is kept for the refusal above: with "Edit" open, a second begin fails with E_FAIL
      // and a text that names "Edit".
      action_ = Narrow(name);
      return S_OK;
    });
  }
  HRESULT raw_EndAction() override {
    return Guard(kIid, [&] {
      std::lock_guard<std::mutex> hold(lock_);
      // An end without a begin is refused, so begins and ends must pair up. The old name may stay
      // in action_, because it is read only while open_ is true.
      if (!open_) throw ServerError(E_UNEXPECTED, "No action is open");
      open_ = false;
      return S_OK;
    });
  }

 private:
  std::mutex lock_;
  bool open_ = false;
  std::string action_;
};

class ModelServerObject : public Object<IJYLModelServer> {
 public:
  // Accepts whatever the four leading arguments hold, since none of them is read. Each call makes
  // a session with its own lock and no open action.
  HRESULT raw_OpenSession(BSTR, BSTR, BSTR, long, IJYLSession** session) override {
    return Guard(kIid, [&] { return Out(session, Make<IJYLSession, SessionObject>()); });
  }
  HRESULT raw_OpenModel(BSTR path, IJYLModelDocument** document) override {
    return Guard(kIid, [&] {
      const std::string file = Narrow(path);
      if (file.empty()) throw ServerError(E_INVALIDARG, "No model file was named");
      ModelRef model = OpenModelState(file);
      // The failure a fixture asks for is looked up by operation name in the opened model, so this
      // can only come after opening and must come before the document is handed out.
      model->CheckFailure("OpenModel");
      return Out(document, model->Document());
    });
  }
};

// Shared by the host and the class object. The caller passes the interface its own call came in
// on, so that Guard works with that interface and not with the server's.
HRESULT NewServer(REFIID iid, IJYLModelServer** server) {
  return Guard(iid, [&] { return Out(server, Make<IJYLModelServer, ModelServerObject>()); });
}

class ServerHostObject : public Object<IJYLServerHost> {
 public:
  HRESULT get_Server(IJYLModelServer** server) override { return NewServer(kIid, server); }
};

// The explorer shows every element under its container; the fixture may
// give an element's flags ("ExplorerFlags") and label ("Label", else its
// name).
class ExplorerObject : public Object<IModelExplorer> {
 public:
  HRESULT raw_GetNodes(IJYLModelObject* element, long, IJYLElementCollection** nodes) override {
    return Guard(kIid, [&] {
      // Entry fills this in along with the entry, because the collection needs the model as well
      // as the list of children.
      ModelRef model;
      const ElementEntry& entry = Entry(element, &model);
      return Out(nodes, MakeElementCollection(model, entry.children));
    });
  }
  HRESULT get_Flags(IJYLModelObject* element, long* flags) override {
    return Guard(kIid, [&] {
      const nlohmann::json& values = Entry(element).values;
      // Looked up with find because the values are const: reading a missing key with [] is not
      // allowed on a const json object. An absent key goes on as a null pointer.
      auto found = values.find("ExplorerFlags");
      return OutValue(flags, WholeNumber(found == values.end() ? nullptr : &*found));
    });
  }
  HRESULT get_Label(IJYLModelObject* element, BSTR* label) override {
    return Guard(kIid, [&] {
      const ElementEntry& entry = Entry(element);
      // Falls back in two steps: values with only a "Name" of "Order" give "Order", and values
      // with neither key give the element's id.
      return OutText(label, entry.values.value("Label", entry.values.value("Name", entry.id)));
    });
  }

 private:
  // Throws instead of returning null, so callers can use the reference at once. It must be called
  // inside Guard, since the exception must not leave a COM method.
  static const ElementEntry& Entry(IUnknown* element, ModelRef* model = nullptr) {
    const ElementEntry* entry = EntryOf(element, model);
    if (entry == nullptr) throw ServerError(E_INVALIDARG, "The explorer shows only elements of its models");
    return *entry;
  }
};

// Checks the request in a fixed order before it draws: result pointers, diagram, options, file
// name, then the failure the fixture may ask for under "Render". A bad argument is therefore
// reported even when the model is set to fail.
class RendererObject : public Object<IZeltDiagramRender> {
 public:
  HRESULT raw_RenderToFileAndCalcRenderingCoordinates(IUMLDiagram* diagram, long what, long flags, BSTR path,
                                                     long* left, long* top, long* right, long* bottom) override {
    return Guard(kIid, [&] {
      if (left == nullptr || top == nullptr || right == nullptr || bottom == nullptr) return E_POINTER;
      ModelRef model;
      const ElementEntry* entry = EntryOf(diagram, &model);
      if (entry == nullptr) throw ServerError(E_INVALIDARG, "Only diagrams of the open models can be drawn");
      if (what != 0 || flags != 0) throw ServerError(E_INVALIDARG, "The renderer draws whole diagrams only");
      const std::string file = Narrow(path);
      if (file.empty()) throw ServerError(E_INVALIDARG, "No picture file was named");
      model->CheckFailure("Render");
      try {
        // The caller's four numbers are written only after drawing has succeeded, so a refused
        // diagram leaves them as they were.
        const DrawnRectangle drawn = RenderDiagram(model->fixture(), *entry, file);
        *left = drawn.left;
        *top = drawn.top;
        *right = drawn.right;
        *bottom = drawn.bottom;
      } catch (const RenderError& error) {
        // Keeps the renderer's own code, so the caller can still tell an empty diagram
        // (DV_E_FORMATETC) from one out of range (DISP_E_OVERFLOW).
        throw ServerError(error.hr(), error.what());
      }
      return S_OK;
    });
  }
};

class ServerClass : public vorm::atl::ObjectRoot,
                    public vorm::atl::CoClass<ServerClass, &ModelServer::CLSID_JYLServer>,
                    public Dispatchless<IJYLServerClass>,
                    public ISupportErrorInfo {
 public:
  VORM_BEGIN_INTERFACE_TABLE(ServerClass)
  VORM_INTERFACE(IJYLServerClass)
  VORM_INTERFACE2(IDispatch, IJYLServerClass)
  VORM_INTERFACE(ISupportErrorInfo)
  VORM_END_INTERFACE_TABLE()

  HRESULT InterfaceSupportsErrorInfo(REFIID) override { return S_OK; }
  // Names the interface id in full where the classes built on Object use kIid.
  HRESULT get_Server(IJYLModelServer** server) override { return NewServer(IJYLServerClass::iid, server); }
};

class Application : public vorm::atl::ObjectRoot,
                    public vorm::atl::CoClass<Application, &ModelServer::CLSID_ZeltApplication>,
                    public Dispatchless<IZeltApplication>,
                    public ISupportErrorInfo {
 public:
  VORM_BEGIN_INTERFACE_TABLE(Application)
  VORM_INTERFACE(IZeltApplication)
  VORM_INTERFACE2(IDispatch, IZeltApplication)
  VORM_INTERFACE(ISupportErrorInfo)
  VORM_END_INTERFACE_TABLE()

  HRESULT FinalConstruct() {
    // The cast picks one base: both IZeltApplication and ISupportErrorInfo lead to IUnknown, so a
    // plain conversion would be ambiguous.
    IUnknown* self = static_cast<IZeltApplication*>(this);
    // A strong registration holds a reference to the application, so it outlives its clients'
    // pointers until raw_Quit revokes the entry.
    const HRESULT hr = RegisterActiveObject(self, ModelServer::CLSID_ZeltApplication, ACTIVEOBJECT_STRONG, &cookie_);
    if (FAILED(hr)) return Error("The tool cannot enter the running-object table", IZeltApplication::iid, hr);
    running_ = true;
    return S_OK;
  }
  HRESULT InterfaceSupportsErrorInfo(REFIID) override { return S_OK; }
  HRESULT raw_Quit() override {
    // Quitting twice is harmless to the caller: the second call answers S_OK and does not revoke
    // the same cookie again.
    if (!running_) return S_OK;
    running_ = false;
    return RevokeActiveObject(cookie_, nullptr);
  }
  // This getter and the two below make a new helper on each call and do not look at running_, so
  // they answer after raw_Quit too.
  HRESULT get_ServerHost(IJYLServerHost** host) override {
    return Guard(IZeltApplication::iid, [&] { return Out(host, Make<IJYLServerHost, ServerHostObject>()); });
  }
  HRESULT get_ModelExplorer(IModelExplorer** explorer) override {
    return Guard(IZeltApplication::iid, [&] { return Out(explorer, Make<IModelExplorer, ExplorerObject>()); });
  }
  HRESULT get_DiagramRenderer(IZeltDiagramRender** renderer) override {
    return Guard(IZeltApplication::iid, [&] { return Out(renderer, Make<IZeltDiagramRender, RendererObject>()); });
  }

 private:
  // Written by RegisterActiveObject and meaningful only while running_ is true.
  DWORD cookie_ = 0;
  bool running_ = false;
};

// Ties each class id to its ProgIDs, description and threading model. The application keeps its
// state without a lock, which fits "Apartment", where COM calls an object on its own apartment's
// thread.
const vorm::atl::ObjectMapEntry kObjects[] = {
    vorm::atl::ObjectEntry<ServerClass>(ModelServer::CLSID_JYLServer, {"ModelServer.JYLServer.1",
                                                                       ModelServer::kJYLServerProgId,
                                                                       "Model server", "Both"}),
    vorm::atl::ObjectEntry<Application>(ModelServer::CLSID_ZeltApplication,
                                        {"Zelt.Application.1", ModelServer::kZeltApplicationProgId,
                                         "Modelling tool", "Apartment"}),
};
// Must stay below kObjects: objects in one source file are initialised in the order they are
// defined.
vorm::atl::Module g_module(kObjects);

}  // namespace
}  // namespace vorm::modelserver

// Stands outside the namespaces and names the module in full. The module is in an unnamed
// namespace, so these lines must stay in the same source file.
VORM_DEFINE_THIS_MODULE(vorm::modelserver::g_module)
VORM_DEFINE_SERVER_EXPORTS(vorm::modelserver::g_module)
