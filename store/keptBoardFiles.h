// What boards sent besides mail (welcome, news and goodbye screens,
// bulletins, new-files lists), kept per board in the file qwk4blt: the
// latest of each, as the last import that brought it found it.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/records/recordFile.h"

namespace ms::store {

struct BoardFile {
  // Offered: the conferences CONTROL.DAT lists, a "<number> <name>" line
  // each; DoorId: DOOR.ID as sent. Neither is shown as a screen.
  enum class Kind : uint8_t { Welcome = 1, News, Goodbye, Bulletin, NewFiles, Offered, DoorId };
  Kind kind = Kind::Bulletin;
  std::string name;  // as the packet spelled it
  std::string text;  // as sent
};

// Opens a data file, creating a missing one; false when it can't be used.
// The program's opener is the policy in store/fileOpening.h, which tells
// the user why and throws where the session must end.
using FileOpener = std::function<bool(ms::RecordFile&)>;

class KeptBoardFiles {
 public:
  KeptBoardFiles(const std::string& folder, const FileOpener& opener);
  ~KeptBoardFiles();
  KeptBoardFiles(const KeptBoardFiles&) = delete;
  KeptBoardFiles& operator=(const KeptBoardFiles&) = delete;

  // The board's files by kind, then name; the text is read too.
  std::vector<BoardFile> list(long board);
  // Keeps an import's files for the board, all or none: a screen or
  // new-files list replaces the board's one of that kind, a bulletin the
  // one of its name; the others stay. False when the file fails (the
  // store's lastResult() says why).
  bool keep(long board, const std::vector<BoardFile>& files);

 struct Record;  // the layout, in the .cpp

 private:
  std::unique_ptr<Record> record_;
  std::string text_;
  std::string name_;
  const FileOpener& opener_;
  ms::RecordFile file_;
};

}  // namespace ms::store
