#pragma once

#include <cstddef>
#include <string_view>

namespace hbk {

// Whether a character ends a line for some reader of a report: the C0
// controls (a tab among them), DEL, the C1 controls (U+0085, NEXT LINE,
// among them), U+2028 LINE SEPARATOR and U+2029 PARAGRAPH SEPARATOR.
// Python's splitlines, for one, breaks at \v, \f, \x1c to \x1e and the
// three Unicode ones.
bool breaksLine(char32_t c);

enum class Tabs { Refused, Kept };

// How much of the text, from its start, may stand on one report line: up
// to the first character that breaks lines, read as UTF-8 (bytes that are
// not UTF-8 are taken as they are); all of it when there is none. A tab
// counts as breaking unless it is kept.
std::size_t lineSafeLength(std::string_view text, Tabs tabs);

} // namespace hbk
