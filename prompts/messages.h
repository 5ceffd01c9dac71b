// The messages of PROMPTS.MSG that prompts shows, by number (message 1 holds the yes/no
// letters).
#pragma once

#include "console/message_catalogue.h"

namespace prompts {

constexpr int kMsgLabelName = 2;         // the label file name
constexpr int kMsgCannotOpenLabel = 3;   // the label cannot be opened: 3, name, 4
constexpr int kMsgFileLineEnd = 4;       // after the file name in every file failure
constexpr int kMsgCannotReadLabel = 5;   // the label cannot be read: 5, name, 4
constexpr int kMsgNoDataFile = 6;        // the label names no data file
constexpr int kMsgDataFileName = 7;      // the data file name
constexpr int kMsgCannotOpenJob = 8;     // the job to edit cannot be opened
constexpr int kMsgCannotWriteLabel = 9;  // the label cannot be written back: 9, name, 4
constexpr int kMsgLaunchOptions = 10;    // the launch options
constexpr int kMsgFieldLineStart = 11;   // a field: 11, number, 12, code, 13, measure 1,
constexpr int kMsgFieldLineCode = 12;    // 14, measure 2, 15
constexpr int kMsgFieldLineMeasure1 = 13;
constexpr int kMsgFieldLineMeasure2 = 14;
constexpr int kMsgFieldLineEnd = 15;
constexpr int kMsgSerialTextStart = 16;      // a serial field's text: 16, text, 17
constexpr int kMsgTextEnd = 17;              // after a field's text or prompt
constexpr int kMsgSerialQuestion = 18;       // give the serial field a prompt?
constexpr int kMsgSerialPromptFollows = 19;  // before a serial field's prompt
constexpr int kMsgPromptFollows = 20;        // before a field's prompt
constexpr int kMsgEmptyPrompt = 21;          // an empty prompt is refused
constexpr int kMsgEmptySerialPrompt = 22;    // after 21 for a serial field
constexpr int kMsgWidthStart = 23;           // the prompt width: 23, width, 24
constexpr int kMsgWidthEnd = 24;
constexpr int kMsgCountStart = 25;  // the field count: 25, count, 26 or 27
constexpr int kMsgCountOne = 26;
constexpr int kMsgCountMany = 27;
constexpr int kMsgSkipped = 28;             // a field without operator input: 11, number, 28
constexpr int kMsgLaunchOptionsLabel = 29;  // the review's line of the launch options
constexpr int kMsgFieldLabelStart = 30;     // the review's line of a field: 30, number, 31,
constexpr int kMsgFieldLabelEnd = 31;       // then 32, prompt, 17
constexpr int kMsgLabelTextSeparator = 32;
constexpr int kMsgFieldNumber = 33;   // the number of the field to change
constexpr int kMsgSaveAs = 34;        // the job file name to save as
constexpr int kMsgReplaceStart = 35;  // replace the job? 35, name, 36
constexpr int kMsgReplaceEnd = 36;
constexpr int kMsgCannotCreateJob = 37;  // the job cannot be created: 37, name, 4
constexpr int kMsgJobLineError = 38;     // a job line cannot be read or written: 38, name, 4
constexpr int kMsgSavedStart = 39;       // the job was saved: 39, name, 40
constexpr int kMsgSavedEnd = 40;
constexpr int kMsgTryAgain = 41;          // another name after a failure?
constexpr int kMsgIncrementsNotice = 42;  // the increments option: notice and question
constexpr int kMsgIncrementsQuestion = 43;
constexpr int kMsgDoubleBarNotice = 44;  // the double-bar option: notice and question
constexpr int kMsgDoubleBarQuestion = 45;
constexpr int kMsgJobToEdit = 46;        // the job file name to edit
constexpr int kMsgDataFileRefused = 47;  // the data file name given is refused (added)
static_assert(console::kPromptsAdded[0].number == kMsgDataFileRefused);

}  // namespace prompts
