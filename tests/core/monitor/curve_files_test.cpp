/*
 * Checks SaveCurveFile and LoadCurveFile, which ask a chooser callback for a path, write or read
 * every chart as one file, and remember the chosen folder in options.GRPHDIR. The fixture's
 * chooser records each dialog request and answers with the path in answer, or reports a cancel
 * when answer is empty. Two models are saved: one with a single curve of three points, and one
 * with a single empty curve. Round trips are compared through SaveToStream as well as point by
 * point.
 */
#include "monitor/curve_files.h"

#include <gtest/gtest.h>

#include "fake_shell.h"
#include "graph/curve_file.h"
#include "graph/graph_stream.h"
#include "shell/options.h"
#include "temp_dir.h"
#include "util/atomic_file.h"
#include "util/errors.h"

namespace qdm {
namespace {

using test::ScriptedPrompt;

struct CurveFilesTest : ::testing::Test {
  test::TempDir dir;
  Options options;
  ScriptedPrompt prompt;
  std::vector<CurveFileDialog> asked;
  std::string answer;  // empty: cancelled
  graph::TXYGraphModel a, b;

  void SetUp() override {
    a.GraphTitle = "Обороты";
    const int c = a.AddCurve("RPM", 0x00FF00);
    // The points sit at x 0.2, 0.4 and 0.6 with values 100, 200 and 300. The last one carries a
    // different colour, so per-point colours must survive the round trip.
    for (int i = 1; i <= 3; ++i) a.AddPoint(c, i * 0.2, 100.0 * i, i == 3 ? 0x0000FF : 0x00FF00);
    b.AddCurve("T", 0xFF0000);
  }
  ChooseCurveFile Choose() {
    return [this](const CurveFileDialog& d, std::string& path) {
      asked.push_back(d);
      path = answer;
      return !answer.empty();
    };
  }
  // The start directory dir.Path() ends with a separator, which is why the tests compare GRPHDIR
  // plus a slash against it.
  bool Save() { return SaveCurveFile({&a, &b}, options, dir.Path(), Choose(), prompt); }
};

TEST_F(CurveFilesTest, AWrittenFileReadsBackEqual) {
  answer = dir.File("run.gph");
  ASSERT_TRUE(Save());
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].title, "Сохранение графиков");
  EXPECT_EQ(asked[0].filter, "Графики (*.gph)|*.gph");
  EXPECT_TRUE(asked[0].save);
  std::vector<std::unique_ptr<graph::TXYGraphModel>> charts;
  // Loading appends one model per chart in the file. asked[1] is the load dialog because the save
  // produced asked[0].
  ASSERT_TRUE(LoadCurveFile(charts, options, dir.Path(), Choose(), prompt));
  EXPECT_EQ(asked[1].title, "Загрузка графиков");
  EXPECT_FALSE(asked[1].save);
  ASSERT_EQ(charts.size(), 2u);
  std::string written, reread;
  graph::SaveToStream(a, written);
  graph::SaveToStream(*charts[0], reread);
  EXPECT_EQ(reread, written);
  EXPECT_EQ(charts[0]->Curve(0)->points, a.Curve(0)->points);
  EXPECT_EQ(charts[1]->Curve(0)->Name, "T");
}

TEST_F(CurveFilesTest, TheChosenFolderBecomesGrphdirAndTheNextStartsThere) {
  // CurveFilesDir falls back to the program folder when the remembered folder is empty or no
  // longer exists.
  EXPECT_EQ(CurveFilesDir("", "/prog/"), "/prog/");
  EXPECT_EQ(CurveFilesDir(dir.File("missing"), "/prog/"), "/prog/");
  answer = dir.File("run");
  ASSERT_TRUE(Save());
  EXPECT_TRUE(FileExists(dir.File("run.gph")));  // the extension is added
  EXPECT_EQ(options.GRPHDIR + "/", dir.Path());
  // The second save reaches run.gph again, which now exists, so it only succeeds on Yes. Its
  // dialog starts in the folder the first save stored.
  prompt.answer = Answer::Yes;
  ASSERT_TRUE(Save());
  EXPECT_EQ(asked[1].startDir + "/", dir.Path());
}

TEST_F(CurveFilesTest, AnExistingFileIsReplacedOnlyOnYes) {
  answer = dir.File("run.gph");
  ASSERT_TRUE(WriteFileAtomic(answer, "old"));
  // Cancel at the replace question makes Save return false and leaves the old bytes in place.
  prompt.answer = Answer::Cancel;
  EXPECT_FALSE(Save());
  EXPECT_EQ(prompt.questions.at(0), "Файл уже существует.\r\nЗаменить?");
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(answer, bytes));
  EXPECT_EQ(bytes, "old");
  prompt.answer = Answer::Yes;
  EXPECT_TRUE(Save());
  ASSERT_TRUE(ReadWholeFile(answer, bytes));
  EXPECT_EQ(bytes, graph::WriteCurveFile({&a, &b}));
}

TEST_F(CurveFilesTest, CancelledDialogsChangeNothing) {
  options.GRPHDIR = "/before";
  // answer is still empty here, so both dialogs report a cancel. Neither GRPHDIR nor the output
  // vector changes.
  EXPECT_FALSE(Save());
  std::vector<std::unique_ptr<graph::TXYGraphModel>> charts;
  EXPECT_FALSE(LoadCurveFile(charts, options, dir.Path(), Choose(), prompt));
  EXPECT_EQ(options.GRPHDIR, "/before");
  EXPECT_TRUE(charts.empty());
}

TEST_F(CurveFilesTest, ADamagedFileIsRefusedWhole) {
  answer = dir.File("bad.gph");
  std::string bytes = graph::WriteCurveFile({&a, &b});
  // Halving the bytes cuts the file mid-way. The load throws EError and adds no chart, so a
  // partial set never reaches the caller.
  bytes.resize(bytes.size() / 2);
  ASSERT_TRUE(WriteFileAtomic(answer, bytes));
  std::vector<std::unique_ptr<graph::TXYGraphModel>> charts;
  EXPECT_THROW(LoadCurveFile(charts, options, dir.Path(), Choose(), prompt), EError);
  EXPECT_TRUE(charts.empty());
  // A path that does not exist also throws rather than returning false.
  answer = dir.File("none.gph");
  EXPECT_THROW(LoadCurveFile(charts, options, dir.Path(), Choose(), prompt), EError);
}

}  // namespace
}  // namespace qdm
