// Colours the Replies screen and its boxes share.
#pragma once
#include "platform/window/window.h"

namespace ms::replies {

inline const ms::Colors EntryColors{0x70, 0x1F, 0x78, 0x7F, 0x1F};
inline const ms::Colors ListColors{0x70, 0x1F, 0x78, 0x7F, 0x17};
inline const ms::Colors ButtonColors{0x1F, 0x4F, 0x18, 0x17, 0x47};

}  // namespace ms::replies
