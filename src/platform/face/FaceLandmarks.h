#pragma once
// The 30 landmark points the game reads, chosen from the 68 of the landmark model.
#include <array>

namespace rt {

// Index into the 68-point model of each of the 30 points, in the order they are handed out:
//  0- 4 jaw: right end, right cheek, chin, left cheek, left end
//  5-10 brows: right outer, middle, inner; left inner, middle, outer
// 11-15 nose: bridge top, tip, right wing, base, left wing
// 16-23 eyes: right outer corner, upper lid, inner corner, lower lid; left inner corner,
//       upper lid, outer corner, lower lid
// 24-29 mouth: right corner, upper lip, left corner, lower lip, inner upper, inner lower
// "Right" and "left" are the picture's sides of an unmirrored camera picture.
inline constexpr std::array<int, 30> kFace30From68 = {
    0,  4,  8,  12, 16,                      // jaw
    17, 19, 21, 22, 24, 26,                  // brows
    27, 30, 31, 33, 35,                      // nose
    36, 37, 39, 40, 42, 43, 45, 46,          // eyes
    48, 51, 54, 57, 62, 66};                 // mouth

// Places of a few points among the 30, for callers that need one feature.
inline constexpr int kFace30NoseTip = 12;
inline constexpr int kFace30RightEyeOuter = 16;
inline constexpr int kFace30LeftEyeOuter = 22;
inline constexpr int kFace30MouthRight = 24;
inline constexpr int kFace30MouthLeft = 26;

// Copies the 30 chosen points (x, y alternating) out of the 68 (x, y alternating).
void SelectFace30(const std::array<float, 136>& points68, std::array<float, 60>& points30);

}  // namespace rt
