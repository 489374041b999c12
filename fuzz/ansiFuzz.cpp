// The art renderer fed untrusted message text: whatever the sequences, the
// emulator behind it must not crash, and every row stays within the canvas.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/screen/ansiCanvas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  constexpr int width = 80;
  for (const ms::CellRow& row : ms::renderArt(text, width, 0x07))
    if (row.size() > width) abort();
  return 0;
}
