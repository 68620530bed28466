/*
 * Tests of TValDialog::PickName. Each test queues an OnModal handler that drives the dialog from
 * inside its own exec loop, then calls PickName and checks three things: the returned flag, the
 * chosen string and what the ScriptedPrompt recorded. The handler must be queued before PickName,
 * because PickName blocks until the dialog closes. The cases cover choosing from the list when new
 * names are off, double-click, Cancel and Escape, blank text that reopens the dialog, and a typed
 * name that matches a listed one in another letter case.
 */
#include "ui/value_pick_dialog.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <deque>

#include "shell/user_prompt.h"
#include "fake_shell.h"
#include "ui_test_support.h"

namespace qdm::ui {
namespace {

using qdm::test::ScriptedPrompt;  // `said`: messages and questions, in order
using test::OnModal;

const std::vector<std::string> kItems = {"Разгон", "Holostoy", "Нагрузка"};

// Clicks at the centre of the row's visual rectangle on the viewport, because a list view takes
// its mouse events there. With `twice`, a double-click follows the single click at the same point.
void ClickRow(TValDialog* d, int row, bool twice = false) {
  QListWidget* list = d->LabelsBox;
  const QPoint at = list->visualItemRect(list->item(row)).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
  if (twice) QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

TEST(ValuePick, WithoutNewNamesOnlyListLinesCanBeChosen) {
  ScriptedPrompt prompt;
  std::string chosen;
  bool checked = false;
  OnModal<TValDialog>([&](TValDialog* d) {
    EXPECT_EQ(d->windowTitle(), QString::fromUtf8("Выберите значение"));
    EXPECT_FALSE(d->ValNameEdit->isEnabled());
    EXPECT_TRUE(d->LabelsBox->font().bold());
    // The first line is selected and copied on show.
    EXPECT_EQ(d->LabelsBox->currentRow(), 0);
    EXPECT_EQ(d->ValNameEdit->text(), QString::fromUtf8("Разгон"));
    ClickRow(d, 2);
    EXPECT_EQ(d->ValNameEdit->text(), QString::fromUtf8("Нагрузка"));
    QTest::keyClick(d->LabelsBox, Qt::Key_Up);  // arrows choose too
    EXPECT_EQ(d->ValNameEdit->text(), QString("Holostoy"));
    checked = true;
    d->OkBtn->click();
  });
  // The fifth argument false disables new names, and the empty title gives the default title
  // checked above.
  ASSERT_TRUE(TValDialog::PickName(nullptr, prompt, "", kItems, false, chosen));
  EXPECT_TRUE(checked);
  EXPECT_EQ(chosen, "Holostoy");
  EXPECT_TRUE(prompt.said.empty());
}

TEST(ValuePick, DoubleClickChoosesAndCloses) {
  ScriptedPrompt prompt;
  std::string chosen;
  OnModal<TValDialog>([&](TValDialog* d) {
    EXPECT_EQ(d->windowTitle(), QString::fromUtf8("Выбор файла описания"));
    ClickRow(d, 1, true);
  });
  ASSERT_TRUE(TValDialog::PickName(nullptr, prompt, "Выбор файла описания", kItems, false, chosen));
  EXPECT_EQ(chosen, "Holostoy");
}

TEST(ValuePick, CancelEndsWithoutAnswer) {
  ScriptedPrompt prompt;
  std::string chosen = "before";
  // Cancel with new names allowed leaves `chosen` as "before". Escape is then tried with new names
  // off.
  OnModal<TValDialog>([](TValDialog* d) { d->CancelBtn->click(); });
  EXPECT_FALSE(TValDialog::PickName(nullptr, prompt, "", kItems, true, chosen));
  EXPECT_EQ(chosen, "before");

  OnModal<TValDialog>([](TValDialog* d) { QTest::keyClick(d, Qt::Key_Escape); });
  EXPECT_FALSE(TValDialog::PickName(nullptr, prompt, "", kItems, false, chosen));
}

TEST(ValuePick, BlankTextShowsTheDialogAgain) {
  ScriptedPrompt prompt;
  std::string chosen;
  int shows = 0;
  OnModal<TValDialog>([&](TValDialog* d) {
    ++shows;
    EXPECT_TRUE(d->ValNameEdit->isEnabled());
    EXPECT_TRUE(d->ValNameEdit->text().isEmpty());  // with new names the line is not copied
    d->ValNameEdit->setText("   ");
    d->OkBtn->click();
    // The next handler is queued before OK, so it is already waiting when the refused blank text
    // brings the dialog back. The typed "  New set " comes back trimmed and no message is said.
    OnModal<TValDialog>([&](TValDialog* again) {
      ++shows;
      again->ValNameEdit->clear();
      QTest::keyClicks(again->ValNameEdit, "  New set ");
      QTest::keyClick(again->ValNameEdit, Qt::Key_Return);
    });
  });
  ASSERT_TRUE(TValDialog::PickName(nullptr, prompt, "", kItems, true, chosen));
  EXPECT_EQ(shows, 2);
  EXPECT_EQ(chosen, "New set");
  EXPECT_TRUE(prompt.said.empty());
}

TEST(ValuePick, ExistingNameAsksToReplace) {
  struct Case {
    std::deque<Answer> answers;
    bool picked;
    int shows;
  };
  // Each case lists the scripted answers to the replace question, the expected result and the
  // expected number of shows. For {No, Yes}: the first OK asks, No reopens the dialog, the second
  // OK asks and Yes accepts, which gives two shows and two questions.
  const Case cases[] = {
      {{Answer::Yes}, true, 1},
      {{Answer::No, Answer::Yes}, true, 2},
      {{Answer::Cancel}, false, 1},
      {{Answer::No, Answer::Cancel}, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shows);
    ScriptedPrompt prompt;
    prompt.answers = c.answers;
    std::string chosen;
    int shows = 0;
    // `type` refers to itself by reference so it can queue the next show before clicking OK, until
    // the case's number of shows is reached.
    std::function<void(TValDialog*)> type = [&](TValDialog* d) {
      ++shows;
      d->ValNameEdit->setText(QString::fromUtf8("разгон"));  // another case of a listed name
      if (shows < c.shows) OnModal<TValDialog>(type);
      d->OkBtn->click();
    };
    OnModal<TValDialog>(type);
    EXPECT_EQ(TValDialog::PickName(nullptr, prompt, "", kItems, true, chosen), c.picked);
    EXPECT_EQ(shows, c.shows);
    ASSERT_EQ(prompt.said.size(), static_cast<size_t>(c.shows));
    EXPECT_EQ(prompt.said[0], "Такое имя уже существует! Заменить?");
    if (c.picked) {
      // The typed lower-case spelling is returned, not the listed "Разгон".
      EXPECT_EQ(chosen, "разгон");
    }
  }
}

}  // namespace
}  // namespace qdm::ui
