// The notice box and the two questions: each takes its three lines and
// returns the answer. Every line shows whole and centred: the box grows to
// hold it, wrapping at blanks when it is wider than the screen allows, and
// an LF in a line starts a new row.
#pragma once
#include <string>

#include "platform/records/recordFile.h"

namespace dialogs {

struct Lines {
  std::string line1, line2, line3;
};

// Shows the lines until Ok, Enter or Esc.
void notice(const Lines& lines);
// "Proceed or Abort?": true for Proceed; Esc aborts.
bool proceedOrAbort(const Lines& lines);
// "Yes or No?": true for Yes; Esc says No.
bool yesOrNo(const Lines& lines);

// The boxes' tone, sounded as each opens; a duration of 0 keeps them quiet.
struct Tone {
  int frequency = 150;
  int hundredths = 16;
};
void setTone(Tone tone);

// Opens a data file, creating a missing one and rebuilding damaged keys;
// ends the program, with the error's code, when the file can't be opened.
void openDataFile(ms::RecordFile& file);
// openDataFile as the mail store's opener: true when the file is open.
bool openStoreFile(ms::RecordFile& file);
// The stop window's report of the last file error; true when there was
// one (the caller then ends the program).
bool reportFileError(const std::string& cause);

}  // namespace dialogs
