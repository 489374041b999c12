/*
 * Walks the control file from its top, taking the board's name and identifier and the conference
 * count from fixed lines, then number and name pairs, and imports the conferences wanted. The
 * reads must stay in this order, as each step finds its value in ControlLine. The first failure is
 * reported and ends the walk.
 */
#include "app/app.h"
#include "app/data.h"
#include "import/importForm.h"
#include "platform/records/fileError.h"
#include "platform/text/text.h"

using namespace qwk;
using ms::text::view;

// Reads `count` lines; only the last read is checked, as a failed read
// leaves every later one failing too.
bool ImportForm::readControlLines(int count) {
  for (int i = 0; i < count; ++i) ControlFile.next();
  return ms::errorCode() == ms::ErrNone;
}

void ImportForm::processControlFile() {
  FormatErrorNumber = FormatOk;
  ControlFile.set();
  if (!readControlLines(1)) return ReportFormatError(BoardNameMissing);
  boardName = qwk::boardName(view(ControlLine));
  if (!readControlLines(4)) return ReportFormatError(BoardIdLineMissing);
  if (FormatError e = qwk::boardIdentifier(view(ControlLine), boardIdentifier); e != FormatOk)
    return ReportFormatError(e);
  findBoard();
  if (!readControlLines(6)) return ReportFormatError(ConferenceCountMissing);
  const int16_t lastPair = conferenceCountMinusOne(view(ControlLine));
  if (lastPair < 0) return ReportFormatError(ConferenceCountNegative);
  // The count comes less one: 0 still means one pair, 2 means three.
  for (int pair = 0; pair <= lastPair; ++pair) {
    if (!readControlLines(1)) return ReportFormatError(ConferenceNumberMissing);
    conferenceNumber = qwk::conferenceNumber(view(ControlLine));
    if (!readControlLines(1)) return ReportFormatError(ConferenceNameMissing);
    ms::text::assign(conferenceName, qwk::conferenceName(view(ControlLine)));
    if (OptAllConf != 0) {
      ImportConference();
    } else if (ms::text::sameText(view(conferenceName), view(ConfName))) {
      ImportConference();
      return;
    }
  }
}

// The packet's board in the BBS file; a new board gets the next number.
void ImportForm::findBoard() {
  OpenDataFile(BBSFile);
  ms::text::assign(BBS.ID, boardIdentifier);
  BBSFile.get(BBS_BYID);
  if (ms::errorCode() != ms::ErrNone) {
    BBSFile.set(BBS_KEY);
    BBSFile.previous();
    BBS.NUM = ms::errorCode() == ms::ErrNone ? uint8_t(BBS.NUM + 1) : 1;
    // previous() loads its record into BBS, so the ID set for the lookup has to be set again.
    ms::text::assign(BBS.ID, boardIdentifier);
    ms::text::assign(BBS.NAME, boardName);
    BBSFile.add();
  }
  boardNumber = BBS.NUM;
}
