/*
 * Tells from fixed code point ranges and two process-wide switches whether a character belongs to
 * a word for wrapping.
 */
#include "platform/gui/text/TextWrapRules.h"

namespace gui {
namespace {

bool IsTurkish(char32_t c) {
  switch (c) {
    case 0x00C7: case 0x00D6: case 0x00DC: case 0x00E7: case 0x00F6: case 0x00FC:
    case 0x011E: case 0x011F: case 0x0130: case 0x0131: case 0x015E: case 0x015F:
      return true;
    default:
      return false;
  }
}

// Covers letters and their presentation forms, with no switch to turn them off. The Arabic-Indic
// digits U+0660 to U+0669 fall between the first two ranges, so they are not word characters.
bool IsArabicLetter(char32_t c) {
  return (c >= 0x0620 && c <= 0x064A) || (c >= 0x066E && c <= 0x06D3) || (c >= 0x06FA && c <= 0x06FC) ||
         (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFC);
}

}  // namespace

bool TextWrapRules::IsWordChar(char32_t c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '"' ||
      c == '\'')
    return true;
  if (canTurkis && IsTurkish(c)) return true;
  if (canRussian && ((c >= 0x0430 && c <= 0x044F) || c == 0x0451)) return true;
  return IsArabicLetter(c);
}

}  // namespace gui
