/*
 * Describes the dialog's screen: prompts, entry fields, three lists, buttons and help, tied to the
 * members of a TagFiles. One function computes the layout for a given number of extra rows and
 * columns, and it serves both the base size and a stretched window, so the two can't drift apart.
 */
#include <string>

#include "import/formStyle.h"
#include "import/tagFiles.h"
#include "platform/screen/keys.h"

namespace ms::import {

using namespace ms::import::formStyle;

namespace {

// Codes 10h and 11h draw as triangles in the PC character set (code page 437); in ASCII they are
// control codes.
constexpr char RightTriangle = '\x10';
constexpr char LeftTriangle = '\x11';

// The lists start at row 9, just under their captions in row 8.
ms::FieldDecl list(int col, int width, int height, ms::RowList& rows) {
  return rows.field(9, col, width, height, ListColors);
}

// The dialog at a size: the lists take the extra rows; of the extra
// columns the tagged list, which holds whole paths, gets half, the
// directories and the files a quarter each, and the buttons between keep
// to the middle.
ms::WindowDecl laidOut(TagFiles& dialog, ms::Extra x) {
  using K = ms::FieldKind;
  ms::WindowDecl d;
  d.row = d.col = 1;
  d.rows += x.rows;
  d.cols += x.cols;
  d.attr = Base;
  // With 41 extra columns quarter is 10 and middle 20: the directories and files lists grow by 10
  // each, the tagged list by 41 - 20 = 21. What the division drops thus goes to the tagged list,
  // and the three still add up to 41.
  const int quarter = x.cols / 4, middle = 2 * quarter, height = 13 + x.rows;
  const std::string folderPicture = "s" + std::to_string(64 + x.cols);
  d.paint = {
      {1, 1, std::string(8, FullBlock), Border},
      {1, 73, std::string(static_cast<size_t>(8 + x.cols), FullBlock), Border},
      prompt(4, 4, "File &Mask:", TagFiles::MaskField),
      prompt(6, 4, "&Directory:", TagFiles::DirectoryField),
      prompt(8, 4, "Directories"),
      prompt(8, 20 + quarter, "&Files", TagFiles::FilesList),
      prompt(8, 51 + middle, "Ta&gged files", TagFiles::TaggedFilesList),
      prompt(24 + x.rows, 4, "Alt+A: Tag All   Alt+N: Untag All"),
  };
  ms::addScreenFrame(d, Border);
  ms::FieldDecl title = field(K::Display, 1, 9, "s64", ms::var(dialog.title));
  title.colors = {Title, Title, Title, Title, Title};
  // The order must match TagFiles::Field, which numbers from 1 (title) to 12 (Cancel): the prompts
  // name their fields by it and run() switches on it.
  d.fields = {
      title,
      field(K::Entry, 4, 15, "s12", ms::var(dialog.mask)),
      field(K::Entry, 6, 15, folderPicture.c_str(), ms::var(dialog.folderTyped)),
      list(4, 14 + quarter, height, dialog.dirRows),
      list(20 + quarter, 14 + quarter, height, dialog.fileRows),
      list(51 + middle, 27 + x.cols - middle, height, dialog.taggedRows),
      button(10, 37 + middle, std::string("&Tag") + RightTriangle, ms::KeyGreyPlus),
      button(13, 37 + middle, LeftTriangle + std::string("&Untag"), ms::KeyGreyMinus),
      button(16, 35 + middle, std::string("Tag &All") + RightTriangle + RightTriangle, ms::KeyShiftGreyPlus),
      button(19, 35 + middle, std::string(2, LeftTriangle) + "U&ntag All", ms::KeyShiftGreyMinus),
      button(23 + x.rows, 32 + middle, "   &Ok   |", 0),
      button(23 + x.rows, 45 + middle, " &Cancel |", ms::KeyEsc),
  };
  d.help = {
      "Alt+M        the file mask (Enter lists what matches it)",
      "Alt+D        type a folder (Enter opens it; ~ is home)",
      "Enter on a directory   open it",
      "Space, double click on a file   tag it (untag it in the",
      "             tagged list); Enter moves to the button",
      "Grey +, Alt+T      tag the highlighted file",
      "Grey -, Alt+U      untag the highlighted tagged file",
      "Alt+A, Shift+Grey +   tag all files",
      "Alt+N, Shift+Grey -   untag all files",
      "Alt+F, Alt+G   the file list, the tagged list",
      "Alt+O          go on with the tagged files",
      "Esc, Alt+C     leave without importing",
  };
  return d;
}

}  // namespace

ms::WindowDecl tagFilesScreen(TagFiles& dialog) {
  ms::WindowDecl d = laidOut(dialog, {0, 0});
  // The dialog is captured by reference, so it has to outlive any use of this function.
  ms::stretch(d, [&dialog](ms::Extra x) { return laidOut(dialog, x); });
  return d;
}

}  // namespace ms::import
