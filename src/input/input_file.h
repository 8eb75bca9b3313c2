// The weather input as a file the sources read: a named regular file, or
// standard input ("-") copied to a file, so that every source can read it
// twice and step back in it.
#pragma once

#include <string>

#include "input/line_source.h"
#include "platform/diagnostic.h"

namespace etcross {

// Opens the input named for reading into input. It must exist and be a
// regular file; "-" is standard input, copied whole to an unnamed file in
// $TMPDIR (or /tmp) first, which an interrupt must be free to end (call it
// with interrupts not held). Exit 2 when it cannot be opened.
RunStatus OpenInputFile(const std::string& name, LineSource& input);

// Whether the input's first line is a delimited file's header row; the
// input is back at its start after. A failed read is reported for name.
// With a preamble allowed (the user described a delimited file), the
// header may come after lines of free text.
RunStatus IsDelimitedInput(const std::string& name, LineSource& input,
                           bool* delimited, bool preamble_allowed = false);

}  // namespace etcross
