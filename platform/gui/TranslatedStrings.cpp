/*
 * Parses an XML document into a fresh map and puts it in place only once the whole text was read,
 * so a lookup finds either all the old texts or all the new ones.
 */
#include "platform/gui/TranslatedStrings.h"

#include <pugixml.hpp>

#include <stdexcept>

namespace gui {

TranslatedStrings& TranslatedStrings::Instance() {
  static TranslatedStrings strings;
  return strings;
}

void TranslatedStrings::LoadFromXML(std::string_view xml) {
  pugi::xml_document doc;
  // No DTD or entity handling beyond the five predefined entities: nothing is fetched.
  pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!parsed) throw std::runtime_error(std::string("malformed XML: ") + parsed.description() + " at offset " +
                                        std::to_string(parsed.offset));
  pugi::xml_node root = doc.document_element();
  if (!root) throw std::runtime_error("malformed XML: no root element");
  std::map<std::string, std::string, std::less<>> next;
  for (pugi::xml_node item : root.children("string")) {
    pugi::xml_attribute name = item.attribute("name");
    // Skips an item that has no name attribute at all.
    if (name.empty()) continue;
    // A name given twice keeps its last text; an item without text is stored as an empty string,
    // not left out.
    next.insert_or_assign(name.value(), item.text().get());
  }
  strings_ = std::move(next);
}

// The pointer aims into the map: do not keep it across LoadFromXML or Clear.
const std::string* TranslatedStrings::Find(std::string_view key) const {
  auto it = strings_.find(key);
  return it == strings_.end() ? nullptr : &it->second;
}

}  // namespace gui
