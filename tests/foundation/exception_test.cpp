/*
 * Checks that what() yields the message alone, without the number or source arguments, that the
 * SSL kind puts "(SSL) " before it, and that the text survives a slicing copy and a catch through
 * std::exception.
 */
#include <gtest/gtest.h>

#include <memory>

#include "foundation/yrexception.h"

TEST(Exception, WhatIsTheMessageAlone) {
  YRException plain("socket timeout", 66, "src");
  EXPECT_STREQ(plain.what(), "socket timeout");

  YRException_SSL ssl("", 1, "yrtcpserverssl");
  // An empty message still gets the prefix.
  EXPECT_STREQ(ssl.what(), "(SSL) ");

  YRException1I positioned("bad tag", 37, 1, "src");
  EXPECT_EQ(positioned.GetValue(), 37);
  EXPECT_STREQ(positioned.what(), "bad tag");
}

TEST(Exception, CopyOutlivesOriginal) {
  auto original = std::make_unique<YRException1I>("lost position", 5, 1, "src");
  // The copy slices away the extra value, and it must hold the message itself, because the
  // original is destroyed before what() is read.
  YRException copy(*original);
  original.reset();
  EXPECT_STREQ(copy.what(), "lost position");
}

TEST(Exception, CaughtAsBaseKeepsMessage) {
  try {
    throw YRException_SSL("problem with SSL key pair", 1, "yrtcpserverssl");
  } catch (const std::exception& caught) {
    EXPECT_STREQ(caught.what(), "(SSL) problem with SSL key pair");
  }
}
