// Record layer figures: adds in stream mode of message records with a 2 KB
// memo, one by one and in batches, and the count and a positioned read in a
// 30,000-record file.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "platform/records/fileError.h"
#include "store/records.h"

namespace {

using namespace ms::store;
// The RecordFile in main is bound to this record and to memo by address. Each add therefore stores
// whatever the two hold at that moment, and setAtValue takes its key values from here, so
// fillMessage has to run first.
QwkRecord message;
std::string memo;
char fileName[4096];  // the file's name, read at each open

using Clock = std::chrono::steady_clock;

double microsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// Fills the whole field: a short value is padded with blanks and a long one is cut at N. No
// terminating null is written, so a field can't be read as a C string.
template <size_t N>
void text(char (&field)[N], const std::string& value) {
  for (size_t i = 0; i < N; ++i) field[i] = i < value.size() ? value[i] : ' ';
}

// A message as the import makes one: random-ish names and subjects so that
// the four keys are written at scattered places.
void fillMessage(std::mt19937& random, int n) {
  // Six digits and the terminating null. Days stop at 28, so the date exists in every month.
  char date[7];
  std::snprintf(date, sizeof date, "%02u%02u%02u", unsigned(random() % 100),
                unsigned(random() % 12 + 1), unsigned(random() % 28 + 1));
  text(message.DATE, date);
  message.TIME = int32_t(random() % 8640000 + 1);
  text(message.SUBJECT, "Subject " + std::to_string(random() % 5000));
  text(message.MSGFROM, "Sender " + std::to_string(random() % 800));
  text(message.MSGTO, "Receiver " + std::to_string(random() % 800));
  text(message.NEWFLAG, "*");
  message.BBS = 1;
  message.CONFERENCE = 1;
  message.MSGNUM = n;
  // The first digit of the year picks the century: "800101" becomes "19800101", while "790101"
  // becomes "20790101".
  text(message.SORTDATE, std::string(date[0] >= '8' ? "19" : "20") + date);
  // The length is given explicitly because the fields have no terminator to stop at.
  text(message.FULLSUBJECT, std::string(message.SUBJECT, 25));
  text(message.FULLFROM, std::string(message.MSGFROM, 25));
  text(message.FULLTO, std::string(message.MSGTO, 25));
  memo.resize(2048);
  // The pattern shifts by one letter with each n, so neighbouring messages carry different memos:
  // n = 1 starts at 'b', n = 2 at 'c'.
  for (int i = 0; i < 2048; ++i) memo[i] = char('a' + (i + n) % 26);
}

// Reads the error code left by the latest record operation, so it must be called before another
// one replaces that code.
bool check(const char* what) {
  if (ms::errorCode() == 0) return true;
  std::printf("%s failed: %d %s\n", what, ms::errorCode(), ms::errorText().c_str());
  return false;
}

}  // namespace

int main() {
  char dirTemplate[] = "/tmp/mailsift-bench-XXXXXX";
  // mkdtemp writes the folder's real name over the X's, which is why the template is a writable
  // array.
  if (!mkdtemp(dirTemplate)) return 1;
  const std::string dir = dirTemplate;
  std::snprintf(fileName, sizeof fileName, "%s/qwk4001", dir.c_str());
  ms::RecordFile file(qwkDecl(), &message, &memo, fileName);
  std::mt19937 random(1994);

  file.create();
  file.open();
  file.stream();
  if (!check("open")) return 1;

  constexpr int Adds = 20000, Total = 30000;
  auto start = Clock::now();
  // Making the record is inside the timed loop, so its cost is part of the average.
  for (int n = 1; n <= Adds; ++n) {
    fillMessage(random, n);
    file.add();
    if (!check("add")) return 1;
  }
  const double addMicros = microsSince(start) / Adds;
  std::printf("add, stream mode, message record, 5 keys, full text, 2 KB memo: %.1f us average over %d\n",
              addMicros, Adds);
  constexpr int Batch = 1000;
  start = Clock::now();
  // Numbers go on from the first loop: batches start at 20001, 21001 and so on to 29001. Total -
  // Adds must stay a multiple of Batch, or the inner loop would run past Total.
  for (int n = Adds + 1; n <= Total; n += Batch) {
    file.begin();
    for (int i = n; i < n + Batch; ++i) {
      fillMessage(random, i);
      file.add();
    }
    file.commit();
    if (!check("batch")) return 1;
  }
  std::printf("add in batches of %d, stream mode, same records: %.1f us average over %d\n", Batch,
              microsSince(start) / (Total - Adds), Total - Adds);
  file.flush();

  constexpr int Rounds = 2000;
  start = Clock::now();
  long count = 0;
  // The sum over all rounds is divided by Rounds again when printed, which gives back the count of
  // one call.
  for (int i = 0; i < Rounds; ++i) count += file.records();
  std::printf("records() in a %ld-record file: %.1f us\n", count / Rounds,
              microsSince(start) / Rounds);

  // keyNames labels these keys by position, so both arrays must keep the same order.
  const int keys[] = {QWK_KEY, QWK_BYDATE, QWK_BYMSGFROM, QWK_BYMSGTO};
  const char* keyNames[] = {"subject", "date", "sender", "receiver"};
  for (int k = 0; k < 4; ++k) {
    start = Clock::now();
    for (int i = 0; i < Rounds; ++i) {
      // New random values each round make the search land at scattered places in the key.
      fillMessage(random, 0);
      file.setAtValue(keys[k]);
      file.next();
    }
    std::printf("setAtValue + next by %s in a %d-record file: %.1f us\n", keyNames[k], Total,
                microsSince(start) / Rounds);
  }

  start = Clock::now();
  file.set(QWK_BYDATE);
  int read = 0;
  // Any nonzero error code ends the walk, the end of the records included.
  for (file.next(); ms::errorCode() == 0; file.next()) ++read;
  std::printf("reading all %d records by date: %.1f us each\n", read, microsSince(start) / read);

  file.close();
  start = Clock::now();
  file.open();
  std::printf("open of a %d-record file: %.1f us\n", Total, microsSince(start));
  file.close();

  // One packet's messages often share a date: walking equal keys.
  constexpr int Equal = 10000;
  // The file was closed above, so the next create and open pick up this new name through the same
  // RecordFile.
  std::snprintf(fileName, sizeof fileName, "%s/qwk4002", dir.c_str());
  file.create();
  file.open();
  file.stream();
  for (int n = 1; n <= Equal; ++n) {
    fillMessage(random, n);
    // Overwrites the random dates from fillMessage, so it has to come after that call and before
    // add.
    text(message.DATE, "940325");
    text(message.SORTDATE, "19940325");
    file.add();
  }
  start = Clock::now();
  file.set(QWK_BYDATE);
  read = 0;
  for (file.next(); ms::errorCode() == 0; file.next()) ++read;
  std::printf("reading %d records of one date by date: %.1f us each\n", read,
              microsSince(start) / read);
  file.close();
  std::filesystem::remove_all(dir);
  return 0;
}
