/*
 * Fills the state's images from the window file at start-up. LoadWindow opens the file anew for
 * each image, goes through the directory to its bytes and checks them before returning. An
 * unusable file ends the program with a message, while read errors go to CheckFatal.
 */
#include "qxinst/window_file.h"

#include "host/dos/data_files.h"
#include "host/dos/fatal.h"
#include "qxinst/messages.h"

namespace qxinst {
namespace {

constexpr char kLoadPlace[] = "LoadWindow";

// Does not return, so code after a call can rely on the condition just tested.
[[noreturn]] void ReportWindowFile(const QxinstState& st) {
  host::Console& con = st.host.console;
  con.GotoXY(1, 25);
  con.ClrEol();
  con.Write(Msg(st, kMsgNoWindowFile) + kWindowFileName + Msg(st, kMsgNoWindowFileEnd));
  host::EndProgram(0);
}

}  // namespace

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
  // Has to come before the entry is taken: with a count of 3, entry 4 would lie past the 24
  // directory bytes.
  if (n > count) ReportWindowFile(st);
  const WindowEntry e = WindowEntryAt(directory.data() + kWindowEntrySize * (n - 1));
  WindowImage image(e.size);
  h.dos.Seek(f, e.offset);
  host::CheckFatal(h.console, h.dos, kLoadPlace);
  h.dos.ReadRecord(f, image.data(), image.size());
  host::CheckFatal(h.console, h.dos, kLoadPlace);
  h.dos.Close(f);
  host::CheckFatal(h.console, h.dos, kLoadPlace);
  // DrawWindow takes its row length and row count from the header, so a wrong size would make it
  // read past the image.
  if (!WindowImageProblem(image, e.size).empty()) ReportWindowFile(st);
  return image;
}

void LoadWindows(QxinstState& st) {
  // Looked for once: the four images are opened one after the other from the same file.
  const std::string file = host::FindDataFile(st.host.dos, kWindowFileName);
  for (int n = 1; n <= kWindowImages; ++n) st.images[n - 1] = LoadWindow(st, file, n);
  // Images are recoloured into a buffer of the sample's size.
  if (Image(st, kSchemeBarImage).size() > Image(st, kSampleImage).size()) ReportWindowFile(st);
  // RecolourWindow does not resize its target, so this must be allocated before anything is drawn
  // recoloured.
  st.work = WindowImage(Image(st, kSampleImage).size());
}

}  // namespace qxinst
