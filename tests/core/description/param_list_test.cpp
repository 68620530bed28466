/*
 * Exercises the parameter list's name index and item sizing. Names are looked up without case,
 * Cyrillic included, and the first of two equal names wins until it is removed. A rename must go
 * through IndexName again, and generated names take the first free suffix. Last, compiled
 * expressions over a removed parameter must read NaN instead of stale data.
 */
#include "description/param_list.h"

#include <gtest/gtest.h>

#include <cmath>

#include "desc_test_support.h"
#include "unit/param_loader.h"
#include "description/value_coding.h"
#include "unit/value_io.h"
#include "util/errors.h"

namespace qdm {
namespace {

// Adds an item of the given kind, names it and indexes the name; lookups see only names that went
// through IndexName.
TParamItem& Named(ParamList& list, const std::string& name, uint8_t kind = kMeters) {
  TParamItem& p = list.Add(kind);
  p.Name = name;
  list.IndexName(p);
  return p;
}

TEST(ParamList, FindsByNameWithoutRegardToCase) {
  ParamList list;
  list.Add(kSettings).Caption = "*Группа";
  TParamItem& rpm = Named(list, "Rpm");
  TParamItem& t = Named(list, "Темп");
  EXPECT_EQ(list.FindParam("RPM"), &rpm);
  EXPECT_EQ(list.FindParam("rpm"), &rpm);
  EXPECT_EQ(list.FindParam("ТЕМП"), &t);
  EXPECT_EQ(list.FindParam("нет"), nullptr);
  EXPECT_EQ(list.FindParam(""), nullptr);  // headers have no name
  // The header takes position 0, so Rpm sits at 1.
  EXPECT_EQ(list.IndexOfParam("rPm"), 1);
  EXPECT_EQ(list.IndexOfParam("темп"), 2);
  EXPECT_EQ(list.IndexOfParam("x"), -1);
}

TEST(ParamList, TheFirstOfTwoEqualNamesWinsUntilRemoved) {
  ParamList list;
  TParamItem& a = Named(list, "X");
  TParamItem& b = Named(list, "x");
  EXPECT_EQ(list.FindParam("X"), &a);
  list.Remove(0);
  EXPECT_EQ(list.FindParam("X"), &b);
  // Removal shifts the positions, so b now sits at 0.
  EXPECT_EQ(list.IndexOfParam("X"), 0);
}

TEST(ParamList, RenamingMovesTheIndex) {
  ParamList list;
  TParamItem& a = Named(list, "OLD");
  a.Name = "NEW";
  list.IndexName(a);
  EXPECT_EQ(list.FindParam("OLD"), nullptr);
  EXPECT_EQ(list.FindParam("new"), &a);
}

TEST(ParamList, UniqueNameSkipsTakenNames) {
  ParamList list;
  // Suffixes start at _0, and taken names are compared without case, so calc_0 blocks CALC_0.
  EXPECT_EQ(list.UniqueName("CALC"), "CALC_0");
  Named(list, "calc_0");
  Named(list, "CALC_1");
  Named(list, "CALC_3");
  EXPECT_EQ(list.UniqueName("CALC"), "CALC_2");
}

TEST(ParamItem, SizesFollowLengthTimesCount) {
  TParamItem p;
  EXPECT_EQ(p.Data.size(), 1u);
  // Data holds length times count values.
  p.SetItemLength(2);
  EXPECT_EQ(p.Data.size(), 2u);
  p.SetItemCount(16);
  EXPECT_EQ(p.Data.size(), 32u);
  EXPECT_EQ(p.PrevData.size(), 32u);
  p.SetItemCount(0);
  EXPECT_EQ(p.Data.size(), 1u);  // never empty
  EXPECT_EQ(p.ValueText, "0.00");
  EXPECT_EQ(p.Color, 0x00FF00u);
  EXPECT_EQ(p.StateColor, 0x0000FFu);
}

// A removed parameter may still be named by compiled expressions: they must
// read "no value" from it, never freed memory.
TEST(ParamList, ExpressionsOverARemovedParameterSeeNoValue) {
  Context ctx;
  // Each calc entry is a caption, $$ and an expression: A is 1+2 = 3, so B reads 3*2 = 6.
  ctx.program.ini = test::Doc("[CALCS]\nA=А$$1+2\nB=Б$$a*2\n");
  LoadParamsFromDocument(ctx, test::Doc(test::kSettings));
  TParamItem& b = *ctx.desc.params.FindParam("B");
  ctx.file.open = true;
  ReadParamValue(ctx, *ctx.desc.params.FindParam("A"));
  ReadParamValue(ctx, b);
  EXPECT_EQ(b.Value, 6);
  ctx.desc.params.Remove(ctx.desc.params.IndexOfParam("A"));
  EXPECT_EQ(ctx.desc.params.FindParam("A"), nullptr);
  ReadParamValue(ctx, b);
  EXPECT_TRUE(std::isnan(b.Value));
}

}  // namespace
}  // namespace qdm
