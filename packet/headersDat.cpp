/*
 * Turns the text of HEADERS.DAT into a map from the offset in each "[hex]" line to the header
 * fields that follow it. The text is split into lines, and a Reader takes them in order, filling
 * one open section at a time. A section enters the map only when the next one starts or finish()
 * is called, so finish() must follow the last line.
 */
#include "packet/headersDat.h"

#include <optional>
#include <vector>

#include "platform/text/text.h"

namespace ms::packet {

namespace {

// Lines split at CR, LF or CRLF.
std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    // CRLF counts as one end; otherwise it would add an empty line, which cuts off a folded value.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

bool isBlankChar(char c) { return c == ' ' || c == '\t'; }

std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && isBlankChar(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlankChar(s.back())) s.remove_suffix(1);
  return s;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The offset a "[hex]" line names; none when it is not such a line.
std::optional<uint64_t> sectionOffset(std::string_view line) {
  line = trimBlanks(line);
  if (line.size() < 3 || line.front() != '[' || line.back() != ']') return std::nullopt;
  const std::string_view digits = trimBlanks(line.substr(1, line.size() - 2));
  // Sixteen hex digits fill the 64 bits; more would shift the leading ones out.
  if (digits.empty() || digits.size() > 16) return std::nullopt;
  uint64_t offset = 0;
  for (char c : digits) {
    const int d = hexDigit(c);
    if (d < 0) return std::nullopt;
    // "1F" goes from 0 to 1, then to 1 * 16 + 15 = 31.
    offset = offset << 4 | static_cast<uint64_t>(d);
  }
  return offset;
}

// The field a key names; null for keys it does not keep.
std::string* fieldFor(std::string_view key, ExtendedHeader& h) {
  const std::string k = text::upper(key);
  if (k == "SUBJECT") return &h.subject;
  if (k == "TO") return &h.to;
  if (k == "FROM") return &h.from;
  if (k == "MESSAGE-ID") return &h.messageId;
  if (k == "IN-REPLY-TO") return &h.inReplyTo;
  if (k == "COLUMNS") return &h.columns;
  return nullptr;
}

// target_ points into current_ at the field that a folded line would extend; null means such a
// line is dropped.
class Reader {
 public:
  void line(std::string_view line) {
    if (line.empty()) {
      target_ = nullptr;
      return;
    }
    // Tested before the section form, so an indented "[80]" is folded text and opens no section.
    if (isBlankChar(line.front())) return continuation(line);
    if (const auto offset = sectionOffset(line)) return startSection(*offset);
    keyLine(line);
  }
  std::map<uint64_t, ExtendedHeader> finish() {
    endSection();
    return std::move(sections_);
  }

 private:
  void startSection(uint64_t offset) {
    endSection();
    offset_ = offset;
    current_ = ExtendedHeader{};
  }
  void endSection() {
    // A section with no field filled is left out. When an offset comes twice, the later section
    // replaces the earlier.
    if (offset_ && (!current_.subject.empty() || !current_.to.empty() || !current_.from.empty() ||
                    !current_.messageId.empty() || !current_.inReplyTo.empty() ||
                    !current_.columns.empty()))
      sections_[*offset_] = current_;
    target_ = nullptr;
  }
  void keyLine(std::string_view line) {
    // Cleared first, so that folded lines after an unknown key don't run on into the field before
    // it.
    target_ = nullptr;
    if (!offset_) return;
    // Only the first separator splits: "Subject: Re: a=b" keeps "Re: a=b" as its value.
    const size_t sep = line.find_first_of(":=");
    if (sep == std::string_view::npos) return;
    target_ = fieldFor(trimBlanks(line.substr(0, sep)), current_);
    if (target_) *target_ = std::string(trimBlanks(line.substr(sep + 1)));
  }
  // A folded value runs on; joined with one space as it was before folding.
  void continuation(std::string_view line) {
    if (!target_) return;
    const std::string_view more = trimBlanks(line);
    if (more.empty()) return;
    if (!target_->empty()) *target_ += ' ';
    *target_ += more;
  }

  std::map<uint64_t, ExtendedHeader> sections_;
  std::optional<uint64_t> offset_;
  ExtendedHeader current_;
  std::string* target_ = nullptr;
};

}  // namespace

std::map<uint64_t, ExtendedHeader> parseHeadersDat(std::string_view text) {
  Reader reader;
  // The lines are views into text, but the Reader copies what it keeps, so the result doesn't
  // depend on text afterwards.
  for (std::string_view line : splitLines(text)) reader.line(line);
  return reader.finish();
}

}  // namespace ms::packet
