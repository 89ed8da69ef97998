// Drawing a diagram: each child view of the diagram is drawn at its fixture
// position in the shape of the element it shows (a class box with its
// attributes and operations, an actor, a use case, a state, a swimlane, a
// lifeline, ...), each connector view as a line through its points with the
// arrow head of its element's kind, cut where it enters the boxes of the
// views it connects, so that it never runs over their text. The drawing is made with cairo in
// memory and recorded, as one bitmap, into an enhanced metafile, the
// renderer's own format; the picture export turns that into the others.
#include "platform/tools/modelserver/renderer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "platform/tools/drawing/drawing.h"
#include "platform/win/gdi.h"
#include "platform/win/winerror.h"

namespace vorm::modelserver {
namespace {

// DV_E_FORMATETC: the diagram cannot be drawn in the asked form.
constexpr HRESULT kCannotDraw = static_cast<HRESULT>(0x80040064);
constexpr double kMargin = 10;       // around the views, in diagram units (pixels)
constexpr double kLargest = 4000;    // pixels a side; larger diagrams are drawn smaller
constexpr double kLineHeight = 15;
constexpr double kFontSize = 12;
// The rectangle a drawing reports is in 32-bit numbers: no view lies
// further from the origin.
constexpr double kFarthest = 2147483647;

struct Box {
  double x = 0, y = 0, width = 0, height = 0;
};

using Point = std::pair<double, double>;

struct View {
  const ElementEntry* entry = nullptr;  // the view
  const ElementEntry* shows = nullptr;  // the element it shows, if any
  Box box;                              // positional views
  std::vector<Point> points;            // connector views
  const ElementEntry* from = nullptr;   // connector views: the views they join, if given
  const ElementEntry* to = nullptr;
};

double Number(const ElementEntry& entry, const char* key) {
  auto value = entry.values.find(key);
  return value != entry.values.end() && value->is_number() ? value->get<double>() : 0;
}

std::string TextOf(const ElementEntry& entry, const char* key) {
  auto value = entry.values.find(key);
  return value != entry.values.end() && value->is_string() ? value->get<std::string>() : "";
}

std::vector<std::string> IdsOf(const ElementEntry& entry, const char* key) {
  std::vector<std::string> ids;
  auto value = entry.values.find(key);
  if (value == entry.values.end() || !value->is_array()) return ids;
  for (const auto& id : *value)
    if (id.is_string()) ids.push_back(id.get<std::string>());
  return ids;
}

// The element a reference member of the view designates: an id, or an
// object with one under "element".
const ElementEntry* Referenced(const ModelFixture& model, const ElementEntry& view, const char* key) {
  auto reference = view.values.find(key);
  if (reference == view.values.end()) return nullptr;
  if (reference->is_string()) return model.Find(reference->get<std::string>());
  if (reference->is_object() && reference->contains("element") && (*reference)["element"].is_string())
    return model.Find((*reference)["element"].get<std::string>());
  return nullptr;
}

bool Within(double x, double y) { return std::fabs(x) <= kFarthest && std::fabs(y) <= kFarthest; }

// Whether every corner and point of the view lies within the coordinates a
// drawing reports.
bool WithinReach(const View& view) {
  if (!view.points.empty())
    return std::all_of(view.points.begin(), view.points.end(), [](const auto& p) { return Within(p.first, p.second); });
  const Box& b = view.box;
  return Within(b.x, b.y) && Within(b.x + b.width, b.y + b.height);
}

std::vector<View> ViewsOf(const ModelFixture& model, const ElementEntry& diagram) {
  std::vector<View> views;
  for (const std::string& id : IdsOf(diagram, "Children")) {
    const ElementEntry* entry = model.Find(id);
    if (entry == nullptr) continue;
    View view;
    view.entry = entry;
    view.shows = Referenced(model, *entry, "ModelReference");
    auto points = entry->values.find("Points");
    if (points != entry->values.end() && points->is_array()) {
      for (const auto& point : *points)
        if (point.is_array() && point.size() == 2 && point[0].is_number() && point[1].is_number())
          view.points.emplace_back(point[0].get<double>(), point[1].get<double>());
      if (view.points.size() < 2) continue;
      view.from = Referenced(model, *entry, "FromView");
      view.to = Referenced(model, *entry, "ToView");
    } else {
      view.box = {Number(*entry, "PositionX"), Number(*entry, "PositionY"), Number(*entry, "ExtentX"),
                  Number(*entry, "ExtentY")};
      if (view.box.width <= 0 || view.box.height <= 0) continue;
    }
    if (!WithinReach(view))
      throw RenderError(DISP_E_OVERFLOW, "The view " + entry->id + " of the diagram " + diagram.id +
                                             " lies beyond the coordinates a drawing holds");
    views.push_back(view);
  }
  return views;
}

DrawnRectangle Bounds(const std::vector<View>& views) {
  double left = HUGE_VAL, top = HUGE_VAL, right = -HUGE_VAL, bottom = -HUGE_VAL;
  auto take = [&](double x, double y) {
    left = std::min(left, x);
    top = std::min(top, y);
    right = std::max(right, x);
    bottom = std::max(bottom, y);
  };
  for (const View& view : views) {
    if (view.points.empty()) {
      take(view.box.x, view.box.y);
      take(view.box.x + view.box.width, view.box.y + view.box.height);
    }
    for (const auto& [x, y] : view.points) take(x, y);
  }
  return {std::lround(std::floor(left)), std::lround(std::floor(top)), std::lround(std::ceil(right)),
          std::lround(std::ceil(bottom))};
}

std::string Kind(const View& view) { return view.shows != nullptr ? view.shows->kind : ""; }
std::string Name(const View& view) {
  return view.shows != nullptr ? TextOf(*view.shows, "Name") : TextOf(*view.entry, "Name");
}

class Canvas {
 public:
  explicit Canvas(cairo_t* cr) : cr_(cr) {
    cairo_select_font_face(cr_, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr_, kFontSize);
    cairo_set_line_width(cr_, 1.2);
  }

  void Ink(double grey = 0) { cairo_set_source_rgb(cr_, grey, grey, grey); }
  void Fill(double r, double g, double b) { cairo_set_source_rgb(cr_, r, g, b); }

  // `text` centred on x, its baseline at y.
  void Centred(const std::string& text, double x, double y, bool bold = false) {
    Weight(bold);
    cairo_text_extents_t extents;
    cairo_text_extents(cr_, text.c_str(), &extents);
    cairo_move_to(cr_, x - extents.width / 2 - extents.x_bearing, y);
    cairo_show_text(cr_, text.c_str());
    Weight(false);
  }
  void Left(const std::string& text, double x, double y) {
    cairo_move_to(cr_, x, y);
    cairo_show_text(cr_, text.c_str());
  }
  void RoundedRectangle(const Box& b, double radius) {
    radius = std::min({radius, b.width / 2, b.height / 2});
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, b.x + b.width - radius, b.y + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr_, b.x + b.width - radius, b.y + b.height - radius, radius, 0, M_PI / 2);
    cairo_arc(cr_, b.x + radius, b.y + b.height - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr_, b.x + radius, b.y + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr_);
  }
  void Ellipse(const Box& b) {
    cairo_save(cr_);
    cairo_translate(cr_, b.x + b.width / 2, b.y + b.height / 2);
    cairo_scale(cr_, b.width / 2, b.height / 2);
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr_);
  }
  // Fills the current path with the colour, then strokes it in ink.
  void FillAndStroke(double r, double g, double b) {
    Fill(r, g, b);
    cairo_fill_preserve(cr_);
    Ink();
    cairo_stroke(cr_);
  }
  void Line(double x1, double y1, double x2, double y2, bool dashed = false) {
    if (dashed) {
      const double dash[] = {6, 4};
      cairo_set_dash(cr_, dash, 2, 0);
    }
    cairo_move_to(cr_, x1, y1);
    cairo_line_to(cr_, x2, y2);
    cairo_stroke(cr_);
    cairo_set_dash(cr_, nullptr, 0, 0);
  }
  cairo_t* context() { return cr_; }

 private:
  void Weight(bool bold) {
    cairo_select_font_face(cr_, "sans-serif", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  }

  cairo_t* cr_;
};

// A class box: its name, then its attributes and operations.
void DrawClassifier(Canvas& c, const ModelFixture& model, const View& view) {
  const Box& b = view.box;
  cairo_rectangle(c.context(), b.x, b.y, b.width, b.height);
  c.FillAndStroke(1.0, 1.0, 0.85);
  double y = b.y + kLineHeight;
  if (Kind(view) != "Class") {
    c.Centred("\u00AB" + Kind(view) + "\u00BB", b.x + b.width / 2, y);
    y += kLineHeight;
  }
  c.Centred(Name(view), b.x + b.width / 2, y, true);
  y += kLineHeight / 2;
  if (view.shows == nullptr) return;
  for (const char* list : {"Attributes", "Operations"}) {
    c.Line(b.x, y, b.x + b.width, y);
    y += kLineHeight;
    for (const std::string& id : IdsOf(*view.shows, list)) {
      const ElementEntry* member = model.Find(id);
      if (member == nullptr || y > b.y + b.height - 3) continue;
      std::string text = TextOf(*member, "Name");
      if (std::string(list) == "Operations") text += "()";
      const std::string type = TextOf(*member, "TypeExpression");
      if (!type.empty() && std::string(list) == "Attributes") text += " : " + type;
      c.Left(text, b.x + 6, y);
      y += kLineHeight;
    }
    y -= kLineHeight / 2;
  }
}

void DrawActor(Canvas& c, const View& view) {
  const Box& b = view.box;
  const double x = b.x + b.width / 2;
  const double head = std::min(b.width, b.height) / 8;
  cairo_new_sub_path(c.context());
  cairo_arc(c.context(), x, b.y + head, head, 0, 2 * M_PI);
  c.FillAndStroke(1, 1, 1);
  const double neck = b.y + 2 * head, hip = b.y + b.height * 0.55, feet = b.y + b.height - kLineHeight - 2;
  c.Line(x, neck, x, hip);
  c.Line(x - b.width / 3, neck + head, x + b.width / 3, neck + head);
  c.Line(x, hip, x - b.width / 3, feet);
  c.Line(x, hip, x + b.width / 3, feet);
  c.Centred(Name(view), x, b.y + b.height);
}

void DrawLifeline(Canvas& c, const View& view) {
  const Box& b = view.box;
  const Box head{b.x, b.y, b.width, std::min(b.height, 2 * kLineHeight)};
  cairo_rectangle(c.context(), head.x, head.y, head.width, head.height);
  c.FillAndStroke(0.9, 0.95, 1.0);
  c.Centred(Name(view), b.x + b.width / 2, b.y + head.height / 2 + kFontSize / 3);
  c.Line(b.x + b.width / 2, b.y + head.height, b.x + b.width / 2, b.y + b.height, true);
}

void DrawSwimlane(Canvas& c, const View& view) {
  const Box& b = view.box;
  cairo_rectangle(c.context(), b.x, b.y, b.width, b.height);
  c.FillAndStroke(0.96, 0.96, 0.96);
  c.Line(b.x, b.y + 2 * kLineHeight, b.x + b.width, b.y + 2 * kLineHeight);
  c.Centred(Name(view), b.x + b.width / 2, b.y + kLineHeight + kFontSize / 3, true);
}

void DrawPackage(Canvas& c, const View& view) {
  const Box& b = view.box;
  cairo_rectangle(c.context(), b.x, b.y, std::min(b.width / 2, 80.0), kLineHeight);
  c.FillAndStroke(0.95, 0.9, 0.8);
  cairo_rectangle(c.context(), b.x, b.y + kLineHeight, b.width, b.height - kLineHeight);
  c.FillAndStroke(0.95, 0.9, 0.8);
  c.Centred(Name(view), b.x + b.width / 2, b.y + 2 * kLineHeight + 4, true);
}

void DrawShape(Canvas& c, const ModelFixture& model, const View& view) {
  const std::string kind = Kind(view);
  const Box& b = view.box;
  const double cx = b.x + b.width / 2, cy = b.y + b.height / 2;
  if (kind == "Actor") return DrawActor(c, view);
  if (kind == "Lifeline" || kind == "ClassifierRole") return DrawLifeline(c, view);
  if (kind == "Partition") return DrawSwimlane(c, view);
  if (kind == "Package" || kind == "Model" || kind == "Subsystem") return DrawPackage(c, view);
  if (kind == "UseCase") {
    c.Ellipse(b);
    c.FillAndStroke(0.9, 0.95, 1.0);
    return c.Centred(Name(view), cx, cy + kFontSize / 3);
  }
  if (kind == "PseudoState" || kind == "InitialState") {
    c.Ellipse(b);
    c.FillAndStroke(0, 0, 0);
    return;
  }
  if (kind == "FinalState") {
    c.Ellipse(b);
    c.FillAndStroke(1, 1, 1);
    c.Ellipse({b.x + b.width / 4, b.y + b.height / 4, b.width / 2, b.height / 2});
    c.FillAndStroke(0, 0, 0);
    return;
  }
  if (kind == "State" || kind == "CompositeState" || kind == "Activity" || kind == "SubactivityState" ||
      kind == "ActionState") {
    c.RoundedRectangle(b, kind == "Activity" ? b.height / 2 : 12);
    c.FillAndStroke(0.9, 1.0, 0.9);
    return c.Centred(Name(view), cx, cy + kFontSize / 3);
  }
  if (kind == "Note") {
    cairo_rectangle(c.context(), b.x, b.y, b.width, b.height);
    c.FillAndStroke(1, 1, 0.8);
    return c.Centred(TextOf(*view.shows, "Body").empty() ? Name(view) : TextOf(*view.shows, "Body"), cx,
                     cy + kFontSize / 3);
  }
  DrawClassifier(c, model, view);
}

bool Inside(const Box& b, const Point& p) {
  return p.first >= b.x && p.first <= b.x + b.width && p.second >= b.y && p.second <= b.y + b.height;
}

// Where the segment from `inside`, a point of the box, towards `outside`
// crosses the box's edge.
Point Exit(const Box& b, const Point& inside, const Point& outside) {
  const double dx = outside.first - inside.first, dy = outside.second - inside.second;
  double t = 1;
  if (dx > 0) t = std::min(t, (b.x + b.width - inside.first) / dx);
  if (dx < 0) t = std::min(t, (b.x - inside.first) / dx);
  if (dy > 0) t = std::min(t, (b.y + b.height - inside.second) / dy);
  if (dy < 0) t = std::min(t, (b.y - inside.second) / dy);
  return {inside.first + t * dx, inside.second + t * dy};
}

// A line that starts inside the box starts where it leaves it: the points
// inside are dropped and the last of them moves to the box's edge. A line
// that never leaves the box stays as it is.
std::vector<Point> LeavingBox(std::vector<Point> points, const Box& box) {
  if (!Inside(box, points.front())) return points;
  size_t last = 0;
  while (last + 1 < points.size() && Inside(box, points[last + 1])) ++last;
  if (last + 1 == points.size()) return points;
  points[last] = Exit(box, points[last], points[last + 1]);
  points.erase(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(last));
  return points;
}

const Box* BoxOf(const std::vector<View>& views, const ElementEntry* joined) {
  for (const View& view : views)
    if (view.entry == joined && view.points.empty()) return &view.box;
  return nullptr;
}

// The connector's line cut at the edges of the boxes it joins, so that it
// stops at them instead of running over what they hold.
std::vector<Point> LineBetweenBoxes(const View& connector, const std::vector<View>& views) {
  std::vector<Point> points = connector.points;
  if (const Box* from = BoxOf(views, connector.from)) points = LeavingBox(std::move(points), *from);
  if (const Box* to = BoxOf(views, connector.to)) {
    std::reverse(points.begin(), points.end());
    points = LeavingBox(std::move(points), *to);
    std::reverse(points.begin(), points.end());
  }
  return points;
}

// The head at the last point: an open triangle for generalizations and
// realizations, a filled one for transitions, messages and flows, none
// for plain links.
void DrawConnector(Canvas& c, const View& view, const std::vector<View>& views) {
  const std::vector<Point> points = LineBetweenBoxes(view, views);
  cairo_t* cr = c.context();
  c.Ink();
  cairo_move_to(cr, points[0].first, points[0].second);
  for (size_t i = 1; i < points.size(); ++i) cairo_line_to(cr, points[i].first, points[i].second);
  const std::string kind = Kind(view);
  if (kind == "Dependency" || kind == "Realization" || kind == "Usage") {
    const double dash[] = {6, 4};
    cairo_set_dash(cr, dash, 2, 0);
  }
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);

  const auto& [x2, y2] = points.back();
  const auto& [x1, y1] = points[points.size() - 2];
  const double angle = std::atan2(y2 - y1, x2 - x1), size = 12, spread = 0.45;
  const bool open = kind == "Generalization" || kind == "Realization";
  const bool filled = kind == "Transition" || kind == "Message" || kind == "Stimulus" || kind == "Flow" ||
                      kind == "Dependency" || kind == "Usage";
  if (open || filled) {
    cairo_move_to(cr, x2, y2);
    cairo_line_to(cr, x2 - size * std::cos(angle - spread), y2 - size * std::sin(angle - spread));
    cairo_line_to(cr, x2 - size * std::cos(angle + spread), y2 - size * std::sin(angle + spread));
    cairo_close_path(cr);
    if (open) {
      c.FillAndStroke(1, 1, 1);
    } else {
      cairo_fill(cr);
    }
  }
  const std::string name = Name(view);
  if (!name.empty()) {
    const size_t middle = (points.size() - 1) / 2;
    const double mx = (points[middle].first + points[middle + 1].first) / 2;
    const double my = (points[middle].second + points[middle + 1].second) / 2;
    c.Centred(name, mx, my - 4);
  }
}

// Records the picture into the metafile at `path`.
void WriteMetafile(const std::string& path, const drawing::Picture& picture, int width, int height) {
  HENHMETAFILE metafile = picture.Record(path.c_str(), width, height, "ModelServer\0Diagram\0");
  if (metafile == nullptr) throw RenderError(E_FAIL, "The diagram picture cannot be written to " + path);
  DeleteEnhMetaFile(metafile);
}

}  // namespace

DrawnRectangle RenderDiagram(const ModelFixture& model, const ElementEntry& diagram, const std::string& path) {
  const std::vector<View> views = ViewsOf(model, diagram);
  if (views.empty()) throw RenderError(kCannotDraw, "The diagram " + diagram.id + " has no view to draw");
  const DrawnRectangle drawn = Bounds(views);
  const double spanX = drawn.right - drawn.left + 2 * kMargin, spanY = drawn.bottom - drawn.top + 2 * kMargin;
  const double scale = std::min(1.0, kLargest / std::max(spanX, spanY));
  const int width = std::max(1, static_cast<int>(std::ceil(spanX * scale)));
  const int height = std::max(1, static_cast<int>(std::ceil(spanY * scale)));

  drawing::Picture picture(width, height);
  if (!picture.ok()) throw RenderError(E_OUTOFMEMORY, "No room to draw the diagram " + diagram.id);
  cairo_scale(picture.context(), scale, scale);
  cairo_translate(picture.context(), kMargin - drawn.left, kMargin - drawn.top);
  Canvas canvas(picture.context());
  // Swimlanes lie under everything else; lines go over the shapes.
  for (bool lanes : {true, false})
    for (const View& view : views)
      if (view.points.empty() && (Kind(view) == "Partition") == lanes) DrawShape(canvas, model, view);
  for (const View& view : views)
    if (!view.points.empty()) DrawConnector(canvas, view, views);
  WriteMetafile(path, picture, width, height);
  return drawn;
}

}  // namespace vorm::modelserver
