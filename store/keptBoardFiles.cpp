/*
 * Keeps the board files of imports in one data file, with a record for each file and its text in
 * the memo. Both list() and keep() open the file when needed and work through the same buffers,
 * record_ and text_, which each read overwrites. keep() first notes which records the new files
 * replace, then deletes those and adds the new ones in one batch.
 */
#include "store/keptBoardFiles.h"

#include <cstddef>
#include <cstring>

#include "platform/records/fileError.h"
#include "platform/text/text.h"
#include "store/storedText.h"

namespace ms::store {

#pragma pack(push, 1)
// Packed, because bltDecl() describes the record by the byte offsets and sizes of its fields.
struct KeptBoardFiles::Record {
  int32_t NUM;
  int32_t BBS;   // the store's board number
  uint8_t KIND;  // BoardFile::Kind
  char NAME[64];
};
#pragma pack(pop)

namespace {

using Record = KeptBoardFiles::Record;
enum BltKey { BLT_KEY = 1, BLT_BYBOARD = 2 };

const ms::FileDecl& bltDecl() {
  using ms::FieldType;
  static const ms::FileDecl d{"BLT", sizeof(Record),
                              {{"num", FieldType::Long, offsetof(Record, NUM), 4},
                               {"bbs", FieldType::Long, offsetof(Record, BBS), 4},
                               {"kind", FieldType::Byte, offsetof(Record, KIND), 1},
                               {"name", FieldType::String, offsetof(Record, NAME), 64}},
                              {{"key", {0}, false}, {"byboard", {1, 2, 3}, false}},
                              LinesMemo, true, true};
  return d;
}

bool ok() { return ms::errorCode() == ms::ErrNone; }

// Replaced by a new one of its kind, or, for a bulletin, of its name.
bool replacedBy(const Record& r, const BoardFile& f) {
  // Only bulletins compare names, without regard to case: "BLT-1" replaces "blt-1", while a news
  // screen replaces the board's news whatever its name.
  return r.KIND == static_cast<uint8_t>(f.kind) &&
         (f.kind != BoardFile::Kind::Bulletin || ms::text::upper(ms::text::clip(ms::text::view(r.NAME))) ==
                                                     ms::text::upper(f.name));
}

// Rolls the batch back, keeping the failure that ended it.
bool failBatch(ms::RecordFile& file) {
  // Taken before the rollback, which may set a result of its own.
  const int code = ms::errorCode();
  const std::string where = ms::errorFile(), text = ms::errorText();
  file.rollback();
  ms::setFileError(code, where, text);
  return false;
}

}  // namespace

// `opener` is held by reference and must outlive this object.
KeptBoardFiles::KeptBoardFiles(const std::string& folder, const FileOpener& opener)
    : record_(std::make_unique<Record>()),
      name_(folder + "qwk4blt"),
      opener_(opener),
      file_(bltDecl(), record_.get(), &text_, name_.c_str()) {}

KeptBoardFiles::~KeptBoardFiles() { file_.close(); }

std::vector<BoardFile> KeptBoardFiles::list(long board) {
  std::vector<BoardFile> files;
  if (!file_.isOpen() && !opener_(file_)) return files;
  Record& r = *record_;
  std::memset(&r, 0, sizeof r);
  r.BBS = static_cast<int32_t>(board);
  ms::text::blank(r.NAME);
  // Kind 0 with a blank name comes before the board's first file, as kinds start at 1.
  file_.setAtValue(BLT_BYBOARD);
  for (file_.next(); ok() && r.BBS == board; file_.next())
    files.push_back({static_cast<BoardFile::Kind>(r.KIND), ms::text::clip(ms::text::view(r.NAME)), text_});
  return files;
}

bool KeptBoardFiles::keep(long board, const std::vector<BoardFile>& files) {
  if (files.empty()) return true;
  if (!file_.isOpen() && !opener_(file_)) return false;
  Record& r = *record_;
  std::vector<int32_t> replaced;
  // The board's records that the new files replace.
  std::memset(&r, 0, sizeof r);
  r.BBS = static_cast<int32_t>(board);
  ms::text::blank(r.NAME);
  // Only kind and name decide what is replaced, so the texts are not read; reading them is
  // switched on again below, as list() needs them.
  file_.readMemo(false);
  file_.setAtValue(BLT_BYBOARD);
  for (file_.next(); ok() && r.BBS == board; file_.next())
    for (const BoardFile& f : files)
      if (replacedBy(r, f)) replaced.push_back(r.NUM);
  file_.readMemo(true);
  file_.set(BLT_KEY);
  file_.previous();
  // Taken before the deletes: if record 5 is the last and is replaced, the new one gets 6. An
  // empty file starts at 1.
  int32_t last = ok() ? r.NUM : 0;
  file_.begin();
  for (int32_t number : replaced) {
    r.NUM = number;
    file_.get(BLT_KEY);
    if (ok()) file_.del();
    if (!ok()) return failBatch(file_);
  }
  for (const BoardFile& f : files) {
    std::memset(&r, 0, sizeof r);
    r.NUM = ++last;
    r.BBS = static_cast<int32_t>(board);
    r.KIND = static_cast<uint8_t>(f.kind);
    ms::text::assign(r.NAME, f.name);
    text_ = f.text;
    file_.add();
    if (!ok()) return failBatch(file_);
  }
  file_.commit();
  return ok();
}

}  // namespace ms::store
