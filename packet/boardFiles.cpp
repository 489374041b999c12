/*
 * Collects a packet's screens, bulletins and new-files list as texts. Names are matched against
 * the packet's member list without regard to case, and the member is then read under the packet's
 * own spelling. What is missing, unreadable or too large is skipped without a report, so the
 * result may be empty.
 */
#include "packet/boardFiles.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "platform/text/text.h"

namespace ms::packet {

namespace {

bool isBulletin(const std::string& name) {
  const std::string upper = ms::text::upper(name);
  // "BLT-0.1" passes; "BLT-1" does not, as it has no dot after the prefix.
  return upper.size() > 4 && upper.compare(0, 4, "BLT-") == 0 && upper.find('.', 4) != std::string::npos;
}

// The member spelled as the packet spells it, for a name in any case.
std::optional<std::string> spelled(const std::vector<std::string>& names, const std::string& name) {
  const std::string wanted = ms::text::upper(name);
  for (const std::string& n : names)
    if (ms::text::upper(n) == wanted) return n;
  return std::nullopt;
}

void add(PacketMembers& members, BoardFileKind kind, const std::string& name, std::vector<BoardFile>& files) {
  std::optional<std::string> text = readMember(members, name);
  if (!text || text->size() > BoardFileLimit) return;
  // Without an end-of-file mark find gives npos, and the minimum then keeps the whole text.
  text->resize(std::min(text->find('\x1A'), text->size()));
  files.push_back({kind, name, std::move(*text)});
}

}  // namespace

std::vector<BoardFile> readBoardFiles(PacketMembers& members, const ControlFile& control) {
  const std::vector<std::string> names = members.names();
  std::vector<BoardFile> files;
  constexpr BoardFileKind Screens[] = {BoardFileKind::Welcome, BoardFileKind::News, BoardFileKind::Goodbye};
  // Screens and control.screens are read with the same index, so their orders must agree.
  for (size_t n = 0; n < std::size(Screens); ++n) {
    // A screen may come as NAME or as NAME.ANS, NAME.ASC and the like.
    const std::string& screen = control.screens[n];
    if (screen.empty()) continue;
    std::optional<std::string> member = spelled(names, screen);
    // The bare name wins; otherwise the first extension found does.
    for (const char* ext : {".ANS", ".ASC", ".TXT"})
      if (!member) member = spelled(names, screen + ext);
    if (member) add(members, Screens[n], *member, files);
  }
  std::vector<std::string> bulletins;
  std::copy_if(names.begin(), names.end(), std::back_inserter(bulletins), isBulletin);
  // Sorted as text, not by number: "BLT-0.10" comes before "BLT-0.2".
  std::sort(bulletins.begin(), bulletins.end());
  for (const std::string& b : bulletins) add(members, BoardFileKind::Bulletin, b, files);
  if (auto list = spelled(names, "NEWFILES.DAT")) add(members, BoardFileKind::NewFiles, *list, files);
  return files;
}

}  // namespace ms::packet
