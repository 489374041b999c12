// How the data files keep a message's text: its lines joined by '\n'.
// Files of old kept rows of 76 columns without line ends; their layouts
// say so by their memo size, and the open that upgrades them turns their
// text into lines.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace ms::store {

constexpr uint32_t RowsMemo = 1;   // rows of 76 columns, padded
constexpr uint32_t LinesMemo = 2;  // lines joined by '\n'

// Rows of 76 columns as lines: each row one line without the blanks at its
// end, the blank rows at the end dropped.
std::string linesFromRows(std::string_view rows);

// The memo hook of the message and reply files.
void upgradeText(std::string& memo, uint32_t storedMemoSize);

}  // namespace ms::store
