#pragma once

// Registers every font file shipped under :/Fonts for this process.
// Call once, before the store and the first window exist.
void registerFonts();
