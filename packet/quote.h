// Quoting the message a reply answers: the author's initials before each
// line (" RS> "), under a line naming who wrote to whom.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ms::packet {

// The first character of each word, at most three ("Robert J. Smith" is
// "RJS"); a name of one word gives its first two ("Sysop" is "SY"). Upper
// case; characters other than letters and digits are passed over.
std::string initials(std::string_view name);

// "<from> wrote to <to>:", then every line with " <initials>> " before it,
// wrapped so that no line is wider than `width`. A line quoted already
// (" JD> text", ">> text") keeps its own prefix; a blank line is quoted
// bare (" RS>").
std::vector<std::string> quoteLines(std::string_view fromName, std::string_view toName,
                                    const std::vector<std::string>& lines, size_t width);

}  // namespace ms::packet
