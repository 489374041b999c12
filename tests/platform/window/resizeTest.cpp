// The screen as large as the terminal: windows laid out and painted again
// when it changes size, each as it declares it grows.
#include <string>

#include "platform/text/text.h"
#include "platform/window/rowList.h"
#include "tests/platform/window/windowFixture.h"

using namespace ms;

namespace mstest {
namespace {

constexpr uint8_t Backdrop = 0x17, Frame = 0x1F;

// A full-screen window that stretches: its frame follows its edges and its
// list takes the extra rows.
WindowDecl stretching(RowList& lines) {
  WindowDecl d;
  d.row = d.col = 1;
  d.attr = Backdrop;
  d.growth = Growth::Stretch;
  addScreenFrame(d, Frame);
  FieldDecl list = field(FieldKind::List, 3, 3);
  list.width = 40;
  list.height = 10;
  list.rows = &lines;
  list.colors = {0x17, 0x70, 0x18, 0x30, 0x70};
  d.fields.push_back(list);
  d.relayout = [](WindowDecl& grown) {
    grown.paint.clear();
    addScreenFrame(grown, Frame);
    grown.fields[0].height += grown.rows - MinScreenRows;
  };
  return d;
}

WindowDecl dialog(char (&name)[21]) {
  WindowDecl d;
  d.rows = 5;
  d.cols = 30;
  d.paint.push_back({2, 2, "&Name:", 0x70, 1, 0x7F});
  d.fields.push_back(entry(2, 9, "s20", var(name)));
  return d;
}

class ResizeTest : public RecordingWindowTest {
 protected:
  IndexedList lines{[] { return size_t{60}; }, [](size_t n) { return "Line " + std::to_string(n); }};

  void TearDown() override {
    ui::closeMenu();
    recording->screenSize = {};
    ui::clearScreen(0x07);
  }

  // The menu bar over the stretching window with line 5 highlighted, and a
  // dialog whose entry gets "abc" typed, at the memory terminal's size and
  // after `more` of the script; the screens at each wait for a key.
  std::vector<Grid> run(std::function<void()> more) {
    ui::clearScreen(0x07);
    MenuDecl m;
    m.items = {"File", "Edit"};
    m.bar = {0x31, 0x07, 0x38, 0x3E, 0x0E};
    ui::openMenu(m);
    Window back(stretching(lines));
    back.open();
    back.setListRow(1, 5);
    char name[21] = "";
    Window box(dialog(name));
    recording->type("abc");
    more();
    recording->keys({KeyEnter});
    box.accept();
    EXPECT_EQ(text::clip(name), "abc");
    EXPECT_EQ(back.listRow(1), 5u);
    return recording->waits;
  }
  Grid freshAt(ScreenSize size) {
    recording->screenSize = size;
    recording->waits.clear();
    return run([] {}).back();
  }
};

TEST_F(ResizeTest, AResizeRepaintsEveryOpenWindowAsAFreshStartAtThatSizeWouldShowIt) {
  const Grid small = freshAt({25, 80}), large = freshAt({43, 132});
  ASSERT_EQ(large.size(), (ScreenSize{43, 132}));
  // Large: the bar and the frame span the terminal, the list is 18 rows
  // longer, the dialog keeps its 80x25 place.
  EXPECT_EQ(large.at(1, 132).attr, 0x31);
  EXPECT_EQ(large.at(43, 132).ch, 0xDB);
  EXPECT_EQ(large.at(42, 132).ch, 0xDB);
  EXPECT_EQ(large.at(30, 3).ch, 'L');
  EXPECT_EQ(large.rowText(30).substr(2, 7), "Line 28");
  EXPECT_EQ(small.rowText(11).substr(25, 30), large.rowText(11).substr(25, 30));

  recording->screenSize = {};
  recording->waits.clear();
  const std::vector<Grid> waits = run([&] { recording->resize(43, 132).resize(25, 80); });
  ASSERT_EQ(waits.size(), 6u);  // before a, b, c, each resize and Enter
  EXPECT_TRUE(waits[3] == small);
  EXPECT_TRUE(waits[4] == large) << dumpText(waits[4]);
  EXPECT_TRUE(waits[5] == small) << dumpText(waits[5]);
}

TEST_F(ResizeTest, AfterAResizeWindowsCloseToTheScreenBeneathThemAndAHighlightStaysInView) {
  auto openMenu = [] {
    MenuDecl m;
    m.items = {"File"};
    m.bar = {0x31, 0x07, 0x38, 0x3E, 0x0E};
    ui::openMenu(m);
  };
  recording->screenSize = {43, 132};
  ui::clearScreen(0x07);
  openMenu();
  auto back = std::make_unique<Window>(stretching(lines));
  back->open();
  back->setListRow(1, 40);
  char name[21] = "";
  Window box(dialog(name));
  box.open();
  // Long work that polls for keys meets the resize.
  recording->resize(25, 80);
  EXPECT_EQ(ui::pollKey(), KeyNone);
  ASSERT_EQ(ui::screen().size(), ScreenSize{});
  EXPECT_EQ(ui::screen().rowText(12).substr(2, 7), "Line 40");
  box.close();
  const Grid closed = ui::screen();
  back.reset();
  ui::closeMenu();
  EXPECT_EQ(ui::screen().at(1, 80), (Cell{' ', 0x07}));

  ui::clearScreen(0x07);
  Window fresh(stretching(lines));
  fresh.open();
  fresh.setListRow(1, 40);
  openMenu();
  EXPECT_TRUE(ui::screen() == closed) << dumpText(closed);
  // The bar, wider now, gives back the whole row when it closes.
  recording->resize(30, 100);
  EXPECT_EQ(ui::pollKey(), KeyNone);
  EXPECT_EQ(ui::screen().at(1, 100).attr, 0x31);
  ui::closeMenu();
  EXPECT_EQ(ui::screen().at(1, 100), (Cell{' ', Backdrop}));
}

// The double-lined box on a screen: its corners.
struct Corners {
  int top = 0, left = 0, bottom = 0, right = 0;
};
Corners boxOn(const Grid& g) {
  Corners b;
  for (int r = 1; r <= g.rows(); ++r)
    for (int c = 1; c <= g.columns(); ++c) {
      if (g.at(r, c).ch == 0xC9 && !b.top) b.top = r, b.left = c;
      if (g.at(r, c).ch == 0xBC) b.bottom = r, b.right = c;
    }
  return b;
}

TEST_F(ResizeTest, TheHelpBoxAndTheStopWindowKeepTheirSizeCentredOnALargerScreen) {
  const std::vector<std::pair<const char*, std::function<void()>>> boxes = {
      {"help", [] { ui::showHelp("Keys", {"F1  this help", "Esc  back"}); }},
      {"stop", [] { ui::stopWindow("Cause: the disk is full"); }},
  };
  for (const auto& [name, show] : boxes) {
    SCOPED_TRACE(name);
    std::vector<Corners> seen;
    for (ScreenSize size : {ScreenSize{}, ScreenSize{40, 120}}) {
      recording->screenSize = size;
      recording->waits.clear();
      ui::clearScreen(0x07);
      recording->keys({KeyEsc});
      show();
      ASSERT_EQ(recording->waits.size(), 1u);
      const Corners b = boxOn(recording->waits[0]);
      EXPECT_EQ(b.top - 1, size.rows - b.bottom - (size.rows - (b.bottom - b.top + 1)) % 2);
      EXPECT_EQ(b.left - 1, size.columns - b.right - (size.columns - (b.right - b.left + 1)) % 2);
      seen.push_back(b);
    }
    EXPECT_EQ(seen[1].bottom - seen[1].top, seen[0].bottom - seen[0].top);
    EXPECT_EQ(seen[1].right - seen[1].left, seen[0].right - seen[0].left);
  }
}

}  // namespace
}  // namespace mstest
