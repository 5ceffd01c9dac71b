// The messages of RUNQX.MSG that runqx shows, by number (message 1 holds the yes/no letters).
#pragma once

#include "console/message_catalogue.h"

namespace runqx {

constexpr int kMsgCode39Closing = 2;    // after the Code 39 character list in a refusal
constexpr int kMsgJobPrompt = 3;        // the job file name
constexpr int kMsgJobOpen = 4;          // the job file cannot be opened: 4, name, 5
constexpr int kMsgFileLineEnd = 5;      // after the name (or the command tail) in every failure
constexpr int kMsgJobRead = 6;          // the job file cannot be read: 6, name, 5
constexpr int kMsgLabelOpen = 7;        // the label file cannot be opened: 7, name, 5
constexpr int kMsgLabelRead = 8;        // the label file cannot be read: 8, name, 5
constexpr int kMsgNoDataFile = 9;       // the label names no data file
constexpr int kMsgDataFilePrompt = 10;  // the data file name
constexpr int kMsgLabelWrite = 11;      // the label cannot be written back: 11, name, 5
constexpr int kMsgNameRefused = 12;     // the data file name given is refused
constexpr int kMsgDataCreate = 13;      // the data file cannot be created: 13, name, 5
constexpr int kMsgRefused = 14;         // a field refusal, before the object code
constexpr int kMsgBadCharacters = 15;   // a barcode's characters, after code and add-on mark
constexpr int kMsgBadLength = 16;       // a barcode's length, before the expected length
constexpr int kMsgAfterLength = 17;     // after the expected length
constexpr int kMsgBadText = 18;         // a text field's characters, after the object code
constexpr int kMsgSerialTooLong = 19;   // a serial of 12 or more digits is left unadvanced
constexpr int kMsgReviewBefore = 22;    // a line of the field review: 22, number, 23, value, 24
constexpr int kMsgReviewMiddle = 23;
constexpr int kMsgReviewAfter = 24;
constexpr int kMsgReviewPrompt = 25;    // the number of the field to change
constexpr int kMsgQuantity = 27;        // the quantity
constexpr int kMsgWriteError = 28;      // the data file cannot be written: 28, name, 5
constexpr int kMsgDataFileBefore = 29;  // the closing notice: 29, data file name, 30
constexpr int kMsgDataFileAfter = 30;
constexpr int kMsgStartFailed = 31;     // the label program did not start: 31, tail, 5
constexpr int kMsgAnotherBatch = 32;    // another batch?
constexpr int kMsgChangeSerial = 34;    // change this field's serial number?
constexpr int kMsgStep = 35;            // the increment step
constexpr int kMsgDupes = 36;           // the duplicate count
constexpr int kMsgIncrementsDone = 37;  // after the two increment prompts
constexpr int kMsgDoubleBar = 38;       // write the double-bar line?
constexpr int kMsgDupesRefused = 39;    // a duplicate count of 0 is asked again (added)
static_assert(console::kRunqxAdded[0].number == kMsgDupesRefused);

}  // namespace runqx
