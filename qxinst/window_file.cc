#include "qxinst/window_file.h"

#include "formats/bytes.h"
#include "formats/real48.h"
#include "host/dos/data_files.h"
#include "host/dos/fatal.h"
#include "host/terminal/cell_screen.h"
#include "qxinst/messages.h"

namespace qxinst {
namespace {

// Appears in the runtime error text, as in "Runtime error 100 at LoadWindow."
constexpr char kLoadPlace[] = "LoadWindow";

[[noreturn]] void ReportWindowFile(const QxinstState& st) {
  host::Console& con = st.host.console;
  con.GotoXY(1, 25);
  con.ClrEol();
  con.Write(Msg(st, kMsgNoWindowFile) + kWindowFileName + Msg(st, kMsgNoWindowFileEnd));
  host::EndProgram(0);
}

WindowEntry EntryAt(const uint8_t* entry) {
  WindowEntry e;
  const std::optional<int32_t> offset = formats::TruncReal48(formats::Real48At(entry, 0));
  e.offset = offset ? *offset : -1;
  e.size = formats::GetU16(entry, 6);
  return e;
}

}  // namespace

bool ParseWindowDirectory(const std::vector<uint8_t>& file, std::vector<WindowEntry>& entries) {
  entries.clear();
  if (file.empty()) return false;
  const size_t n = file[0];
  // Checked before any entry is touched: a count of 5 needs 1 + 8 * 5 = 41 bytes.
  if (file.size() < 1 + kWindowEntrySize * n) return false;
  for (size_t k = 0; k < n; ++k) entries.push_back(EntryAt(file.data() + 1 + kWindowEntrySize * k));
  return true;
}

std::string WindowImageProblem(const WindowImage& image, size_t size) {
  if (image.size() < 4) return "shorter than its header";
  const int w = image[0], h = image[1], x = image[2], y = image[3];
  if (w == 0 || h == 0) return "has no cells";
  // An 80 x 25 image must have 2 * 80 * 25 + 4 = 4004 bytes.
  if (size != static_cast<size_t>(2 * w * h + 4)) return "size disagrees with its header";
  // Columns and rows count from 1, hence the - 1: width 2 at column 80 ends at 81 and is refused.
  if (x < 1 || y < 1 || x + w - 1 > host::kScreenCols || y + h - 1 > host::kScreenRows) {
    return "does not fit on the screen";
  }
  return "";
}

std::vector<uint8_t> BuildWindowFile(const std::vector<WindowImage>& images) {
  std::vector<uint8_t> file(1 + kWindowEntrySize * images.size(), 0);
  file[0] = static_cast<uint8_t>(images.size());
  for (size_t k = 0; k < images.size(); ++k) {
    uint8_t* entry = file.data() + 1 + kWindowEntrySize * k;
    // The file's length before the image is appended is that image's offset. The entry must be
    // filled in before the insert, which may move the buffer and leave the pointer dangling.
    formats::PutReal48(entry, 0, formats::DoubleToReal48(static_cast<double>(file.size())));
    formats::PutU16(entry, 6, static_cast<uint16_t>(images[k].size()));
    file.insert(file.end(), images[k].begin(), images[k].end());
  }
  return file;
}

WindowImage LoadWindow(const QxinstState& st, const std::string& file, int n) {
  host::Host& h = st.host;
  host::File f;
  if (!h.dos.OpenBinary(f, file, host::Access::kRead)) {
    h.dos.IoResult();
    ReportWindowFile(st);
  }
  uint8_t count = 0;
  h.dos.ReadRecord(f, &count, 1);
  host::CheckFatal(h.console, h.dos, kLoadPlace);
  std::vector<uint8_t> directory(kWindowEntrySize * count);
  h.dos.ReadRecord(f, directory.data(), directory.size());
  host::CheckFatal(h.console, h.dos, kLoadPlace);
  // Tested only after the whole directory is read, so a file cut off inside its directory is a
  // runtime error even when it also has too few images. n must be at least 1.
  if (n > count) ReportWindowFile(st);
  const WindowEntry e = EntryAt(directory.data() + kWindowEntrySize * (n - 1));
  WindowImage image(e.size);
  h.dos.Seek(f, e.offset);
  host::CheckFatal(h.console, h.dos, kLoadPlace);
  h.dos.ReadRecord(f, image.data(), image.size());
  host::CheckFatal(h.console, h.dos, kLoadPlace);
  h.dos.Close(f);
  host::CheckFatal(h.console, h.dos, kLoadPlace);
  // The buffer has the directory's size, so this compares that size with the one the image's
  // header implies.
  if (!WindowImageProblem(image, e.size).empty()) ReportWindowFile(st);
  return image;
}

void LoadWindows(QxinstState& st) {
  // Looked for once: the four images are opened one after the other from the same file.
  const std::string file = host::FindDataFile(st.host.dos, kWindowFileName);
  for (int n = 1; n <= kWindowImages; ++n) st.images[n - 1] = LoadWindow(st, file, n);
  // Images are recoloured into a buffer of the sample's size.
  if (Image(st, kSchemeBarImage).size() > Image(st, kSampleImage).size()) ReportWindowFile(st);
  st.work = WindowImage(Image(st, kSampleImage).size());
}

}  // namespace qxinst
