#include <string>

#include "import/formStyle.h"
#include "import/tagFiles.h"
#include "platform/screen/keys.h"

namespace ms::import {

using namespace ms::import::formStyle;

namespace {

constexpr char RightTriangle = '\x10';
constexpr char LeftTriangle = '\x11';

ms::FieldDecl list(int col, int width, ms::RowList& rows) { return rows.field(9, col, width, 13, ListColors); }

}  // namespace

ms::WindowDecl tagFilesScreen(TagFiles& dialog) {
  using K = ms::FieldKind;
  ms::WindowDecl d;
  d.attr = Base;
  d.paint = {
      {1, 1, std::string(8, FullBlock), Border},
      {1, 73, std::string(8, FullBlock), Border},
      prompt(4, 4, "File &Mask:", TagFiles::MaskField),
      prompt(6, 4, "&Directory:", TagFiles::DirectoryField),
      prompt(8, 4, "Directories"),
      prompt(8, 20, "&Files", TagFiles::FilesList),
      prompt(8, 51, "Ta&gged files", TagFiles::TaggedFilesList),
      prompt(24, 4, "Alt+A: Tag All   Alt+N: Untag All"),
  };
  ms::addScreenFrame(d, Border);
  ms::FieldDecl title = field(K::Display, 1, 9, "s64", ms::var(dialog.title));
  title.colors = {Title, Title, Title, Title, Title};
  d.fields = {
      title,
      field(K::Entry, 4, 15, "s12", ms::var(dialog.mask)),
      field(K::Entry, 6, 15, "s64", ms::var(dialog.folderTyped)),
      list(4, 14, dialog.dirRows),
      list(20, 14, dialog.fileRows),
      list(51, 27, dialog.taggedRows),
      button(10, 37, std::string("&Tag") + RightTriangle, ms::KeyGreyPlus),
      button(13, 37, LeftTriangle + std::string("&Untag"), ms::KeyGreyMinus),
      button(16, 35, std::string("Tag &All") + RightTriangle + RightTriangle, ms::KeyShiftGreyPlus),
      button(19, 35, std::string(2, LeftTriangle) + "U&ntag All", ms::KeyShiftGreyMinus),
      button(23, 32, "   &Ok   |", 0),
      button(23, 45, " &Cancel |", ms::KeyEsc),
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

}  // namespace ms::import
