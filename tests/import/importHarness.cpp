#include "tests/import/importHarness.h"

#include <stdlib.h>

#include <cstring>
#include <filesystem>

#include "app/app.h"
#include "import/importForm.h"
#include "platform/host/host.h"
#include "platform/records/fileError.h"
#include "platform/screen/keys.h"
#include "platform/text/text.h"
#include "platform/window/window.h"

namespace importtest {

std::ostream& operator<<(std::ostream& os, const Notice& n) {
  return os << "[" << n.line1 << " / " << n.line2 << " / " << n.line3 << "]";
}

std::string Stored::subject() const { return ms::text::clip(ms::text::view(record.SUBJECT)); }

void ImportTest::SetUp() {
  InitGlobals();
  term = &mstest::installRecordingTerminal();
  in.emplace(dir.path());
  SetStartDirectories(dir.path());
  setenv("MAILSIFT_TOOLS", MAILSIFT_TOOLS_DIR, 1);
  packets = dir / "packets";
  std::filesystem::create_directory(packets);
  OptAllConf = 1;
}

void ImportTest::TearDown() {
  for (ms::RecordFile* f : {&BBSFile, &CONFile, &CFGFile, &QWKFile}) f->close();
  ControlFile.close();
  MessagesFile.close();
  IndexFile.close();
  in.reset();
}

std::string ImportTest::packet(const mstest::TestPacket& p, const std::string& name) {
  const std::string path = packets + "/" + name;
  mstest::writePacketZip(p, path);
  return path;
}

void ImportTest::runImport(const std::vector<std::string>& paths, std::vector<int> keys) {
  TagQueue.free();
  for (const auto& p : paths) TagQueue.append(p);
  term->keys({ms::KeyAltA + ('O' - 'A')});  // Ok on the form
  for (int k : keys) term->keys({k});
  for (int i = 0; i < 40; ++i) term->keys({ms::KeyEnter});
  ImportForm form;
  form.selectedCount = static_cast<int32_t>(TagQueue.count());
  ASSERT_TRUE(form.acceptOptions());
  form.run();
}

std::vector<Notice> ImportTest::notices() const {
  std::vector<Notice> out;
  for (const ms::Grid& g : term->waits) {
    // A box's top-left corner: a full block in red on light grey.
    for (int r = 1; r <= ms::ScreenRows - 8; ++r) {
      int c = 1;
      while (c <= ms::ScreenColumns && !(g.at(r, c).ch == 0xDB && g.at(r, c).attr == 0x74)) ++c;
      if (c > ms::ScreenColumns) continue;
      auto line = [&](int row) {
        std::string s;
        for (int i = 0; i < 45; ++i) s += static_cast<char>(g.at(r + row - 1, c + 4 + i).ch);
        return ms::text::trim(s);
      };
      out.push_back({line(3), line(4), line(5)});
      break;
    }
  }
  return out;
}

std::vector<Stored> ImportTest::messages(int num) {
  QWKFile.close();
  setFileName(QWKFileName, StartDirSlash + "QWK4" + ms::text::format(num, "n03"));
  QWKFile.open(ms::ReadWriteDenyNone);
  std::vector<Stored> out;
  if (ms::errorCode() != ms::ErrNone) {
    ADD_FAILURE() << "message file " << num << ": error " << ms::errorCode();
    return out;
  }
  QWKFile.set(QWK_BYDATE);
  for (QWKFile.next(); ms::errorCode() == ms::ErrNone; QWKFile.next()) {
    Stored s{QWK, {}};
    for (size_t at = 0; at < QWK_MSG.size(); at += MessageTextColumns)
      s.lines.push_back(ms::text::clip(std::string_view(QWK_MSG).substr(at, MessageTextColumns)));
    while (!s.lines.empty() && s.lines.back().empty()) s.lines.pop_back();
    out.push_back(s);
  }
  QWKFile.close();
  return out;
}

bool ImportTest::workDirExists() const {
  return std::filesystem::exists(ms::host::findCaseInsensitive(WorkDir));
}

}  // namespace importtest
