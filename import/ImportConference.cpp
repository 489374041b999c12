/*
 * Imports one conference of an unpacked packet. Its index file is walked entry by entry, each
 * entry leads to a header in the messages file, and importMessage turns that header and its text
 * into a record. Records, file buffers and counters are shared state, so the order of the steps
 * matters.
 */
#include <cstring>

#include "app/app.h"
#include "app/data.h"
#include "import/importForm.h"
#include "import/notice.h"
#include "platform/records/fileError.h"
#include "platform/text/text.h"

using ms::text::view;

void ImportForm::ImportConference() {
  // Closed before the name changes, as the file may still be open from the conference before.
  IndexFile.close();
  setFileName(IndexFileName, WorkDir + "/" + qwk::indexFileName(conferenceNumber));
  IndexFile.open(ms::ReadWriteDenyWrite);
  if (ms::errorCode() != ms::ErrNone) return;  // no messages in this packet
  messagesInConference = 0;
  show(ConferenceField, TotalMessagesField);
  std::memcpy(ConfName, conferenceName, sizeof ConfName);
  ms::text::assign(HeadingText, ms::text::right(view(conferenceName), sizeof HeadingText));
  findConference();
  QWKFile.close();
  // Needs findConference first: it sets CurConfNum, which names this conference's data file.
  setFileName(QWKFileName, StartDirSlash + "QWK4" + ms::text::format(CurConfNum, "n03"));
  OpenDataFile(QWKFile);

  // Entries are 5 bytes long and positions count from 1, so they start at 1, 6, 11 and so on.
  for (indexPosition = 1;; indexPosition += 5) {
    std::memset(&IndexEntry, 0, sizeof IndexEntry);
    IndexFile.get(indexPosition);
    if (ms::errorCode() != ms::ErrNone) return;
    if (ms::text::isBlank({reinterpret_cast<const char*>(&IndexEntry), sizeof IndexEntry})) return;
    blockPosition = qwk::blockPosition(qwk::blockFromMbf(IndexEntry.BLOCK));
    MessagesFile.get(blockPosition);
    if (ms::errorCode() != ms::ErrNone) {
      notice("Failed to read Message Header " + std::to_string(blockPosition), fileErrorLine(),
             "QWK file will not be processed");
      return;
    }
    std::memcpy(&MessageHeader, MessagesBlock, sizeof MessageHeader);
    // The header carries its own conference number; a mismatch means the index led to another
    // conference's message.
    if (!qwk::conferenceMatches(MessageHeader, conferenceNumber)) {
      notice("Conference Number (" + std::to_string(conferenceNumber) + ") does not match",
             "the packet (" + std::to_string(qwk::headerConference(MessageHeader)) + ")",
             "QWK file will not be processed");
      return;
    }
    importMessage();
  }
}

// The conference in the CON file; a new name gets the next number.
void ImportForm::findConference() {
  OpenDataFile(CONFile);
  std::memcpy(CON.NAME, conferenceName, sizeof CON.NAME);
  CONFile.get(CON_BYNAME);
  if (ms::errorCode() != ms::ErrNone) {
    // Stepping back from the end of the number order loads the last record: after 4 the new
    // conference gets 5, in an empty file 1.
    CONFile.set(CON_KEY);
    CONFile.previous();
    CON.NUM = ms::errorCode() == ms::ErrNone ? uint8_t(CON.NUM + 1) : 1;
    // Set again, because previous() may have loaded another conference's name into the record.
    std::memcpy(CON.NAME, conferenceName, sizeof CON.NAME);
    CONFile.add();
  }
  CurConfNum = CON.NUM;
}

void ImportForm::importMessage() {
  std::memset(&QWK, ' ', sizeof QWK);
  QWK.BBS = boardNumber;
  QWK.NEWFLAG[0] = '*';
  // The fill with spaces suits text, but would leave a number nonzero.
  QWK.MSGNUM = 0;
  qwk::headerToRecord(MessageHeader, QWK);
  text.start();
  // Set before readMessageText, which has this many text blocks to read.
  blocksLeft = qwk::textBlockCount(MessageHeader);
  readMessageText();
  WriteMessageRecord();
  ++messagesInConference;
  ++totalMessages;
  show(ConferenceMessagesField, TotalMessagesField);
}
