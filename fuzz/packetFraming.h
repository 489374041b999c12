// How a packet fuzzer input holds CONTROL.DAT, MESSAGES.DAT and an index
// file: one after the other, this line between them.
#pragma once
#include <string_view>

namespace fuzzsupport {

inline constexpr std::string_view FileMarker = "\n--MAILSIFT-FILE--\n";

}  // namespace fuzzsupport
