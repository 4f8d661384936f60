/*
 * Builds variants for tests: CopyOf deep-copies through VariantCopyInd and throws via OleCheck on
 * failure; LongVariant fills a VT_I4 directly.
 */
#include "browser/testing/scripted_variants.h"

#include "browser/ole_error.h"

namespace browser::scripted {

OleVariant CopyOf(const VARIANT& value) {
  OleVariant copy;
  OleCheck(VariantCopyInd(copy.Put(), const_cast<VARIANT*>(&value)));
  return copy;
}

OleVariant LongVariant(LONG number) {
  OleVariant v;
  v.Get()->vt = VT_I4;
  v.Get()->lVal = number;
  return v;
}

}  // namespace browser::scripted
