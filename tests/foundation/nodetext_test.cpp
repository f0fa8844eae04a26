#include <gtest/gtest.h>

#include <string>

#include "foundation/yrnodetext.h"

// Guards: a shared text must never be freed or written through, and an
// owned one must be freed once whichever text replaces it (AddressSanitizer
// reports the leak or the bad free).
TEST(NodeText, OwnedAndSharedTextsReplaceEachOther) {
  static const std::string constant = "a constant message";
  YRNodeText text;
  EXPECT_TRUE(text.empty());
  EXPECT_EQ(sizeof(text), sizeof(void*));

  text.Share(constant);
  EXPECT_EQ(&text.str(), &constant);  // no copy made
  text = "owned";                     // must not write into the constant
  EXPECT_EQ(text, "owned");
  EXPECT_EQ(constant, "a constant message");

  text = std::string("owned again");  // reuses the owned text
  EXPECT_EQ(text, "owned again");
  text.Share(constant);  // frees the owned text
  EXPECT_EQ(text, constant);
  text.Share(constant);
  text = "";
  EXPECT_TRUE(text.empty());

  static const std::string nothing;
  text.Share(nothing);
  EXPECT_TRUE(text.empty());  // empty stays empty, as with an assigned text
  text = "left owned at destruction";
}
