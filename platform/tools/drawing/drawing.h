// The drawing scaffold of our modelling tools: a picture drawn in memory
// with cairo and recorded, as one bitmap, into an enhanced metafile.
//
// Drawing text loads the font configuration and caches fonts for the whole
// process; a picture gives them back when it ends, so that nothing of them
// outlives the picture. A picture therefore holds the one drawing lock of
// the process from its start to its end: a tool that gave the caches back
// while another drew would pull the fonts from under it. The lock lives in
// this shared library, which every tool that draws links, so the process
// has one however many tools it loads.
#pragma once

#include <cairo.h>

#include <memory>
#include <mutex>

#include "platform/win/gdi.h"

namespace vorm::drawing {

class Picture {
 public:
  // Waits for the picture being drawn in the process, if any, to end, then
  // makes a white picture of `width` by `height` pixels.
  Picture(int width, int height);
  // Frees the picture and gives the font caches back, then the lock.
  ~Picture();
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  // False when there was no room for a picture of that size.
  bool ok() const;
  cairo_t* context() const { return context_.get(); }

  // The picture as one bitmap in an enhanced metafile framed to
  // `frameWidth` by `frameHeight` pixels at 96 to the inch, written to
  // `path`, or held in memory with a null path; `description` is the
  // metafile's description (two texts, each ended by "\0"). Null when it
  // cannot be made. The caller deletes it.
  HENHMETAFILE Record(const char* path, double frameWidth, double frameHeight, const char* description) const;

 private:
  std::unique_lock<std::mutex> drawing_;
  int width_;
  int height_;
  std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface_;
  std::unique_ptr<cairo_t, decltype(&cairo_destroy)> context_;
};

}  // namespace vorm::drawing
