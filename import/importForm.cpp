#include "import/importForm.h"

#include "dialogs/dialogs.h"
#include "import/archiveMembers.h"
#include "import/import.h"
#include "platform/host/host.h"
#include "platform/screen/keys.h"
#include "platform/text/text.h"

namespace ms::import {

using ms::import::PacketOutcome;

namespace {

// Keys are looked for once in this many messages.
constexpr long PollEvery = 64;
// The counters are drawn once in this many messages (and shown by the
// throttled refresh).
constexpr long DrawEvery = 50;
// In the conference's place once the last message is handed on.
constexpr const char* MessagesSaving = "Saving the messages";
// The decompressor in the program's tool folder.
constexpr const char* BundledDecompressor = "pkunzip";
// Besides Esc, for terminals where Esc is slow to arrive.
constexpr int StopKey = ms::altKey('S');

// Why the decompression failed, in the program's own last words where it
// said any, without the "program: packet: " that leads them.
std::string failureCause(int exitCode, const std::string& errors, const std::string& packet) {
  if (exitCode < 0) return "The decompress program could not be run";
  const size_t end = errors.find_last_not_of(" \t\r\n");
  std::string line = end == std::string::npos ? "" : errors.substr(0, end + 1);
  line = ms::text::trim(line.substr(line.find_last_of('\n') + 1));
  if (const size_t at = line.find(packet + ": "); at != std::string::npos) line.erase(0, at + packet.size() + 2);
  if (line.empty()) return "The decompress program ended with code " + std::to_string(exitCode);
  return line;
}

// A packet unpacked in part may still be read: it has both files the
// import opens.
bool holdsPacketFiles(const std::string& workDir) {
  ms::host::FileFinder finder;
  return finder.first(workDir + "/CONTROL.DAT", ms::host::AttrNormal) &&
         finder.first(workDir + "/MESSAGES.DAT", ms::host::AttrNormal);
}

}  // namespace

void importPackets(ms::store::MailStore& store, const std::string& workDir) {
  ImportForm form(store, workDir);
  ms::Queue<std::string> tagged;
  const std::string packetsFolder = tagPackets(tagged, form.packetFolder);
  if (!packetsFolder.empty()) form.packetFolder = packetsFolder;
  form.selectedCount = static_cast<int32_t>(tagged.count());
  if (form.selectedCount < 1 || !form.acceptOptions()) {
    form.leaveImport();
    return;
  }
  std::vector<std::string> packets;
  for (size_t i = 1; i <= tagged.count(); ++i) packets.push_back(tagged[i]);
  form.run(packets);
}

ImportForm::ImportForm(ms::store::MailStore& store, std::string workDir)
    : store_(store), workDir_(std::move(workDir)), window(importScreen(*this)) {
  const ms::store::Settings s = store_.settings();
  allConferences = s.allConferences;
  skipDuplicates = s.skipDuplicates;
  conferenceName = s.conferenceName;
  unzipProgram = s.unzipProgram;
  unzipParameters = s.unzipParameters;
  packetFolder = s.packetFolder;
}

bool ImportForm::acceptOptions() {
  processedCount = 0;
  window.open();
  window.display();
  for (;;) {
    window.accept();
    // Esc anywhere is Cancel.
    if (ms::ui::keyCode() == ms::KeyEsc) return false;
    switch (window.field()) {
      case OkButton:
        window.select(AllConfField);
        keepOptions();
        return true;
      case CancelButton:
        return false;
      default:
        break;  // the options are edited in place
    }
  }
}

// The options chosen are the next import's defaults.
void ImportForm::keepOptions() {
  ms::store::Settings s = store_.settings();
  s.allConferences = allConferences != 0;
  s.conferenceName = conferenceName;
  s.skipDuplicates = skipDuplicates != 0;
  s.unzipProgram = unzipProgram;
  s.unzipParameters = unzipParameters;
  s.packetFolder = packetFolder;
  store_.saveSettings(s);
}

void ImportForm::run(const std::vector<std::string>& packets) {
  removeWorkDirAtExit();
  ms::host::prepareEmptyFolder(workDir_);
  for (const std::string& packet : packets) {
    currentPacket = packet;
    show(PacketField, PacketField);
    const PacketOutcome outcome = importPacket(packet);
    if (outcome == PacketOutcome::Processed) {
      ++processedCount;
      ++totals_.processed;
      show(ProcessedField, ProcessedField);
    }
    totals_.stopped = outcome == PacketOutcome::Stopped;
    if (outcome == PacketOutcome::Stopped || outcome == PacketOutcome::StoreFailed) break;
  }
  // Packets a stop or a store failure left untouched count as not processed.
  totals_.notProcessed = static_cast<long>(packets.size()) - totals_.processed;
  // Counted once WORK$DIR is gone: the unpacked packet may be what filled
  // the disk. Counts that can't be kept are taken at the next start.
  cleanUpWorkDir();
  recountConferences(store_);
  summary();
  leaveImport();
}

PacketOutcome ImportForm::importPacket(const std::string& packet) {
  const ms::import::ImportOptions options{allConferences != 0, conferenceName, skipDuplicates != 0};
  if (readsInPlace()) {
    ArchiveMembers members(packet);
    switch (members.list()) {
      case ArchiveMembers::Listing::Listed: return importFrom(members, options);
      case ArchiveMembers::Listing::Unreadable:
        notice("Failed to decompress the QWK file", members.reason(), "QWK file will not be processed");
        return PacketOutcome::NotProcessed;
      case ArchiveMembers::Listing::SizesUnknown: break;
    }
  }
  if (!ms::host::enterPlainFolder(workDir_)) {
    // Every later packet would meet the same folder: the run ends here.
    notice("Failed to Change Directory to", workDir_, "Program aborted!");
    return PacketOutcome::StoreFailed;
  }
  deleteFiles(workDir_, "*.*");
  const Unpacked unpacked = unpack(packet);
  ms::host::changeDirectory(store_.folder());
  if (unpacked == Unpacked::Skip) return PacketOutcome::NotProcessed;
  ms::packet::FolderMembers unpackedMembers(workDir_);
  return importFrom(unpackedMembers, options);
}

// The bundled decompressor, run as it comes, reads the packet in process:
// its members are read as the import goes, so the unpacking overlaps the
// adds. Another program, or options for it, take the way through WORK$DIR.
bool ImportForm::readsInPlace() const {
  const std::string parameters = ms::text::upper(ms::text::trim(unzipParameters));
  return (parameters.empty() || parameters == "-O") &&
         ms::host::isBundledTool(ms::text::clip(unzipProgram), BundledDecompressor);
}

PacketOutcome ImportForm::importFrom(ms::packet::PacketMembers& members, const ms::import::ImportOptions& options) {
  const ms::import::PacketResult r = ms::import::importPacket(store_, members, options, *this);
  totals_.stored += r.stored;
  totals_.duplicates += r.duplicates;
  totals_.lost += r.lost;
  totals_.conferenceFound = totals_.conferenceFound || r.conferenceFound;
  for (const std::string& name : r.conferencesHeld) totals_.conferencesHeld.push_back(name);
  packetBase_ = totals_.stored;
  totalMessages = static_cast<int32_t>(totals_.stored);
  show(ConferenceMessagesField, TotalMessagesField);
  return r.outcome;
}

// Runs the decompression program in WORK$DIR. The packet's path is one
// argument and no shell sees the line, so a name can't run anything. A
// failure that left nothing to read is told once, with its cause; one that
// left the packet's files asks whether to read them anyway.
ImportForm::Unpacked ImportForm::unpack(const std::string& packet) {
  std::string errors;
  const int exitCode = ms::host::runCommand(ms::text::clip(unzipProgram) + " " +
                                                ms::text::clip(unzipParameters), packet, &errors);
  if (exitCode == 0) return Unpacked::Yes;
  if (!holdsPacketFiles(workDir_)) {
    notice("Failed to decompress the QWK file", failureCause(exitCode, errors, packet),
           "QWK file will not be processed");
    return Unpacked::Skip;
  }
  const bool proceed = ms::dialogs::proceedOrAbort({"Failed to decompress the QWK file",
                                                "The program can continue at your own risk",
                                                "Please press ESCAPE to abort"});
  return proceed ? Unpacked::Yes : Unpacked::Skip;
}

void ImportForm::summary() {
  std::string third;
  if (skipDuplicates && totals_.duplicates > 0)
    third = std::to_string(totals_.duplicates) + " already stored were skipped";
  // The counter ran ahead of what the failure let the store keep.
  if (totals_.lost > 0)
    third = std::to_string(totals_.lost) + " counted were not kept" +
            (third.empty() ? "" : ", " + std::to_string(totals_.duplicates) + " skipped as stored");
  std::string first = std::to_string(totals_.processed) + " QWK files";
  // A stopped packet was imported in part: what it gave is in the count.
  if (totals_.stopped) first = "Stopped: " + first + " in full";
  else if (totals_.notProcessed > 0) first += ", " + std::to_string(totals_.notProcessed) + " not processed";
  notice(first, std::to_string(totals_.stored) + " messages were imported", third);
  if (allConferences || totals_.conferenceFound || totals_.conferencesHeld.empty()) return;
  std::string held;
  for (const std::string& name : totals_.conferencesHeld) held += (held.empty() ? "" : ", ") + name;
  notice("No packet holds the conference " + ms::text::clip(conferenceName) + ".",
         "The packets hold:", held);
}

void ImportForm::conferenceStarted(const std::string& name) {
  conferenceShown = name;
  messagesInConference = 0;
  show(ConferenceField, ConferenceMessagesField);
}

void ImportForm::messageStored(long inConference, long inPacket) {
  // A count that comes down (a failed batch) is shown at once; one that goes
  // up once it passes another DrawEvery, as writers tell a batch at a time.
  const long before = totalMessages - packetBase_;
  const bool fell = inPacket < before;
  messagesInConference = static_cast<int32_t>(inConference);
  totalMessages = static_cast<int32_t>(packetBase_ + inPacket);
  if (fell || inPacket / DrawEvery != before / DrawEvery) show(ConferenceMessagesField, TotalMessagesField);
}

// Shown at once: the commits that follow draw nothing until the summary.
void ImportForm::messagesSaving() {
  conferenceShown = MessagesSaving;
  window.display(ConferenceField, TotalMessagesField);
  ms::ui::refresh(true);
}

bool ImportForm::stopRequested() {
  if (stop_ || ++polls_ % PollEvery != 0) return stop_;
  const int key = ms::ui::pollKey();
  stop_ = key == ms::KeyEsc || key == StopKey;
  return stop_;
}

void ImportForm::notice(const std::string& line1, const std::string& line2, const std::string& line3) {
  ms::dialogs::notice({line1, line2, line3});
}

void ImportForm::show(int first, int last) {
  window.display(first, last);
  ms::ui::refresh();
}

}  // namespace ms::import
