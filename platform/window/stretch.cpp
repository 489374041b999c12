#include "platform/window/window.h"

namespace ms {

Extra extra(const WindowDecl& grown) { return {grown.rows - MinScreenRows, grown.cols - MinScreenColumns}; }

void stretch(WindowDecl& d, std::function<WindowDecl(Extra)> build) {
  d.growth = Growth::Stretch;
  d.relayout = [build = std::move(build)](WindowDecl& grown) {
    WindowDecl laidOut = build(extra(grown));
    grown.paint = std::move(laidOut.paint);
    grown.fields = std::move(laidOut.fields);
  };
}

}  // namespace ms
