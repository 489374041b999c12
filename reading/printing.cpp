/*
 * Turns messages into plain text and appends them to one file in the user's print folder.
 * printAndTell calls printMessages, which builds each message with printedText and writes it; a
 * problem travels back as a sentence for the user, and an empty string means success.
 */
#include "reading/printing.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "dialogs/dialogs.h"
#include "platform/screen/ansiText.h"
#include "platform/screen/terminal.h"
#include "platform/text/softWrap.h"
#include "platform/text/text.h"
#include "reading/readingScreen.h"

namespace ms::reading {

namespace {

constexpr size_t Columns = 76;  // as the form shows the text

// Tabs and the other control bytes stay what they are: the glyphs the
// screen gives them would only garble the file.
std::string inCharacterSet(const std::string& line, bool cp437) {
  if (cp437) return line;
  std::string out;
  for (char c : line) {
    // The cast matters: where char is signed, bytes from 0x80 up would be negative and pass for
    // control bytes.
    if (static_cast<unsigned char>(c) < 0x20) out += c;
    else out += ms::cp437ToUtf8(std::string_view(&c, 1));
  }
  return out;
}

// A blank setting stays empty, which printMessages takes as no folder set; otherwise the result
// ends in a slash, so the file name can follow directly.
std::string printFolder(const ms::store::Settings& settings) {
  std::string folder = ms::text::trim(settings.printFolder);
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

std::string printedText(const Printed& p, bool cp437) {
  const ms::store::Message& m = p.message;
  std::vector<std::string> lines = {
      "Conference: " + p.conference,
      "Date: " + shownDate(m) + " " + ms::text::trim(ms::text::timeToHoursMinutes(m.time)) + "   From: " + m.from,
      "Subject: " + m.subject,
      "To: " + m.to,
      std::string(Columns, '-'),
  };
  // Escape sequences take no room on the screen, and none in the file.
  std::string text;
  // Stripped before wrapping, so that softWrap counts only columns that show and its row offsets
  // fit this same string.
  for (const std::string& line : ms::text::splitLines(m.text)) text += (text.empty() ? "" : "\n") + ms::stripAnsi(line);
  for (const ms::text::Row& row : ms::text::softWrap(text, Columns))
    lines.push_back(ms::text::clip(text.substr(row.start, row.end - row.start)));
  std::string out;
  for (const std::string& line : lines) out += inCharacterSet(line, cp437) + "\n";
  return out + "\n";
}

std::string printMessages(const ms::store::Settings& settings, const std::vector<Printed>& messages) {
  const std::string folder = printFolder(settings);
  if (folder.empty()) return "Set the print folder on the Settings screen first.";
  const std::string path = folder + PrintFileName;
  // A link would take the text out of the folder.
  std::error_code ignored;
  if (std::filesystem::is_symlink(path, ignored)) return path + " is a link, not a file of the folder.";
  // The pointer closes the file on the early returns below; append mode keeps earlier prints.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "ab"), std::fclose);
  if (!file) return path + ": " + std::strerror(errno);
  for (const Printed& p : messages) {
    const std::string text = printedText(p, settings.printCp437);
    if (std::fwrite(text.data(), 1, text.size(), file.get()) != text.size()) return path + ": " + std::strerror(errno);
  }
  // Buffered text may reach the disk only now, so closing can fail as well. release() hands the
  // file over, so it isn't closed a second time.
  if (std::fclose(file.release()) != 0) return path + ": " + std::strerror(errno);
  return {};
}

void printAndTell(const ms::store::Settings& settings, const std::vector<Printed>& messages) {
  const std::string problem = printMessages(settings, messages);
  if (!problem.empty()) {
    ms::dialogs::notice({"Nothing was printed:", problem, ""});
    return;
  }
  ms::dialogs::notice({std::to_string(messages.size()) + (messages.size() == 1 ? " message" : " messages") +
                       " printed to",
                   printFolder(settings) + PrintFileName, ""});
}

}  // namespace ms::reading
