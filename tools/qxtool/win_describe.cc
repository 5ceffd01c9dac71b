/*
 * Turns a line-based text description into window images, each a byte vector of width, height,
 * column and row followed by character and attribute pairs. The parser handles one line at a time:
 * statements fill a single draft, and the next "image" line or the end of the text checks that
 * draft and packs it into the result. The table of attribute codes outlives the drafts, so a code
 * serves later images too, but it must be defined before the rows that use it. The first error
 * stops the parse, and its message carries a line number.
 */
#include "tools/qxtool/win_describe.h"

#include <array>
#include <cstdint>
#include <optional>
#include <sstream>

#include "host/terminal/cp437.h"
#include "host/terminal/utf8.h"
#include "qxinst/window_format.h"

namespace qxtool {
namespace {

constexpr char kNoLetters[] = "a row without attribute letters (\"attr\")";

// The image being read. An x of 0 means no "at" was seen; chars and attrs grow together, and an
// empty attrs row still waits for its letters.
struct Draft {
  int x = 0, y = 0;
  std::vector<std::vector<uint8_t>> chars;  // rows of PC characters
  std::vector<std::vector<uint8_t>> attrs;  // rows of attribute bytes
  std::string attr_letters;                 // the last attr row, carried to rows without one
  int first_line = 0;
};

// The PC character of a glyph (nothing: no UTF-8); in images the control codes are glyphs too
// (◄ ► ← →).
int PcCharacter(std::optional<char32_t> cp) {
  if (!cp) return -1;
  const int ch = host::UnicodeToCp437(*cp);
  if (ch >= 0) return ch;
  // Searches the decoding direction for codes that the direct lookup rejects. It starts at 1, so
  // this search never yields code 0.
  for (int i = 1; i < 256; ++i) {
    if (host::Cp437ToUnicode(static_cast<uint8_t>(i)) == *cp) return i;
  }
  return -1;
}

// The part of a line between its first and its last "|".
bool Between(const std::string& line, std::string& inner) {
  // Taking the outermost bars lets a row contain bars itself: |a|b| gives a|b. With a single bar
  // both searches find the same position, which is refused.
  const size_t open = line.find('|'), close = line.rfind('|');
  if (open == std::string::npos || close == open) return false;
  inner = line.substr(open + 1, close - open - 1);
  return true;
}

class Parser {
 public:
  bool Run(const std::string& text, std::vector<qxinst::WindowImage>& images, std::string& error) {
    std::istringstream in(text);
    std::string line;
    bool ok = true;
    while (ok && std::getline(in, line)) {
      ++line_no_;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      ok = Statement(line, images);
    }
    // No further "image" line closes the last draft, so it is finished here.
    if (ok && have_draft_) ok = Finish(images);
    if (ok && images.empty()) ok = Fail("no image");
    error = error_;
    return ok;
  }

 private:
  bool Fail(const std::string& why) {
    error_ = "line " + std::to_string(line_no_) + ": " + why;
    return false;
  }

  bool Statement(const std::string& line, std::vector<qxinst::WindowImage>& images) {
    std::istringstream words(line);
    std::string word;
    if (!(words >> word) || word[0] == '#') return true;
    if (word == "image") {
      // The previous draft must be packed before it is overwritten.
      if (have_draft_ && !Finish(images)) return false;
      draft_ = Draft{};
      draft_.first_line = line_no_;
      have_draft_ = true;
      return true;
    }
    if (word == "code") return Code(words);
    if (!have_draft_) return Fail("\"" + word + "\" before the first \"image\"");
    if (word == "at") {
      if (!(words >> draft_.x >> draft_.y) || draft_.x < 1 || draft_.y < 1) {
        return Fail("\"at\" wants a column and a row, both from 1");
      }
      return true;
    }
    if (word == "text") return Text(line);
    if (word == "attr") return Attr(line);
    return Fail("unknown statement \"" + word + "\"");
  }

  bool Code(std::istringstream& words) {
    std::string letter, hex;
    if (!(words >> letter >> hex) || letter.size() != 1 || hex.size() != 2 ||
        hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
      return Fail("\"code\" wants one letter and a two-digit hexadecimal byte");
    }
    // The digits were checked above, so stoi cannot throw and the value stays within 0 to 255.
    // Rows store bytes, not letters, so redefining a letter changes only rows handled afterwards.
    codes_[static_cast<unsigned char>(letter[0])] = std::stoi(hex, nullptr, 16);
    return true;
  }

  bool Text(const std::string& line) {
    std::string inner;
    if (!Between(line, inner)) return Fail("a row is written between two \"|\"");
    std::vector<uint8_t> row;
    // The loop has no increment of its own: NextUtf8 moves i past each character it decodes.
    for (size_t i = 0; i < inner.size();) {
      const int ch = PcCharacter(host::NextUtf8(inner, i));
      if (ch < 0) return Fail("a character outside the PC character set");
      row.push_back(static_cast<uint8_t>(ch));
    }
    if (row.empty()) return Fail("an empty row");
    if (!draft_.chars.empty() && row.size() != draft_.chars.front().size()) {
      return Fail("row of " + std::to_string(row.size()) + " characters in an image " +
                  std::to_string(draft_.chars.front().size()) + " wide");
    }
    // Only a first row can be left without letters, because later rows inherit them; it is caught
    // here before another row hides it.
    if (!draft_.attrs.empty() && draft_.attrs.back().empty()) return Fail(kNoLetters);
    draft_.chars.push_back(row);
    draft_.attrs.emplace_back();
    // Until an "attr" line follows, the row takes the letters of the row before.
    return draft_.attr_letters.empty() || ApplyLetters();
  }

  bool Attr(const std::string& line) {
    if (draft_.chars.empty()) return Fail("\"attr\" before the first \"text\"");
    std::string inner;
    if (!Between(line, inner) || inner.empty()) return Fail("attribute letters between two \"|\"");
    if (inner.size() > draft_.chars.back().size()) return Fail("more letters than characters");
    // Replaces the inherited letters for this row and for those that follow.
    draft_.attr_letters = inner;
    return ApplyLetters();
  }

  // The attributes of the last row from the current letters; the last letter fills the rest.
  bool ApplyLetters() {
    // Both callers make sure that attr_letters is not empty; otherwise size() - 1 below would wrap
    // around. With letters "ab" and a width of 5, the row gets a, b, b, b, b.
    const size_t width = draft_.chars.back().size();
    std::vector<uint8_t>& attrs = draft_.attrs.back();
    attrs.clear();
    for (size_t c = 0; c < width; ++c) {
      const auto letter = static_cast<unsigned char>(
          draft_.attr_letters[std::min(c, draft_.attr_letters.size() - 1)]);
      if (codes_[letter] < 0) return Fail(std::string("letter ") + char(letter) + " has no code");
      attrs.push_back(static_cast<uint8_t>(codes_[letter]));
    }
    return true;
  }

  bool Finish(std::vector<qxinst::WindowImage>& images) {
    have_draft_ = false;
    const int saved_line = line_no_;
    // Errors found here concern the whole image, so they name its "image" line. The current number
    // is restored only on success, since a failure ends the parse.
    line_no_ = draft_.first_line;
    if (draft_.x == 0) return Fail("image without \"at\"");
    if (draft_.chars.empty()) return Fail("image without rows");
    // Checking the last row is enough, as Text refuses to add a row after one without letters.
    if (draft_.attrs.back().empty()) return Fail(kNoLetters);
    const size_t w = draft_.chars.front().size(), h = draft_.chars.size();
    if (w > 80 || h > 25) return Fail("image larger than the screen");
    qxinst::WindowImage image = {static_cast<uint8_t>(w), static_cast<uint8_t>(h),
                                 static_cast<uint8_t>(draft_.x), static_cast<uint8_t>(draft_.y)};
    // Cells go row by row, character before attribute, so cell (r, c) starts at byte 4 + 2 * (r *
    // w + c).
    for (size_t r = 0; r < h; ++r) {
      for (size_t c = 0; c < w; ++c) {
        image.push_back(draft_.chars[r][c]);
        image.push_back(draft_.attrs[r][c]);
      }
    }
    const std::string problem = qxinst::WindowImageProblem(image, image.size());
    if (!problem.empty()) return Fail("image " + problem);
    if (images.size() >= qxinst::kMaxWindowEntries) return Fail("more than 100 images");
    line_no_ = saved_line;
    images.push_back(std::move(image));
    return true;
  }

  // Indexed by letter; -1 marks a letter without a code, which needs int because each byte value
  // is a valid code.
  std::array<int, 256> codes_ = [] {
    std::array<int, 256> a{};
    a.fill(-1);
    return a;
  }();
  Draft draft_;
  bool have_draft_ = false;
  int line_no_ = 0;
  std::string error_;
};

}  // namespace

bool ParseWindowDescription(const std::string& text, std::vector<qxinst::WindowImage>& images,
                            std::string& error) {
  // After a failure, images may still hold those finished before the error.
  images.clear();
  return Parser().Run(text, images, error);
}

}  // namespace qxtool
