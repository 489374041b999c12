// The import procedure's screen and local state, shared by its routines:
// the accept loop, the run over the tagged packets, the reading of each
// packet and the clean-up on the way out.
#pragma once
#include <cstdint>
#include <string>

#include "import/messageText.h"
#include "import/packetContents.h"
#include "platform/window/window.h"

class ImportForm {
 public:
  // Screen fields, in the order the accept loop counts them.
  enum Field {
    AllConfField = 1, ConfNameField, SkipDupField, UnzipPgmField, UnzipParamField,
    SelectedField, ProcessedField, PacketField, ConferenceField,
    ConferenceMessagesField, TotalMessagesField, OkButton, CancelButton,
  };

  ImportForm();

  // Opens the form and runs its accept loop: true on Ok, false on Cancel.
  bool acceptOptions();
  // The import run over TagQueue, ending with the summary and LeaveImport.
  void run();
  enum class PacketOutcome { Next, Processed, EndRun };
  // Reads the unpacked packet in WorkDir (MESSAGES.DAT, CONTROL.DAT and
  // the index files) into the data files.
  PacketOutcome importPacketFiles();
  void LeaveImport();

  int32_t selectedCount = 0;
  int32_t processedCount = 0;
  std::string currentPacket;
  char conferenceName[13];
  int32_t messagesInConference = 0;
  int32_t totalMessages = 0;
  uint8_t FormatErrorNumber = 0;

 private:
  PacketOutcome importPacket();
  bool unpack();
  void processControlFile();
  bool readControlLines(int count);
  void findBoard();
  void ImportConference();
  void findConference();
  void importMessage();
  void readMessageText();
  void WriteMessageRecord();
  void ReportFormatError(qwk::FormatError k);
  void CleanUpWorkDir();
  void show(int first, int last);

  std::string boardName;
  std::string boardIdentifier;
  uint8_t boardNumber = 0;
  uint16_t conferenceNumber = 0;
  long indexPosition = 0;
  long blockPosition = 0;
  long blocksLeft = 0;
  qwk::MessageText text;
  ms::Window window;
};

// The import form's screen, its fields bound to `form` and the options.
ms::WindowDecl importScreen(ImportForm& form);
