#pragma once
// A capture of how the attached keyboard answers through hidapi, for a user with the keyboard to
// send in: both interfaces' report descriptors and the raw lengths of one feature reply, one
// packet and one event report. The hidapi test double replays it.
//
// Text, one item a line, bytes in two-digit hex separated by spaces:
//   zentrik-keyboard-capture 1
//   configuration-descriptor 06 00 ff ...
//   events-descriptor 05 01 09 06 ...
//   feature-reply-length 9
//   packet-length 64
//   event-length 4
// A length of -1 means that transfer did not happen.

#include <ostream>
#include <string>

namespace zentrik::hid {

// Opens the keyboard, reads its identity (a feature reply) and its key enable mask (one packet),
// writes its report rate back unchanged to get an acknowledgement, and writes the capture to
// `out`. The keyboard is left as it was. False with `problem` set to one line when the keyboard
// cannot be opened or does not answer; what was learnt is written all the same.
bool WriteKeyboardCapture(std::ostream& out, std::string& problem);

}  // namespace zentrik::hid
