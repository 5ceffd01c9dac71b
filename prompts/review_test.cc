#include "prompts/review.h"

#include <filesystem>

#include "prompts/field_walk.h"
#include "prompts/job_save.h"
#include "prompts/testing.h"

namespace prompts {
namespace {

using formats::testing::LabelField;
using formats::testing::MakeLabel;
using testing::PromptsTest;

class ReviewTest : public PromptsTest {
 protected:
  // A label of `count` plain fields, each with the prompt P<i>.
  void PromptedFields(int count) {
    std::vector<LabelField> fields(static_cast<size_t>(count), LabelField{"C39", "A"});
    st_->Label = MakeLabel("", fields);
    for (int i = 1; i <= count; ++i) st_->job.PromptTable[i] = "P" + std::to_string(i);
  }
  // The review lines of each page shown, in order (a page ends at the number question).
  std::vector<std::vector<std::string>> Pages() const {
    std::vector<std::vector<std::string>> pages;
    std::string out = Transcript();
    size_t from = 0;
    for (size_t end = out.find("[33]"); end != std::string::npos; end = out.find("[33]", from)) {
      std::vector<std::string> lines;
      std::string chunk = out.substr(from, end - from);
      for (size_t at = chunk.find("[3"); at != std::string::npos; at = chunk.find("[3", at + 1)) {
        if (chunk.compare(at, 4, "[30]") != 0) continue;
        lines.push_back(chunk.substr(at, chunk.find("\r\n", at) - at));
      }
      if (chunk.find("[29]") != std::string::npos) lines.insert(lines.begin(), "[29]");
      pages.push_back(lines);
      from = end + 4;
    }
    return pages;
  }
};

TEST_F(ReviewTest, FortyFivePromptsGoOverThreePages) {
  PromptedFields(45);
  st_->job.PromptTable[0] = "/Q";
  EXPECT_EQ(Run("\r\r\rY", ReviewPrompts), -1);
  auto pages = Pages();
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(pages[0].size(), 20u);  // entry 0 and fields 1..19
  EXPECT_EQ(pages[0][1], "[30] 1[31][32]P1[17]");
  EXPECT_EQ(pages[0][19], "[30]19[31][32]P19[17]");
  EXPECT_EQ(pages[1].size(), 20u);
  EXPECT_EQ(pages[1][0], "[30]20[31][32]P20[17]");
  EXPECT_EQ(pages[2].size(), 6u);
  EXPECT_EQ(pages[2][5], "[30]45[31][32]P45[17]");
  EXPECT_TRUE(Shown("[29][32]/Q[17]\r\n"));
}

TEST_F(ReviewTest, EmptyPromptsAreNotListedAndDoNotFillAPage) {
  PromptedFields(30);
  for (int i = 2; i <= 30; i += 2) st_->job.PromptTable[i] = "";
  EXPECT_EQ(Run("\rN", ReviewPrompts), -1);
  auto pages = Pages();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].size(), 16u);
  EXPECT_EQ(pages[0][15], "[30]29[31][32]P29[17]");
}

TEST_F(ReviewTest, NumberEditsThatFieldAndShowsTheSamePageAgain) {
  PromptedFields(25);
  st_->job.PromptTable[3] = "";  // not listed, but it can be chosen
  EXPECT_EQ(Run("7\rSeven\r"
                "3\rThree\r"
                "0\r"
                "-1\r"
                "N",
                ReviewPrompts),
            -1);
  auto pages = Pages();
  ASSERT_EQ(pages.size(), 4u);
  EXPECT_EQ(pages[0].size(), 20u);
  EXPECT_EQ(pages[1][6], "[30] 7[31][32]Seven[17]");
  EXPECT_EQ(pages[2][3], "[30] 3[31][32]Three[17]");
  EXPECT_EQ(pages[3].front(), "[30]20[31][32]P20[17]");  // 0 turned the page, -1 ended it
  EXPECT_EQ(st_->job.PromptTable[7], "Seven");
}

TEST_F(ReviewTest, UnlistedNumberEditsAPromptThatIsNeverShown) {
  PromptedFields(10);
  EXPECT_EQ(Run("75\rHidden\r\rN", ReviewPrompts), -1);
  EXPECT_TRUE(Shown("[11]75[12]"));
  EXPECT_EQ(st_->job.PromptTable[75], "Hidden");
  EXPECT_EQ(Count("Hidden[17]"), 0u);
  // Two characters at most: 100 cannot be typed.
  Restart();
  PromptedFields(10);
  EXPECT_EQ(Run("100\r\r\rN", ReviewPrompts), -1);  // field 10, its prompt kept, next page
  EXPECT_TRUE(Shown("[11]10[12]"));
}

TEST_F(ReviewTest, OptionQuestionsTakeOnlyFixedLetters) {
  PromptedFields(1);
  // The catalogue's letters are J and X here; only Y and N (either case) answer.
  EXPECT_EQ(Run("\rjxqy", ReviewPrompts), -1);
  EXPECT_EQ(st_->job.AskDoubleBar, 'Y');
  EXPECT_EQ(st_->job.AskIncrements, 'N');
  EXPECT_FALSE(Shown("[42]"));
  EXPECT_TRUE(Transcript().ends_with("[33]\r\n\r\n\r\n[44]\r\n[45] \r\n\r\n")) << Transcript();

  Restart();
  PromptedFields(1);
  st_->SerialSeen = true;
  st_->job.AskIncrements = 'x';
  EXPECT_EQ(Run("\rjyn", ReviewPrompts), -1);
  EXPECT_EQ(st_->job.AskIncrements, 'Y');
  EXPECT_EQ(st_->job.AskDoubleBar, 'N');
  EXPECT_TRUE(Transcript().ends_with("[33]\r\n\r\n[42]\r\n[43] \r\n\r\n[44]\r\n[45] \r\n\r\n"))
      << Transcript();
}

// An edited job shows no serial field, as its label is never read: the job's own increments
// answer stays (as Y or N), and only the double-bar question is asked.
TEST_F(ReviewTest, EditModeKeepsTheJobsIncrementsAnswer) {
  const struct {
    char loaded;
    char kept;
  } cases[] = {{'Y', 'Y'}, {'y', 'Y'}, {'N', 'N'}, {'x', 'N'}, {'\r', 'N'}, {26, 'N'}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.loaded));
    Restart({.args = {"/e"}});
    st_->EditMode = true;
    formats::SetFieldCount(st_->Label, 1);
    st_->job.PromptTable[1] = "P1";
    st_->job.AskIncrements = c.loaded;
    EXPECT_EQ(Run("\rn", ReviewPrompts), -1);
    EXPECT_EQ(st_->job.AskIncrements, c.kept);
    EXPECT_EQ(st_->job.AskDoubleBar, 'N');
    EXPECT_FALSE(Shown("[42]"));
    EXPECT_FALSE(Shown("[43]"));
  }
}

// An extended key is one key, never its scan code taken as a letter: Shift-F6 arrives as 0 and
// the scan code of "Y", Alt-F7 as 0 and that of "n".
TEST_F(ReviewTest, OptionQuestionsIgnoreExtendedKeys) {
  PromptedFields(1);
  st_->SerialSeen = true;
  Type("\r");
  Keys({0, 'Y', 'n', 0, 'n', 'y'});
  EXPECT_EQ(Run("", ReviewPrompts), -1);
  EXPECT_EQ(st_->job.AskIncrements, 'N');
  EXPECT_EQ(st_->job.AskDoubleBar, 'Y');
}

TEST_F(ReviewTest, NoFieldsShowsEntryZeroAlone) {
  st_->Label = MakeLabel("", {});
  EXPECT_EQ(Run("\rn", ReviewPrompts), -1);
  auto pages = Pages();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0], std::vector<std::string>{"[29]"});
}

}  // namespace
}  // namespace prompts

namespace prompts {
namespace {

class OddCountTest : public testing::PromptsTest {};

// A count the record cannot hold stops at its 120 entries; a negative one walks nothing.
TEST_F(OddCountTest, WalkAndReviewStayInsideTheRecord) {
  for (int16_t count : {int16_t{121}, int16_t{-1}}) {
    SCOPED_TRACE(count);
    std::filesystem::remove(File("JOB"));
    Restart({.args = {"T:L", "T:JOB"}});
    formats::SetFieldCount(st_->Label, count);
    for (int i = 1; i <= formats::kMaxLabelFields; ++i)
      formats::SetObjectCode(st_->Label, i, "HED");
    st_->job.LabelFileName = "T:L";
    EXPECT_EQ(Run("\rN",
                  [](PromptsState& st) {
                    WalkFields(st);
                    ReviewPrompts(st);
                    SaveJob(st);
                  }),
              -1);
    EXPECT_EQ(Shown("[11]120[28]"), count > 0);
    EXPECT_FALSE(Shown("[11]121"));
    EXPECT_TRUE(Shown("[25]" + std::to_string(count) + "[27]"));
    std::string job = Read("JOB");
    EXPECT_TRUE(job.starts_with("T:L\r\n" + std::to_string(count) + "\r\n")) << job;
  }
}

}  // namespace
}  // namespace prompts
