/*
 * Makes a full-screen declaration follow the terminal: stretch installs a relayout that rebuilds
 * paint and fields for the size gained, and takes nothing else from the builder's result.
 */
#include "platform/window/window.h"

namespace ms {

Extra extra(const WindowDecl& grown) { return {grown.rows - MinScreenRows, grown.cols - MinScreenColumns}; }

WindowDecl screenAt(Extra x) {
  WindowDecl w;
  w.row = 1;
  w.col = 1;
  w.rows += x.rows;
  w.cols += x.cols;
  return w;
}

void stretch(WindowDecl& d, std::function<WindowDecl(Extra)> build) {
  d.growth = Growth::Stretch;
  d.relayout = [build = std::move(build)](WindowDecl& grown) {
    WindowDecl laidOut = build(extra(grown));
    grown.paint = std::move(laidOut.paint);
    grown.fields = std::move(laidOut.fields);
  };
}

}  // namespace ms
