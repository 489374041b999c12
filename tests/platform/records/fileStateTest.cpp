// Opening, creating and naming record files, and every error an open or a
// closed file reports.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/platform/records/recordFixture.h"

using namespace rectest;
using ms::errorCode;
namespace fs = std::filesystem;

namespace {

TEST(FileState, MissingFileIsCreatedInLowerCaseAndFoundWithoutRegardToCase) {
  PersonFile p("PEOPLE");
  p.file.open();
  EXPECT_EQ(errorCode(), ms::ErrFileNotFound);
  // The error names the file as the program spelled it, without the lower case or the extension
  // used on disk.
  EXPECT_EQ(ms::errorFile(), p.dir / "PEOPLE");
  p.file.create();
  ASSERT_EQ(errorCode(), 0);
  EXPECT_TRUE(fs::exists(p.dir / "people.db"));
  EXPECT_FALSE(p.file.isOpen()) << "create leaves the file closed";

  // Another spelling names the same file.
  std::strcpy(p.nameVar, (p.dir / "People").c_str());
  // With no file of that name on disk in another case, the path is the lower-cased name plus
  // ".db". The file object reads the name variable afresh, so this new spelling applies to the
  // next open.
  EXPECT_EQ(ms::RecordFile::pathFor(p.nameVar), p.dir / "people.db");
  p.file.open();
  ASSERT_EQ(errorCode(), 0);
  p.addPerson("x", 1);
  EXPECT_EQ(p.file.name(), p.dir / "People");
  p.file.close();

  // An existing file keeps the case it has on disk.
  fs::rename(p.dir / "people.db", p.dir / "PeOpLe.DB");
  // Here a match exists, so its spelling on disk wins over the lower-cased one, extension
  // included.
  EXPECT_EQ(ms::RecordFile::pathFor(p.dir / "PEOPLE"), p.dir / "PeOpLe.DB");
  p.file.open();
  ASSERT_EQ(errorCode(), 0);
  EXPECT_EQ(p.file.records(), 1);
}

// Tries create() first on the open file, then on the closed one under another spelling, and counts
// the records to show that neither touched it. The final loop accepts names that begin with
// "people.db", which lets the engine's side files pass but not a leftover temporary file.
TEST(FileState, CreateNeverReplacesAnExistingFile) {
  PersonFile p;
  createAndOpen(p);
  p.addPerson("keep", 1);
  p.file.create();
  EXPECT_EQ(errorCode(), ms::ErrFileAlreadyOpen);
  p.file.close();
  std::strcpy(p.nameVar, (p.dir / "PEOPLE").c_str());
  p.file.create();
  EXPECT_NE(errorCode(), 0);
  p.file.open();
  ASSERT_EQ(errorCode(), 0);
  EXPECT_EQ(p.file.records(), 1);
  // Nothing is left behind beside the file but the engine's own journal.
  for (const auto& e : fs::directory_iterator(p.dir.path()))
    EXPECT_EQ(e.path().filename().string().rfind("people.db", 0), 0u) << e.path();
}

// A declaration's empty file is built by the engine once; every new file is
// its bytes written out, already in the log mode, so that its first open
// writes nothing.
TEST(FileState, NewFilesOfADeclarationAreOneImageInTheLogMode) {
  ms::FileDecl decl = personDecl();
  decl.label = "LATER";  // made by no other test in this process
  // Differs from the first declaration in its label alone, which is enough to give it a different
  // image.
  ms::FileDecl other = decl;
  other.label = "OTHER";
  PersonFile first(decl, "first"), second(decl, "second"), third(other, "third");
  for (PersonFile* p : {&first, &second, &third}) {
    p->file.create();
    ASSERT_EQ(errorCode(), 0) << ms::errorText();
  }
  const std::string built = mstest::readFile(first.dir / "first.db");
  // The comparison sits inside EXPECT_TRUE, so a failure doesn't print two whole binary files as
  // EXPECT_EQ would.
  EXPECT_TRUE(mstest::readFile(second.dir / "second.db") == built);
  EXPECT_FALSE(mstest::readFile(third.dir / "third.db") == built) << "another declaration's file is its own";
  // Guards the two lines below, which read bytes 18 and 19 of the database header: the write and
  // read format versions.
  ASSERT_GT(built.size(), 19u);
  EXPECT_EQ(built[18], 2) << "write-ahead log";
  EXPECT_EQ(built[19], 2);
  first.file.open();
  ASSERT_EQ(errorCode(), 0) << ms::errorText();
  first.file.close();
  // Compares after the close, so neither opening nor closing may have changed a byte.
  EXPECT_TRUE(mstest::readFile(first.dir / "first.db") == built) << "an open that changes nothing writes nothing";
  // The second file began as the same bytes as the first, yet takes records, orders them by name
  // and passes the check like any other.
  second.file.open();
  ASSERT_EQ(errorCode(), 0) << ms::errorText();
  second.addPerson("b", 2);
  second.addPerson("a", 1);
  EXPECT_EQ(second.idsInOrder(ByName), (std::vector<int>{1, 2}));
  EXPECT_EQ(second.file.check(), "ok");
}

TEST(FileState, OnlyADeclarationWithTheCreateAttributeCreates) {
  ms::FileDecl decl = personDecl();
  // The attribute is the only change from the declaration the other tests create files with, so
  // the refusal comes from it.
  decl.create = false;
  PersonFile p(decl);
  p.file.create();
  EXPECT_EQ(errorCode(), ms::ErrNoCreateAttribute);
  EXPECT_FALSE(fs::exists(p.dbPath()));
}

TEST(FileState, CreateInAMissingDirectoryIsPathNotFound) {
  PersonFile p;
  std::strcpy(p.nameVar, (p.dir / "nowhere/people").c_str());
  p.file.create();
  // A missing directory has its own code for both create() and open(); a missing file in an
  // existing directory is ErrFileNotFound.
  EXPECT_EQ(errorCode(), ms::ErrPathNotFound);
  p.file.open();
  EXPECT_EQ(errorCode(), ms::ErrPathNotFound);
}

TEST(FileState, OperationsOnAClosedFileReportFileNotOpen) {
  PersonFile p;
  createAndOpen(p);
  p.addPerson("a", 1);
  p.file.close();
  EXPECT_EQ(errorCode(), 0);
  p.file.close();
  EXPECT_EQ(errorCode(), 0) << "closing a closed file is harmless";
  // Each operation is paired with a label for the failure message. The lambdas hold p by
  // reference, so they all act on the same closed file.
  const std::vector<std::pair<const char*, std::function<void()>>> ops = {
      {"set", [&] { p.file.set(ByName); }},
      {"setAtValue", [&] { p.file.setAtValue(ByName); }},
      {"next", [&] { p.file.next(); }},
      {"previous", [&] { p.file.previous(); }},
      {"get key", [&] { p.file.get(ByName); }},
      {"get pointer", [&] { p.file.get(ms::RecordPointer{1}); }},
      {"add", [&] { p.file.add(); }},
      {"put", [&] { p.file.put(); }},
      {"del", [&] { p.file.del(); }},
      {"release", [&] { p.file.release(); }},
      {"records", [&] { p.file.records(); }},
      {"stream", [&] { p.file.stream(); }},
      {"flush", [&] { p.file.flush(); }},
      {"build", [&] { p.file.build(); }},
  };
  for (const auto& [what, op] : ops) {
    // Cleared each time, or the code left by the operation before would let one that reports
    // nothing pass.
    ms::clearFileError();
    op();
    EXPECT_EQ(errorCode(), ms::ErrFileNotOpen) << what;
    EXPECT_EQ(ms::errorText(), "File Not Open");
  }
}

TEST(FileState, OpeningTwiceInOneProcessIsFileAlreadyOpen) {
  PersonFile p;
  createAndOpen(p);
  p.addPerson("a", 1);
  p.file.open();
  EXPECT_EQ(errorCode(), ms::ErrFileAlreadyOpen);
  // The refused second open must not disturb the first: the file stays open and usable.
  EXPECT_TRUE(p.file.isOpen());

  // A second file object on the same file, under another spelling.
  Person other{};
  // Kept in a named string because the file object is handed a pointer into it and is used until
  // the end of the test.
  const std::string otherName = p.dir / "PEOPLE";
  ms::RecordFile second(personDecl(), &other, nullptr, otherName.c_str());
  second.open(ms::ReadOnlyDenyNone);
  // The files are matched by what they are on disk, not by spelling, and even a read-only open
  // that denies nothing is refused while the first is open.
  EXPECT_EQ(errorCode(), ms::ErrFileAlreadyOpen);
  EXPECT_FALSE(second.isOpen());
  p.file.close();
  second.open(ms::ReadOnlyDenyNone);
  EXPECT_EQ(errorCode(), 0);
  EXPECT_EQ(second.records(), 1);
  second.set(ByName);
  second.next();
  // The record arrives in the second object's own buffer. Only one character is compared, as the
  // rest of the name is padding.
  EXPECT_EQ(std::string(other.name, 1), "a");
  second.add();
  EXPECT_EQ(errorCode(), ms::ErrAccessDenied) << "opened for reading only";
}

TEST(FileState, ForeignDatabaseIsInvalidRecordDeclaration) {
  SKIP_WITHOUT_SHELL();
  PersonFile p;
  // The table has the expected name but only one of the expected columns, so finding "people"
  // isn't enough for the open to accept it.
  ASSERT_TRUE(shellRuns(p.dbPath(), "CREATE TABLE people(name TEXT); INSERT INTO people VALUES('x')"));
  const std::string before = mstest::readFile(p.dbPath());
  p.file.open();
  EXPECT_EQ(errorCode(), ms::ErrInvalidRecordDeclaration);
  EXPECT_EQ(ms::errorText(), "Invalid Record Declaration");
  // A refused file must be byte for byte what it was, with no table, index or setting added.
  EXPECT_EQ(mstest::readFile(p.dbPath()), before);
}

TEST(FileState, AFileThatIsNotADatabaseIsReportedAndLeftAlone) {
  // Carries the engine's own opening signature, followed by bytes that make no valid header. The
  // zero byte is added separately because a string literal used as a C string ends before it.
  const std::string garbage = std::string("SQLite format 3") + '\0' + std::string(600, '\x07');
  const std::pair<const char*, std::string> files[] = {
      {"text", "Dear diary,\r\nthis is not a database.\r\n"},
      {"empty", ""},
      {"header only", garbage},
  };
  for (const auto& [what, bytes] : files) {
    SCOPED_TRACE(what);
    PersonFile p;
    mstest::writeFile(p.dbPath(), bytes);
    p.file.open();
    EXPECT_EQ(errorCode(), ms::ErrInvalidDataFile);
    EXPECT_FALSE(p.file.isOpen());
    // Even an empty file counts as existing, so create() must refuse it and not fill it in.
    p.file.create();
    EXPECT_NE(errorCode(), 0);
    EXPECT_EQ(mstest::readFile(p.dbPath()), bytes);
    // One entry means that neither attempt left a journal or a temporary file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(p.dir.path()), fs::directory_iterator{}), 1);
  }
}

TEST(FileState, DroppedIndexIsRebuiltFromTheRecords) {
  SKIP_WITHOUT_SHELL();
  PersonFile p;
  createAndOpen(p);
  p.addPerson("b", 2);
  p.addPerson("a", 1);
  p.file.close();
  // The shell drops the name index and then adds a record, so the rebuild has to take its keys
  // from the records themselves. The name is padded to eight characters, as the field is.
  ASSERT_TRUE(shellRuns(p.dbPath(), "DROP INDEX people_byname; INSERT INTO people"
                                    "(name, level, score, id, memo) VALUES('0       ', 0, 0, 3, '')"));

  p.file.open();
  EXPECT_EQ(errorCode(), ms::ErrKeyFileMustBeRebuilt);
  EXPECT_EQ(ms::errorText(), "Key File Must Be Rebuilt");
  p.file.set(ByName);
  EXPECT_EQ(errorCode(), ms::ErrKeyFileMustBeRebuilt) << "no reading through damaged keys";
  p.file.build();
  // The ordinary open lets others in, so build() is refused until the file is held alone.
  EXPECT_EQ(errorCode(), ms::ErrExclusiveAccessRequired) << "not while others may share it";
  // Opened again alone, it can be rebuilt.
  p.file.open(ms::ReadWriteDenyAll);
  // There was no close() since the open that reported the damaged keys, yet this second open isn't
  // answered with ErrFileAlreadyOpen.
  ASSERT_EQ(errorCode(), 0);
  p.file.build();
  ASSERT_EQ(errorCode(), 0);
  p.file.close();
  p.file.open();
  ASSERT_EQ(errorCode(), 0);
  // Record 3, added while the index was gone, comes first because "0" sorts before the letters.
  EXPECT_EQ(p.idsInOrder(ByName), (std::vector<int>{3, 1, 2}));
}

TEST(FileState, RebuildRefusesKeysTheRecordsBreak) {
  SKIP_WITHOUT_SHELL();
  PersonFile p;
  closedWithOneRecord(p);
  // Leaves two records with id 1 and no index on the id, a state in which build() can't make the
  // keys unique.
  ASSERT_TRUE(shellRuns(p.dbPath(), "DROP INDEX people_byid; INSERT INTO people"
                                    "(name, level, score, id, memo) VALUES('b', 0, 0, 1, '')"));
  p.file.open(ms::ReadWriteDenyAll);
  EXPECT_EQ(errorCode(), ms::ErrKeyFileMustBeRebuilt);
  p.file.build();
  EXPECT_EQ(errorCode(), ms::ErrCreatesDuplicateKey);
  p.file.close();
  p.file.open();
  EXPECT_EQ(errorCode(), ms::ErrKeyFileMustBeRebuilt) << "the failed rebuild changed nothing";
}

TEST(FileState, TheShellReadsRecordsAndTheirKeysReadably) {
  SKIP_WITHOUT_SHELL();
  PersonFile p;
  createAndOpen(p);
  p.addPerson("Alice", 7, 3, -2);
  // The memo is set after the record was added, so put() is needed to write it to the current
  // record.
  p.memo = "line one   line two   ";
  p.file.put();
  ASSERT_EQ(errorCode(), 0);
  p.file.close();
  // The first column is the record number, then come name, level, score, id and memo. The shell
  // shows the name without its padding.
  EXPECT_EQ(shell(p.dbPath(), "SELECT * FROM people"),
            "1|Alice|3|-2|7|line one   line two\n");
  // The memo is kept without its trailing spaces.
  EXPECT_EQ(shell(p.dbPath(), "SELECT length(memo) FROM people"), "19\n");
  // The shell uses the same indexes: a record it adds is in the program's
  // order, padded or not.
  ASSERT_TRUE(shellRuns(p.dbPath(), "INSERT INTO people(name, level, score, id, memo) "
                                    "VALUES('aaron   ', 1, 1, 8, 'x')"));
  EXPECT_EQ(shell(p.dbPath(), "PRAGMA integrity_check"), "ok\n");
  p.file.open();
  ASSERT_EQ(errorCode(), 0);
  // Names are ordered without regard to case, so "aaron" comes before "Alice"; by plain byte order
  // the capital would come first.
  EXPECT_EQ(p.idsInOrder(ByName), (std::vector<int>{8, 7}));
  p.fill("", 8);
  p.file.get(ById);
  EXPECT_EQ(p.memo, "x") << "read back as stored";
}

}  // namespace
