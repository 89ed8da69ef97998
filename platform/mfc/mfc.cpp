// Placeholder translation unit of the MFC layer.
namespace vorm::mfc {
const char* LayerName() { return "mfc"; }
}  // namespace vorm::mfc
