#pragma once
// Making any bytes fit to stand in an XML 1.0 document, the same way for every engine.

#include <string>
#include <string_view>

// `text` itself when it is UTF-8 holding only characters XML 1.0 allows and a NUL follows it
// (`terminated`); otherwise a copy in `scratch` with the forbidden characters dropped and each
// byte that starts no UTF-8 sequence replaced by U+FFFD. The result is always followed by a NUL.
std::string_view CleanXmlText(std::string_view text, bool terminated, std::string &scratch);

// A comment's text that is already clean, with "--" turned into "- -", a final "-" followed
// by a blank, and CR LF or CR alone turned into LF: a comment cannot escape CR, and a reader
// would turn it into LF anyway. `text` itself when it needs none of these.
std::string_view CleanXmlComment(std::string_view text, std::string &scratch);
