// The screen colour table of QXCONFIG: 16 slots, each a colour code (what window images ask
// for) and the screen attribute drawn for it (bits 0-3 foreground, 4-6 background, 7 blink).
#pragma once

#include <array>
#include <cstdint>

namespace qxinst {

constexpr int kColourSlots = 16;
constexpr uint8_t kBlinkBit = 0x80;

using ColourTable = std::array<uint8_t, 2 * kColourSlots>;

/// Slot i (1..16): its colour code and its attribute.
inline uint8_t& SlotCode(ColourTable& t, int slot) { return t[2 * (slot - 1)]; }
inline uint8_t& SlotAttr(ColourTable& t, int slot) { return t[2 * (slot - 1) + 1]; }
inline uint8_t SlotCode(const ColourTable& t, int slot) { return t[2 * (slot - 1)]; }
inline uint8_t SlotAttr(const ColourTable& t, int slot) { return t[2 * (slot - 1) + 1]; }

/// The colours the label program uses when nothing else is configured.
constexpr ColourTable kColourDisplayTable = {0x20, 0x0F, 0x2F, 0x7F, 0x31, 0x1B, 0x33,
                                             0x11, 0x3A, 0x1D, 0x3E, 0x1A, 0x3F, 0x1F};
constexpr ColourTable kMonoDisplayTable = {0x20, 0x70, 0x2F, 0x70, 0x31, 0x1B, 0x33,
                                           0x11, 0x3A, 0x1D, 0x3E, 0x13, 0x3F, 0x1B};

}  // namespace qxinst
