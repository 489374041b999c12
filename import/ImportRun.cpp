/*
 * Runs the import over the tagged packets. Each one is unpacked into an emptied work directory by
 * an external program, then its files are opened and processed through the control file. A
 * PacketOutcome tells the loop whether to count the packet, go on to the next or end the run.
 */
#include "app/app.h"
#include "app/data.h"
#include "import/import.h"
#include "import/importForm.h"
#include "import/notice.h"
#include "platform/host/host.h"
#include "platform/records/fileError.h"
#include "platform/text/text.h"

using ms::text::clip;

void ImportForm::run() {
  ms::host::prepareEmptyFolder(WorkDir);
  for (size_t i = 1; i <= size_t(selectedCount); ++i) {
    // The queue counts from 1; an entry that can't be fetched is skipped.
    if (!TagQueue.get(i, currentPacket)) continue;
    show(PacketField, PacketField);
    const PacketOutcome outcome = importPacket();
    // Ending the run early still leads to the summary and LeaveImport below.
    if (outcome == PacketOutcome::EndRun) break;
    if (outcome == PacketOutcome::Processed) {
      ++processedCount;
      show(ProcessedField, ProcessedField);
    }
  }
  notice(std::to_string(processedCount) + " QWK files",
         std::to_string(totalMessages) + " messages were imported", "");
  LeaveImport();
}

ImportForm::PacketOutcome ImportForm::importPacket() {
  // The decompression program is started from here, so what it unpacks to its current directory
  // lands in WorkDir.
  if (!ms::host::changeDirectory(WorkDir)) {
    notice("Failed to Change Directory to", WorkDir, "Program aborted!");
    return PacketOutcome::EndRun;
  }
  // The previous packet's files go before their directory is emptied.
  ControlFile.close();
  MessagesFile.close();
  IndexFile.close();
  DeleteFiles(WorkDir, "*.*");
  const bool unpacked = unpack();
  // Goes back whether or not unpacking worked, before either outcome is returned.
  ms::host::changeDirectory(StartDir);
  return unpacked ? importPacketFiles() : PacketOutcome::Next;
}

// Runs the decompression program in WorkDir. The packet's path is one
// argument and no shell sees the line, so a name can't run anything.
bool ImportForm::unpack() {
  const int exitCode =
      ms::host::runCommand(clip(ms::text::view(OptUnzipPgm)) + " " + clip(ms::text::view(OptUnzipParam)),
                           currentPacket);
  // Exit code 0 means success; after another code the user decides.
  if (exitCode == 0) return true;
  ms::text::assign(MessageLine1, "Failed to decompress the QWK file");
  ms::text::assign(MessageLine2, "The program can continue at your own risk");
  ms::text::assign(MessageLine3, "Please press ESCAPE to abort");
  ProceedOrNotScreen();
  // Reads the key that closed the screen just shown. Any key but Esc goes on with whatever files
  // were unpacked.
  return ms::ui::keyCode() != ms::KeyEsc;
}

namespace {

// Closes the file before its name variable changes, then opens it under the new path. A failure is
// shown here, so callers only have to give up the packet.
bool openPacketFile(ms::PacketFile& file, char (&nameVar)[NameSize], const char* member) {
  const std::string path = WorkDir + "/" + member;
  file.close();
  setFileName(nameVar, path);
  file.open(ms::ReadWriteDenyWrite);
  if (ms::errorCode() == ms::ErrNone) return true;
  notice("Failed to open file", path, "QWK file will not be processed");
  return false;
}

}  // namespace

ImportForm::PacketOutcome ImportForm::importPacketFiles() {
  // Both files must be open before processControlFile runs.
  if (!openPacketFile(MessagesFile, MessagesFileName, "MESSAGES.DAT")) return PacketOutcome::Next;
  if (!openPacketFile(ControlFile, ControlFileName, "CONTROL.DAT")) return PacketOutcome::Next;
  processControlFile();
  // A missing conference number or name ends the whole run, while other format errors cost just
  // this packet.
  switch (FormatErrorNumber) {
    case qwk::FormatOk:
      return PacketOutcome::Processed;
    case qwk::ConferenceNumberMissing:
    case qwk::ConferenceNameMissing:
      return PacketOutcome::EndRun;
    default:
      return PacketOutcome::Next;
  }
}
