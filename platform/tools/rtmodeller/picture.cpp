// Drawing a diagram's picture: the boxes of its item and note views, each
// with the name of the element it shows (a note its text), and the lines
// of its connector views from box to box, under the boxes. Drawn in memory
// with cairo through the tools' drawing scaffold, which records it into an
// enhanced metafile.
#include "platform/tools/rtmodeller/picture.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/com/oleauto.h"
#include "platform/tools/drawing/drawing.h"
#include "platform/tools/rtmodeller/objects.h"
#include "platform/win/gdi.h"
#include "platform/win/winerror.h"

namespace vorm::rtmodeller {
namespace {

namespace kinds = vorm::rtkinds;

// In diagram units, like the boxes' own positions, so it shrinks with the rest when a large
// diagram is scaled.
constexpr double kMargin = 10;
constexpr double kLargest = 4000;  // pixels a side; larger diagrams are drawn smaller
constexpr double kFontSize = 12;
constexpr double kLineHeight = 15;

// The view is borrowed from the model, so a Drawn must not outlive the ModelFile it was made from.
struct Drawn {
  const ObjectRecord* view;
  std::string label;
};

// A note shows its text; another view the name of the element it shows.
std::string Label(const ModelFile& model, const ObjectRecord& view) {
  if (view.kind->name == "NoteView") return view.Text(kinds::noteview::Text.id);
  const Value* item = view.Find(kinds::view::Item.id);
  const auto* ref = item != nullptr ? std::get_if<Ref>(item) : nullptr;
  const ObjectRecord* shown = ref != nullptr ? model.Find(ref->id) : nullptr;
  // An item that is missing, is no reference or names no object falls back on the view's own name.
  return (shown != nullptr ? *shown : view).Text(kinds::element::Name.id);
}

// The diagram's item views, then its note views, that have a position.
std::vector<Drawn> ViewsOf(const ModelFile& model, const ObjectRecord& diagram) {
  std::vector<Drawn> views;
  // This order is also the painting order: where boxes overlap, a note covers an item view.
  for (DISPID list : {kinds::diagram::ItemViews.id, kinds::diagram::GetNoteViews.id}) {
    const Value* value = diagram.Find(list);
    const auto* items = value != nullptr ? std::get_if<List>(value) : nullptr;
    if (items == nullptr) continue;
    // A null entry, or an id with no object behind it, is passed over.
    for (const Item& item : items->items)
      if (const ObjectRecord* view = item ? model.Find(*item) : nullptr; view && (view->box || view->connects))
        views.push_back({view, Label(model, *view)});
  }
  return views;
}

// The first box sets all four edges; starting from zero would stretch a diagram lying far from the
// origin back to it. Boxes from 0 to 100 and 9880 to 9980, 50 high, give {-10, -10, 10000, 70}; no
// box at all gives {-10, -10, 20, 20}.
Box Bounds(const std::vector<Drawn>& views) {
  double left = 0, top = 0, right = 0, bottom = 0;
  bool first = true;
  for (const Drawn& d : views) {
    if (!d.view->box) continue;
    const Box& b = *d.view->box;
    left = first ? b.x : std::min(left, b.x);
    top = first ? b.y : std::min(top, b.y);
    right = first ? b.x + b.width : std::max(right, b.x + b.width);
    bottom = first ? b.y + b.height : std::max(bottom, b.y + b.height);
    first = false;
  }
  return {left - kMargin, top - kMargin, right - left + 2 * kMargin, bottom - top + 2 * kMargin};
}

// Looks through the whole model, so a line's end need not be among the diagram's own views.
const Box* BoxOf(const ModelFile& model, const std::string& id) {
  const ObjectRecord* view = model.Find(id);
  return view != nullptr && view->box ? &*view->box : nullptr;
}

// The caller must have checked that the view connects two others. The line runs between the boxes'
// centres and is left out when either end has no box.
void DrawLine(cairo_t* cr, const ModelFile& model, const ObjectRecord& view) {
  const Box* from = BoxOf(model, view.connects->first);
  const Box* to = BoxOf(model, view.connects->second);
  if (from == nullptr || to == nullptr) return;
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_move_to(cr, from->x + from->width / 2, from->y + from->height / 2);
  cairo_line_to(cr, to->x + to->width / 2, to->y + to->height / 2);
  cairo_stroke(cr);
}

void DrawBox(cairo_t* cr, const Box& box, const std::string& label) {
  cairo_rectangle(cr, box.x, box.y, box.width, box.height);
  cairo_set_source_rgb(cr, 1, 1, 1);
  // Keeps the rectangle as the current path; a plain fill would clear it and leave the stroke
  // nothing to draw.
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_stroke(cr);
  std::vector<std::string> lines;
  // The "<=" gives an empty label one empty line, so the line count below is at least 1. For
  // "a\nb" start goes 0, 2, 4 and the lines are "a" and "b".
  for (size_t start = 0; start <= label.size();) {
    const size_t end = std::min(label.find('\n', start), label.size());
    lines.push_back(label.substr(start, end - start));
    start = end + 1;
  }
  // Baseline of the first line, with the block of lines centred on the box. Two lines in a box at
  // y 0, 50 high, stand at 25 - 7.5 + 4 = 21.5 and at 36.5.
  double y = box.y + box.height / 2 - kLineHeight * (static_cast<double>(lines.size()) - 1) / 2 + kFontSize / 3;
  for (const std::string& line : lines) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, line.c_str(), &extents);
    // Text wider than the box runs out equally on both sides; nothing clips it.
    cairo_move_to(cr, box.x + (box.width - extents.x_advance) / 2, y);
    cairo_show_text(cr, line.c_str());
    y += kLineHeight;
  }
}

// The picture recorded into a metafile framed to the diagram's size, as
// the metafile's bytes.
std::vector<BYTE> Recorded(const drawing::Picture& picture, const Box& size) {
  // The size is in unscaled diagram units, so a picture drawn with fewer pixels keeps its frame.
  HENHMETAFILE metafile = picture.Record(nullptr, size.width, size.height, "ZeltRT\0Diagram\0");
  std::vector<BYTE> bytes;
  if (metafile != nullptr) {
    // The call without a buffer answers the size needed; the second one copies the bytes, which
    // must happen before the metafile is deleted.
    bytes.resize(GetEnhMetaFileBits(metafile, 0, nullptr));
    GetEnhMetaFileBits(metafile, static_cast<UINT>(bytes.size()), bytes.data());
    DeleteEnhMetaFile(metafile);
  }
  if (bytes.empty()) throw ToolFailure(E_FAIL, "The diagram's picture cannot be recorded");
  return bytes;
}

}  // namespace

std::vector<BYTE> DrawDiagram(const ModelFile& model, const ObjectRecord& diagram) {
  const std::vector<Drawn> views = ViewsOf(model, diagram);
  const Box size = Bounds(views);
  // The margins keep both sides at 20 or more, so this never divides by zero. A 10000 by 70
  // diagram gets scale 0.4 and 4000 by 28 pixels.
  const double scale = std::min(1.0, kLargest / std::max(size.width, size.height));
  const int width = std::max(1, static_cast<int>(std::ceil(size.width * scale)));
  const int height = std::max(1, static_cast<int>(std::ceil(size.height * scale)));
  drawing::Picture picture(width, height);
  if (!picture.ok()) throw ToolFailure(E_OUTOFMEMORY, "No room to draw the diagram " + diagram.id);
  cairo_t* cr = picture.context();
  cairo_scale(cr, scale, scale);
  // Cairo applies the transformation given last to a point first: the corner of the bounds moves
  // to 0,0 and is then scaled.
  cairo_translate(cr, -size.x, -size.y);
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, kFontSize);
  cairo_set_line_width(cr, 1.2);
  // Lines go first so that the boxes' white fill hides the parts running to their centres.
  for (const Drawn& d : views)
    if (d.view->connects) DrawLine(cr, model, *d.view);
  for (const Drawn& d : views)
    if (d.view->box) DrawBox(cr, *d.view->box, d.label);
  return Recorded(picture, size);
}

_variant_t PictureVariant(const std::vector<BYTE>& bytes) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
  void* data = nullptr;
  if (array == nullptr || FAILED(SafeArrayAccessData(array, &data))) {
    // Here the array was made but could not be locked, and nothing else owns it yet.
    if (array != nullptr) SafeArrayDestroy(array);
    throw ToolFailure(E_OUTOFMEMORY, "No room for the diagram's picture");
  }
  std::memcpy(data, bytes.data(), bytes.size());
  SafeArrayUnaccessData(array);
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_ARRAY | VT_UI1;
  v.parray = array;
  // False hands the array over without copying, so the returned variant destroys it; a copy would
  // leak this one.
  return _variant_t(v, false);
}

}  // namespace vorm::rtmodeller
