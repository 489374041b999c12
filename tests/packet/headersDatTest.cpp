// HEADERS.DAT sections read into full-length header values.
#include <gtest/gtest.h>

#include <string>

#include "packet/headersDat.h"

namespace {

using namespace ms::packet;

// Feeds whole texts to parseHeadersDat and looks the results up by offset: the name in brackets is
// a hexadecimal number, and that number is the key in the returned sections. The key lines below
// it fill one ExtendedHeader, with indented lines joined to the value before them. A section that
// yields no value is left out, so the tests can tell by size() what was accepted.
TEST(HeadersDat, SectionsByHexOffsetWithBothSeparators) {
  const std::string text =
      "[80]\r\n"
      "Message-ID: <1@board>\r\n"
      "Subject: A subject that runs well past twenty-five characters\r\n"
      "To: Somebody With A Long Name Indeed\r\n"
      "From: Robert Smith\r\n"
      "WhenWritten: 20260116030515-0800  fe20\r\n"
      "Utf8 = false\r\n"
      "\r\n"
      "[1a00]\r\n"
      "subject = Re: ratio = 2:1\r\n"
      "FROM=Sysop\r\n";
  const auto sections = parseHeadersDat(text);
  ASSERT_EQ(sections.size(), 2u);
  // [80] is hexadecimal, so the key is 8 * 16 = 128.
  const ExtendedHeader& first = sections.at(128);
  EXPECT_EQ(first.subject, "A subject that runs well past twenty-five characters");
  EXPECT_EQ(first.to, "Somebody With A Long Name Indeed");
  EXPECT_EQ(first.from, "Robert Smith");
  const ExtendedHeader& second = sections.at(0x1A00);
  EXPECT_EQ(second.subject, "Re: ratio = 2:1");  // the first separator splits
  EXPECT_EQ(second.from, "Sysop");
  // The second section has no To line, and the one from the first section must not carry over into
  // it.
  EXPECT_EQ(second.to, "");
}

// A section giving only links is kept; an indented line never continues them.
TEST(HeadersDat, MessageIdAndInReplyToAreTheLinks) {
  const auto sections = parseHeadersDat(
      "[80]\r\nMessage-ID: <1@board>\r\n\r\n"
      "[100]\r\nmessage-id = <2@board>\r\nIn-Reply-To: <1@board>\r\n  <0@elsewhere>\r\n");
  ASSERT_EQ(sections.size(), 2u);
  EXPECT_EQ(sections.at(128).messageId, "<1@board>");
  EXPECT_EQ(sections.at(128).inReplyTo, "");
  EXPECT_EQ(sections.at(256).messageId, "<2@board>");
  EXPECT_EQ(sections.at(256).inReplyTo, "<1@board> <0@elsewhere>");
}

TEST(HeadersDat, LineEndsOfEveryKind) {
  for (const char* end : {"\r\n", "\n", "\r"}) {
    const std::string e = end;
    // The last line, To: Two, has no line end at all and still has to count.
    const auto sections = parseHeadersDat("[100]" + e + "Subject: One" + e + "[200]" + e + "To: Two");
    ASSERT_EQ(sections.size(), 2u) << int(e.back());
    EXPECT_EQ(sections.at(0x100).subject, "One");
    EXPECT_EQ(sections.at(0x200).to, "Two");
  }
}

TEST(HeadersDat, IndentedLinesContinueOnlyTheKeyBeforeThem) {
  // The two lines after X-Gateway-Path look like keys, but their indent makes them part of a value
  // that isn't kept, so To stays empty. The blank line ends the folding but not the section: From
  // still lands in [80].
  const std::string text =
      "[80]\n"
      "X-Gateway-Path: one.example,\n"
      "  Subject: not a subject\n"
      "\tTo: not a recipient either\n"
      "Subject: Folded over\n"
      "   two lines\n"
      "\n"
      "   after a blank line: ignored\n"
      "From: Alice\n";
  // Taken as a copy, so h doesn't depend on the returned sections living past this statement.
  const ExtendedHeader h = parseHeadersDat(text).at(128);
  EXPECT_EQ(h.subject, "Folded over two lines");
  EXPECT_EQ(h.to, "");
  EXPECT_EQ(h.from, "Alice");
}

TEST(HeadersDat, GarbageIsSkipped) {
  struct Case {
    std::string text;
    size_t sections;
  };
  // The number is how many sections gave a value. 11112222333344445 has 17 hex digits, one more
  // than 64 bits can hold.
  const Case cases[] = {
      {"", 0},
      {"Subject: before any section\n[80]\n", 0},   // no key outside a section
      {"[zz]\nSubject: bad offset\n", 0},
      {"[]\nSubject: empty\n[", 0},
      {"[11112222333344445]\nSubject: too wide\n", 0},
      {"[80\nSubject: unclosed\n", 0},
      {"[ 80 ]\nno separator here\nSubject:\n", 0},  // an empty value gives nothing
      {std::string("[80]\nSubject: nul\0inside\n", 24), 1},
      {"[80]\nSubject: last line without an end", 1},
      {"\xff\xfe[80]\n\x01\x02:\x03\nTo: x", 0},  // a bad first line is not a section
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parseHeadersDat(c.text).size(), c.sections) << c.text;
  }
  // The length of 24 keeps the NUL in the text and leaves off the final line feed; the value is
  // then 3 + 1 + 6 = 10 bytes.
  EXPECT_EQ(parseHeadersDat(std::string("[80]\nSubject: nul\0inside\n", 24)).at(128).subject,
            std::string("nul\0inside", 10));
}

}  // namespace
