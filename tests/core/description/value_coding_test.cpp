/*
 * Tests the conversions between stored words, parameter numbers and shown text: ToText and
 * FromText over a TParamItem's values and labels, the lenient ParseNumber, and KindName.
 * CodingTest runs ReadParamValue and WriteCopy in file mode. There, Store and Stored put and read
 * words in the data_sheet section of a scratch document, keyed by decimal address. The demult
 * expression turns a word into a number, and mult turns the number back into a word. The last test
 * does one array read over the simulated unit and counts its exchanges.
 */
#include "description/value_coding.h"
#include "unit/value_io.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "sim_process.h"
#include "desc_test_support.h"
#include "unit/param_loader.h"
#include "util/errors.h"

namespace qdm {
namespace {

// Values are rounded to two decimals and printed without trailing zeros. The exact ties 0.125 and
// 0.375 come out as 0.12 and 0.38, and -0.001 becomes a plain 0 with no sign.
TEST(ValueText, NumbersRoundToHundredthsInTheShortestForm) {
  TParamItem item;
  struct Case {
    double x;
    char sep;
    const char* text;
  };
  const Case cases[] = {
      {2.5, '.', "2.5"},      {2.5, ',', "2,5"},     {3, '.', "3"},        {2.50001, '.', "2.5"},
      {0.125, '.', "0.12"},   {0.375, '.', "0.38"},  {-0.001, '.', "0"},   {65535, '.', "65535"},
      {-12.344, ',', "-12,34"}, {1e6, '.', "1000000"}, {kNaN, '.', "НЕТ ЗНАЧ!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ToText(item, c.x, c.sep), c.text);
  }
}

TEST(ValueText, LabelsStandForTheirValuesBothWays) {
  TParamItem item;
  item.Values = "0;1;2;3";
  item.Labels = "ВЫКЛ;ВКЛ;АВТО";  // one label short
  struct Out {
    double x;
    const char* text;
  };
  // With four values and three labels, 3 still shows the last label; 4 and 1.5 are not among the
  // values, so both print as numbers.
  for (const Out& o : {Out{0, "ВЫКЛ"}, Out{1, "ВКЛ"}, Out{2, "АВТО"}, Out{3, "АВТО"},
                       Out{4, "4"}, Out{1.5, "1.5"}}) {
    SCOPED_TRACE(o.text);
    EXPECT_EQ(ToText(item, o.x, '.'), o.text);
  }
  struct In {
    const char* text;
    double x;
  };
  // Reading back, a label matches in any letter case once the blanks around it are trimmed, and a
  // plain number is taken as it stands.
  for (const In& i : {In{"вкл", 1}, In{"  Вкл ", 1}, In{"ВЫКЛ", 0}, In{"1", 1}, In{"2", 2},
                      In{"авто", 2}}) {
    SCOPED_TRACE(i.text);
    EXPECT_EQ(FromText(item, i.text, '.'), i.x);
  }
  EXPECT_TRUE(std::isnan(FromText(item, "НЕТ ЗНАЧ!", '.')));
  // Text that is neither a label nor a number is an error, not a missing value.
  EXPECT_THROW(FromText(item, "включено", '.'), EError);
}

TEST(ValueText, ParseNumberIsLenientAboutSeparators) {
  struct Case {
    const char* text;
    double x;
  };
  // Any non-digit between digits acts as the separator, whichever sep is passed. So "12a3" gives
  // 12.3 and "1e5" and "1 5" both give 1.5. A '+' or a second '-' before the 5 is read as a
  // separator too, so "+5" gives 0.5 and "--5" gives -0.5.
  const Case cases[] = {{"1,5", 1.5}, {"1.5", 1.5},  {" 7 ", 7},    {"-2.25", -2.25},
                        {"+5", 0.5},  {"12a3", 12.3}, {"1e5", 1.5}, {"5.", 5},
                        {".5", 0.5},  {"-.5", -0.5},  {"007", 7},   {"1 5", 1.5},
                        {"--5", -0.5}, {"12д3", 12.3}};
  for (char sep : {'.', ','}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.text << " with '" << sep << "'");
      EXPECT_DOUBLE_EQ(ParseNumber(c.text, sep), c.x);
    }
  }
}

TEST(ValueText, ParseNumberRejectsWhatIsNoNumber) {
  // Empty or blank text, a lone sign or separator, letters alone and two separators in one number
  // are all rejected.
  for (const char* text : {"", "   ", "1.2.3", "1,5.2", "-", ".", "abc"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(ParseNumber(text, ','), EError);
  }
  try {
    ParseNumber("1.2.3", ',');
  } catch (const EError& e) {
    // The message shows the text with each separator replaced by sep, here ','.
    EXPECT_STREQ(e.what(), "'1,2,3' is not a valid floating point value");
  }
}

TEST(ValueText, KindNames) {
  EXPECT_EQ(KindName(1), "Настройка");
  EXPECT_EQ(KindName(2), "Диагностика");
  EXPECT_EQ(KindName(3), "Индикаторы");
  EXPECT_EQ(KindName(4), "Счетные");
  EXPECT_EQ(KindName(0), "Неопознанные");
  EXPECT_EQ(KindName(9), "Неопознанные");
}

// ---- conversions over file mode ----------------------------------------------

class CodingTest : public ::testing::Test {
 protected:
  // Each load starts a fresh scratch document and marks the file open, so reads and writes go to
  // that document instead of a unit; the description is appended to kSettings.
  void Load(const std::string& body, char sep = '.') {
    ctx.shell.decimalSeparator = sep;
    ctx.file.scratch = std::make_unique<IniDocument>();
    ctx.file.open = true;
    LoadParamsFromDocument(ctx, test::Doc(std::string(test::kSettings) + body));
  }
  TParamItem& P(const char* name) {
    TParamItem* p = ctx.desc.params.FindParam(name);
    EXPECT_NE(p, nullptr) << name;
    return *p;
  }
  void Store(int addr, int word) { ctx.file.scratch->WriteInteger("data_sheet", std::to_string(addr), word); }
  std::string Stored(int addr) { return ctx.file.scratch->ReadString("data_sheet", std::to_string(addr), ""); }
  Context ctx;
};

TEST_F(CodingTest, ThirdsRoundTrip) {
  // Word 1 divided by 3 is 0.333..., and Value itself holds the rounded 0.33, not only the text.
  Load("[Params]\nT=Третья часть\n[T]\naddr0=10\naddr0base=FLASH\ndemult0=value/3\nmult0=value*3\n");
  Store(10, 1);
  TParamItem& t = P("T");
  ASSERT_TRUE(ReadParamValue(ctx, t));
  EXPECT_DOUBLE_EQ(t.Value, 0.33);
  EXPECT_EQ(t.ValueText, "0.33");
  Store(10, 0);
  t.Data[0] = 0.33;
  ASSERT_TRUE(WriteCopy(ctx, t, t.Addrs[0]));
  EXPECT_EQ(Stored(10), "1");  // 0.99 rounds to 1
}

TEST_F(CodingTest, RawWordsAreUnsigned) {
  Load("[Params]\nW=Слово\n[W]\naddr0=5\naddr0base=FLASH\n");
  Store(5, 0xFFFF);
  ASSERT_TRUE(ReadParamValue(ctx, P("W")));
  EXPECT_EQ(P("W").ValueText, "65535");
}

TEST_F(CodingTest, ConversionsUseTheLocaleSeparator) {
  // With ',' as separator, word 3 gives 3*0.5+max(1,2) = 3.5, shown as "3,5", and writing 4.5
  // gives (4.5-2)/0.5 = 5. The expressions keep '.' in 0.5 and ',' between max's arguments
  // whatever the separator.
  Load("[Params]\nK=Коэффициент\n[K]\naddr0=5\naddr0base=FLASH\ndemult0=value*0.5+max(1,2)\n"
       "mult0=(value-2)/0.5\nYRANGE=0.5;4.5\n",
       ',');
  Store(5, 3);
  TParamItem& k = P("K");
  ASSERT_TRUE(ReadParamValue(ctx, k));
  EXPECT_EQ(k.ValueText, "3,5");
  k.Data[0] = FromText(k, "4,5", ',');
  ASSERT_TRUE(WriteCopy(ctx, k, k.Addrs[0]));
  EXPECT_EQ(Stored(5), "5");
}

TEST_F(CodingTest, ArrayReadsEveryWordOfEveryElement) {
  // item_length 2 times item_count 16 makes Data 32 numbers, and the word i*2 at address 100+i
  // halves back to i.
  Load("[Params]\nTBL=Таблица\n[TBL]\ntype=table\nitem_length=2\nitem_count=16\n"
       "addr0=100\naddr0base=FLASH\ndemult0=value/2\n");
  for (int i = 0; i < 32; ++i) Store(100 + i, i * 2);
  TParamItem& t = P("TBL");
  ASSERT_EQ(t.Data.size(), 32u);
  ASSERT_TRUE(ReadParamValue(ctx, t));
  for (int i = 0; i < 32; ++i) EXPECT_EQ(t.Data[i], i);
  EXPECT_TRUE(std::isnan(t.Value));
  EXPECT_EQ(t.ValueText, "[МАССИВ]");
}

TEST_F(CodingTest, FailedCopiesKeepThePreviousNumbers) {
  Load("[Params]\nC=Кривая\n[C]\ntype=curve\nitem_count=4\n"
       "addr0=10\naddr0base=FLASH\naddr1=20\naddr1base=FLASH\ndemult1=value+1000\n");
  TParamItem& c = P("C");
  c.Data = {1, 2, 3, 4};
  // Copy 0 breaks at its third word, copy 1 at its last.
  for (int a : {10, 11, 13, 20, 21, 22}) Store(a, 7);
  // Neither copy is whole, so the read fails and neither Data nor PrevData changes.
  EXPECT_FALSE(ReadParamValue(ctx, c));
  EXPECT_EQ(c.Data, (std::vector<double>{1, 2, 3, 4}));
  EXPECT_EQ(c.PrevData, (std::vector<double>{1, 2, 3, 4}));
  // With copy 1 whole, it is the one taken.
  Store(23, 7);
  // Copy 1's words of 7 each pass through value+1000, and PrevData still holds the numbers from
  // before this read.
  EXPECT_TRUE(ReadParamValue(ctx, c));
  EXPECT_EQ(c.Data, (std::vector<double>{1007, 1007, 1007, 1007}));
  EXPECT_EQ(c.PrevData, (std::vector<double>{1, 2, 3, 4}));
}

TEST_F(CodingTest, WritesStopAtNumbersWithoutAWord) {
  Load("[Params]\nC=Кривая\n[C]\ntype=curve\nitem_count=3\naddr0=10\naddr0base=FLASH\n");
  TParamItem& c = P("C");
  c.Data = {1, kNaN, 3};
  // The NaN at index 1 has no word, so the copy is refused before its first word is stored.
  EXPECT_FALSE(WriteCopy(ctx, c, c.Addrs[0]));
  EXPECT_FALSE(ctx.file.scratch->ValueExists("data_sheet", "10"));  // nothing half written
  c.Data = {1, 2, 3};
  EXPECT_TRUE(WriteCopy(ctx, c, c.Addrs[0]));
  EXPECT_EQ(Stored(12), "3");
}

TEST_F(CodingTest, AnArrayRunningPastTheLargestAddressIsNeitherReadNorWritten) {
  // The second word would lie beyond the largest address: the copy is refused
  // whole instead of wrapping round to the most negative one.
  Load("[Params]\nC=Кривая\n[C]\ntype=curve\nitem_count=2\naddr0=2147483647\naddr0base=FLASH\n");
  TParamItem& c = P("C");
  // The address one past INT32_MAX lands here if the offset wraps; a word is stored there so any
  // read or write that reaches it would show.
  const int32_t wrapped = std::numeric_limits<int32_t>::min();
  Store(std::numeric_limits<int32_t>::max(), 1);
  Store(wrapped, 2);
  EXPECT_FALSE(ReadParamValue(ctx, c));
  EXPECT_EQ(c.ValueText, "[МАССИВ]");
  c.Data = {5, 6};
  EXPECT_FALSE(WriteCopy(ctx, c, c.Addrs[0]));
  EXPECT_EQ(Stored(std::numeric_limits<int32_t>::max()), "1");
  EXPECT_EQ(Stored(wrapped), "2");
}

TEST_F(CodingTest, NoValueForUnreadableItemsAndFailingCalculations) {
  // Calculated items come from the program document's CALCS section, each written as caption, "$$"
  // and an expression. A failed calculation still returns true but shows the no-value text, while
  // 2.5*2 shows 5.
  ctx.program.ini = test::Doc("[CALCS]\nBAD=Плохой$$nosuchparam*2\nGOOD=Хороший$$2.5*2\n");
  // The NOAREA base leaves NR not Readable, so reading it fails.
  Load("[Params]\nNR=Нечитаемый\n[NR]\naddr0=5\naddr0base=NOAREA\n");
  TParamItem& nr = P("NR");
  EXPECT_FALSE(nr.Readable);
  EXPECT_FALSE(ReadParamValue(ctx, nr));
  EXPECT_EQ(nr.ValueText, "НЕТ ЗНАЧ!");
  TParamItem& bad = P("BAD");
  EXPECT_TRUE(ReadParamValue(ctx, bad));
  EXPECT_EQ(bad.ValueText, "НЕТ ЗНАЧ!");
  EXPECT_TRUE(ReadParamValue(ctx, P("GOOD")));
  EXPECT_EQ(P("GOOD").ValueText, "5");
}

TEST_F(CodingTest, NothingIsReadWithoutAUnitOrFile) {
  Load("[Params]\nA=А\n[A]\naddr0=5\naddr0base=FLASH\n");
  Store(5, 9);
  ctx.file.open = false;
  TParamItem& a = P("A");
  a.Value = 1;
  a.PrevValue = 0;
  for (bool connected : {false, true}) {
    ctx.unit.connected = connected;
    // Connected with linkErrors at LOST_COUNT counts as a lost link. With the file also closed,
    // neither case reads, and Value and PrevValue stay 1 and 0.
    ctx.unit.linkErrors = connected ? ctx.options.LOST_COUNT : 0;  // connected but lost
    EXPECT_FALSE(ReadParamValue(ctx, a));
    EXPECT_EQ(a.Value, 1);
    EXPECT_EQ(a.PrevValue, 0);
  }
}

TEST_F(CodingTest, ExpressionsOnlyForCalculatedParameters) {
  Load("[Params]\nA=А\n[A]\naddr0=5\naddr0base=FLASH\n");
  TParamItem& a = P("A");
  try {
    // An ordinary parameter accepts only a blank expression, and a blank one leaves its memory
    // copy in place.
    SetExpression(ctx, a, "1+1");
    FAIL();
  } catch (const EError& e) {
    EXPECT_STREQ(e.what(),
                 "Не могу установить значение ВЫРАЖЕНИЕ\r\nдля не вычисляемого параметра");
  }
  SetExpression(ctx, a, "  ");
  EXPECT_EQ(a.Addrs.size(), 1u);  // the memory copy stays
  EXPECT_EQ(GetExpression(ctx, a), "");

  // For a calculated item, the trimmed expression is kept in a single address entry, and an empty
  // expression removes that entry.
  TParamItem& c = ctx.desc.params.Add(kCalculated);
  SetExpression(ctx, c, " a*2 ");
  ASSERT_EQ(c.Addrs.size(), 1u);
  EXPECT_EQ(GetExpression(ctx, c), "a*2");
  SetExpression(ctx, c, "");
  EXPECT_TRUE(c.Addrs.empty());
  EXPECT_EQ(GetExpression(ctx, c), "");
}

// ---- over the simulated unit -------------------------------------------------

TEST(CodingOverUnit, EveryArrayWordIsItsOwnRequest) {
  test::SimProcess sim;
  Context ctx;
  ASSERT_TRUE(test::OpenLink(ctx, sim, 300));
  ctx.unit.connected = true;
  LoadParamsFromDocument(
      ctx, test::Doc(std::string(test::kSettings) +
                     "[Params]\nTBL=Таблица\n[TBL]\ntype=table\nitem_length=2\nitem_count=16\n"
                     "addr0=16\naddr0base=FLASH\n"));
  TParamItem& t = *ctx.desc.params.FindParam("TBL");
  // The exchange counter shows that each of the table's 32 words went as its own request.
  const uint64_t before = ctx.unit.frames.ExchangeCount();
  ASSERT_TRUE(ReadParamValue(ctx, t));
  EXPECT_EQ(ctx.unit.frames.ExchangeCount() - before, 32u);
  EXPECT_EQ(t.Data[0], 100);    // FLASH 16
  EXPECT_EQ(t.Data[1], 65535);  // FLASH $11
  EXPECT_EQ(t.Data[31], 0);     // never written
  const auto log = sim.WaitForLogLines(32);
  ASSERT_EQ(log.size(), 32u);
}

}  // namespace
}  // namespace qdm
