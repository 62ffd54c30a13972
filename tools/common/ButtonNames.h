// The handset's buttons by name: the twelve outputs of OZ_GetButtons, the bit of the raw
// button word each reports (a pressed button reads as a clear bit), and the name the
// tools print and take. One table for the driver's scenarios, `ozmira events` and
// `ozmira query`, so that a name means the same button everywhere.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace ozmira {

struct ButtonName {
  std::string_view name;
  int output;  // 1 to 12, the argument of OZ_GetButtons that receives it
  int bit;     // 0 to 15, its bit of the button word
};

// In the order of OZ_GetButtons' outputs. Output 5 is the centre ("OK") button the
// calibration takes its corners with, output 10 the button that discards a calibration.
inline constexpr std::array<ButtonName, 12> kButtonNames = {{{"button1", 1, 2},
                                                             {"button2", 2, 1},
                                                             {"button3", 3, 0},
                                                             {"button4", 4, 5},
                                                             {"centre", 5, 4},
                                                             {"button6", 6, 3},
                                                             {"button7", 7, 8},
                                                             {"button8", 8, 7},
                                                             {"button9", 9, 6},
                                                             {"discard", 10, 9},
                                                             {"button11", 11, 12},
                                                             {"button12", 12, 15}}};

// The button a name stands for; "center" is taken for "centre".
inline std::optional<ButtonName> FindButton(std::string_view name) {
  if (name == "center") name = "centre";
  for (const ButtonName& button : kButtonNames)
    if (button.name == name) return button;
  return std::nullopt;
}

}  // namespace ozmira
