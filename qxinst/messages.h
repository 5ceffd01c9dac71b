// The messages of QXINST.MSG that qxinst shows, by number (message 1 holds the yes/no letters).
#pragma once

namespace qxinst {

constexpr int kMsgNoWindowFile = 2;  // QXINST.WIN cannot be opened: 2, name, 3
constexpr int kMsgNoWindowFileEnd = 3;
constexpr int kMsgNoConfig = 4;  // QXCONFIG cannot be created: 4, name, 5, then 6
constexpr int kMsgNoConfigEnd = 5;
constexpr int kMsgConfigNotSaved = 6;
constexpr int kMsgStartScheme = 7;    // the name of scheme 1, the colours at start
constexpr int kMsgEditedScheme = 8;   // the name of scheme 2, the colours being edited
constexpr int kMsgNotCopied = 9;      // schemes 1 and 2 take no copy
constexpr int kMsgSaveQuestion = 10;  // save the colours? before the letters

}  // namespace qxinst
