#pragma once
// Which characters line wrapping keeps together as a word. Wrapping breaks a line
// that overflows inside a run of word characters before the run, when the run
// started after white space on that line; anywhere else it breaks before the
// character that overflows.
//
// Word characters: ASCII letters and digits, '.', '"' and '\''; the Turkish
// letters ÇÖÜçöüĞğİıŞş while canTurkis is on; the lower-case Cyrillic letters
// а..я and ё while canRussian is on (capitals are not word characters, so a word
// that begins with one may be broken anywhere); Arabic letters. The switches are
// process-wide and are only ever switched on by the host's language read.
// Main thread only.

namespace gui {

class TextWrapRules {
 public:
  static inline bool canTurkis = false;
  static inline bool canRussian = false;

  static bool IsWordChar(char32_t c);
};

}  // namespace gui
