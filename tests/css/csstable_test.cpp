#include <gtest/gtest.h>

#include <string>

#include "css/yrcssinspector.h"
#include "css/yrcsstable.h"
#include "foundation/yrstring.h"

namespace {

template <typename Rows>
void ExpectStrictlyAscending(const Rows& rows) {
  for (std::size_t i = 1; i < std::size(rows); ++i) {
    SCOPED_TRACE(std::string(rows[i].name));
    // Strictly ascending also rules out two rows with the same name.
    EXPECT_LT(rows[i - 1].name, rows[i].name);
  }
}

TEST(CSSTable, RowsAreUniqueAndEndInABar) {
  ExpectStrictlyAscending(cssPropertyRows);
  ExpectStrictlyAscending(cssHelperRows);
  // A word after the last bar is dropped, so a row without a final bar would lose its last
  // alternative.
  for (const YRCSSTableRow& row : cssPropertyRows) EXPECT_EQ(row.grammar.back(), '|') << row.name;
  for (const YRCSSTableRow& row : cssHelperRows) EXPECT_EQ(row.grammar.back(), '|') << row.name;
}

TEST(CSSTable, EveryPropertyButTwoTakesInitialAndInherit) {
  const YRCSSInspector inspector;
  for (const YRCSSTableRow& row : cssPropertyRows) {
    const std::string name(row.name);
    SCOPED_TRACE(name);
    const bool exempt = name == "animation" || name == "perspective";
    for (const char* keyword : {"initial", "inherit"}) {
      std::string value = keyword;
      EXPECT_EQ(inspector.CheckProperty(name, value), !exempt);
    }
  }
}

TEST(CSSTable, CompositePositionsNameRows) {
  // Only counter-increment and counter-reset name positions the table lacks.
  const YRCSSInspector inspector;
  for (const YRCSSTableRow& row : cssPropertyRows) {
    // Every property row is expected to create a property; a null result here would crash the
    // test.
    const auto property = inspector.CreateProperty(std::string(row.name));
    if (property->GetComposite().empty()) continue;
    for (const auto& position : split_string(property->GetComposite(), " ")) {
      for (const auto& part : split_string(position, "/")) {
        SCOPED_TRACE(std::string(row.name) + " names " + part);
        // A composite position may list alternatives split by "/"; "name" and "number" are the
        // only parts allowed to have no row.
        const bool unnamed = part == "name" || part == "number";
        EXPECT_EQ(inspector.CreatePropertyOrHelper(part) == nullptr, unnamed);
      }
    }
  }
}

}  // namespace
