// The import form: the options, the run over the tagged packets with its
// live counters, and the clean-up of WORK$DIR on the way out.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "import/packetImport.h"
#include "platform/window/window.h"
#include "store/mailStore.h"

namespace ms::import {

class ImportForm : public ms::import::ImportProgress {
 public:
  // Screen fields, in the order the accept loop counts them.
  enum Field {
    AllConfField = 1, ConfNameField, SkipDupField, UnzipPgmField, UnzipParamField,
    SelectedField, ProcessedField, PacketField, ConferenceField,
    ConferenceMessagesField, TotalMessagesField, OkButton, CancelButton,
  };

  ImportForm(ms::store::MailStore& store, std::string workDir);

  // Opens the form and runs its accept loop: true on Ok, false on Cancel.
  bool acceptOptions();
  // Imports the packets, ending with the summary and leaveImport.
  void run(const std::vector<std::string>& packets);
  void leaveImport();

  // What the run did, for the summary and for tests.
  struct Totals {
    long processed = 0, notProcessed = 0, stored = 0, duplicates = 0;
    long lost = 0;  // counted while the run went, then lost to a failure
    bool stopped = false;  // by the user, part way through a packet
    bool conferenceFound = false;
    std::vector<std::string> conferencesHeld;
  };
  const Totals& totals() const { return totals_; }

  // The screen's bindings.
  uint8_t allConferences = 0, skipDuplicates = 0;
  std::string conferenceName, unzipProgram, unzipParameters;
  int32_t selectedCount = 0;
  int32_t processedCount = 0;
  std::string currentPacket;
  std::string conferenceShown;
  int32_t messagesInConference = 0;
  int32_t totalMessages = 0;
  // Where the packet dialog opens; kept with the options on Ok.
  std::string packetFolder;

  // ms::import::ImportProgress
  void conferenceStarted(const std::string& name) override;
  void messageStored(long inConference, long inPacket) override;
  void messagesSaving() override;
  void notice(const std::string& line1, const std::string& line2, const std::string& line3) override;
  bool stopRequested() override;

 private:
  enum class Unpacked { Yes, Skip };
  void keepOptions();
  ms::import::PacketOutcome importPacket(const std::string& packet);
  Unpacked unpack(const std::string& packet);
  bool readsInPlace() const;
  ms::import::PacketOutcome importFrom(ms::packet::PacketMembers& members, const ms::import::ImportOptions& options);
  void summary();
  void cleanUpWorkDir();
  void removeWorkDirAtExit();
  void show(int first, int last);

  ms::store::MailStore& store_;
  std::string workDir_;
  Totals totals_;
  long packetBase_ = 0;  // messages of the packets before this one
  long storedBeforeShown_ = 0;
  bool stop_ = false;
  long polls_ = 0;
  std::shared_ptr<bool> exitCleanUp_;  // true while the exit hook is to remove WORK$DIR
  ms::Window window;
};

// The import form's screen, its fields bound to `form`.
ms::WindowDecl importScreen(ImportForm& form);

}  // namespace ms::import
