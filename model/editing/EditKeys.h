#pragma once
// Key codes the editing rules work with: the PC keyboard's virtual-key numbers, which the
// window maps its key events to. A handler "swallows" a key by answering 0.

namespace okran::vk {

constexpr int None = 0; // a swallowed key
constexpr int Back = 8;
constexpr int Tab = 9;
constexpr int Clear = 12; // keypad 5 with Num Lock off
constexpr int Return = 13;
constexpr int Escape = 27;
constexpr int Space = 32;
constexpr int PageUp = 33;
constexpr int PageDown = 34;
constexpr int End = 35;
constexpr int Home = 36;
constexpr int Left = 37;
constexpr int Up = 38;
constexpr int Right = 39;
constexpr int Down = 40;
constexpr int Delete = 46;
constexpr int Digit0 = '0';
constexpr int Digit9 = '9';
constexpr int LetterA = 'A';
constexpr int LetterF = 'F';
constexpr int LetterZ = 'Z';
constexpr int Numpad0 = 96;
constexpr int Numpad9 = 105;
constexpr int Other = 0xFF; // any key without a number of its own here

constexpr bool isDecimal(int key) {
    return (key >= Digit0 && key <= Digit9) || (key >= Numpad0 && key <= Numpad9);
}
constexpr bool isHex(int key) {
    return isDecimal(key) || (key >= LetterA && key <= LetterF);
}

} // namespace okran::vk
