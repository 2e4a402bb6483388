#pragma once
// The UI toolkit's source of translated UI strings: texts by key, installed from an
// XML document of this form (other elements are ignored):
//
//   <resources>
//     <string name="n1-title">Welcome</string>
//   </resources>
//
// One store for the process, like the toolkit's. Main thread.

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace gui {

class TranslatedStrings {
 public:
  static TranslatedStrings& Instance();

  // Replaces every string with those of the document. Throws std::runtime_error for
  // text that is not well-formed XML, and leaves the strings as they were.
  void LoadFromXML(std::string_view xml);
  void Clear() { strings_.clear(); }

  // The text of a key, or none.
  const std::string* Find(std::string_view key) const;
  size_t count() const { return strings_.size(); }

 private:
  std::map<std::string, std::string, std::less<>> strings_;
};

}  // namespace gui
