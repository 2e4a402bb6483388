/*
 * Checks that loading string resources from XML fills a shared table, that a successful load
 * replaces the whole table, and that a failed one throws and leaves it as it was. The table is a
 * single instance that outlives a test, so the fixture empties it before and after each one to
 * keep entries from leaking between tests.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/gui/TranslatedStrings.h"

using gui::TranslatedStrings;

namespace {

struct TranslatedStringsTest : testing::Test {
  TranslatedStringsTest() { strings.Clear(); }
  ~TranslatedStringsTest() override { strings.Clear(); }
  TranslatedStrings& strings = TranslatedStrings::Instance();
};

TEST_F(TranslatedStringsTest, LoadsStringItemsByNameAndReplacesThePrevious) {
  strings.LoadFromXML(R"(<?xml version="1.0" encoding="utf-8"?>
<resources>
  <string name="n1-title">Hoş geldin &amp; merhaba</string>
  <string name="n2">İstanbul</string>
  <string>no name: skipped</string>
  <other name="x">ignored</other>
</resources>)");
  ASSERT_NE(strings.Find("n1-title"), nullptr);
  EXPECT_EQ(*strings.Find("n1-title"), "Hoş geldin & merhaba");
  EXPECT_EQ(*strings.Find("n2"), "İstanbul");
  EXPECT_EQ(strings.Find("x"), nullptr);
  // Four child elements went in, but the nameless string and the "other" element add no entry.
  EXPECT_EQ(strings.count(), 2u);

  strings.LoadFromXML("<resources><string name=\"n3\">three</string></resources>");
  EXPECT_EQ(strings.Find("n1-title"), nullptr);
  EXPECT_EQ(*strings.Find("n3"), "three");
}

TEST_F(TranslatedStringsTest, MalformedXmlLeavesTheStringsAsTheyWere) {
  strings.LoadFromXML("<resources><string name=\"keep\">kept</string></resources>");
  for (const char* bad : {"<resources><string name=\"a\">x</resources>", "", "just text"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(strings.LoadFromXML(bad), std::runtime_error);
    // The inputs run one after another on the same table, so "keep" has to survive each failure in
    // turn.
    ASSERT_NE(strings.Find("keep"), nullptr);
  }
}

TEST_F(TranslatedStringsTest, EntitiesOfADocumentTypeAreNotExpanded) {
  strings.LoadFromXML(
      "<!DOCTYPE r [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><r><string name=\"a\">&e;</string></r>");
  ASSERT_NE(strings.Find("a"), nullptr);
  // The reference comes back as literal text, not as the content of the file that the entity
  // names.
  EXPECT_EQ(*strings.Find("a"), "&e;");
}

}  // namespace
