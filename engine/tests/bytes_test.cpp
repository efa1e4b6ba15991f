/*
 * Pins down how the byte reader and writer behave at the ends of their buffers, and how float
 * conversions saturate. A failed reader or writer stays failed, so callers can check ok() once
 * after a series of calls.
 */
#include "base/bytes.h"

#include <gtest/gtest.h>

#include "base/numeric.h"

TEST(ByteReader, ReadsLittleEndianAndFailsPastTheEnd) {
  const u8 data[] = {0x01, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xFF};
  ByteReader r(data, sizeof data);
  EXPECT_EQ(r.U8(), 0x01);
  EXPECT_EQ(r.U16(), 0x1234);
  EXPECT_EQ(r.U32(), 0x12345678u);
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.U16(), 0);  // one byte left: fails
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.U8(), 0);  // stays failed
  EXPECT_EQ(r.remaining(), 0u);
}

TEST(ByteReader, BytesAndSeekAreBounded) {
  const u8 data[] = {1, 2, 3};
  ByteReader r(data, 3);
  u8 out[4] = {9, 9, 9, 9};
  EXPECT_FALSE(r.Bytes(out, 4));
  // A refused read clears the output instead of leaving the old 9s.
  EXPECT_EQ(out[0], 0);
  ByteReader s(data, 3);
  // The position just past the last byte is valid; one further is not.
  EXPECT_TRUE(s.Seek(3));
  EXPECT_FALSE(s.Seek(4));
}

TEST(ByteWriter, FixedBufferRefusesOverflowWhole) {
  u8 buf[5] = {};
  ByteWriter w(buf, sizeof buf);
  w.U32(0xAABBCCDD);
  EXPECT_TRUE(w.ok());
  w.U16(1);  // would pass the end
  EXPECT_FALSE(w.ok());
  EXPECT_EQ(w.size(), 4u);
  EXPECT_EQ(buf[4], 0);
}

TEST(ByteWriter, ABufferThatGrowsKeepsItsBytesPastTheEnd) {
  u8 buf[5] = {};
  ByteWriter w(buf, sizeof buf, ByteWriter::GrowPastEnd{});
  w.U32(0xAABBCCDD);
  EXPECT_EQ(w.data(), buf);  // still in place
  w.U16(0x1122);
  w.PatchU16(0, 0x3344);
  // 4 + 2 + 300 = 306 bytes, far beyond the 5 supplied, so the writer must move to storage of its
  // own and bring the patched bytes along.
  w.Zeros(300);
  ASSERT_TRUE(w.ok());
  ASSERT_EQ(w.size(), 306u);
  EXPECT_NE(w.data(), buf);
  const std::vector<u8> head(w.data(), w.data() + 6);
  EXPECT_EQ(head, (std::vector<u8>{0x44, 0x33, 0xBB, 0xAA, 0x22, 0x11}));
  EXPECT_EQ(w.data()[305], 0);
}

TEST(ByteWriter, FixedStringCutsAndTerminates) {
  ByteWriter w;
  // The width of 4 includes the ending zero, leaving room for three characters.
  w.FixedString("abcdef", 4);
  ASSERT_EQ(w.size(), 4u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(w.data())), "abc");
  ByteReader r(w.bytes());
  char s[4];
  ReadFixedString(r, s, 4);
  EXPECT_STREQ(s, "abc");
}

TEST(Numeric, FloatToIntegerSaturates) {
  EXPECT_EQ(SaturateToI32(1e20f), 2147483647);
  EXPECT_EQ(SaturateToI32(-1e20f), -2147483647 - 1);
  EXPECT_EQ(SaturateToU32(-3.5f), 0u);
  // Conversion cuts towards zero, so -3.9 gives -3 and not -4.
  EXPECT_EQ(SaturateToI32(-3.9f), -3);
  EXPECT_EQ(SaturateToU16(70000.f), 65535);
  EXPECT_EQ(SaturateToI32(std::nanf("")), 0);
}
