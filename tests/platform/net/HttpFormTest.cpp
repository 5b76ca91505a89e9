/*
 * Checks form encoding and decoding, first byte by byte against fixed text and then as a round
 * trip through both directions.
 */
#include "platform/net/HttpForm.h"

#include <gtest/gtest.h>

namespace {

TEST(HttpForm, EncodesEveryByteThatIsNotPlain) {
  const std::pair<const char*, const char*> cases[] = {
      {"abcXYZ019", "abcXYZ019"},
      {"*-._", "*-._"},
      {"a b", "a+b"},
      {"&", "%26"},
      {"=", "%3D"},
      {"+", "%2B"},
      {"%", "%25"},
      {"~!'()", "%7E%21%27%28%29"},
      {"/?#[]@", "%2F%3F%23%5B%5D%40"},
      {"\r\n\t", "%0D%0A%09"},
      {"\xC3\xA9", "%C3%A9"},
      {"\xE6\x9D\xB1\xE4\xBA\xAC", "%E6%9D%B1%E4%BA%AC"},
      {"\xFF", "%FF"},
      {"", ""},
  };
  for (const auto& [plain, encoded] : cases) EXPECT_EQ(rt::FormEncode(plain), encoded) << plain;
  // The explicit length keeps the embedded zero byte, which a plain C string would end at.
  EXPECT_EQ(rt::FormEncode(std::string("a\0b", 3)), "a%00b");
}

TEST(HttpForm, BodyRoundTripsAwkwardFields) {
  // Includes a repeated name, an empty value and literal percent signs. The comparison is between
  // ordered lists, so field order must survive too.
  const rt::HttpForm form = {{"t_name", "Budi & Sari = ok"},
                             {"t_prov", "Nusa Tenggara Barat \xC3\xB1 \xE6\x9D\xB1\xE4\xBA\xAC"},
                             {"we ird&name=", "+%20%zz"},
                             {"empty", ""},
                             {"t_name", "repeated"}};
  const std::string body = rt::EncodeForm(form);
  EXPECT_EQ(body.find(' '), std::string::npos);
  EXPECT_EQ(rt::DecodeForm(body), form);
  EXPECT_EQ(rt::EncodeForm({}), "");
  EXPECT_EQ(rt::DecodeForm(""), rt::HttpForm{});
}

TEST(HttpForm, DecodeRefusesBrokenEscapes) {
  // One bad escape rejects the whole body, even when an earlier field such as a=1 is valid.
  for (const char* body : {"a=%", "a=%4", "a=%G1", "%zz=1", "a=1&b=%x"}) EXPECT_FALSE(rt::DecodeForm(body)) << body;
  // A missing "=" means an empty value and an empty name is allowed, while the empty pieces left
  // by the trailing "&&" add no fields.
  EXPECT_EQ(rt::DecodeForm("a&b=&=c&&"), (rt::HttpForm{{"a", ""}, {"b", ""}, {"", "c"}}));
}

}  // namespace
