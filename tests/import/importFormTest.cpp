// The import form: its screen, Cancel and Esc, the whole procedure from the
// packet selection to the summary, and the counters as the run goes.
#include <filesystem>

#include "import/import.h"
#include "import/importForm.h"
#include "platform/host/host.h"
#include "platform/screen/keys.h"
#include "platform/text/text.h"
#include "tests/import/importHarness.h"

namespace importtest {
namespace {

// Alt+O presses Ok in the packet selection as well as on the form.
constexpr int AltO = ms::altKey('O');

TEST_F(ImportTest, TheFormAsDrawn) {
  options.conferenceName = "FIDONEWS";
  // Must come before the form is made: its constructor takes the options from the store.
  store->saveSettings(options);
  ImportForm form(*store, workDir);
  form.selectedCount = 1;
  term->keys({ms::KeyEsc});
  EXPECT_FALSE(form.acceptOptions());
  // Each wait keeps the screen as it stood before the key was handled, so the first entry is the
  // untouched form.
  const ms::Grid& g = term->waits.at(0);
  EXPECT_EQ(ms::dumpText(g, 1, 25),
            "█████████████████████████Import QWK Files into Mailsift█████████████████████████\n"
            "█                                                                              █\n"
            "█                                                                              █\n"
            "█        A sub-directory WORK$DIR will be created in the current directory.    █\n"
            "█        The QWK files will be decompressed into WORK$DIR.  The messages       █\n"
            "█        will be imported into qwk4nnn.db, nnn being the conference's number.  █\n"
            "█        When the import ends, WORK$DIR will be deleted.                       █\n"
            "█                                                                              █\n"
            "█        [X] Import All conferences                                            █\n"
            "█                The only conference to import: FIDONEWS                       █\n"
            "█                                                                              █\n"
            "█        [ ] Do not import messages that already exist                         █\n"
            "█                                                                              █\n"
            "█        Decompress program: PKUNZIP                                           █\n"
            "█     Decompress parameters: -o                                                █\n"
            "█                                                                              █\n"
            "█                                                                              █\n"
            "█ Number of QWK files selected:     1  Number of QWK files processed:   0      █\n"
            "█ Processing:                                                                  █\n"
            "█ Conference:                          Number of Messages imported:            █\n"
            "█ Total number of messages imported:          0                                █\n"
            "█ While importing, Esc or Alt+S stops after the current message.               █\n"
            "█                           Ok                Cancel                           █\n"
            "█                                                                              █\n"
            "█▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄█\n");
  // b border, t title, x text, h hot letter, e entry, w the window.
  EXPECT_EQ(ms::dumpAttributes(g, 1, 1, "b=13 t=1E"),
            std::string(25, 'b') + std::string(30, 't') + std::string(25, 'b') + "\n");
  // Offset 17 is column 18, where the label starts. Its 30 cells have the hot letter at offset 23,
  // the i of "import"; then come one window cell and 14 entry cells. FIDONEWS fills 8 of these,
  // and the 6 empty ones must be painted as entry too.
  EXPECT_EQ(ms::dumpAttributes(g, 10, 10, "b=13 x=17 h=1E e=70 w=1F").substr(17, 45),
            "xxxxxxxxxxxxxxxxxxxxxxxhxxxxxxweeeeeeeeeeeeee");
}

TEST_F(ImportTest, EscInAnyFieldLeavesAsCancel) {
  ImportForm form(*store, workDir);
  form.selectedCount = 1;
  // Alt+P enters the decompress parameters with the cursor at their start, so the typed x turns
  // "-o" into "x-o".
  term->keys({ms::altKey('P'), 'x', ms::KeyEsc});
  EXPECT_FALSE(form.acceptOptions());
  EXPECT_EQ(form.unzipParameters, "x-o");  // edits stay on the form
  EXPECT_EQ(store->settings().unzipParameters, "-o");
}

TEST_F(ImportTest, TheOptionsOfAnOkAreKeptForTheNextImport) {
  ImportForm form(*store, workDir);
  form.selectedCount = 1;
  term->keys({ms::altKey('M'), ms::altKey('P'), 'x', AltO});
  ASSERT_TRUE(form.acceptOptions());
  const ms::store::Settings s = store->settings();
  EXPECT_TRUE(s.skipDuplicates);
  EXPECT_EQ(s.unzipParameters, "x-o");
  // A second form shows that the value came back through the store and not from the first form's
  // own fields.
  EXPECT_EQ(ImportForm(*store, workDir).unzipParameters, "x-o");
}

// Writers tell a batch at a time: the total is drawn each time it passes
// another 50, not only when it lands on one.
TEST_F(ImportTest, TheTotalIsDrawnAsBatchesPassEachFifty) {
  ImportForm form(*store, workDir);
  form.selectedCount = 1;
  term->keys({AltO});
  ASSERT_TRUE(form.acceptOptions());
  // Offset 36 is the first cell after the total's label. The live screen is read because
  // term->waits gains a screen only at a wait for a key.
  auto totalDrawn = [] { return ms::text::trim(ms::ui::screen().rowText(21).substr(36, 12)); };
  // Whole fifties decide: 64 passes 50 and 128 passes 100, so both are drawn. 148 has passed no
  // further fifty, so 128 stays on the screen. 150 reaches the next one, and 214 has passed 200.
  for (const auto& [told, drawn] : {std::pair{64L, "64"}, {128L, "128"}, {148L, "128"}, {150L, "150"}, {214L, "214"}}) {
    form.messageStored(told, told);
    EXPECT_EQ(totalDrawn(), drawn) << told;
  }
  form.leaveImport();
}

// Runs importPackets from the packet selection on. The selection offers the packets of the current
// directory, so the fixture moves from the scratch directory into the packets folder.
class WholeProcedure : public ImportTest {
 protected:
  void SetUp() override {
    ImportTest::SetUp();
    // importPackets makes its own form, so the options can reach it only through the store.
    store->saveSettings(options);
    in.reset();
    in.emplace(packets);
  }
};

TEST_F(WholeProcedure, CancelInTheSelectionShowsNoForm) {
  term->keys({ms::KeyEsc});
  importPackets(*store, workDir);
  EXPECT_EQ(term->waits.size(), 1u);  // the selection only
  EXPECT_FALSE(workDirExists());
}

TEST_F(WholeProcedure, TagAllThenOkImportsWithCountersShown) {
  mstest::TestPacket p;
  p.messages.resize(2);
  for (auto& m : p.messages) m.text = "text";
  for (const char* name : {"A.QWK", "B.QWK", "C.QWK"}) packet(p, name);
  // Tag all, Ok; on the form Ok; then the summary.
  term->keys({ms::KeyAltA, AltO, AltO, ms::KeyEnter});
  importPackets(*store, workDir);
  ASSERT_EQ(notices(), (std::vector<Notice>{{"3 QWK files", "6 messages were imported", ""}}));
  // One screen is kept for each key: 0 is the selection before Alt+A, 1 the selection with all
  // tagged, 2 the form before its Ok. Hence 3 files are selected and 0 processed here.
  const ms::Grid& form = term->waits.at(2);
  EXPECT_EQ(ms::text::trim(form.rowText(18).substr(2, 77)),
            "Number of QWK files selected:     3  Number of QWK files processed:   0");
  // The summary box leaves rows 18 to 20 of the form visible, so the final counters, the last
  // packet and the last conference can be read around it.
  const ms::Grid& done = term->waits.back();
  EXPECT_EQ(ms::text::trim(done.rowText(18).substr(39, 40)), "Number of QWK files processed:   3");
  EXPECT_NE(done.rowText(19).find(packets + "/C.QWK"), std::string::npos);
  EXPECT_NE(done.rowText(20).find("MAIN"), std::string::npos);
  EXPECT_EQ(messages(1).size(), 6u);
  // The test began in the packets folder, so this checks that the import ends in the start
  // directory, not where it was called.
  EXPECT_EQ(ms::host::currentDirectory(), startDir);
}

TEST_F(WholeProcedure, CancelOnTheFormImportsNothing) {
  packet(mstest::TestPacket{}, "A.QWK");
  // Grey plus tags the only packet, Alt+O opens the form and Esc cancels it.
  term->keys({ms::KeyGreyPlus, AltO, ms::KeyEsc});
  importPackets(*store, workDir);
  EXPECT_TRUE(notices().empty());
  EXPECT_FALSE(std::filesystem::exists(dir / "qwk4001.db"));
  EXPECT_FALSE(workDirExists());
}

}  // namespace
}  // namespace importtest
