// The notice box and the two questions: drawing, centring, tone, answers.
#include <functional>

#include "dialogs/dialogs.h"
#include "dialogs/messageBox.h"
#include "platform/text/text.h"
#include "tests/app/appHarness.h"

namespace {

using apptest::AppTest;

constexpr const char* Legend = "a=70 b=74 c=4F d=47 e=17 f=1F";

struct Box {
  int top = 0, left = 0;
};

// The box on a recorded screen: its top-left frame block.
Box locate(const ms::Grid& g) {
  // The search runs row by row from the top, so the first frame block it meets is the upper left
  // corner, provided nothing above the box looks the same.
  auto p = apptest::find(g, ms::dialogs::messageBox::FullBlock, ms::dialogs::messageBox::FrameAttr);
  return {p.row, p.col};
}

// Rows count from 1 at the top frame: with the box at row 9, text(g, 2, 5) reads screen rows 10 to
// 14. The width is fixed at the smallest box's, so a widened box has to be read through
// apptest::boxText directly.
std::string text(const ms::Grid& g, int firstRow, int rows) {
  Box b = locate(g);
  return apptest::boxText(g, b.top + firstRow - 1, b.left, rows, ms::dialogs::messageBox::Columns);
}

std::string attributes(const ms::Grid& g, int firstRow, int rows) {
  Box b = locate(g);
  return apptest::boxAttributes(g, b.top + firstRow - 1, b.left, rows, ms::dialogs::messageBox::Columns, Legend);
}

// A button on `row` of the box (7 in the smallest): its cells from `col`
// for `width`, all in `attr` but the hot letter in `hotAttr`.
void expectButton(const ms::Grid& g, int col, int width, char hot, uint8_t attr, uint8_t hotAttr, int row = 7) {
  // Row and column are relative to the box and count from 1: with the box's left edge at 14,
  // column 24 and width 8 cover screen columns 37 to 44.
  Box b = locate(g);
  int hotCells = 0;
  for (int c = b.left + col - 1; c < b.left + col - 1 + width; ++c) {
    const ms::Cell& cell = g.at(b.top + row - 1, c);
    if (cell.attr == hotAttr) {
      ++hotCells;
      EXPECT_EQ(cell.ch, hot);
    } else {
      EXPECT_EQ(cell.attr, attr) << "column " << c - b.left + 1;
    }
  }
  // Exactly one cell may carry the hot attribute. Without this count a button drawn wholly in
  // attr, its letter not marked, would pass the loop.
  EXPECT_EQ(hotCells, 1);
}

// The 45 x's fill the text field exactly, 53 columns less 4 at each side. The empty middle line
// keeps box row 4 blank.
const ms::dialogs::Lines Filled{"Hello", "", std::string(45, 'x')};

// The three boxes as one shape: each takes its lines.
void showNotice(const ms::dialogs::Lines& lines) { ms::dialogs::notice(lines); }
// Dropping the answer gives the questions the same signature as showNotice, which the tone test
// needs: its loop runs over a braced list whose elements must share one type.
void askProceed(const ms::dialogs::Lines& lines) { ms::dialogs::proceedOrAbort(lines); }
void askYesOrNo(const ms::dialogs::Lines& lines) { ms::dialogs::yesOrNo(lines); }

// Rows 2 to 9, the same in all three boxes for the lines of fillLines().
const char* const BodyText =
    "█                                                   █\n"
    "█                       Hello                       █\n"
    "█                                                   █\n"
    "█   xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx   █\n"
    "█                                                   █\n";
// Box rows 8 and 9. Row 7 belongs to neither constant because its buttons differ between the
// boxes; expectButton checks it.
const char* const BottomText =
    "█                                                   █\n"
    "█▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄█\n";
const char* const BodyAttributes =
    "baaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab\n"
    "baaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab\n"
    "baaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab\n"
    "baaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab\n"
    "baaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab\n";
const char* const BottomAttributes =
    "baaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab\n"
    "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb\n";

TEST_F(AppTest, NoticeBoxIsDrawnInItsOwnColoursAndLeavesNoTrace) {
  // A translation that would recolour the box: it is off while the box
  // shows and in force again afterwards.
  auto t = ms::ui::colorTranslation();
  // Each attribute maps to 1Eh, so a box drawn through the translation would show 1Eh in place of
  // 70h and 74h and fail the attribute checks.
  for (auto& m : t.map) m = 0x1E;
  t.on = true;
  ms::ui::setColorTranslation(t);
  const ms::Grid before = ms::ui::screen();
  term->keys({ms::KeyEnter});

  ms::dialogs::notice(Filled);

  ASSERT_EQ(term->waits.size(), 1u);
  const ms::Grid& g = term->waits[0];
  EXPECT_EQ(text(g, 1, 1), "█▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀█\n");
  EXPECT_EQ(text(g, 2, 5), BodyText);
  EXPECT_EQ(text(g, 8, 2), BottomText);
  EXPECT_EQ(attributes(g, 1, 1), "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb\n");
  EXPECT_EQ(attributes(g, 2, 5), BodyAttributes);
  EXPECT_EQ(attributes(g, 8, 2), BottomAttributes);
  // The button has the focus: selected colours, hot letter O.
  EXPECT_NE(text(g, 7, 1).find("Ok"), std::string::npos);
  EXPECT_EQ(text(g, 7, 1).find('|'), std::string::npos);
  expectButton(g, 24, 8, 'O', 0x47, 0x4F);

  EXPECT_TRUE(ms::ui::colorTranslation().on);
  EXPECT_EQ(ms::ui::colorTranslation().map[0x70], 0x1E);
  // In 25 rows the box covers rows 9 to 17, so row 12 passes through it, and frame blocks left
  // behind would differ from the text saved before.
  EXPECT_TRUE(ms::ui::screen().rowText(12) == before.rowText(12));
}

TEST_F(AppTest, QuestionBoxesHaveTheirTitlesAndTwoButtons) {
  struct Case {
    std::function<void(const ms::dialogs::Lines&)> run;
    const char* titleRow;
    const char* titleAttributes;
    char first, second;
  };
  // Both titles take 17 cells between 18 frame blocks on either side: "Proceed or Abort?" fills
  // them, "Yes or No?" gets 4 blanks before and 3 after.
  const Case cases[] = {
      {askProceed, "██████████████████Proceed or Abort?██████████████████\n",
       "bbbbbbbbbbbbbbbbbbcccccccccccccccccbbbbbbbbbbbbbbbbbb\n", 'P', 'A'},
      {askYesOrNo, "██████████████████    Yes or No?   ██████████████████\n",
       "bbbbbbbbbbbbbbbbbbcccccccccccccccccbbbbbbbbbbbbbbbbbb\n", 'Y', 'N'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.titleRow);
    term->waits.clear();
    term->keys({ms::KeyEnter});
    c.run(Filled);
    ASSERT_EQ(term->waits.size(), 1u);
    const ms::Grid& g = term->waits[0];
    EXPECT_EQ(text(g, 1, 1), c.titleRow);
    EXPECT_EQ(attributes(g, 1, 1), c.titleAttributes);
    EXPECT_EQ(text(g, 2, 5), BodyText);
    EXPECT_EQ(text(g, 8, 2), BottomText);
    EXPECT_EQ(attributes(g, 2, 5), BodyAttributes);
    EXPECT_EQ(attributes(g, 8, 2), BottomAttributes);
    // The focus starts on the first button.
    expectButton(g, 15, 10, c.first, 0x47, 0x4F);
    expectButton(g, 30, 10, c.second, 0x17, 0x1F);
  }
}

TEST_F(AppTest, QuestionsAnswerTrueForTheFirstButton) {
  struct Case {
    const char* name;
    // A plain function pointer, not std::function, because the trace line below compares it with
    // yesOrNo to name the question.
    bool (*run)(const ms::dialogs::Lines&);
    std::initializer_list<int> keys;
    bool answer;
  };
  const Case cases[] = {
      {"Esc", ms::dialogs::proceedOrAbort, {ms::KeyEsc}, false},
      {"Enter", ms::dialogs::proceedOrAbort, {ms::KeyEnter}, true},
      {"hot p", ms::dialogs::proceedOrAbort, {'p'}, true},
      {"Alt+P", ms::dialogs::proceedOrAbort, {ms::altKey('P')}, true},
      {"hot a", ms::dialogs::proceedOrAbort, {'a'}, false},
      {"Tab to Abort, Enter", ms::dialogs::proceedOrAbort, {ms::KeyTab, ms::KeyEnter}, false},
      {"Tab to Abort, Esc", ms::dialogs::proceedOrAbort, {ms::KeyTab, ms::KeyEsc}, false},
      {"a key that ends nothing, then Enter", ms::dialogs::proceedOrAbort, {'z', ms::KeyEnter}, true},
      {"Esc", ms::dialogs::yesOrNo, {ms::KeyEsc}, false},
      {"Enter", ms::dialogs::yesOrNo, {ms::KeyEnter}, true},
      {"hot y", ms::dialogs::yesOrNo, {'y'}, true},
      {"Alt+Y", ms::dialogs::yesOrNo, {ms::altKey('Y')}, true},
      {"Alt+N", ms::dialogs::yesOrNo, {ms::altKey('N')}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.run == ms::dialogs::yesOrNo ? "Yes/No " : "Proceed/Abort ") + c.name);
    // Keys can wait in two places, the script and the type-ahead; both are emptied so that a case
    // that ended early can't answer the next one.
    term->script.clear();
    ms::ui::clearTypeAhead();
    term->keys(c.keys);
    EXPECT_EQ(c.run(Filled), c.answer);
    // An empty script shows that the box took all its keys: had 'z' ended it, the Enter after it
    // would remain.
    EXPECT_TRUE(term->script.empty());
  }
}

TEST_F(AppTest, NoticeBoxEndsOnAnyCompletingKey) {
  for (int key : {static_cast<int>(ms::KeyEnter), static_cast<int>(ms::KeyEsc), static_cast<int>('o')}) {
    SCOPED_TRACE(key);
    term->script.clear();
    term->keys({key});
    ms::dialogs::notice({"", "something", ""});
    EXPECT_TRUE(term->script.empty());
  }
}

TEST_F(AppTest, MessageLinesAreCentredInTheirField) {
  struct Case {
    std::string line, shown;
  };
  // The line is trimmed, then the blanks are shared out with the odd one on the left: "ab" leaves
  // 43 of 45, 22 before and 21 after, and 44 y's get a single blank before them.
  const Case cases[] = {
      {"Hello", std::string(20, ' ') + "Hello" + std::string(20, ' ')},
      {"   ab    ", std::string(22, ' ') + "ab" + std::string(21, ' ')},
      {std::string(44, 'y'), " " + std::string(44, 'y')},
      {std::string(45, 'z'), std::string(45, 'z')},
      {"", std::string(45, ' ')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("[" + c.line + "]");
    term->waits.clear();
    term->keys({ms::KeyEnter});
    // The same line goes in first and third, landing on box rows 3 and 5, to show that the
    // centring does not depend on the row. The field starts at box column 5, hence left + 4.
    ms::dialogs::notice({c.line, "", c.line});
    const ms::Grid& g = term->waits.at(0);
    Box b = locate(g);
    EXPECT_EQ(apptest::boxText(g, b.top + 2, b.left + 4, 1, 45), c.shown + "\n");
    EXPECT_EQ(apptest::boxText(g, b.top + 4, b.left + 4, 1, 45), c.shown + "\n");
  }
}

TEST_F(AppTest, LongLinesGrowTheBoxSoThatTheWholeNameAndTheQuestionShow) {
  // With 60 characters in the name, the first line has 85 and the second 79, both over the 72 an
  // 80-column box can show. Each wraps onto a second row, which makes the box 9 + 2 = 11 rows
  // high.
  const std::string name = "DOVE-Net Synchronet Programming (Baja) and Sysop Discussions";
  ASSERT_EQ(name.size(), 60u);
  term->keys({ms::KeyEsc});
  EXPECT_FALSE(ms::dialogs::yesOrNo({"No more new messages in " + name + ".", "Read " + name + " next (3 new)?",
                                 "Press ENTER to read it, or ESCAPE to stay"}));
  ASSERT_EQ(term->waits.size(), 1u);
  const ms::Grid& g = term->waits[0];
  // As wide as the screen, the lines wrapped at blanks, centred.
  const Box b = locate(g);
  EXPECT_EQ(b.left, 1);
  EXPECT_EQ(b.top, 8);
  EXPECT_EQ(apptest::boxText(g, b.top, b.left, 11, ms::MinScreenColumns),
            "███████████████████████████████    Yes or No?   ████████████████████████████████\n"
            "█                                                                              █\n"
            "█   No more new messages in DOVE-Net Synchronet Programming (Baja) and Sysop   █\n"
            "█                                 Discussions.                                 █\n"
            "█    Read DOVE-Net Synchronet Programming (Baja) and Sysop Discussions next    █\n"
            "█                                   (3 new)?                                   █\n"
            "█                   Press ENTER to read it, or ESCAPE to stay                  █\n"
            "█                                                                              █\n"
            "█                             Yes             No                               █\n"
            "█                                                                              █\n"
            "█▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄█\n");
  // Two more text rows push the buttons from row 7 to 9, and the wider box moves them right by (80
  // - 53) / 2 = 13, from columns 15 and 30 to 28 and 43.
  expectButton(g, 28, 10, 'Y', 0x47, 0x4F, 9);
  expectButton(g, 43, 10, 'N', 0x17, 0x1F, 9);
}

TEST_F(AppTest, TheBoxGrowsWithinTheScreenItIsGiven) {
  struct Case {
    const char* name;
    ms::dialogs::Lines lines;
    int screenRows, screenColumns;
    int rows, cols;
    std::vector<std::string> text;  // the rows, blanks around them trimmed
  };
  const std::string sixty(60, 'n');
  // 80 characters with its blanks: too long for the 72 an 80-column box holds, but on a 132-column
  // screen one row in a box of 88.
  const std::string words = "one two three four five six seven eight nine ten eleven twelve thirteen fourteen";
  // The expected box is its text plus 8 columns and 6 rows, kept between 53 by 9 and the screen's
  // size: 60 n's give 68 columns, and 30 LFs, which make 31 rows, are cut to 19 so that the height
  // stays 25.
  const Case cases[] = {
      {"short lines keep the smallest box", {"a", "", "b"}, 25, 80, 9, 53, {"a", "", "b"}},
      {"a wider line widens it", {sixty, "", ""}, 25, 80, 9, 68, {sixty, "", ""}},
      {"past the screen's width it wraps", {words, "", ""}, 25, 80, 10, 80,
       {"one two three four five six seven eight nine ten eleven twelve thirteen", "fourteen", "", ""}},
      {"a wider screen takes it on one row", {words, "", ""}, 43, 132, 9, 88, {words, "", ""}},
      {"a word wider than the box is cut", {std::string(75, 'w'), "", ""}, 25, 80, 10, 80,
       {std::string(72, 'w'), "www", "", ""}},
      {"an LF starts a row", {"first\nsecond", "", ""}, 25, 80, 10, 53, {"first", "second", "", ""}},
      {"no taller than the screen", {std::string(30, '\n'), "", ""}, 25, 80, 25, 53,
       std::vector<std::string>(19, "")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ms::dialogs::messageBox::Layout shown = ms::dialogs::messageBox::layout(c.lines, c.screenRows, c.screenColumns);
    EXPECT_EQ(shown.rows, c.rows);
    EXPECT_EQ(shown.cols, c.cols);
    std::vector<std::string> trimmed;
    for (const std::string& row : shown.text) {
      EXPECT_EQ(static_cast<int>(row.size()), c.cols - 8);
      trimmed.push_back(ms::text::trim(row));
    }
    EXPECT_EQ(trimmed, c.text);
  }
}

TEST_F(AppTest, OnALargerTerminalANoticeIsCentredAndStaysCentredThroughAResize) {
  const std::string words = "one two three four five six seven eight nine ten eleven twelve thirteen fourteen";
  term->screenSize = {40, 120};
  // The first Enter ends the wide notice. The second notice meets the resize before its Enter, so
  // it is recorded twice, once at each size, which makes three waits in all.
  term->keys({ms::KeyEnter}).resize(25, 80).keys({ms::KeyEnter});
  ms::dialogs::notice({words, "", ""});
  ms::dialogs::notice(Filled);
  ASSERT_EQ(term->waits.size(), 3u);
  const ms::Grid& wide = term->waits[0];
  ASSERT_EQ(wide.size(), (ms::ScreenSize{40, 120}));
  EXPECT_EQ(locate(wide).top, 16);
  EXPECT_EQ(locate(wide).left, 17);  // 88 columns: the words on one row
  EXPECT_NE(wide.rowText(18).find(words), std::string::npos);
  EXPECT_EQ(locate(term->waits[1]).top, 16);
  EXPECT_EQ(locate(term->waits[1]).left, 34);
  // The same box after the terminal shrank to 80x25.
  const ms::Grid& small = term->waits[2];
  ASSERT_EQ(small.size(), ms::ScreenSize{});
  EXPECT_EQ(locate(small).top, 9);
  EXPECT_EQ(locate(small).left, 14);
  EXPECT_EQ(text(small, 2, 5), BodyText);
}

TEST_F(AppTest, ToneSoundsUnlessItsDurationIsZero) {
  for (auto run : {showNotice, askProceed, askYesOrNo}) {
    term->bells.clear();
    ms::dialogs::setTone({150, 16});
    term->keys({ms::KeyEnter});
    run(Filled);
    ASSERT_EQ(term->bells.size(), 1u);
    EXPECT_EQ(term->bells[0].frequency, 150);
    EXPECT_EQ(term->bells[0].hundredths, 16);

    term->bells.clear();
    ms::dialogs::setTone({150, 0});
    term->keys({ms::KeyEnter});
    run(Filled);
    EXPECT_TRUE(term->bells.empty());
  }
  // The tone set here stays in force after the box closes, so it goes back to its default value
  // for the tests that follow in this process.
  ms::dialogs::setTone({});
}

}  // namespace
