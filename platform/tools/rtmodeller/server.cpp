// libZeltRTModeller.so: the real-time modelling tool "ZeltRT.Application"
// as an in-process COM server.
//
// Creating the application starts the tool: it enters itself in the
// running-object table, where a client that wants the running tool finds
// it, until Exit. The application has a current model (opened from a model
// file by OpenModel, replacing the one before), the path map of that model
// and a visible flag.
#include <memory>
#include <mutex>
#include <string>

#include "platform/com/atl/coclass.h"
#include "platform/com/atl/module.h"
#include "platform/com/atl/text.h"
#include "platform/com/runtime.h"
#include "platform/tools/rtmodeller/objects.h"
#include "platform/win/winerror.h"

namespace vorm::rtmodeller {
namespace {

namespace kinds = vorm::rtkinds;

class Application : public vorm::atl::ObjectRoot,
                    public vorm::atl::CoClass<Application, &kApplicationClsid>,
                    public DispatchBase {
 public:
  VORM_BEGIN_INTERFACE_TABLE(Application)
  VORM_INTERFACE2(IDispatch, DispatchBase)
  VORM_END_INTERFACE_TABLE()

  HRESULT FinalConstruct() {
    const HRESULT hr = RegisterActiveObject(static_cast<IDispatch*>(this), kApplicationClsid, ACTIVEOBJECT_STRONG, &cookie_);
    if (FAILED(hr)) return Error("The tool cannot enter the running-object table", IDispatch::iid, hr);
    running_ = true;
    return S_OK;
  }
  void FinalRelease() { Exit(); }

  const kinds::Kind& kind() const override { return *kinds::FindKind("Application"); }
  std::string LogName() const override { return "application"; }

 protected:
  _variant_t Get(const kinds::Member& member, const Args& args) override {
    std::lock_guard<std::mutex> hold(lock_);
    if (member.id == kinds::application::Visible.id) return _variant_t(visible_);
    if (member.id == kinds::application::OpenModel.id) return OpenModel(args.at(0));
    if (member.id == kinds::application::Exit.id) {
      Exit();
      return _variant_t();
    }
    if (!model_) return EmptyOf(nullptr, kinds::Type::Object);
    if (member.id == kinds::application::CurrentModel.id) return ToVariant(model_, Ref{model_->model().id}, member.type);
    const std::optional<size_t> map = model_->file().pathMap;
    return map ? ToVariant(model_, Ref{model_->file().objects[*map].id}, member.type) : EmptyOf(nullptr, member.type);
  }
  void Put(const kinds::Member&, const VARIANT& value) override {
    _variant_t converted;
    if (FAILED(VariantChangeType(&converted, &value, 0, VT_BOOL)))
      throw ToolFailure(DISP_E_TYPEMISMATCH, "Visible takes true or false");
    std::lock_guard<std::mutex> hold(lock_);
    visible_ = converted.boolVal != VARIANT_FALSE;
  }

 private:
  // The open model stays current when its file is asked for again; another
  // file replaces it, unless it cannot be read.
  _variant_t OpenModel(const std::string& path) {
    if (!model_ || model_->file().path != path) {
      try {
        model_ = std::make_shared<ModelState>(ReadModelFile(path));
      } catch (const ModelFileError& error) {
        throw ToolFailure(E_FAIL, error.what());
      }
    }
    return ToVariant(model_, Ref{model_->model().id}, kinds::Type::Object);
  }
  void Exit() {
    model_.reset();
    if (!running_) return;
    running_ = false;
    RevokeActiveObject(cookie_, nullptr);
  }

  std::mutex lock_;
  ModelRef model_;
  bool visible_ = false;
  bool running_ = false;
  DWORD cookie_ = 0;
};

const vorm::atl::ObjectMapEntry kObjects[] = {
    vorm::atl::ObjectEntry<Application>(kApplicationClsid, {kApplicationVersionedProgId, kApplicationProgId,
                                                             "Real-time modelling tool", "Apartment"}),
};
vorm::atl::Module g_module(kObjects);

}  // namespace
}  // namespace vorm::rtmodeller

VORM_DEFINE_THIS_MODULE(vorm::rtmodeller::g_module)
VORM_DEFINE_SERVER_EXPORTS(vorm::rtmodeller::g_module)
