// libVormPlatform.so is made of the platform layers' static libraries; this
// file only gives the shared library a translation unit of its own.
namespace vorm::platform {
const char* PlatformLibraryName() { return "VormPlatform"; }
}  // namespace vorm::platform
