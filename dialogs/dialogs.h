// The notice box and the two questions: each takes its three lines and
// returns the answer. Every line shows whole and centred: the box grows to
// hold it, wrapping at blanks when it is wider than the screen allows, and
// an LF in a line starts a new row.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "store/fileOpening.h"

namespace ms::dialogs {

struct Lines {
  std::string line1, line2, line3;
};

// Shows the lines until Ok, Enter or Esc.
void notice(const Lines& lines);
// "Proceed or Abort?": true for Proceed; Esc aborts.
bool proceedOrAbort(const Lines& lines);
// "Yes or No?": true for Yes; Esc says No.
bool yesOrNo(const Lines& lines);

// A box listing `rows` under `title`: the row Enter picks (0-based), or
// nullopt on Esc or an empty list.
std::optional<size_t> pickOne(const std::string& title, const std::vector<std::string>& rows);

// The boxes' tone, sounded as each opens; a duration of 0 keeps them quiet.
struct Tone {
  int frequency = 150;
  int hundredths = 16;
};
void setTone(Tone tone);

// The stop window's report of a file error: what was being done, the
// record layer's code and text, and the file.
void showFileError(const std::string& cause, int code, const std::string& text, const std::string& file);

// What the store's opening policy tells the user, as notice boxes (and the
// stop window for a file that can't be opened).
class OpeningDialogs : public ms::store::OpeningNotices {
 public:
  void creationFailed(const std::string& name, const ms::store::FileProblem& problem) override;
  void keysInvalid(const std::string& name) override;
  void cannotRepair(const std::string& name) override;
  void otherLayout(const std::string& name, const ms::store::FileProblem& problem) override;
  void folderInUse() override;
  void cannotOpen(const std::string& name, const ms::store::FileProblem& problem) override;
};

}  // namespace ms::dialogs
