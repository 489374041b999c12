// The import's notices: three lines into the notice box.
#pragma once
#include <string>

// Shows the three lines (each cut to the box's 45 characters) and waits.
void notice(const std::string& line1, const std::string& line2, const std::string& line3);
// "Error " & code & ": " & text of the last file operation.
std::string fileErrorLine();
