#pragma once

#include "core/envelope/envelope_fields.h"
#include "core/text/texts.h"

namespace quillora::test {

// A 220 by 110 mm envelope with the standard positions and Chinese texts in
// every field.
inline EnvelopeFields StandardEnvelope() {
  EnvelopeFields f;
  f.Name1 = ToTexts("张三");
  f.Addr1 = ToTexts("北京市海淀区中关村大街1号");
  f.Postcode1 = "100080";
  f.Name2 = ToTexts("李四");
  f.Addr2 = ToTexts("上海市浦东新区世纪大道100号");
  f.Postcode2 = "200120";
  f.EnvelopeLength = "220";
  f.EnvelopeWidth = "110";
  f.Postcode1Left = "14";
  f.Postcode1Up = "12";
  f.Postcode1Gap = "10";
  f.Postcode1Height = "5";
  f.Addr1Left = "14";
  f.Addr1Up = "30";
  f.Addr2Left = "110";
  f.Addr2Up = "80";
  f.Postcode2Left = "195";
  f.Postcode2Up = "101";
  return f;
}

}  // namespace quillora::test
